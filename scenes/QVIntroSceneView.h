// The maker's logo after the disclaimer: on black, the word mark fades in over 2 s while it grows
// by 7.5 % over 5 s; in the last half second a black cover fades in, and at 5 s the finished
// callback fires. The logo cannot be skipped: the view has no continue callback.
#pragma once

#include "scenes/LoadingSceneView.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/StackLayoutWidget.h"

namespace cocos2d {
class LayerColor;
class Sprite;
} // namespace cocos2d

namespace vhui {

class QVIntroSceneView : public LoadingSceneView {
public:
    static constexpr const char* LogoTexture = "images/menu/qv_logo";
    static constexpr float Duration = 5.0f;

    static QVIntroSceneView* create();
    ~QVIntroSceneView() override;

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    // The logo ignores every command.
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;

    void setFinishedCallback(Callback callback) { finishedCallback = std::move(callback); }
    cocos2d::Sprite* getLogo() const { return logo; }
    cocos2d::LayerColor* getBackgroundLayer() const { return background; }
    cocos2d::LayerColor* getCoverLayer() const { return cover; }

protected:
    friend class glimmerix::ui::Widget;
    QVIntroSceneView() = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::StackLayoutWidget> stack;
    cocos2d::LayerColor* background = nullptr;
    cocos2d::LayerColor* cover = nullptr;
    cocos2d::Sprite* logo = nullptr;
    Callback finishedCallback;
};

} // namespace vhui
