/*
 * Gives loading views their shared behaviour: start and finish notices that reach the view once,
 * and a way onward through the continue callback. Clicks are turned into the action command, so a
 * subclass that overrides onActionCommand changes both ways in.
 */
#include "scenes/LoadingSceneView.h"

#include "ui/framework/PointerEvent.h"

namespace vhui {

LoadingSceneView::LoadingSceneView() = default;

void LoadingSceneView::setLoadingStarted()
{
    if (loadingStarted) {
        return;
    }
    // Set before the hook runs, so a nested call from inside the hook returns early instead of
    // notifying again.
    loadingStarted = true;
    onLoadingStarted(true);
}

void LoadingSceneView::setLoadingFinished()
{
    if (loadingFinished) {
        return;
    }
    loadingFinished = true;
    onLoadingFinished(true);
}

glimmerix::ui::Command::Result LoadingSceneView::onActionCommand(const std::string&)
{
    if (!continueCallback) {
        return glimmerix::ui::Command::NotHandled;
    }
    continueCallback();
    return glimmerix::ui::Command::HandledNoRepeat;
}

glimmerix::ui::PointerEventHandler::Result LoadingSceneView::onClickInside(glimmerix::ui::PointerEvent& event)
{
    // Through the view's own command handling: a view that is not ready yet refuses it there.
    glimmerix::ui::Event action;
    const glimmerix::ui::Command::Result result = processCommand(glimmerix::ui::Command::Action, action);
    if (result == glimmerix::ui::Command::Handled || result == glimmerix::ui::Command::HandledNoRepeat) {
        return Taken;
    }
    // Reached when the command was not handled, for example with no continue callback set.
    return UiState::onClickInside(event);
}

glimmerix::ui::Command::Result LoadingSceneView::onBackCommand(const std::string&)
{
    return glimmerix::ui::Command::NotHandled;
}

glimmerix::ui::Command::Result LoadingSceneView::handleCommand(const std::string&, glimmerix::ui::Event&)
{
    return glimmerix::ui::Command::NotHandled;
}

} // namespace vhui
