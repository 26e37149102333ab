// Scroll bars. ScrollBarWidget is what a scroll layer talks to: the bar shows the visible part of
// the content (regulator size) and the scroll position (regulator position), both as fractions,
// and drives the layer back through IScrollControlTarget. DefaultScrollBarWidget is a track with a
// knob (ScrollBarRegulatorBarWidget) between two arrow buttons that page backward and forward.
#pragma once

#include "ui/framework/Properties.h"
#include "ui/framework/Widget.h"

namespace cocos2d {
class Scale9Sprite;
}

namespace glimmerix::ui {

class AnimatedFrameWidget;
class ButtonWidget;
class ImageWidget;
class LinearGridLayoutWidget;

// What a scroll bar drives.
class IScrollControlTarget {
public:
    virtual ~IScrollControlTarget() = default;
    virtual void pageBackward() = 0;
    virtual void pageForward() = 0;
    virtual void scrollToFraction(float fraction) = 0;
};

// 0 always shown, 1 never shown, 2 shown only while there is something to scroll.
class IScrollBarVisibilityProperty : public ComparedProperty<int, IScrollBarVisibilityProperty> {
public:
    void setVisibilityMode(int mode) { assign(mode); }
    const int& getVisibilityMode() const { return value(); }
};
// The visible fraction of the content, 0 to 1.
class IScrollBarRegulatorSizeProperty : public ComparedProperty<float, IScrollBarRegulatorSizeProperty> {
public:
    void setRegulatorSize(float size) { assign(size); }
    const float& getRegulatorSize() const { return value(); }
};
// The scroll position as a fraction of the largest position, 0 to 1.
class IScrollBarRegulatorPositionProperty
    : public ComparedProperty<float, IScrollBarRegulatorPositionProperty> {
public:
    void setRegulatorPosition(float position) { assign(position); }
    const float& getRegulatorPosition() const { return value(); }
};

class ScrollBarWidget : public Widget,
                        public IScrollBarVisibilityProperty,
                        public IScrollBarRegulatorSizeProperty,
                        public IScrollBarRegulatorPositionProperty,
                        public IGapProperty,
                        public IOrientationProperty {
public:
    static constexpr int AlwaysShown = 0;
    static constexpr int NeverShown = 1;
    static constexpr int ShownWhenScrollable = 2;

    void setTarget(IScrollControlTarget* value) { target = value; }
    IScrollControlTarget* getTarget() const { return target; }

protected:
    ScrollBarWidget() = default;

    void onPropertyChanged(IScrollBarVisibilityProperty*, const int*) override { flagLayouts(); }
    void onPropertyChanged(IGapProperty*, const float*) override { flagLayouts(); }

private:
    void flagLayouts() { invalidateLayout(); }

    IScrollControlTarget* target = nullptr;
};

class ScrollBarRegulatorBarWidget;

class DefaultScrollBarWidgetBase : public ScrollBarWidget {
public:
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    ScrollBarRegulatorBarWidget* getRegulatorBar() const { return regulatorBar; }
    ButtonWidget* getBackwardButton() const { return backwardButton; }
    ButtonWidget* getForwardButton() const { return forwardButton; }
    AnimatedFrameWidget* getBackwardArrowFrame() const { return backwardArrowFrame; }
    AnimatedFrameWidget* getForwardArrowFrame() const { return forwardArrowFrame; }
    ImageWidget* getBackwardArrow() const { return backwardArrow; }
    ImageWidget* getForwardArrow() const { return forwardArrow; }
    LinearGridLayoutWidget* getGrid() const { return grid; }

protected:
    DefaultScrollBarWidgetBase() = default;
    ~DefaultScrollBarWidgetBase() override;

    void onPropertyChanged(IOrientationProperty*, const int*) override;
    void onPropertyChanged(IScrollBarRegulatorSizeProperty*, const float*) override { updateRegulator(); }
    void onPropertyChanged(IScrollBarRegulatorPositionProperty*, const float*) override { updateRegulator(); }
    using ScrollBarWidget::onPropertyChanged;

    // Applies the orientation to the arrows' image transforms and to the grid.
    void applyOrientation();
    // The knob, then the arrow buttons' visibility and dimming.
    void updateRegulator();

    LinearGridLayoutWidget* grid = nullptr;
    ScrollBarRegulatorBarWidget* regulatorBar = nullptr;
    ButtonWidget* backwardButton = nullptr;
    ImageWidget* backwardArrow = nullptr;
    AnimatedFrameWidget* backwardArrowFrame = nullptr;
    ButtonWidget* forwardButton = nullptr;
    ImageWidget* forwardArrow = nullptr;
    AnimatedFrameWidget* forwardArrowFrame = nullptr;
};

class DefaultScrollBarWidget : public DefaultScrollBarWidgetBase {
public:
    // The track and knob; must run before the bar is initialised (its build adds them to the grid).
    void createRegulatorBar();
    // Arrow images inside the two page buttons.
    void createArrows();

    // Constructs a bar with its track and knob, then initialises it.
    static DefaultScrollBarWidget* make();

protected:
    friend class Widget;
    DefaultScrollBarWidget() = default;
};

// The track with its knob. The images are drawn for a vertical bar; a horizontal bar swaps each
// image's width and height.
class ScrollBarRegulatorBarWidget : public Widget {
public:
    static ScrollBarRegulatorBarWidget* make(ScrollBarWidget* owner, const std::string& trackImage,
                                             const std::string& knobImage);

    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    Result onDragBegin(PointerEvent& event) override;
    void onDrag(PointerEvent& event, const cocos2d::Vec2& delta) override;
    Result onClick(PointerEvent& event) override;

    void updateKnob();
    cocos2d::Scale9Sprite* getTrack() const { return trackImage; }
    cocos2d::Scale9Sprite* getKnob() const { return knobImage; }
    // The images' own sizes as drawn (vertical).
    cocos2d::Size trackSize;
    cocos2d::Size knobSize;

protected:
    friend class Widget;
    ScrollBarRegulatorBarWidget() = default;
    ~ScrollBarRegulatorBarWidget() override;

private:
    bool vertical() const;
    bool horizontal() const;
    cocos2d::Size oriented(const cocos2d::Size& size) const;
    // A point in the bar's node space.
    cocos2d::Vec2 toLocal(const PointerEvent& event) const;

    ScrollBarWidget* owner = nullptr;
    float dragStartPosition = 0.0f;
    float dragAccumulator = 0.0f;
    cocos2d::Scale9Sprite* trackImage = nullptr;
    cocos2d::Scale9Sprite* knobImage = nullptr;
};

} // namespace glimmerix::ui
