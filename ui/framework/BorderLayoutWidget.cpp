/*
 * Measures, places and moves the focus between a centre and four edge regions, any of which may be
 * empty. Measuring asks the edges first, because the centre is offered only what they leave.
 * Layout reads the regions' measured sizes instead of measuring again, so it relies on an earlier
 * measuring pass. Replacing a region detaches the old widget, attaches the new one and invalidates
 * the layout.
 */
#include "ui/framework/BorderLayoutWidget.h"

#include <algorithm>
#include <initializer_list>

namespace glimmerix::ui {

namespace {

// An empty region counts as zero and negative sizes are raised to zero, so the band arithmetic in
// onLayout needs no null checks and no region can widen the space of its neighbours.
cocos2d::Size measuredOf(const RefPtr<Widget>& region)
{
    if (!region) {
        return cocos2d::Size::ZERO;
    }
    const cocos2d::Size size = region->getMeasuredSize();
    return cocos2d::Size(std::max(0.0f, size.width), std::max(0.0f, size.height));
}

cocos2d::Size measureRegion(const RefPtr<Widget>& region, float maxWidth, float maxHeight)
{
    if (!region) {
        return cocos2d::Size::ZERO;
    }
    const cocos2d::Size size = region->measure(maxWidth, maxHeight);
    return cocos2d::Size(std::max(0.0f, size.width), std::max(0.0f, size.height));
}

// Takes the first candidate in list order that accepts the focus; null entries are skipped, so
// callers can list empty regions as they are.
Widget* firstTaking(std::initializer_list<Widget*> candidates, int direction)
{
    for (Widget* candidate : candidates) {
        if (candidate && candidate->canTakeFocus(direction)) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace

void BorderLayoutWidget::setRegion(RefPtr<Widget>& region, Widget* child)
{
    if (region.get() == child) {
        return;
    }
    // The region is a reference to the member itself. Moving its pointer out keeps the old widget
    // alive while it is detached, even if this was the last reference.
    RefPtr<Widget> old = std::move(region);
    // A widget that has since been given to another parent is left alone; detaching it here would
    // tear it out of its new place.
    if (old && old->getParentWidget() == this) {
        detachChild(old.get());
        // False keeps the node's actions and scheduled callbacks, so the widget can be attached
        // again elsewhere.
        old->removeFromParentAndCleanup(false);
    }
    if (child) {
        attachChild(child, this);
    }
    region = child;
    old = nullptr;
    invalidateLayout();
}

cocos2d::Size BorderLayoutWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size t = measureRegion(top, maxWidth, maxHeight);
    const cocos2d::Size b = measureRegion(bottom, maxWidth, maxHeight);
    const cocos2d::Size l = measureRegion(left, maxWidth, maxHeight);
    const cocos2d::Size r = measureRegion(right, maxWidth, maxHeight);
    // In 800 x 600, with sides 100 and 150 wide, a top of 50 and a bottom of 30, the centre is
    // offered 550 x 520. The remainder is not clamped, so it turns negative when the edges need
    // more than there is.
    const cocos2d::Size c =
        measureRegion(center, maxWidth - l.width - r.width, maxHeight - t.height - b.height);
    // Top and bottom share the middle band with the centre, so the widest of the three counts
    // once: widths of 300, 200 and 400 between sides of 100 and 150 give 400 + 250 = 650.
    return cocos2d::Size(std::max({t.width, b.width, c.width}) + l.width + r.width,
                         std::max({l.height, r.height, c.height}) + t.height + b.height);
}

void BorderLayoutWidget::onLayout(const cocos2d::Rect& rect)
{
    const cocos2d::Size t = measuredOf(top);
    const cocos2d::Size b = measuredOf(bottom);
    const cocos2d::Size l = measuredOf(left);
    const cocos2d::Size r = measuredOf(right);
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float w = rect.size.width;
    const float h = rect.size.height;

    // The y axis points up, so the band starts above the bottom region: in a height of 600 from y
    // 0, with a bottom of 30 and a top of 50, it runs from 30 to 550.
    const cocos2d::Rect sideBand(x, y + b.height, w, h - b.height - t.height);
    if (left) {
        const cocos2d::Rect placed = alignVerticallyOr(
            sideBand, cocos2d::Rect(sideBand.origin.x, sideBand.origin.y, l.width, l.height), left.get(),
            AlignCentre);
        left->layout(placed);
    }
    if (right) {
        const cocos2d::Rect placed = alignVerticallyOr(
            sideBand, cocos2d::Rect(sideBand.getMaxX() - r.width, sideBand.origin.y, r.width, r.height),
            right.get(), AlignCentre);
        right->layout(placed);
    }
    // Top and bottom stay between the sides, but the band keeps the full height, since each of
    // them is placed at its own edge of it.
    const cocos2d::Rect middleBand(x + l.width, y, w - l.width - r.width, h);
    if (top) {
        const cocos2d::Rect placed = alignHorizontallyOr(
            middleBand, cocos2d::Rect(middleBand.origin.x, y + h - t.height, t.width, t.height), top.get(),
            AlignCentre);
        top->layout(placed);
    }
    if (bottom) {
        const cocos2d::Rect placed = alignHorizontallyOr(
            middleBand, cocos2d::Rect(middleBand.origin.x, y, b.width, b.height), bottom.get(), AlignCentre);
        bottom->layout(placed);
    }
    // The centre gets the whole remainder whatever size it measured; no alignment is applied here.
    if (center) {
        center->layout(
            cocos2d::Rect(x + l.width, y + b.height, w - l.width - r.width, h - b.height - t.height));
    }
}

// From an edge region the focus goes inward first and reaches the opposite edge last; from the
// centre or a crosswise region only the edge in that direction is tried. The result is null when
// from already lies at that edge, is not a region, or no candidate accepts.
Widget* BorderLayoutWidget::findFocusNeighbour(Widget* from, int direction)
{
    Widget* c = center.get();
    Widget* l = left.get();
    Widget* r = right.get();
    Widget* t = top.get();
    Widget* b = bottom.get();
    // Empty regions are null as well, so a null from would match one of them in the comparisons
    // below.
    if (!from) {
        return nullptr;
    }
    switch (direction) {
    case FocusLeft:
        if (from == r) {
            return firstTaking({c, t, b, l}, direction);
        }
        if (from == c || from == t || from == b) {
            return firstTaking({l}, direction);
        }
        break;
    case FocusRight:
        if (from == l) {
            return firstTaking({c, t, b, r}, direction);
        }
        if (from == c || from == t || from == b) {
            return firstTaking({r}, direction);
        }
        break;
    case FocusUp:
        if (from == b) {
            return firstTaking({c, l, r, t}, direction);
        }
        if (from == c || from == l || from == r) {
            return firstTaking({t}, direction);
        }
        break;
    case FocusDown:
        if (from == t) {
            return firstTaking({c, l, r, b}, direction);
        }
        if (from == c || from == l || from == r) {
            return firstTaking({b}, direction);
        }
        break;
    default:
        break;
    }
    return nullptr;
}

// Entry starts at the edge the focus comes in through: moving right tries the left region first
// and the right one last. FocusNone shares the order of FocusDown and starts at the top.
Widget* BorderLayoutWidget::findEntryFocus(int direction)
{
    Widget* c = center.get();
    Widget* l = left.get();
    Widget* r = right.get();
    Widget* t = top.get();
    Widget* b = bottom.get();
    switch (direction) {
    case FocusNone:
    case FocusDown:
        return firstTaking({t, c, l, r, b}, direction);
    case FocusLeft:
        return firstTaking({r, c, t, b, l}, direction);
    case FocusRight:
        return firstTaking({l, c, t, b, r}, direction);
    case FocusUp:
        return firstTaking({b, c, l, r, t}, direction);
    default:
        return nullptr;
    }
}

} // namespace glimmerix::ui
