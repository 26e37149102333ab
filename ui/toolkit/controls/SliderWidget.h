// The value slider of the option, tax, trade and discard pages: a progress bar with a knob, a
// range with a step and optional markers. The left and right cursor commands step it (five steps
// at a time once held), the pointer sets it directly. Every change goes to the slider's callback
// and, by its widget id, to the slider-change registry.
#pragma once

#include "ui/toolkit/ProgressBarWidget.h"

#include <functional>
#include <vector>

namespace cocos2d {
class Sprite;
}

namespace vhui {

class SliderWidget : public ProgressBarWidget {
public:
    static constexpr const char* MoveSound = "sfx_ui_move_slider_loop";
    static constexpr const char* EndSound = "sfx_ui_slider_end_reached_1";
    static constexpr const char* KnobImage = "slider_unselected.png";
    static constexpr const char* KnobHighlightImage = "slider_selected.png";
    static constexpr const char* KnobGlowImage = "slider_selected_fill.png";
    static constexpr const char* MarkerImage = "slider_light_regulator.png";

    using ChangeCallback = std::function<void(SliderWidget*, float fraction, float value)>;
    using StepCountFunction = std::function<int(int repeatCount)>;

    struct Marker {
        // 1 placed at a value of the range, 0 at a fraction of the bar.
        int kind = 0;
        cocos2d::Sprite* sprite = nullptr;
        float position = 0.0f;
    };

    static SliderWidget* create() { return Widget::create<SliderWidget>(); }

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void applyProgress(float progress) override;
    void onStateChanged(int state) override;

    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    void onDragEnd(glimmerix::ui::PointerEvent& event) override;

    // An active slider looks selected and takes the step commands whether it has the focus or
    // not: a slider worked through another widget that hands it the commands is made active.
    void setActive(bool on);
    bool isActive() const { return active; }

    void addMarker(float value);
    // Ignored unless 0 <= fraction <= 1.
    void addMarkerAtFraction(float fraction);

    void setMinimum(float value) { minimum = value; }
    void setMaximum(float value) { maximum = value; }
    void setStep(float value) { step = value; }
    void setFractionSteps(bool on) { fractionSteps = on; }
    void setChangeCallback(ChangeCallback callback) { changeCallback = std::move(callback); }
    void setStepCountFunction(StepCountFunction function) { stepCount = std::move(function); }
    void setPointerInputEnabled(bool on) { pointerInput = on; }

    float getMinimum() const { return minimum; }
    float getMaximum() const { return maximum; }
    float getStep() const { return step; }
    float getValue() const { return minimum + (maximum - minimum) * getProgress(); }
    bool isNotifying() const { return notifying; }
    bool isHighlighted() const { return highlighted; }
    const std::vector<Marker>& getMarkers() const { return markers; }
    cocos2d::Sprite* getKnob() const { return knob; }
    cocos2d::Sprite* getHighlightKnob() const { return highlightKnob; }

    // The handlers of the plus and minus actions, by the action's repeat count.
    void increase(int repeatCount);
    void decrease(int repeatCount);
    // Sets the fraction from a point in world space, as the pointer does.
    void setFromPointer(const cocos2d::Vec2& worldPoint);

protected:
    friend class glimmerix::ui::Widget;
    SliderWidget() = default;
    explicit SliderWidget(float barHeight) : ProgressBarWidget(barHeight) {}
    ~SliderWidget() override;

    void onPropertyChanged(glimmerix::ui::IProgressProperty*, const float* value) override;

private:
    void stepBy(int steps);
    void setHighlighted(bool asked);
    void layoutMarker(Marker& marker);
    float knobWidth() const;
    float knobHeight() const;

    glimmerix::ui::Action plusAction;
    glimmerix::ui::Action minusAction;
    cocos2d::Sprite* knob = nullptr;
    cocos2d::Sprite* highlightKnob = nullptr;
    cocos2d::Sprite* knobGlow = nullptr;
    std::vector<Marker> markers;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.1f;
    bool notifying = false;
    bool pointerInput = false;
    bool highlighted = false;
    // Focus or pointer ask for the highlight; an active slider keeps it without them.
    bool highlightAsked = false;
    bool active = false;
    ChangeCallback changeCallback;
    bool fractionSteps = false;
    StepCountFunction stepCount = [](int repeatCount) { return repeatCount < 5 ? 1 : 5; };
};

// The same slider with a bar of height 2.
class SliderThinWidget : public SliderWidget {
public:
    static SliderThinWidget* create() { return Widget::create<SliderThinWidget>(); }

protected:
    friend class glimmerix::ui::Widget;
    SliderThinWidget() : SliderWidget(2.0f) {}
};

} // namespace vhui
