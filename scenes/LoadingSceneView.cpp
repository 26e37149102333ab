#include "scenes/LoadingSceneView.h"

namespace vhui {

LoadingSceneView::LoadingSceneView() = default;

void LoadingSceneView::setLoadingStarted()
{
    if (loadingStarted) {
        return;
    }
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

glimmerix::ui::Command::Result LoadingSceneView::onBackCommand(const std::string&)
{
    return glimmerix::ui::Command::NotHandled;
}

glimmerix::ui::Command::Result LoadingSceneView::handleCommand(const std::string&, glimmerix::ui::Event&)
{
    return glimmerix::ui::Command::NotHandled;
}

} // namespace vhui
