// A content container that shows a content taller (or wider) than its own space: the content is
// laid out at its full extent inside a clipping node and shifted by the scroll position. The
// position eases towards its target; cursor commands page through the content once the focus
// cannot move any further inside it, drags and the mouse wheel move it, a newly focused widget is
// scrolled to the middle of the view, and an optional scroll bar shows and drives it.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/ScrollBarWidget.h"

namespace glimmerix {
class ScissorNode;
}

namespace glimmerix::ui {

class ScrollLayerWidget : public ContentWidget, public IOrientationProperty, public IScrollControlTarget {
public:
    static constexpr int Vertical = 0;
    static constexpr int Horizontal = 1;
    // Scroll units per wheel step.
    static constexpr float WheelStep = 20.0f;
    // Page commands move by this share of the view.
    static constexpr float PageShare = 0.6f;

    bool isRectVisible(const cocos2d::Rect& rect) override;
    void ensureRectVisible(const cocos2d::Rect& rect) override;
    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    cocos2d::Size measureContent(float maxWidth, float maxHeight) override;
    void placeContent(const cocos2d::Rect& rect) override;
    Command::Result handleCommand(const std::string& command, Event& event) override;
    Result onTouchDown(PointerEvent& event) override;
    Result onDragBegin(PointerEvent& event) override;
    void onDrag(PointerEvent& event, const cocos2d::Vec2& delta) override;
    Result onScroll(PointerEvent& event, float amount) override;

    void setScrollBar(ScrollBarWidget* bar);
    ScrollBarWidget* getScrollBar() const { return scrollBar; }
    // Animates towards the position, clamped to [0, maxScroll].
    void scrollTo(float position);
    // Whether the target changed.
    bool scrollBy(float delta);
    void snapToTarget();
    void pageBackward() override;
    void pageForward() override;
    void scrollToFraction(float fraction) override;
    // One frame of the scroll animation.
    void stepScrolling(float dt);

    float getTarget() const { return target; }
    float getDisplayed() const { return displayed; }
    float getMaxScroll() const { return maxScroll; }
    float getContentExtent() const { return contentExtent; }
    float getViewportExtent() const { return viewportExtent; }
    float getAnimationSpeed() const { return animationSpeed; }
    cocos2d::Node* getContainerNode() const { return containerNode; }
    ScissorNode* getClipNode() const { return clipNode; }

protected:
    ScrollLayerWidget() = default;
    ~ScrollLayerWidget() override;

    cocos2d::Node* contentParent() override { return containerNode ? containerNode : this; }
    void onPropertyChanged(IContentProperty*, Widget* oldContent, Widget* newContent) override;
    void onPropertyChanged(IOrientationProperty*, const int*) override;
    using ContentWidget::onPropertyChanged;

private:
    // Moves the container to the displayed position and tells the bar.
    void updateContentPosition();
    // The focused widget at or below the layer, or null.
    Widget* focusedBelow();
    void setBarShown(bool shown);

    cocos2d::Node* containerNode = nullptr;
    ScissorNode* clipNode = nullptr;
    ScrollBarWidget* scrollBar = nullptr;
    float target = 0.0f;
    float maxScroll = 0.0f;
    float animationStart = 0.0f;
    float animationProgress = 0.0f;
    float animationSpeed = 0.0f;
    float displayed = 0.0f;
    float contentExtent = 0.0f;
    float viewportExtent = 0.0f;
    float laidOutExtent = 0.0f;
};

} // namespace glimmerix::ui
