// The loading screen of the game, menu and theme-switch loading scenes: a background picture
// chosen by the map theme, dark bars at the top and the bottom with ornaments and the game's logo,
// a progress bar, loading tips that the player pages through with the gamepad's shoulder buttons,
// a spinning save indicator and, once loading has finished, a pulsing continue prompt for the
// current input device.
//
// Tips are the texts "T_LOADINGTIP_001" to "T_LOADINGTIP_999" (the "_MOUSE" variant of a tip when
// it has a text); gaps in the numbering are skipped. The first tip is chosen at random.
#pragma once

#include "scenes/LoadingSceneView.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/TextWidget.h"
#include "ui/toolkit/ProgressBarWidget.h"

#include <string>
#include <vector>

namespace cocos2d {
class DrawNode;
class LayerColor;
class LayerGradient;
class Node;
class Sprite;
} // namespace cocos2d

namespace game {
class Theme;
}

namespace vhui {

class DefaultLoadingSceneView : public LoadingSceneView {
public:
    static constexpr float TopBarHeight = 100.0f;
    static constexpr float BottomBarMinimumHeight = 200.0f;
    static constexpr const char* TipPrefix = "T_LOADINGTIP_";

    // The view for a game of the theme (null: the default picture).
    static DefaultLoadingSceneView* create(const game::Theme* theme);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    void setProgress(float value) override;
    void onLoadingFinished(bool finished) override;
    // The default view shows no debug line.
    void setDebugText(const std::string& text) override {}

    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;

    // The picture of the theme: summer and winter have their own, every other theme and none the
    // default one.
    static std::string getBackgroundImage(const game::Theme* theme);
    // The tip after moving the index by step (-1, 0, +1); empty without tips. The first call picks
    // a random start and does not step.
    std::string getTip(int step);
    // Reads the tips of the loaded texts (run by the first getTip).
    void loadTips();

    const std::vector<std::string>& getTips() const { return tips; }
    int getTipIndex() const { return tipIndex; }
    glimmerix::ui::TextAreaWidget* getTipText() const { return tipText.get(); }
    ProgressBarWidget* getProgressBar() const { return progressBar.get(); }
    cocos2d::Sprite* getSaveIndicator() const { return saveIndicator; }
    cocos2d::Sprite* getBackground() const { return background; }
    glimmerix::ui::AnimatedFrameWidget* getProgressFrame() const { return progressFrame.get(); }
    const std::vector<glimmerix::ui::AnimatedFrameWidget*>& getContinuePrompts() const { return prompts; }

protected:
    friend class glimmerix::ui::Widget;
    explicit DefaultLoadingSceneView(const game::Theme* theme) : theme(theme) {}
    ~DefaultLoadingSceneView() override;

private:
    void showTip(int step);
    glimmerix::ui::Command::Result continueLoading();
    cocos2d::Sprite* addFrameSprite(const std::string& frame, int z, bool flipX, bool flipY);

    const game::Theme* theme;
    std::vector<std::string> tips;
    int tipIndex = -1;

    glimmerix::ui::RefPtr<glimmerix::ui::LinearLayoutWidget> bottomColumn;
    glimmerix::ui::RefPtr<glimmerix::ui::AnimatedFrameWidget> progressFrame;
    glimmerix::ui::RefPtr<ProgressBarWidget> progressBar;
    glimmerix::ui::RefPtr<glimmerix::ui::TextAreaWidget> tipText;
    std::vector<glimmerix::ui::AnimatedFrameWidget*> prompts;
    std::vector<cocos2d::Node*> nodes;
    cocos2d::Sprite* background = nullptr;
    cocos2d::LayerColor* topBar = nullptr;
    cocos2d::LayerGradient* topGradient = nullptr;
    cocos2d::DrawNode* topSeparator = nullptr;
    cocos2d::Sprite* topOrnaments[2] = {nullptr, nullptr};
    cocos2d::Sprite* logo = nullptr;
    cocos2d::LayerColor* bottomBar = nullptr;
    cocos2d::LayerGradient* bottomGradient = nullptr;
    cocos2d::DrawNode* bottomSeparator = nullptr;
    cocos2d::Sprite* bottomOrnaments[4] = {nullptr, nullptr, nullptr, nullptr};
    cocos2d::Sprite* saveIndicator = nullptr;
};

} // namespace vhui
