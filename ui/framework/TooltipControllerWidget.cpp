/*
 * Places a tooltip's content beside an anchor rectangle and glides it there when the side changes.
 * measureTooltip refreshes the anchor and the rectangles to keep clear, then chooseSide picks a
 * side and measures the content for it; layoutTooltip relies on that side, so it has to come
 * after. placeOnSide computes targetRect, applyRect lays the content out at currentRect, and glide
 * moves currentRect towards the target step by step. Two further controllers supply the anchor,
 * one from plain numbers and one from a target widget, whose view events and modal states decide
 * whether the anchor counts as visible.
 */
#include "ui/framework/TooltipControllerWidget.h"

#include "engine/2d/LayerColor.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

namespace {

bool tooltipSnapping()
{
    return UiManager::getInstance()->hasFlag(UiManager::SnapFlag);
}

// Positions rounded, sizes rounded up.
cocos2d::Rect snapped(cocos2d::Rect r)
{
    r.origin.x = roundHalfAway(r.origin.x);
    r.origin.y = roundHalfAway(r.origin.y);
    r.size.width = std::ceil(r.size.width);
    r.size.height = std::ceil(r.size.height);
    return r;
}

// Whether two rectangles share more than an edge.
bool sharesArea(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    return std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX()) &&
           std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
}

// The four glided components of a rectangle.
float& component(cocos2d::Rect& r, int i)
{
    switch (i) {
    case 0:
        return r.origin.x;
    case 1:
        return r.origin.y;
    case 2:
        return r.size.width;
    default:
        return r.size.height;
    }
}

} // namespace

TooltipControllerWidget::~TooltipControllerWidget()
{
    for (auto& entry : debugRects) {
        if (entry.second) {
            entry.second->release();
        }
    }
}

void TooltipControllerWidget::invalidateHost()
{
    if (host) {
        host->invalidateLayout();
    }
}

void TooltipControllerWidget::reset()
{
    // sideChanged makes the next placement glide instead of jump, and holdGlide keeps glide from
    // moving towards the old target until placeOnSide has set a new one. The glide states start
    // afresh for the new move.
    sideChanged = true;
    holdGlide = true;
    invalidateHost();
    glideStates.fill(GlideState{});
}

cocos2d::Rect TooltipControllerWidget::localAnchor() const
{
    // anchorRect is in world coordinates while regions and placements are in this node's own, so
    // comparisons between them go through here.
    return cocos2d::RectApplyAffineTransform(anchorRect, getWorldToNodeAffineTransform());
}

void TooltipControllerWidget::setKeepClear(std::function<void(std::vector<cocos2d::Rect>&)> source)
{
    keepClearSource = std::move(source);
    // The list is read at once rather than at the next refresh. side is cleared below so that
    // chooseSide does not hold on to a side chosen under the old list.
    keepClear.clear();
    if (keepClearSource) {
        keepClearSource(keepClear);
    }
    side = NoSide;
    invalidateHost();
}

bool TooltipControllerWidget::givesWay(Widget* content) const
{
    return giveWaySource && content && giveWaySource(content->getWorldBounds());
}

cocos2d::Rect TooltipControllerWidget::getSideRegion(int value, const cocos2d::Rect& r) const
{
    const cocos2d::Rect region = wholeSideRegion(value, r);
    // The kept rectangles count while clearing says so; chooseSide relaxes that setting step by
    // step when no room is found.
    return clearing != NotClearing ? besideKeptClear(value, region) : region;
}

cocos2d::Rect TooltipControllerWidget::besideKeptClear(int value, const cocos2d::Rect& region) const
{
    cocos2d::Rect clear = region;
    for (const cocos2d::Rect& kept : keepClear) {
        clear = besideRect(value, clear,
                           cocos2d::RectApplyAffineTransform(kept, getWorldToNodeAffineTransform()));
    }
    return clear;
}

cocos2d::Rect TooltipControllerWidget::besideRect(int value, const cocos2d::Rect& region,
                                                  const cocos2d::Rect& k) const
{
    const cocos2d::Rect a = localAnchor();
    // A kept rectangle that misses the region, or just touches it, takes nothing from it. One that
    // covers part of the anchor is ignored.
    if (!sharesArea(k, region) || sharesArea(k, a)) {
        return region;
    }
    // The four strips of the region around the kept rectangle; the largest that faces the anchor
    // and, beside it, borders the anchor's side of the region.
    const float left = region.getMinX(), right = region.getMaxX();
    const float bottom = region.getMinY(), top = region.getMaxY();
    // For a region (0, 0, 400, 300) and a kept rectangle (100, 50, 100, 100) the strips are 100 by
    // 300 on the left, 200 by 300 on the right, 400 by 50 below and 400 by 150 above. The calls to
    // max keep a size from going negative when the kept rectangle sticks out of the region.
    const cocos2d::Rect strips[] = {
        cocos2d::Rect(left, bottom, std::max(0.0f, k.getMinX() - left), region.size.height),
        cocos2d::Rect(std::max(left, k.getMaxX()), bottom,
                      std::max(0.0f, right - std::max(left, k.getMaxX())), region.size.height),
        cocos2d::Rect(left, bottom, region.size.width, std::max(0.0f, k.getMinY() - bottom)),
        cocos2d::Rect(left, std::max(bottom, k.getMaxY()), region.size.width,
                      std::max(0.0f, top - std::max(bottom, k.getMaxY()))),
    };
    cocos2d::Rect best(left, bottom, 0.0f, 0.0f);
    for (const cocos2d::Rect& strip : strips) {
        // A strip qualifies when it still touches the region's edge on the anchor's side, such as
        // the left edge for RightSide; Apart drops that demand. Among those that face the anchor's
        // centre the largest area wins, and the first one on a tie.
        const bool bordering = (value == LeftSide && strip.getMaxX() == right) ||
                               (value == RightSide && strip.getMinX() == left) ||
                               (value == Above && strip.getMinY() == bottom) ||
                               (value == Below && strip.getMaxY() == top);
        if ((bordering || clearing == Apart) && isAnchorCentred(value, strip) &&
            strip.size.width * strip.size.height > best.size.width * best.size.height) {
            best = strip;
        }
    }
    return best;
}

cocos2d::Rect TooltipControllerWidget::wholeSideRegion(int value, const cocos2d::Rect& r) const
{
    const cocos2d::Rect a = localAnchor();
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    // Cuts r at the anchor's edge, with y growing upwards. For r (0, 0, 800, 600) and an anchor
    // (300, 200, 100, 50), LeftSide gives (0, 0, 300, 600), RightSide (400, 0, 400, 600), Above
    // (0, 250, 800, 350) and Below (0, 0, 800, 200). An anchor wholly past the opposite border,
    // such as one at x 900 for LeftSide, cuts nothing and r comes back whole.
    switch (value) {
    case LeftSide:
        if (a.origin.x < x + w) {
            return cocos2d::Rect(x, y, a.origin.x - x, h);
        }
        break;
    case RightSide: {
        const float e = a.origin.x + a.size.width;
        if (x < e) {
            return cocos2d::Rect(e, y, w - (e - x), h);
        }
        break;
    }
    case Above: {
        const float e = a.origin.y + a.size.height;
        if (y < e) {
            return cocos2d::Rect(x, e, w, h - (e - y));
        }
        break;
    }
    case Below:
        if (a.origin.y < y + h) {
            return cocos2d::Rect(x, y, w, a.origin.y - y);
        }
        break;
    default:
        break;
    }
    return r;
}

bool TooltipControllerWidget::isAnchorCentred(int value, const cocos2d::Rect& region) const
{
    const cocos2d::Rect a = localAnchor();
    if (value == Above || value == Below) {
        const float c = a.origin.x + a.size.width * 0.5f;
        return c >= region.origin.x && c <= region.origin.x + region.size.width;
    }
    if (value == LeftSide || value == RightSide) {
        const float c = a.origin.y + a.size.height * 0.5f;
        return c >= region.origin.y && c <= region.origin.y + region.size.height;
    }
    return true;
}

bool TooltipControllerWidget::fits(Widget* content, const cocos2d::Rect& region) const
{
    const cocos2d::Size m = content->getMeasuredSize();
    return region.size.width >= m.width && region.size.height >= m.height;
}

void TooltipControllerWidget::chooseSide(Widget* content, const cocos2d::Rect& r)
{
    clearing = keepClear.empty() ? NotClearing : Beside;
    // The present side is kept while it still holds, even if another would score better, which
    // prevents the tooltip from hopping between sides. The test uses the size from the last
    // measure.
    if (side != NoSide && allowed(side)) {
        const cocos2d::Rect region = getSideRegion(side, r);
        if (isAnchorCentred(side, region) && fits(content, region)) {
            return;
        }
    }
    int best = bestSide(content, r);
    if (best == Centred && clearing == Beside) {
        // Nowhere against the anchor beside the kept rectangles: past them (below a list's last
        // entry for a tip at an entry higher up).
        clearing = Apart;
        best = bestSide(content, r);
    }
    if (best == Centred && clearing == Apart) {
        // Nowhere clear of them: over them rather than nowhere.
        clearing = NotClearing;
        best = bestSide(content, r);
    }
    // bestSide measures the candidates in turn and ends with Above, so the content's measured size
    // belongs to Above and any other choice needs a new measure.
    if (best != Above) {
        measureFor(content, getSideRegion(best, r), tight);
    }
    if (best != side) {
        sideChanged = true;
    }
    side = best;
    dirty = true;
}

cocos2d::Size TooltipControllerWidget::measureFor(Widget* content, const cocos2d::Rect& region, bool whole)
{
    if (whole) {
        // Rounded down so that the limit stays inside the region. Otherwise three quarters are
        // offered, rounded up: 400 by 301 gives 300 by 226.
        return content->measure(std::floor(region.size.width), std::floor(region.size.height));
    }
    return content->measure(std::ceil(region.size.width * 0.75f), std::ceil(region.size.height * 0.75f));
}

int TooltipControllerWidget::bestSide(Widget* content, const cocos2d::Rect& r)
{
    int best = Centred;
    int bestScore = 0;
    float bestRatio = 1.0f;
    tight = false;
    static constexpr int Candidates[] = {Below, LeftSide, RightSide, Above};
    for (int c : Candidates) {
        const cocos2d::Rect region = getSideRegion(c, r);
        cocos2d::Size m = measureFor(content, region, false);
        bool whole = false;
        if (!(m.width <= region.size.width && m.height <= region.size.height) && clearing != NotClearing) {
            // Between the rectangles kept clear the room is short: the content may take all of it.
            m = measureFor(content, region, true);
            whole = true;
        }
        if (!(m.width <= region.size.width && m.height <= region.size.height)) {
            // If no candidate fits, best stays Centred, which chooseSide takes as the sign to
            // relax clearing.
            continue;
        }
        const float ratio = region.size.height / m.height + region.size.width / m.width;
        // An anchor centre within the region's span weighs 2 and an allowed side 1, so a centred
        // side that is not allowed beats an allowed one off centre. Equal scores go to the roomier
        // side: content 200 by 100 in a region 400 by 300 has the ratio 3 + 2 = 5. A full tie
        // keeps the earlier candidate.
        const int score = (isAnchorCentred(c, region) ? 2 : 0) + (allowed(c) ? 1 : 0);
        if (score > bestScore || (score == bestScore && ratio > bestRatio)) {
            best = c;
            bestScore = score;
            bestRatio = ratio;
            tight = whole;
        }
    }
    return best;
}

void TooltipControllerWidget::placeOnSide(Widget* content, int value, const cocos2d::Rect& region)
{
    const cocos2d::Size size = content->getMeasuredSize();
    float w = size.width, h = size.height;
    const cocos2d::Rect a = localAnchor();
    float x = 0.0f, y = 0.0f;
    int mode = 1;
    cocos2d::Vec2 point;
    if (value != Centred) {
        // Starts centred on the anchor and is then pushed into the region, which moves it beside
        // the anchor. With an anchor (300, 200, 100, 50), content 120 by 40 and the region (0, 0,
        // 800, 200) below it, (290, 205) becomes (290, 160), whose top meets the anchor at 200.
        x = a.origin.x + a.size.width * 0.5f - w * 0.5f;
        y = a.origin.y + a.size.height * 0.5f - h * 0.5f;
        // Taken before the push, so it is the anchor's centre, (350, 225) in that example, and not
        // the content's.
        point = cocos2d::Vec2(roundHalfAway(x + w * 0.5f), roundHalfAway(y + h * 0.5f));
        if (region.size.width >= w) {
            if (x < region.origin.x) {
                x = region.origin.x;
            }
            if (x + w > region.origin.x + region.size.width) {
                x = region.origin.x + region.size.width - w;
            }
        }
        if (region.size.height >= h) {
            if (y < region.origin.y) {
                y = region.origin.y;
            }
            if (y + h > region.origin.y + region.size.height) {
                y = region.origin.y + region.size.height - h;
            }
        }
        if (tooltipSnapping()) {
            x = roundHalfAway(x);
            y = roundHalfAway(y);
            w = std::ceil(w);
            h = std::ceil(h);
        }
        // One unit of slack allows for the rounding above.
        const bool flush =
            std::fabs(x + w - a.origin.x) <= 1.0f || std::fabs(x - (a.origin.x + a.size.width)) <= 1.0f ||
            std::fabs(y + h - a.origin.y) <= 1.0f || std::fabs(y - (a.origin.y + a.size.height)) <= 1.0f;
        // Past the rectangles kept clear, what stands between the content and the anchor is not
        // what it points at.
        mode = flush ? 2 : clearing == Apart ? 5 : 3;
    } else {
        x = region.origin.x + region.size.width * 0.5f - w * 0.5f;
        y = region.origin.y + region.size.height * 0.5f - h * 0.5f;
        if (tooltipSnapping()) {
            x = roundHalfAway(x);
            y = roundHalfAway(y);
            w = std::ceil(w);
            h = std::ceil(h);
        }
        mode = 1;
        point = cocos2d::Vec2::ZERO;
    }
    updateDebugRect(0, a);
    updateDebugRect(1, region);
    updateDebugRect(2, cocos2d::Rect(x, y, w, h));
    targetRect = cocos2d::Rect(x, y, w, h);
    arrowMode = mode;
    arrowPoint = point;
    // The first placement and a move on the same side take effect at once; after a side change or
    // a reset the current rectangle stays behind for glide to move.
    if (currentRect.equals(cocos2d::Rect::ZERO) || !sideChanged) {
        if (arrowMode != 2) {
            glideStates.fill(GlideState{});
        }
        currentRect = targetRect;
        applyRect(content);
    }
    dirty = false;
    holdGlide = false;
}

void TooltipControllerWidget::applyRect(Widget* content)
{
    cocos2d::Rect r = currentRect;
    int mode = arrowMode;
    if (tooltipSnapping()) {
        r = snapped(r);
    }
    // Mode 4 is reported while the content is under way. The mode from placeOnSide comes with the
    // call that finds the target reached, which also ends the side change.
    if (!currentRect.equals(targetRect)) {
        mode = 4;
    } else {
        sideChanged = false;
    }
    content->layout(r);
    if (auto* tooltipContent = dynamic_cast<TooltipContentWidget*>(content)) {
        tooltipContent->onTooltipPlaced(mode, side, arrowPoint, r);
    }
}

void TooltipControllerWidget::glide(float dt, Widget* content)
{
    if (currentRect.equals(targetRect) || holdGlide) {
        return;
    }
    const float stepSeconds = std::min(dt, 1.0f);
    for (int i = 0; i < 4; ++i) {
        float& current = component(currentRect, i);
        const float goal = component(targetRect, i);
        GlideState& state = glideStates[size_t(i)];
        const float diff = std::fabs(goal - current);
        const float d = goal > current ? 1.0f : -1.0f;
        if (state.direction == 0.0f) {
            state.direction = d;
        }
        float speed = 0.0f;
        // A component close to its goal, or whose goal has passed to its other side, turns fast
        // and stays so until the states are cleared.
        if (diff <= 1.0f || d != state.direction) {
            state.fast = true;
            speed = 250.0f;
        } else {
            speed = state.fast ? 250.0f : 5.0f;
        }
        if (diff > 1.0f) {
            // Slow, with 0.016 seconds and 100 units to go, the step is 0.016 * 100 * 5 = 8; fast
            // it would be 400 and is cut to 100, which arrives at once. At least 5 units are
            // covered, unless fewer remain.
            current += d * std::min(diff, std::max(5.0f, stepSeconds * diff * speed));
        } else {
            // The last unit is assigned, not added, so that the rectangles end up equal and the
            // glide stops.
            current = goal;
        }
    }
    applyRect(content);
}

void TooltipControllerWidget::refreshAnchorRect()
{
    const cocos2d::Rect r = getAnchorRect();
    if (!r.equals(anchorRect)) {
        anchorRect = r;
        dirty = true;
    }
    keptNow.clear();
    if (keepClearSource) {
        keepClearSource(keptNow);
    }
    if (keptNow != keepClear) {
        // A window opened or closed: the side is chosen again.
        keepClear.swap(keptNow);
        side = NoSide;
        dirty = true;
    }
}

void TooltipControllerWidget::relayoutIfNeeded(Widget* content)
{
    if (!dirty) {
        return;
    }
    const cocos2d::Rect whole(0.0f, 0.0f, area.size.width, area.size.height);
    const cocos2d::Rect region = getSideRegion(side, whole);
    // A side that still holds is placed again without involving the host. Otherwise the host is
    // asked for a new layout, and dirty stays set until placeOnSide runs.
    if (side != NoSide && allowed(side) && isAnchorCentred(side, region) && fits(content, region)) {
        placeOnSide(content, side, region);
    } else {
        invalidateHost();
    }
}

cocos2d::Size TooltipControllerWidget::measureTooltip(Widget* content, float maxWidth, float maxHeight)
{
    if (getAnchorState() != AnchorVisible) {
        return content->measure(currentRect.size.width, currentRect.size.height);
    }
    refreshAnchorRect();
    chooseSide(content, cocos2d::Rect(0.0f, 0.0f, maxWidth, maxHeight));
    return content->getMeasuredSize();
}

void TooltipControllerWidget::layoutTooltip(Widget* content, const cocos2d::Rect& rect)
{
    // Stored even when the anchor is not visible, because relayoutIfNeeded builds its regions from
    // this size.
    area = rect;
    if (getAnchorState() != AnchorVisible) {
        return;
    }
    const cocos2d::Rect region =
        getSideRegion(side, cocos2d::Rect(0.0f, 0.0f, rect.size.width, rect.size.height));
    placeOnSide(content, side, region);
    applyRect(content);
}

void TooltipControllerWidget::updateDebugRect(int id, const cocos2d::Rect& rect)
{
    auto it = debugRects.find(id);
    if (!UiManager::getInstance()->hasFlag(UiManager::DebugBoundsFlag)) {
        if (it != debugRects.end() && it->second) {
            it->second->removeFromParent();
            it->second->release();
            it->second = nullptr;
        }
        return;
    }
    cocos2d::LayerColor* layer = it != debugRects.end() ? it->second : nullptr;
    if (!layer) {
        static const cocos2d::Color4B Colours[] = {cocos2d::Color4B(0, 0, 255, 128),
                                                   cocos2d::Color4B(255, 0, 0, 128),
                                                   cocos2d::Color4B(0, 255, 0, 128)};
        layer = cocos2d::LayerColor::create(Colours[std::clamp(id, 0, 2)], rect.size.width, rect.size.height);
        if (!layer) {
            return;
        }
        layer->retain();
        layer->setAnchorPoint(cocos2d::Vec2::ZERO);
        addChild(layer);
        debugRects[id] = layer;
    }
    layer->setContentSize(rect.size);
    layer->setPosition(rect.origin);
}

// --- Fixed controller ---

void TooltipControllerFixedWidget::setAnchorRect(float x, float y, float width, float height)
{
    const cocos2d::Rect r(x, y, width, height);
    if (r.equals(fixedRect)) {
        return;
    }
    fixedRect = r;
    // reset makes the tooltip glide to the new anchor. moveAnchorRect leaves it out, so the
    // tooltip follows a moving anchor directly as long as the side stays the same.
    reset();
    invalidateHost();
}

void TooltipControllerFixedWidget::moveAnchorRect(float x, float y, float width, float height)
{
    const cocos2d::Rect r(x, y, width, height);
    if (r.equals(fixedRect)) {
        return;
    }
    fixedRect = r;
    invalidateHost();
}

// --- UI controller ---

TooltipControllerUiWidget::~TooltipControllerUiWidget()
{
    UiManager::getInstance()->removeListener(this);
}

void TooltipControllerUiWidget::setTarget(Widget* widget)
{
    if (widget == target) {
        return;
    }
    target = widget;
    UiManager::getInstance()->addListener(this);
    active = true;
    reset();
    invalidateHost();
}

void TooltipControllerUiWidget::useWorldBounds()
{
    if (boundsMode == WorldBounds) {
        return;
    }
    boundsMode = WorldBounds;
    reset();
    invalidateHost();
}

int TooltipControllerUiWidget::getAnchorState()
{
    if (!active || !target) {
        return AnchorGone;
    }
    // An empty layout rectangle is treated as hidden, since it gives the tooltip nothing to point
    // at.
    if (target->getLayoutRect().equals(cocos2d::Rect::ZERO)) {
        return AnchorHidden;
    }
    if (hiddenUnderModalStates && isAnchorUnderModalState()) {
        return AnchorHidden;
    }
    return target->isVisibleInTree() ? AnchorVisible : AnchorHidden;
}

bool TooltipControllerUiWidget::isAnchorUnderModalState() const
{
    // Every state on the way up that lives on a stack (a window's own stack inside the scene's).
    for (Widget* widget = target; widget; widget = widget->getParentWidget()) {
        auto* holder = dynamic_cast<UiState*>(widget);
        UiStack* stack = holder ? holder->getStack() : nullptr;
        if (!stack) {
            continue;
        }
        const auto& states = stack->getStates();
        auto above = std::find_if(states.begin(), states.end(),
                                  [holder](const RefPtr<UiState>& state) { return state.get() == holder; });
        // The base and the overlay lie under every stacked state.
        above = above == states.end() ? states.begin() : above + 1;
        if (std::any_of(above, states.end(), [](const RefPtr<UiState>& state) { return state->isModal(); })) {
            return true;
        }
    }
    return false;
}

cocos2d::Rect TooltipControllerUiWidget::getAnchorRect()
{
    if (active && target && target->getParentWidget()) {
        if (boundsMode == WorldBounds) {
            return target->getWorldBounds();
        }
        if (boundsMode == FocusBounds) {
            return target->getFocusBounds();
        }
    }
    return cocos2d::Rect::ZERO;
}

bool TooltipControllerUiWidget::concerns(UiView* view) const
{
    return target && view && (static_cast<Widget*>(view) == target || target->isDescendantOf(view));
}

void TooltipControllerUiWidget::onViewOpened(const std::string&, UiView* view)
{
    if (concerns(view)) {
        active = true;
    }
}

void TooltipControllerUiWidget::onViewClosed(const std::string&, UiView* view)
{
    if (concerns(view)) {
        // The plain pointer is dropped along with its view, and getAnchorState reports AnchorGone
        // until setTarget names a widget again.
        target = nullptr;
        active = false;
    }
}

} // namespace glimmerix::ui
