// The tile map layer's arithmetic without a window: projection and picking, the zoom limits,
// the clamp rectangle and the scrolling step.
#include "scenes/mapscene/TileMapCamera.h"
#include "scenes/mapscene/TileMapProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using cocos2d::Size;
using cocos2d::Vec2;
using game::scenes::mapscene::ClampRect;
using game::scenes::mapscene::computeClampRect;
using game::scenes::mapscene::computeMapExtent;
using game::scenes::mapscene::computeZoomLimits;
using game::scenes::mapscene::EdgeScroll;
using game::scenes::mapscene::restoredZoom;
using game::scenes::mapscene::ScrollState;
using game::scenes::mapscene::TileCoord;
using game::scenes::mapscene::TileMapProjection;
using game::scenes::mapscene::ZoomLimits;

TEST(TileMapProjection, TileToPositionFollowsTheDiagonals)
{
    const TileMapProjection p(20, 20, 128, 64, 32);
    // S = 40: px = (x - y) * 32 + 640, py = (20 - x - y) * 16 + 16 * height + 320.
    EXPECT_EQ(p.tileToPosition(0, 0, 0), Vec2(640, 640));
    EXPECT_EQ(p.tileToPosition(3, 1, 0), Vec2(704, 576));
    EXPECT_EQ(p.tileToPosition(3, 1, 2), Vec2(704, 608));
}

TEST(TileMapProjection, EveryPointOfATilesDiamondPicksIt)
{
    // Square maps with the 128 x 64 metrics, and the theme's 64 x 32 on maps of other shapes.
    const TileMapProjection projections[] = {
        TileMapProjection(20, 20, 128, 64, 32), TileMapProjection(30, 20, 64, 32, 32),
        TileMapProjection(20, 30, 64, 32, 32), TileMapProjection(7, 41, 64, 32, 32)};
    for (const TileMapProjection& p : projections) {
        const float qw = p.tileWidth() / 4.0f;
        const float qh = p.tileHeight() / 4.0f;
        for (int y = 0; y < p.mapHeight(); ++y) {
            for (int x = 0; x < p.mapWidth(); ++x) {
                const Vec2 bottom = p.tileToPosition(static_cast<float>(x), static_cast<float>(y), 0);
                const Vec2 centre = bottom + Vec2(0, qh);
                const TileCoord tile{x, y};
                // Centre and points just inside the four corners.
                for (const Vec2& point : {centre, centre + Vec2(qw * 0.9f, 0), centre - Vec2(qw * 0.9f, 0),
                                          centre + Vec2(0, qh * 0.9f), centre - Vec2(0, qh * 0.9f)}) {
                    const TileCoord picked = p.positionToTile(point, false);
                    ASSERT_EQ(picked, tile) << p.mapWidth() << "x" << p.mapHeight() << " tile " << x << ","
                                            << y << " point " << point.x << "," << point.y;
                }
                // The lowest corner itself belongs to the tile below.
                const TileCoord below = p.positionToTile(bottom, false);
                EXPECT_EQ(below, (TileCoord{x + 1, y + 1}));
            }
        }
    }
}

TEST(TileMapProjection, PickingWalksUpRaisedGroundAndClampsAfterwards)
{
    const TileMapProjection p(30, 20, 64, 32, 32);
    auto centreOf = [&p](int x, int y) { return p.tileToPosition(float(x), float(y), 0) + Vec2(0, 8); };
    // A tile of height 2 one step before (x + 2, y + 2) shows that tile.
    auto raised = [](int x, int y) { return (x == 11 && y == 6) ? 2.0f : 0.0f; };
    EXPECT_EQ(p.positionToTile(centreOf(10, 5), false, raised), (TileCoord{12, 7}));
    // The walk looks at most five steps ahead: height 7 is never reached.
    auto tall = [](int x, int y) { return (x == 16 && y == 11) ? 7.0f : 0.0f; };
    EXPECT_EQ(p.positionToTile(centreOf(10, 5), false, tall), (TileCoord{10, 5}));
    // Far outside, clamped onto the map's border, also when the walk steps past it.
    EXPECT_EQ(p.positionToTile(Vec2(-5000, 100), true), (TileCoord{0, 19}));
    EXPECT_EQ(p.positionToTile(Vec2(100000, 0), true), (TileCoord{29, 0}));
    auto edge = [](int x, int y) { return (x == 29 && y == 19) ? 1.0f : 0.0f; };
    EXPECT_EQ(p.positionToTile(centreOf(29, 19), true, edge), (TileCoord{29, 19}));
    EXPECT_EQ(p.positionToTile(centreOf(29, 19), false, edge), (TileCoord{30, 20}));
}

TEST(TileMapCamera, ZoomLimitsAndTheRestoredZoom)
{
    const auto extent = computeMapExtent(128, 128, 64, 32);
    EXPECT_EQ(extent.offset, Vec2(1088, 560));
    EXPECT_EQ(extent.size, Size(1920, 960));
    ZoomLimits limits = computeZoomLimits(Size(1280, 720), extent.size);
    EXPECT_FLOAT_EQ(limits.baseScale, 1.0f);
    EXPECT_FLOAT_EQ(limits.minZoom, 0.0f);
    EXPECT_FLOAT_EQ(limits.maxZoom, 1.0f);
    EXPECT_FLOAT_EQ(limits.scaleOf(1.0f), 3.5f);
    // A small map: zoomed in until the map fills the view both ways (here its height decides).
    const auto small = computeMapExtent(40, 40, 64, 32);
    limits = computeZoomLimits(Size(1280, 720), small.size);
    EXPECT_FLOAT_EQ(limits.minZoom, (720.0f / small.size.height - 1.0f) / 2.5f);
    EXPECT_FLOAT_EQ(restoredZoom(true, 0.9f, ZoomLimits{1, 0, 1}), 0.9f);
    EXPECT_FLOAT_EQ(restoredZoom(true, 1.5f, ZoomLimits{1, 0, 1}), 0.25f);
    EXPECT_FLOAT_EQ(restoredZoom(true, -0.1f, ZoomLimits{1, 0, 1}), 0.25f);
    EXPECT_FLOAT_EQ(restoredZoom(false, 0.9f, ZoomLimits{1, 0, 1}), 0.25f);
    EXPECT_FLOAT_EQ((ZoomLimits{1, 0.2f, 1}).clamp(0.0f), 0.2f);
    // A view larger than the map can fill: the limits meet at the maximum.
    EXPECT_FLOAT_EQ((ZoomLimits{1, 1.4f, 1}).clamp(0.0f), 1.0f);
}

TEST(TileMapCamera, ClampRectangleCentresASmallMap)
{
    const auto extent = computeMapExtent(128, 128, 64, 32);
    // Scale 1: 1920 x 960 of map in a 1280 x 720 view.
    ClampRect rect = computeClampRect(extent, 1.0f, Size(1280, 720));
    EXPECT_FLOAT_EQ(rect.xMin, 1280 - 1920 - 1088);
    EXPECT_FLOAT_EQ(rect.xRange, 640);
    EXPECT_FLOAT_EQ(rect.yMin, 720 - 960 - 560);
    EXPECT_FLOAT_EQ(rect.yRange, 240);
    EXPECT_EQ(rect.clamp(Vec2(0, 0)), Vec2(-1088, -560));
    EXPECT_EQ(rect.clamp(Vec2(-5000, -5000)), Vec2(1280 - 1920 - 1088, 720 - 960 - 560));
    // A wide view: the map's width fits, so x is fixed at the centred position.
    rect = computeClampRect(extent, 0.5f, Size(1280, 720));
    EXPECT_FLOAT_EQ(rect.xRange, 0);
    EXPECT_FLOAT_EQ(rect.xMin, (1280 - 960) / 2.0f - 544);
    EXPECT_FLOAT_EQ(rect.clamp(Vec2(123, 0)).x, rect.xMin);
    // Bands of the HUD along the right (100) and the top (130): the map's right edge may come to
    // x 1180 and its top edge to y 590, its other edges stay at the view's.
    rect = computeClampRect(extent, 1.0f, Size(1280, 720), cocos2d::Rect(0, 0, 1180, 590));
    const Vec2 low = rect.clamp(Vec2(-1e6f, -1e6f));
    const Vec2 high = rect.clamp(Vec2(1e6f, 1e6f));
    EXPECT_FLOAT_EQ(low.x + extent.offset.x + extent.size.width, 1180);
    EXPECT_FLOAT_EQ(low.y + extent.offset.y + extent.size.height, 590);
    EXPECT_FLOAT_EQ(high.x + extent.offset.x, 0);
    EXPECT_FLOAT_EQ(high.y + extent.offset.y, 0);
}

TEST(TileMapCamera, DragStartsAtTenUnitsAndAppliesTheWholeDrag)
{
    const ClampRect wide{-10000, -10000, 20000, 20000};
    ScrollState state;
    state.pendingDrag = Vec2(5, 0);
    EXPECT_EQ(game::scenes::mapscene::stepScroll(state, wide, Vec2::ZERO, false), Vec2::ZERO);
    state.pendingDrag += Vec2(4, 0);
    EXPECT_EQ(game::scenes::mapscene::stepScroll(state, wide, Vec2::ZERO, false), Vec2::ZERO);
    EXPECT_FALSE(state.dragging);
    state.pendingDrag += Vec2(1, 0);
    EXPECT_EQ(game::scenes::mapscene::stepScroll(state, wide, Vec2::ZERO, false), Vec2(-10, 0));
    EXPECT_TRUE(state.dragging);
    // Inertia: the velocity decays by 0.8 a frame until it falls below 0.1.
    EXPECT_FLOAT_EQ(state.velocity.x, 8.0f);
    int frames = 0;
    while (state.velocity.x != 0.0f && frames < 100) {
        game::scenes::mapscene::stepScroll(state, wide, Vec2::ZERO, false);
        ++frames;
    }
    EXPECT_LT(frames, 30);
    // The erase mode holds the camera.
    state.pendingDrag = Vec2(50, 0);
    EXPECT_EQ(game::scenes::mapscene::stepScroll(state, wide, Vec2::ZERO, true), Vec2::ZERO);
}

TEST(TileMapCamera, ScrollingPastAnEdgeReboundsAFifthOfTheOvershoot)
{
    const ClampRect bounds{-100, -100, 100, 100};
    ScrollState state;
    state.velocity = Vec2(30, -10);
    const Vec2 move = game::scenes::mapscene::stepScroll(state, bounds, Vec2(-10, -50), false);
    EXPECT_EQ(move, Vec2(-30, 10));
    EXPECT_FLOAT_EQ(state.velocity.x, (0.0f - 20.0f) * 0.19999999f);
    EXPECT_FLOAT_EQ(state.velocity.y, -10.0f * 0.8f);
    state.stopScrolling = true;
    game::scenes::mapscene::stepScroll(state, bounds, Vec2::ZERO, false);
    EXPECT_EQ(state.velocity, Vec2::ZERO);
}

TEST(TileMapCamera, BorderScrollingRampsUpAtTheEdges)
{
    EdgeScroll edge;
    const Size view(1000, 500);
    EXPECT_EQ(game::scenes::mapscene::borderScrollVelocity(edge, Vec2(500, 250), view, 1, 1, 0.1f),
              Vec2::ZERO);
    const Vec2 left = game::scenes::mapscene::borderScrollVelocity(edge, Vec2(0, 250), view, 1, 1, 0.1f);
    EXPECT_FLOAT_EQ(left.x, 2.0f * 0.2f); // ramp 2 x 0.1 s
    EXPECT_FLOAT_EQ(left.y, 0.0f);
    const Vec2 top = game::scenes::mapscene::borderScrollVelocity(edge, Vec2(500, 500), view, 1, 1, 0.5f);
    EXPECT_FLOAT_EQ(top.y, -2.0f); // ramp full after 0.5 s
    EXPECT_EQ(game::scenes::mapscene::borderScrollVelocity(edge, Vec2(500, 250), view, 1, 1, 0.1f),
              Vec2::ZERO);
    EXPECT_FLOAT_EQ(edge.timer, 0.0f);
    float timer = 0.15f;
    EXPECT_EQ(game::scenes::mapscene::keyScrollVelocity(timer, 2, 1, 1, 0.1f), Vec2(2, 0));
    EXPECT_EQ(game::scenes::mapscene::keyScrollVelocity(timer, 0, 1, 1, 0.1f), Vec2(0, -2));
    EXPECT_EQ(game::scenes::mapscene::keyScrollVelocity(timer, 0, 1, 1, 0.1f), Vec2::ZERO);
}

} // namespace
