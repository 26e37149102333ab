/*
 * Keeps one process-wide set of scene makers and turns their results into a scene change or an
 * error message. setSceneSwitcher has to run before the load functions can make anything. A caller
 * hands the result of loadScenario or loadSave to startLoadingScene, which replaces the running
 * scene only when there is both a scene and a game in it.
 */
#include "ui/menus/GameStart.h"

#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace vhui::window {

namespace {

SceneSwitcher& switcherHolder()
{
    // Built on first use, so the order of static initialisation across source files does not
    // matter.
    static SceneSwitcher switcher;
    return switcher;
}

} // namespace

void setSceneSwitcher(SceneSwitcher switcher)
{
    switcherHolder() = std::move(switcher);
}

const SceneSwitcher& getSceneSwitcher()
{
    return switcherHolder();
}

GameLoading loadScenario(const std::shared_ptr<game::Scenario>& scenario,
                         const glimmerix::Properties* properties)
{
    // Calling an empty std::function would throw, hence the test. The default GameLoading has a
    // null scene, which startLoadingScene reports as a failure.
    return switcherHolder().loadScenario ? switcherHolder().loadScenario(scenario, properties)
                                         : GameLoading();
}

GameLoading loadSave(const std::shared_ptr<game::SaveGame>& save)
{
    return switcherHolder().loadSave ? switcherHolder().loadSave(save) : GameLoading();
}

bool showMenuInNewLanguage()
{
    return switcherHolder().showMenuInNewLanguage && switcherHolder().showMenuInNewLanguage();
}

bool startLoadingScene(const GameLoading& loading, glimmerix::ui::UiStack* stack)
{
    if (!loading.scene) {
        // Not even the loading scene could be made: the window stays and says so.
        if (stack) {
            if (QuestionPopupWidget* message =
                    QuestionPopupWidget::create(FailedLoadingText, nullptr, nullptr)) {
                showAfterAnswer(stack, message);
            }
        }
        return false;
    }
    if (!loading.hasGame) {
        if (stack) {
            if (QuestionPopupWidget* message =
                    QuestionPopupWidget::create(FailedLoadingText, nullptr, nullptr, loading.failure)) {
                // The load question that asked may still be answering.
                showAfterAnswer(stack, message);
            }
        }
        return false;
    }
    cocos2d::Director::getInstance()->replaceScene(
        cocos2d::TransitionFade::create(GameStartFadeDuration, loading.scene));
    return true;
}

} // namespace vhui::window
