// The base of the views a loading scene shows as its UI stack's base state: a progress value, the
// notices that loading has started and finished (each given once), a debug line and a continue
// callback the view calls when the player wants to go on. Main thread only.
#pragma once

#include "ui/framework/UiState.h"

#include <functional>
#include <string>

namespace vhui {

class LoadingSceneView : public glimmerix::ui::UiState {
public:
    using Callback = std::function<void()>;

    virtual void setProgress(float value) {}
    virtual void onLoadingStarted(bool started) {}
    virtual void onLoadingFinished(bool finished) {}
    virtual void setDebugText(const std::string& text) { debugText = text; }

    void setContinueCallback(Callback callback) { continueCallback = std::move(callback); }
    const Callback& getContinueCallback() const { return continueCallback; }
    // Sets the flag and tells the view once; later calls do nothing.
    void setLoadingStarted();
    void setLoadingFinished();
    bool isLoadingStarted() const { return loadingStarted; }
    bool isLoadingFinished() const { return loadingFinished; }

    // Continues when a callback is set.
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;
    // A click goes on as the action command does (once the view takes it), so that the mouse alone
    // gets past the view.
    Result onClickInside(glimmerix::ui::PointerEvent& event) override;
    // A loading view cannot be closed: the back command passes on like every other.
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;
    // Commands nobody handled pass on; a loading view refuses none.
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;

protected:
    LoadingSceneView();

    Callback continueCallback;
    bool loadingStarted = false;
    bool loadingFinished = false;
    std::string debugText;
};

} // namespace vhui
