/*
 * Shows a window onto content that is longer than the view along one axis and moves that content
 * with an eased glide. Dragging, wheel, page commands, the scroll bar and focus requests all end
 * in scrollTo, which sets a clamped target and schedules stepScrolling. Each step moves the
 * displayed position towards the target, and updateContentPosition turns it into a container
 * offset and a bar position. Layout supplies the numbers this depends on: content must be measured
 * before onLayout derives the extents and maxScroll, and the clip node must be in place before
 * placeContent runs.
 */
#include "ui/framework/ScrollLayerWidget.h"

#include "engine-ext/sprites/ScissorNode.h"
#include "engine/core/Scheduler.h"
#include "ui/framework/LinearLayoutWidget.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

namespace {

const std::string ScrollingKey = "update_scrolling";
constexpr float ScrollHalfPi = 1.5707964f;

// Edges count as inside: spans 0 to 10 and 10 to 20 overlap, so a rectangle that merely touches
// the other is still reported.
bool overlaps(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
           b.getMinY() <= a.getMaxY();
}

} // namespace

ScrollLayerWidget::~ScrollLayerWidget()
{
    // The scheduled callback captures this, so it must be gone before the object is.
    unschedule(ScrollingKey);
    if (scrollBar) {
        // The bar may have been given another target in the meantime; only a link back to this
        // layer is cleared.
        if (scrollBar->getTarget() == this) {
            scrollBar->setTarget(nullptr);
        }
        scrollBar->release();
    }
    if (containerNode) {
        containerNode->release();
    }
    if (clipNode) {
        clipNode->release();
    }
}

void ScrollLayerWidget::build()
{
    setFocusContainer(true);
    containerNode = cocos2d::Node::create();
    clipNode = ScissorNode::create();
    // Either both nodes exist or neither does. With both null, contentParent falls back to the
    // layer itself, and the later uses of the nodes test for null.
    if (!containerNode || !clipNode) {
        containerNode = nullptr;
        clipNode = nullptr;
        return;
    }
    // The layer keeps its own reference to each node, balanced by the releases in the destructor,
    // so the raw pointers stay valid even if a node leaves its parent.
    containerNode->retain();
    containerNode->setCascadeColorEnabled(true);
    containerNode->setCascadeOpacityEnabled(true);
    containerNode->setAnchorPoint(cocos2d::Vec2::ZERO);
    containerNode->setPosition(cocos2d::Vec2::ZERO);
    clipNode->retain();
    // The clip area is empty until onLayout gives it the size of the content area.
    clipNode->setContentSize(cocos2d::Size::ZERO);
    clipNode->addChild(containerNode);
    clipNode->setCascadeColorEnabled(true);
    clipNode->setCascadeOpacityEnabled(true);
    clipNode->setAnchorPoint(cocos2d::Vec2::ZERO);
    clipNode->setPosition(cocos2d::Vec2::ZERO);
    addChild(clipNode);
}

void ScrollLayerWidget::setScrollBar(ScrollBarWidget* bar)
{
    if (bar == scrollBar) {
        return;
    }
    // The old bar is unhooked while the layer still holds its reference. Target and parent are
    // tested separately, since either may have been changed elsewhere.
    if (scrollBar) {
        if (scrollBar->getTarget() == this) {
            scrollBar->setTarget(nullptr);
        }
        if (scrollBar->getParentWidget() == this) {
            detachChild(scrollBar);
            scrollBar->removeFromParentAndCleanup(false);
        }
    }
    if (bar) {
        bar->retain();
    }
    if (scrollBar) {
        scrollBar->release();
    }
    scrollBar = bar;
    if (bar) {
        // The new bar starts with the layer's orientation and a zero regulator; onLayout and
        // updateContentPosition fill in the real size and position after the invalidation below.
        bar->setOrientation(getOrientation());
        bar->setRegulatorSize(0.0f);
        bar->setRegulatorPosition(0.0f);
        bar->setTarget(this);
        attachChild(bar, this);
    }
    invalidateLayout();
}

void ScrollLayerWidget::onPropertyChanged(IContentProperty* p, Widget* oldContent, Widget* newContent)
{
    ContentWidget::onPropertyChanged(p, oldContent, newContent);
    // A linear layout dictates the scroll axis when it becomes the content. With other content, or
    // null, the cast yields null and the current orientation stays.
    if (auto* linear = dynamic_cast<LinearLayoutWidget*>(newContent)) {
        setOrientation(linear->getOrientation());
    }
}

void ScrollLayerWidget::onPropertyChanged(IOrientationProperty*, const int* value)
{
    if (scrollBar) {
        scrollBar->setOrientation(*value);
    }
    invalidateLayout();
}

// --- Scrolling ---

void ScrollLayerWidget::scrollTo(float position)
{
    const float p = std::min(std::max(position, 0.0f), maxScroll);
    // An unchanged target leaves a running glide alone, so repeated requests do not restart its
    // easing.
    if (p == target) {
        return;
    }
    // A new target during a glide starts from what is on screen, not from the old target, so the
    // content does not jump.
    animationStart = displayed;
    target = p;
    animationProgress = 0.0f;
    // The time grows with the distance at 300 units per second up to 0.2 s: 30 units take 0.1 s
    // (speed 10), while 60 units or more take 0.2 s (speed 5). A zero distance would divide by
    // zero, so the speed falls back to 1.
    const float duration = std::min(std::fabs(displayed - p) / 300.0f, 0.2f);
    animationSpeed = duration > 0.0f ? 1.0f / duration : 1.0f;
    cocos2d::Scheduler* scheduler = getScheduler();
    // A callback that is already scheduled picks up the new start, target and speed by itself. One
    // added while the node is not running starts paused.
    if (scheduler && !scheduler->isScheduled(ScrollingKey, this)) {
        scheduler->schedule([this](float dt) { stepScrolling(dt); }, this, 0.0f, !isRunning(), ScrollingKey);
    }
}

bool ScrollLayerWidget::scrollBy(float delta)
{
    // At the end of the range the clamp leaves the target as it was: with maxScroll and target
    // both 300, a delta of 120 returns false. handleCommand relies on this to pass the command on.
    const float before = target;
    scrollTo(target + delta);
    return target != before;
}

void ScrollLayerWidget::snapToTarget()
{
    if (displayed == target) {
        return;
    }
    // Displayed must be set before updateContentPosition reads it, and the callback is removed so
    // that no later step pulls the content back along the old glide.
    displayed = target;
    unschedule(ScrollingKey);
    updateContentPosition();
}

void ScrollLayerWidget::pageBackward()
{
    // Counting from the target rather than the displayed position lets quick repeats add up. In a
    // view of 200, two calls during one glide move the target by 240 in total, within the clamp.
    scrollTo(target - PageShare * viewportExtent);
}

void ScrollLayerWidget::pageForward()
{
    scrollTo(target + PageShare * viewportExtent);
}

void ScrollLayerWidget::scrollToFraction(float fraction)
{
    // A fraction that is not a number would poison the position.
    if (std::isnan(fraction)) {
        return;
    }
    // With maxScroll 300, a fraction of 0.5 gives position 150; fractions outside 0 to 1 end at
    // the nearest limit through the clamp in scrollTo.
    scrollTo(maxScroll * fraction);
}

void ScrollLayerWidget::stepScrolling(float dt)
{
    animationProgress += animationSpeed * dt;
    // Progress is capped so that the last step lands on the target instead of running past the
    // peak of the sine.
    if (animationProgress >= 1.0f) {
        animationProgress = 1.0f;
        unschedule(ScrollingKey);
    }
    // Two nested quarter sines give a fast start and a soft stop: at half the time sin(0.707 * pi
    // / 2) is about 0.896, so a glide from 0 to 60 already stands near 54.
    const float eased = std::sin(std::sin(animationProgress * ScrollHalfPi) * ScrollHalfPi);
    displayed = animationStart + eased * (target - animationStart);
    updateContentPosition();
    Widget* focused = findFocusedWidget();
    // Scrolling can carry the focused widget out of sight; it then gives up the focus, so that
    // commands do not act on something the user cannot see.
    if (focused && !focused->isVisibleInTree()) {
        releaseFocusFrom(focused);
    }
}

void ScrollLayerWidget::updateContentPosition()
{
    const int orientation = getOrientation();
    if (containerNode) {
        if (orientation == Vertical) {
            // The y axis points up, so position 0 has to show the top of the content. With content
            // 500 in a view of 200, maxScroll is 300: displayed 0 gives y -300, which puts the top
            // edge at 200, and displayed 300 gives y 0. Content of 120 gets y 80 and so sits at
            // the top of the view.
            containerNode->setPosition(0.0f,
                                       std::max(laidOutExtent - contentExtent, 0.0f) + displayed - maxScroll);
        } else if (orientation == Horizontal) {
            containerNode->setPosition(-displayed, 0.0f);
        }
    }
    if (scrollBar) {
        // Content that fits has maxScroll 0, and the test avoids dividing by it.
        const float fraction = maxScroll > 0.0f ? displayed / maxScroll : 0.0f;
        scrollBar->setRegulatorPosition(fraction);
    }
}

// --- Layout ---

void ScrollLayerWidget::setBarShown(bool shown)
{
    if (!scrollBar) {
        return;
    }
    const int wanted = shown ? Visible : Collapsed;
    // The bar's layout is invalidated only when its visibility really changes, not on each call.
    if (scrollBar->getVisibility() != wanted) {
        scrollBar->setVisibility(wanted);
        scrollBar->setVisible(shown);
        scrollBar->invalidateLayout();
    }
}

cocos2d::Size ScrollLayerWidget::computeSize(float maxWidth, float maxHeight)
{
    if (!scrollBar) {
        return ContentWidget::computeSize(maxWidth, maxHeight);
    }
    const int mode = scrollBar->getVisibilityMode();
    if (mode == ScrollBarWidget::NeverShown) {
        setBarShown(false);
        return ContentWidget::computeSize(maxWidth, maxHeight);
    }
    // Whether the content needs scrolling is known only in onLayout, so room for the bar is
    // reserved here in both modes.
    if (mode == ScrollBarWidget::AlwaysShown || mode == ScrollBarWidget::ShownWhenScrollable) {
        setBarShown(true);
    }
    const cocos2d::Size bar = scrollBar->measure(maxWidth, maxHeight);
    const float gap = scrollBar->getGap();
    const int orientation = getOrientation();
    if (orientation == Vertical) {
        // The bar and the gap come off the width offered to the content and are added back to the
        // result: of 300 with a bar of 10 and a gap of 5, the content is offered 285.
        const cocos2d::Size content = ContentWidget::computeSize(maxWidth - bar.width - gap, maxHeight);
        return cocos2d::Size(content.width + gap + bar.width, std::max(bar.height, content.height));
    }
    if (orientation == Horizontal) {
        const cocos2d::Size content = ContentWidget::computeSize(maxWidth, maxHeight - bar.height - gap);
        return cocos2d::Size(std::max(bar.width, content.width), content.height + gap + bar.height);
    }
    return cocos2d::Size::ZERO;
}

cocos2d::Size ScrollLayerWidget::measureContent(float maxWidth, float maxHeight)
{
    Widget* content = getContent();
    if (!content) {
        return cocos2d::Size::ZERO;
    }
    cocos2d::Size size = content->measure(maxWidth, maxHeight);
    const int orientation = getOrientation();
    if (orientation == Vertical) {
        // The extent along the scroll axis is not demanded from the parent: content 500 tall under
        // a limit of 200 reports 200 when the layer fills and 0 otherwise. The content's own
        // measured size is untouched, and onLayout reads the full extent from there.
        size.height = getVerticalAlignment() == AlignFill ? std::min(size.height, maxHeight) : 0.0f;
    } else if (orientation == Horizontal) {
        size.width = getHorizontalAlignment() == AlignFill ? std::min(size.width, maxWidth) : 0.0f;
    }
    return size;
}

void ScrollLayerWidget::onLayout(const cocos2d::Rect& rect)
{
    const int orientation = getOrientation();
    Widget* content = getContent();
    const cocos2d::Size measured = content ? content->getMeasuredSize() : cocos2d::Size::ZERO;
    contentExtent = orientation == Horizontal ? measured.width : measured.height;
    viewportExtent = orientation == Horizontal ? rect.size.width : rect.size.height;
    maxScroll = std::max(contentExtent - viewportExtent, 0.0f);

    cocos2d::Rect area = rect;
    if (scrollBar) {
        // The regulator shows the visible share, 200 of 500 giving 0.4 and at most 1. Empty
        // content is skipped because it would divide by zero.
        if (contentExtent > 0.0f) {
            scrollBar->setRegulatorSize(std::min(viewportExtent / contentExtent, 1.0f));
        }
        if (scrollBar->getVisibilityMode() == ScrollBarWidget::ShownWhenScrollable) {
            setBarShown(maxScroll > 0.0f);
        }
        if (scrollBar->getVisibility() != Collapsed) {
            const cocos2d::Size bar = scrollBar->getMeasuredSize();
            const float gap = scrollBar->getGap();
            if (orientation == Vertical) {
                scrollBar->layout(
                    cocos2d::Rect(rect.getMaxX() - bar.width, rect.origin.y, bar.width, rect.size.height));
                // A vertical bar stands at the right edge and a horizontal one at the bottom, so
                // the latter also lifts the area's origin. Both take room only across the scroll
                // axis, which leaves the viewport extent valid.
                area.size.width -= bar.width + gap;
            } else if (orientation == Horizontal) {
                scrollBar->layout(cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width, bar.height));
                area.origin.y += bar.height + gap;
                area.size.height -= bar.height + gap;
            }
        }
    }
    laidOutExtent = orientation == Horizontal ? area.size.width : area.size.height;
    // placeContent subtracts this position, so it has to be set before the content is placed.
    if (clipNode) {
        clipNode->setContentSize(area.size);
        clipNode->setPosition(area.origin);
    }
    // The range may have shrunk since the last layout: with content going from 500 to 350 in a
    // view of 200, a target of 300 drops to 150.
    target = std::min(std::max(target, 0.0f), maxScroll);
    displayed = std::min(displayed, maxScroll);
    updateContentPosition();
    ContentWidget::onLayout(area);
}

void ScrollLayerWidget::placeContent(const cocos2d::Rect& rect)
{
    Widget* content = getContent();
    if (!content) {
        return;
    }
    // The container sits in the clip node, which stands at the content area's corner.
    const cocos2d::Vec2 origin = clipNode ? rect.origin - clipNode->getPosition() : rect.origin;
    const int orientation = getOrientation();
    if (orientation == Vertical) {
        // The content gets its full measured extent along the scroll axis instead of the height of
        // the view; the clip node hides the rest.
        content->layout(cocos2d::Rect(origin.x, origin.y, rect.size.width, contentExtent));
    } else if (orientation == Horizontal) {
        content->layout(cocos2d::Rect(origin.x, origin.y, contentExtent, rect.size.height));
    } else {
        content->layout(cocos2d::Rect(origin, rect.size));
    }
    // On the first layout a focused widget is brought into view at once; snapToTarget skips the
    // glide that a changed target would have started.
    if ((getLayoutFlags() & NeverLaidOut) != 0) {
        Widget* focused = findFocusedWidget();
        if (focused && focused != this) {
            focused->ensureVisible();
            snapToTarget();
        }
    }
    updateContentPosition();
}

bool ScrollLayerWidget::isRectVisible(const cocos2d::Rect& rect)
{
    // A rectangle outside the layer's box is scrolled out of view, whatever the base class would
    // say about it.
    if (!overlaps(rect, getBoundingBox())) {
        return false;
    }
    return Widget::isRectVisible(rect);
}

void ScrollLayerWidget::ensureRectVisible(const cocos2d::Rect& rect)
{
    const cocos2d::Rect box = getBoundingBox();
    const cocos2d::Rect local(rect.origin - box.origin, rect.size);
    float p = displayed;
    const int orientation = getOrientation();
    if (orientation == Vertical) {
        // Shifts the content by the distance between the rectangle's centre and the middle of the
        // view. In a view of 200, a centre at 20 raises the position by 80, which moves the
        // content up to 100. Near the ends scrollTo clamps, so the rectangle may stay off centre.
        p = displayed + viewportExtent / 2.0f - (local.origin.y + local.size.height / 2.0f);
    } else if (orientation == Horizontal) {
        p = displayed + (local.origin.x + local.size.width / 2.0f) - viewportExtent / 2.0f;
    }
    if (p != displayed) {
        scrollTo(p);
    }
    Widget::ensureRectVisible(rect);
}

// --- Input ---

Command::Result ScrollLayerWidget::handleCommand(const std::string& command, Event& event)
{
    const int orientation = getOrientation();
    int direction = FocusNone;
    float delta = 0.0f;
    if (orientation == Vertical && command == Command::CursorLDown) {
        direction = FocusDown;
        delta = PageShare * viewportExtent;
    } else if (orientation == Vertical && command == Command::CursorLUp) {
        direction = FocusUp;
        delta = -PageShare * viewportExtent;
    } else if (orientation == Horizontal && command == Command::CursorLRight) {
        direction = FocusRight;
        delta = PageShare * viewportExtent;
    } else if (orientation == Horizontal && command == Command::CursorLLeft) {
        direction = FocusLeft;
        delta = -PageShare * viewportExtent;
    }
    if (direction != FocusNone) {
        // Focus moves inside the content come first; the view pages only when there is no
        // neighbour. If neither changes anything, the base class gets the command, so it does not
        // end here.
        if (moveFocus(direction)) {
            return Command::Handled;
        }
        if (scrollBy(delta)) {
            return Command::Handled;
        }
    }
    return ContentWidget::handleCommand(command, event);
}

PointerEventHandler::Result ScrollLayerWidget::onTouchDown(PointerEvent&)
{
    // Touching the view stops a running glide: the target becomes the position on screen. At rest
    // the two are equal and nothing happens.
    scrollTo(displayed);
    return NotTaken;
}

PointerEventHandler::Result ScrollLayerWidget::onDragBegin(PointerEvent&)
{
    return Taken;
}

void ScrollLayerWidget::onDrag(PointerEvent&, const cocos2d::Vec2& delta)
{
    // The difference of two converted points removes the layer's translation and keeps its scale
    // and rotation, as a movement needs.
    const cocos2d::Vec2 local = convertToNodeSpace(delta) - convertToNodeSpace(cocos2d::Vec2::ZERO);
    const int orientation = getOrientation();
    if (orientation == Vertical) {
        // The content follows the pointer: dragging up raises the vertical position, and dragging
        // left raises the horizontal one.
        scrollTo(target + local.y);
    } else if (orientation == Horizontal) {
        scrollTo(target - local.x);
    }
}

PointerEventHandler::Result ScrollLayerWidget::onScroll(PointerEvent&, float amount)
{
    // Steps add up on the target, so three quick steps of amount 1 ask for 60 units even if the
    // glide has barely begun.
    scrollTo(target + WheelStep * amount);
    return Taken;
}

} // namespace glimmerix::ui
