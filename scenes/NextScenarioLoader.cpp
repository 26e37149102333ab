/*
 * Registers a factory that builds the loading scene for a scenario and queues the scene change on
 * the main thread. A result of true means that the change is queued, not that the new scene is
 * already running.
 */
#include "scenes/NextScenarioLoader.h"

#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "game/instance/Scenario.h"
#include "game/quests/ProductRewards.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "scenes/LoadingSceneGame.h"
#include "ui/framework/RefPtr.h"

namespace game::scenes {

void installNextScenarioLoader()
{
    varnholt::RewardLoadGame::setSceneFactory(
        [](const std::shared_ptr<game::Scenario>& scenario, const glimmerix::Properties& carried) {
            LoadingSceneGame* loading = LoadingSceneGame::createWithScenario(scenario);
            if (!loading) {
                return false;
            }
            // Set before the change is queued, so the carried properties are in place when the
            // scene enters.
            loading->setInitialProperties(carried);
            // Held until the director has it: the scene is autoreleased at the end of this frame.
            glimmerix::ui::RefPtr<LoadingSceneGame> kept(loading);
            qvutil::runOnMainThread([kept]() {
                cocos2d::Director::getInstance()->replaceScene(
                    cocos2d::TransitionFade::create(LoadingSceneGame::FadeDuration, kept.get()));
            });
            return true;
        });
}

} // namespace game::scenes
