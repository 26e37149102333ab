/*
 * Does the arithmetic for panning and zooming the map: how large the map is, how far it may zoom
 * out, where its position may lie and how it glides. The extent comes first; its size feeds the
 * zoom limits, and together with a scale it gives the clamp rectangle that stepScroll tests the
 * next position against. Nothing is kept here between calls: velocity, flags and timers live in
 * objects the caller passes in and must keep for the next step.
 */
#include "scenes/mapscene/TileMapCamera.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

// The halving is an integer division, so the offset treats an odd width or height as the even one
// below it. A 64 by 64 map with 128 by 64 tiles gives offset (1152, 592) and size 1792 by 896.
MapExtent computeMapExtent(int mapWidth, int mapHeight, int tileWidth, int tileHeight)
{
    MapExtent extent;
    extent.offset = cocos2d::Vec2(static_cast<float>((mapWidth / 2 + 4) * tileWidth) / 4.0f,
                                  static_cast<float>((mapHeight / 2 + 4) * tileHeight) / 4.0f + 16.0f);
    const float diagonal = static_cast<float>(mapWidth + mapHeight - 16);
    extent.size = cocos2d::Size(diagonal * static_cast<float>(tileWidth) / 8.0f,
                                diagonal * static_cast<float>(tileHeight) / 8.0f);
    return extent;
}

float ZoomLimits::clamp(float zoom) const
{
    // The upper limit is applied last, so it wins should minZoom exceed maxZoom.
    return std::min(maxZoom, std::max(minZoom, zoom));
}

ZoomLimits computeZoomLimits(const cocos2d::Size& viewport, const cocos2d::Size& extentSize)
{
    ZoomLimits limits;
    limits.baseScale = viewport.height / 720.0f;
    // The least magnification on top of baseScale at which the map still fills the view both ways,
    // never below 1. A 1920 by 720 view over a 1280 by 720 extent gives m = 1.5, hence minZoom =
    // 0.2.
    float m = 1.0f;
    if (extentSize.width > 0.0f && limits.baseScale > 0.0f) {
        m = std::max(m, viewport.width / extentSize.width / limits.baseScale);
    }
    if (extentSize.height > 0.0f && limits.baseScale > 0.0f) {
        m = std::max(m, viewport.height / extentSize.height / limits.baseScale);
    }
    limits.minZoom = (m - 1.0f) / 2.5f;
    limits.maxZoom = 1.0f;
    return limits;
}

float restoredZoom(bool saved, float zoom, const ZoomLimits& limits)
{
    // NaN needs its own test because both range comparisons are false for it and would let it
    // through.
    if (!saved || std::isnan(zoom) || zoom < limits.minZoom || zoom > limits.maxZoom) {
        return 0.25f;
    }
    return zoom;
}

cocos2d::Vec2 ClampRect::clamp(const cocos2d::Vec2& position) const
{
    return {std::min(xMin + xRange, std::max(xMin, position.x)),
            std::min(yMin + yRange, std::max(yMin, position.y))};
}

ClampRect computeClampRect(const MapExtent& extent, float scale, const cocos2d::Size& viewport)
{
    return computeClampRect(extent, scale, viewport,
                            cocos2d::Rect(0.0f, 0.0f, viewport.width, viewport.height));
}

// The bounds are for the map's position, not for a point on the map. With a view 1280 wide and
// fully open, fw = 2000 and bx = 100, x runs from -820 (right edges meet) to -100 (left edges
// meet).
ClampRect computeClampRect(const MapExtent& extent, float scale, const cocos2d::Size& viewport,
                           const cocos2d::Rect& open)
{
    const float bx = extent.offset.x * scale;
    const float by = extent.offset.y * scale;
    const float fw = extent.size.width * scale;
    const float fh = extent.size.height * scale;
    // Only the part of the open area that lies in the view counts.
    const float left = std::max(0.0f, open.getMinX());
    const float right = std::max(left, std::min(viewport.width, open.getMaxX()));
    const float bottom = std::max(0.0f, open.getMinY());
    const float top = std::max(bottom, std::min(viewport.height, open.getMaxY()));
    ClampRect rect;
    // A map narrower than the view is centred in the whole view, whatever the open area, and the
    // zero range pins it there.
    if (viewport.width > fw) {
        rect.xMin = (viewport.width - fw) / 2.0f - bx;
        rect.xRange = 0.0f;
    } else {
        rect.xMin = right - fw - bx;
        rect.xRange = fw - (right - left);
    }
    if (viewport.height > fh) {
        rect.yMin = (viewport.height - fh) / 2.0f - by;
        rect.yRange = 0.0f;
    } else {
        rect.yMin = top - fh - by;
        rect.yRange = fh - (top - bottom);
    }
    return rect;
}

namespace {

// The float just below 0.2.
constexpr float kRebound = 0.19999999f;

// Inside the bounds the velocity loses a fifth per step; outside, it is replaced by a pull back of
// about a fifth of the overshoot, so 50 too far gives -10.
float damp(float v, float next, float low, float high)
{
    if (next > high) {
        return (high - next) * kRebound;
    }
    if (next < low) {
        return (low - next) * kRebound;
    }
    return v * 0.8f;
}

} // namespace

cocos2d::Vec2 stepScroll(ScrollState& state, const ClampRect& bounds, const cocos2d::Vec2& position,
                         bool eraseModeActive, bool* settledNow)
{
    if (settledNow) {
        *settledNow = false;
    }
    if (state.pendingDrag.x != 0.0f || state.pendingDrag.y != 0.0f) {
        // A drag below 10 on both axes stays pending and moves nothing. Once dragging is set,
        // smaller drags pass too; the flag is not cleared here.
        if (!state.dragging &&
            (std::fabs(state.pendingDrag.x) >= 10.0f || std::fabs(state.pendingDrag.y) >= 10.0f)) {
            state.dragging = true;
        }
        if (state.dragging) {
            state.velocity = state.pendingDrag;
            state.pendingDrag = cocos2d::Vec2::ZERO;
        }
    }
    // Must come before the edge velocity is added, so that erase mode drops drags and glide but
    // can still scroll at the edge.
    if (eraseModeActive) {
        state.velocity = cocos2d::Vec2::ZERO;
    }
    if (state.edgeVelocity.x != 0.0f || state.edgeVelocity.y != 0.0f) {
        state.velocity += state.edgeVelocity;
        state.edgeVelocity = cocos2d::Vec2::ZERO;
        state.dragging = true;
    }
    cocos2d::Vec2 move = cocos2d::Vec2::ZERO;
    if (state.velocity.x != 0.0f || state.velocity.y != 0.0f) {
        state.settled = false;
        const cocos2d::Vec2 before = state.velocity;
        const cocos2d::Vec2 next = position + before;
        state.velocity.x = damp(before.x, next.x, bounds.xMin, bounds.xMin + bounds.xRange);
        state.velocity.y = damp(before.y, next.y, bounds.yMin, bounds.yMin + bounds.yRange);
        // Uses the velocity from before damping and with its sign reversed: the position tested
        // above equals position minus this move.
        move = -before;
    }
    // Ends the glide only from the next step on, as this step's move is already taken.
    if (state.stopScrolling) {
        state.velocity = cocos2d::Vec2::ZERO;
    }
    if (std::fabs(state.velocity.x) < 0.1f) {
        state.velocity.x = 0.0f;
    }
    if (std::fabs(state.velocity.y) < 0.1f) {
        state.velocity.y = 0.0f;
    }
    // While stopScrolling is set the report is held back; the first step without it delivers it,
    // even if nothing moves.
    if (!state.settled && !state.stopScrolling) {
        state.settled = true;
        if (settledNow) {
            *settledNow = true;
        }
    }
    return move;
}

cocos2d::Vec2 borderScrollVelocity(EdgeScroll& edge, const cocos2d::Vec2& pointer, const cocos2d::Size& size,
                                   float scale, float frames, float step)
{
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return cocos2d::Vec2::ZERO;
    }
    const float rx = pointer.x / size.width;
    const float ry = pointer.y / size.height;
    const float speed = scale * 2.0f * frames;
    if (rx > 0.01f && rx < 0.99f && ry > 0.01f && ry < 0.99f) {
        edge.timer = 0.0f;
        return cocos2d::Vec2::ZERO;
    }
    // The timer runs on while the pointer stays in the border, and full speed is reached at 0.5.
    // Only a return to the interior resets it.
    edge.timer += step;
    const float ramp = std::min(1.0f, 2.0f * edge.timer);
    cocos2d::Vec2 velocity;
    auto component = [&](float r) {
        if (r <= 0.01f) {
            return (1.0f - r / 0.01f) * speed * ramp;
        }
        if (r >= 0.99f) {
            return ((1.0f - r) / 0.99f - 1.0f) * speed * ramp;
        }
        return 0.0f;
    };
    velocity.x = component(rx);
    velocity.y = component(ry);
    return velocity;
}

cocos2d::Vec2 keyScrollVelocity(float& timer, int direction, float scale, float frames, float step)
{
    if (timer <= 0.0f) {
        return cocos2d::Vec2::ZERO;
    }
    // Counted down after the test, so the step that crosses zero still scrolls at full speed: 0.1
    // with steps of 0.04 yields three moves.
    timer -= step;
    const float v = scale * 2.0f * frames;
    switch (direction) {
    case 0:
        return {0.0f, -v};
    case 1:
        return {0.0f, v};
    case 2:
        return {v, 0.0f};
    case 3:
        return {-v, 0.0f};
    default:
        return cocos2d::Vec2::ZERO;
    }
}

} // namespace game::scenes::mapscene
