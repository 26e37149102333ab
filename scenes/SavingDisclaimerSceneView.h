// The intro's first screen: a pulsing save icon and the autosave disclaimer, shown once loading
// has started, then, when the start-up work is done, a pulsing prompt; from then on any command
// or click continues. Before that the view lets every key and click pass.
#pragma once

#include "scenes/LoadingSceneView.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"

namespace vhui {

class SavingDisclaimerSceneView : public LoadingSceneView {
public:
    static constexpr const char* IconFile = "images/hud/save_icon.png";
    static constexpr const char* DisclaimerKey = "T_AUTOSAVE_DISCLAIMER";
    static constexpr const char* PromptKey = "T_AUTOSAVE_DISCLAIMER_CONTINUE";

    static SavingDisclaimerSceneView* create();

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void onLoadingStarted(bool started) override;
    void onLoadingFinished(bool finished) override;
    void setDebugText(const std::string& text) override;

    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    Result onClickInside(glimmerix::ui::PointerEvent& event) override;

    glimmerix::ui::AnimatedFrameWidget* getIconFrame() const { return iconFrame.get(); }
    glimmerix::ui::TextAreaWidget* getDisclaimerText() const { return disclaimerText.get(); }
    glimmerix::ui::AnimatedFrameWidget* getPromptFrame() const { return promptFrame.get(); }
    glimmerix::ui::TextAreaWidget* getPromptText() const { return promptText.get(); }
    glimmerix::ui::TextAreaWidget* getDebugTextWidget() const { return debugTextWidget.get(); }

protected:
    friend class glimmerix::ui::Widget;
    SavingDisclaimerSceneView() = default;

private:
    // Continues when loading has finished and a callback is set.
    bool tryContinue();

    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> stack;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> iconFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> disclaimerText;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> promptFrame;
    glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> promptText;
    glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> debugTextWidget;
};

} // namespace vhui
