// A sliding on/off switch: a track that fills from the left and a knob that glides to either end
// in 0.1 s with a sound. The action command flips it, the left and right cursor commands set it
// off and on (only while highlighted), and the pointer clicks or drags it. The owner's first
// setValue places it at once, silently and without the callback.
#pragma once

#include "ui/framework/Widget.h"

#include <functional>

namespace cocos2d {
class Action;
class Sprite;
} // namespace cocos2d

namespace vhui {

class ToggleWidget : public glimmerix::ui::Widget {
public:
    using ChangeCallback = std::function<void(ToggleWidget*, bool value)>;

    static constexpr const char* TrackImage = "toggle_slider_unselected.png";
    static constexpr const char* FillImage = "toggle_slider_selected.png";
    static constexpr const char* KnobImage = "slider_unselected.png";
    static constexpr const char* KnobHighlightImage = "slider_selected.png";
    static constexpr const char* KnobGlowImage = "slider_selected_fill.png";
    static constexpr const char* ToggleSound = "sfx_ui_toggle";
    static constexpr float GlideSeconds = 0.1f;

    static ToggleWidget* create() { return Widget::create<ToggleWidget>(); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onStateChanged(int state) override;

    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    void onDragEnd(glimmerix::ui::PointerEvent& event) override;

    void setValue(bool value);
    void setHighlighted(bool on);
    bool getValue() const { return value; }
    bool isHighlighted() const { return highlighted; }
    bool isPlacementPending() const { return placementPending; }
    void setChangeCallback(ChangeCallback callback) { changeCallback = std::move(callback); }

    cocos2d::Sprite* getTrack() const { return track; }
    cocos2d::Sprite* getFill() const { return fill; }
    cocos2d::Sprite* getKnob() const { return knob; }
    cocos2d::Sprite* getHighlightKnob() const { return highlightKnob; }
    // Where the knob rests for the current value.
    cocos2d::Vec2 knobPosition() const;

protected:
    friend class glimmerix::ui::Widget;
    ToggleWidget() = default;
    ~ToggleWidget() override;

private:
    void stopActions();
    bool usable() const { return isFocusable(); }
    bool wantedAt(const cocos2d::Vec2& worldPoint);

    bool placementPending = false;
    bool highlighted = false;
    bool value = false;
    ChangeCallback changeCallback;
    cocos2d::Sprite* track = nullptr;
    cocos2d::Sprite* fill = nullptr;
    cocos2d::Sprite* knob = nullptr;
    cocos2d::Sprite* highlightKnob = nullptr;
    glimmerix::ui::Action toggleAction;
    glimmerix::ui::Action offAction;
    glimmerix::ui::Action onAction;
    cocos2d::Action* fillAction = nullptr;
    cocos2d::Action* knobAction = nullptr;
};

} // namespace vhui
