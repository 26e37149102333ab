// The game's push buttons. UiButtonWidget is the button of every menu, page and popup: a
// stretchable background, an icon-and-text label (text style 9) and a selector frame drawn with
// the selector shader while the pointer is over it (glow 0.04) or it has the focus (0.08). A press
// (the action command while focused, or a click) runs the button base's action command and plays
// "sfx_ui_button_press" when it ran, "sfx_ui_action_blocked" when it was refused, nothing when
// nothing handled it. Disabled, the button dims its plate, selector, label and icon and offers no
// select action ("command.action", "T_MENU_ACTIONS_SELECT"), so the hint bar shows none.
//
// LineButtonWidget sets such a button on a divider line; ContainerButtonWidget frames a content
// area with a faded background between two divider lines and sets the button on its bottom edge.
// Both forward icon, text and action handler to their inner button; their content lies above it.
#pragma once

#include "ui/framework/ButtonWidget.h"
#include "ui/framework/IconWithTextWidget.h"
#include "ui/framework/Properties.h"

namespace cocos2d {
class GLProgramState;
class Scale9Sprite;
} // namespace cocos2d

namespace vhui {

class UiButtonWidget : public glimmerix::ui::ButtonWidget,
                       public glimmerix::ui::IIconProperty,
                       public glimmerix::ui::ITextProperty {
public:
    static constexpr const char* BackgroundImage = "button_background.png";
    static constexpr const char* SelectorImage = "selector_full.png";
    static constexpr const char* PressSound = "sfx_ui_button_press";
    static constexpr const char* BlockedSound = "sfx_ui_action_blocked";
    static constexpr const char* SelectText = "T_MENU_ACTIONS_SELECT";
    static constexpr int EnabledTextStyle = 9;
    static constexpr int DisabledTextStyle = 16;
    // A disabled button's plate and icon are faded to this opacity (and greyed).
    static constexpr uint8_t DisabledOpacity = 150;
    static constexpr float HoverPower = 0.04f;
    static constexpr float FocusPower = 0.08f;
    static constexpr float Cycle = 10.0f;

    void update(float dt) override;
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onStateChanged(int state) override;
    void onEnabledChanged(bool enabled) override;

    // The press routine: the base's action command, then the sound of its result.
    glimmerix::ui::Command::Result press();

    cocos2d::Scale9Sprite* getBackground() const { return background; }
    cocos2d::Scale9Sprite* getSelector() const { return selector; }
    glimmerix::ui::IconWithTextWidget* getLabel() const { return label; }
    cocos2d::GLProgramState* getShaderState() const { return shaderState; }
    const glimmerix::ui::Action& getSelectAction() const { return selectAction; }
    float getAnimationTime() const { return animationTime; }
    void setAnimationTime(float value) { animationTime = value; }
    // The last value given to "u_power" (0 before any).
    float getPower() const { return power; }
    // Whether the per-frame update runs.
    bool isAnimating() const;

protected:
    friend class glimmerix::ui::Widget;
    UiButtonWidget() = default;
    ~UiButtonWidget() override;

    void onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value) override;
    // A content of the owner's in place of the label: icon, text and the disabled look no longer
    // reach the label that went.
    void onPropertyChanged(glimmerix::ui::IContentProperty*, glimmerix::ui::Widget* oldContent,
                           glimmerix::ui::Widget* newContent) override;

private:
    void setPower(float value);

    cocos2d::Scale9Sprite* background = nullptr;
    cocos2d::Scale9Sprite* selector = nullptr;
    glimmerix::ui::IconWithTextWidget* label = nullptr;
    cocos2d::GLProgramState* shaderState = nullptr;
    float animationTime = 0.0f;
    float power = 0.0f;
    glimmerix::ui::Action selectAction;
};

// The shared part of the line and container buttons: a decoration, an inner button at the bottom
// and the content above it.
class LineButtonWidget : public glimmerix::ui::ContentWidget,
                         public glimmerix::ui::IIconProperty,
                         public glimmerix::ui::ITextProperty,
                         public glimmerix::ui::IOnActionProperty {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    glimmerix::ui::Widget* findEntryFocus(int direction) override;

    glimmerix::ui::Widget* getDecoration() const { return decoration.get(); }
    UiButtonWidget* getButton() const { return button.get(); }

protected:
    friend class glimmerix::ui::Widget;
    LineButtonWidget() = default;

    // The decoration of this kind of button; a border layout.
    virtual glimmerix::ui::Widget* makeDecoration();

    void onPropertyChanged(glimmerix::ui::IIconProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::ITextProperty*, const std::string* value) override;
    void onPropertyChanged(glimmerix::ui::IOnActionProperty*,
                           const glimmerix::ui::ActionHandler* value) override;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> decoration;
    glimmerix::ui::RefPtr<UiButtonWidget> button;
};

class ContainerButtonWidget : public LineButtonWidget {
public:
    static constexpr const char* FadeImage = "selected_fade.png";

protected:
    friend class glimmerix::ui::Widget;
    ContainerButtonWidget() = default;
    glimmerix::ui::Widget* makeDecoration() override;
};

} // namespace vhui
