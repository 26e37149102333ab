// The focus selectors: a frame that glides to the focused widget of the area it wraps.
// - SubmenuSelectorWidget: the shader frame ("selector_full.png" tinted with colour entry 36),
//   a 10-second light cycle, glow 0.06 while a widget inside has the focus and 0.02 while the
//   focus rests outside (a popup above); "sfx_ui_move_selector" on every move between widgets.
// - MainMenuSelectorWidget: the same with a 4-second cycle, no fade and an ornament at the left.
// - DecoratedSelectorWidget: a plain tinted frame with an ornament on each side; once shown it
//   never hides.
// ForwardCommandsWidget hands every command that reaches it to another widget.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/SelectorBaseWidget.h"

namespace cocos2d {
class Action;
class GLProgramState;
class Scale9Sprite;
class Sprite;
} // namespace cocos2d

namespace vhui {

class SubmenuSelectorWidget : public glimmerix::ui::SelectorBaseWidget, public glimmerix::ui::IImageProperty {
public:
    static constexpr const char* DefaultImage = "selector_full.png";
    static constexpr const char* MoveSound = "sfx_ui_move_selector";
    static constexpr float ActivePower = 0.06f;
    static constexpr float InactivePower = 0.02f;

    void build() override;
    void update(float dt) override;
    void onSelectorStateChanged(int state) override;
    void onSelectorRectChanged(const cocos2d::Rect& rect) override;
    void onWatchMoved(glimmerix::ui::Widget* widget, const cocos2d::Rect& bounds) override;

    cocos2d::Scale9Sprite* getSprite() const { return sprite; }
    cocos2d::GLProgramState* getShaderState() const { return shaderState; }
    float getAnimationTime() const { return animationTime; }
    void setAnimationTime(float value) { animationTime = value; }
    // The last value given to "u_power" and to "u_progress".
    float getPower() const { return power; }
    float getProgress() const { return progressValue; }

protected:
    friend class glimmerix::ui::Widget;
    SubmenuSelectorWidget() = default;
    ~SubmenuSelectorWidget() override;

    void onPropertyChanged(glimmerix::ui::IImageProperty*, const std::string* value) override;
    using glimmerix::ui::SelectorBaseWidget::onPropertyChanged;

    void setPower(float value);
    void setProgressUniform(float value);
    // Replaces the sprite by a nine-patch of the image.
    void makeSprite(const std::string& image);
    // The light cycle in seconds.
    virtual float cycle() const { return 10.0f; }
    bool isLayoutPending() const;
    void stopColorAction();
    void stopPowerAction();

    cocos2d::GLProgramState* shaderState = nullptr;
    cocos2d::Scale9Sprite* sprite = nullptr;
    float animationTime = 0.0f;
    float power = 0.0f;
    float progressValue = 0.0f;
    cocos2d::Action* colorAction = nullptr;
    cocos2d::Action* powerAction = nullptr;
};

class MainMenuSelectorWidget : public SubmenuSelectorWidget {
public:
    static constexpr const char* OrnamentImage = "menu_ornament.png";

    void build() override;
    void onSelectorStateChanged(int state) override;
    void onSelectorRectChanged(const cocos2d::Rect& rect) override;

    cocos2d::Sprite* getOrnament() const { return ornament; }

protected:
    friend class glimmerix::ui::Widget;
    MainMenuSelectorWidget() = default;
    ~MainMenuSelectorWidget() override;
    float cycle() const override { return 4.0f; }

private:
    cocos2d::Sprite* ornament = nullptr;
};

class DecoratedSelectorWidget : public glimmerix::ui::SelectorBaseWidget {
public:
    void build() override;
    void onSelectorStateChanged(int state) override;
    void onSelectorRectChanged(const cocos2d::Rect& rect) override;

    cocos2d::Scale9Sprite* getSprite() const { return sprite; }
    cocos2d::Sprite* getLeftOrnament() const { return leftOrnament; }
    cocos2d::Sprite* getRightOrnament() const { return rightOrnament; }

protected:
    friend class glimmerix::ui::Widget;
    DecoratedSelectorWidget() = default;
    ~DecoratedSelectorWidget() override;

private:
    cocos2d::Scale9Sprite* sprite = nullptr;
    cocos2d::Action* colorAction = nullptr;
    cocos2d::Sprite* leftOrnament = nullptr;
    cocos2d::Sprite* rightOrnament = nullptr;
};

class ForwardCommandsWidget : public glimmerix::ui::ContentWidget {
public:
    void setTarget(glimmerix::ui::CommandHandler* handler) { target = handler; }
    glimmerix::ui::CommandHandler* getTarget() const { return target; }

    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;

protected:
    friend class glimmerix::ui::Widget;
    ForwardCommandsWidget() = default;

private:
    glimmerix::ui::CommandHandler* target = nullptr;
};

} // namespace vhui
