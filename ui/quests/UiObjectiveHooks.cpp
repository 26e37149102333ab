#include "game/quests/ui/UiObjectiveHooks.h"

#include "game/quests/ObjectivesUi.h"
#include "ui/framework/UiManager.h"

namespace game {

void installUiObjectiveHooks()
{
    setUiListenerHooks(
        [](glimmerix::ui::UiListener* listener) {
            glimmerix::ui::UiManager::getInstance()->addListener(listener);
        },
        [](glimmerix::ui::UiListener* listener) {
            glimmerix::ui::UiManager::getInstance()->removeListener(listener);
        });
}

} // namespace game
