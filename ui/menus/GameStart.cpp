#include "ui/menus/GameStart.h"

#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "scenes/LoadingSceneGame.h"
#include "ui/framework/UiStack.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace vhui::window {

bool startLoadingScene(LoadingSceneGame* loading, glimmerix::ui::UiStack* stack)
{
    if (!loading) {
        // Not even the loading scene could be made: the window stays and says so.
        if (stack) {
            if (QuestionPopupWidget* message =
                    QuestionPopupWidget::create(LoadingSceneGame::FailedLoadingText, nullptr, nullptr)) {
                showAfterAnswer(stack, message);
            }
        }
        return false;
    }
    if (!loading->getGameInstance()) {
        if (stack) {
            if (QuestionPopupWidget* message = QuestionPopupWidget::create(
                    LoadingSceneGame::FailedLoadingText, nullptr, nullptr, loading->getFailureMessage())) {
                // The load question that asked may still be answering.
                showAfterAnswer(stack, message);
            }
        }
        return false;
    }
    cocos2d::Director::getInstance()->replaceScene(
        cocos2d::TransitionFade::create(LoadingSceneGame::FadeDuration, loading));
    return true;
}

} // namespace vhui::window
