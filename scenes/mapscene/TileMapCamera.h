// The camera arithmetic of the tile map layer, free of GL: the map's extent, the zoom limits,
// the rectangle of allowed layer positions, and the per-frame scrolling (drag threshold, inertia
// with damping, rebound from the edges, border and key scrolling).
#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace game::scenes::mapscene {

struct MapExtent {
    cocos2d::Vec2 offset;
    cocos2d::Size size;
};

// The part of the map the camera may show, in layer coordinates.
MapExtent computeMapExtent(int mapWidth, int mapHeight, int tileWidth, int tileHeight);

struct ZoomLimits {
    float baseScale = 1.0f;
    float minZoom = 0.0f;
    float maxZoom = 1.0f;

    // The zoom limited to [minZoom, maxZoom] (maxZoom wins when the view is larger than the map
    // can fill at any zoom).
    float clamp(float zoom) const;
    float scaleOf(float zoom) const { return baseScale * (1.0f + 2.5f * zoom); }
};

ZoomLimits computeZoomLimits(const cocos2d::Size& viewport, const cocos2d::Size& extentSize);

// A saved zoom is kept when it lies inside the limits, else 0.25; 0.25 without one.
float restoredZoom(bool saved, float zoom, const ZoomLimits& limits);

struct ClampRect {
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xRange = 0.0f;
    float yRange = 0.0f;

    cocos2d::Vec2 clamp(const cocos2d::Vec2& position) const;
};

// When the scaled map is narrower than the view, the position is fixed so that it is centred.
ClampRect computeClampRect(const MapExtent& extent, float scale, const cocos2d::Size& viewport);
// The same where the HUD covers the view's edges and leaves `open` (in the view's coordinates)
// clear: each edge of the map may come as far as the same edge of the open part, so that what lies
// along it can be brought out from under the HUD.
ClampRect computeClampRect(const MapExtent& extent, float scale, const cocos2d::Size& viewport,
                           const cocos2d::Rect& open);

struct ScrollState {
    cocos2d::Vec2 velocity;
    cocos2d::Vec2 pendingDrag;
    cocos2d::Vec2 edgeVelocity;
    bool dragging = false;
    bool stopScrolling = false;
    bool settled = true;
};

// One scrolling step at the layer position: returns the delta to pass to moveCameraBy (zero when
// nothing moves). `settledNow` is set when the scrolling just came to rest.
cocos2d::Vec2 stepScroll(ScrollState& state, const ClampRect& bounds, const cocos2d::Vec2& position,
                         bool eraseModeActive, bool* settledNow = nullptr);

struct EdgeScroll {
    float timer = 0.0f;
};

// The velocity border scrolling wants with the pointer at `pointer` in a visible area of `size`.
cocos2d::Vec2 borderScrollVelocity(EdgeScroll& edge, const cocos2d::Vec2& pointer, const cocos2d::Size& size,
                                   float scale, float frames, float step);

// Key scrolling: while the timer runs, the direction (0 up, 1 down, 2 left, 3 right) sets one
// component of the velocity. Runs the timer down by `step`.
cocos2d::Vec2 keyScrollVelocity(float& timer, int direction, float scale, float frames, float step);

} // namespace game::scenes::mapscene
