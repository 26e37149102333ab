// A frame with a tick that the action command flips; a click focuses it and flips it through the
// framework's default. Changes go to the owner's callback. It plays no sound.
#pragma once

#include "ui/framework/Widget.h"

#include <functional>

namespace cocos2d {
class Sprite;
}

namespace vhui {

class CheckBoxWidget : public glimmerix::ui::Widget {
public:
    using ChangeCallback = std::function<void(CheckBoxWidget*, bool checked)>;

    static constexpr const char* FrameImage = "hud_check_frame.png";
    static constexpr const char* TickImage = "hud_check.png";

    static CheckBoxWidget* create() { return Widget::create<CheckBoxWidget>(); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onStateChanged(int state) override;

    // An unchanged value is ignored; a change shows or hides the tick and calls the callback.
    void setChecked(bool value);
    bool isChecked() const { return checked; }
    bool isFocused() const { return focused; }
    void setChangeCallback(ChangeCallback callback) { changeCallback = std::move(callback); }
    cocos2d::Sprite* getTick() const { return tick; }

protected:
    friend class glimmerix::ui::Widget;
    CheckBoxWidget() = default;
    ~CheckBoxWidget() override;

private:
    bool focused = false;
    bool checked = false;
    ChangeCallback changeCallback;
    cocos2d::Sprite* tick = nullptr;
    cocos2d::Sprite* frame = nullptr;
    glimmerix::ui::Action toggleAction;
};

} // namespace vhui
