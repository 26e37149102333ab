// The "starter" map at the window sizes a player meets, where the interface is scaled by 1, 1.5
// and 2: the map's view is the whole window, the camera shows nothing beyond the map's playable
// part in the window's part clear of the HUD at the opening view, at either end of the zoom or
// scrolled against any edge, and the lumberjack's hut follows the pointer onto the tile under it,
// anywhere in that part, and is placed there.
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/PlacementMarkerBuilding.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/framework/PointerEvent.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace game::scenes::mapscene {

void PrintTo(const TileCoord& tile, std::ostream* out)
{
    *out << "(" << tile.x << ", " << tile.y << ")";
}

} // namespace game::scenes::mapscene

namespace {

using game::scenes::mapscene::MapBuildMode;
using game::scenes::mapscene::PlacementMarkerBuilding;
using game::scenes::mapscene::TileCoord;
using game::scenes::mapscene::TileMapLayer;

struct WindowSize {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& size)
{
    return out << size.width << "x" << size.height;
}

class MapViewTest : public vhtest::StarterMapGlTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    MapViewTest() { viewSize = cocos2d::Size(float(GetParam().width), float(GetParam().height)); }

    // The layer rectangle the window shows clear of the HUD's bars.
    cocos2d::Rect shown(const TileMapLayer* layer) const
    {
        const cocos2d::Rect& open = layer->getOpenArea();
        const cocos2d::Vec2 a = layer->viewToLayer(open.origin);
        const cocos2d::Vec2 b = layer->viewToLayer(cocos2d::Vec2(open.getMaxX(), open.getMaxY()));
        return cocos2d::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
};

TEST_P(MapViewTest, TheViewIsTheWindowInsideThePlayableMapAndTheHutGoesOnTheTileUnderThePointer)
{
    TileMapLayer* layer = scene->getTileMapLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getViewport(), cocos2d::Rect(0.0f, 0.0f, viewSize.width, viewSize.height));
    const cocos2d::Rect& clear = layer->getOpenArea();
    ASSERT_GT(clear.size.width, viewSize.width / 2.0f) << "the HUD leaves most of the window clear";
    ASSERT_GT(clear.size.height, viewSize.height / 2.0f);

    const game::scenes::mapscene::MapExtent& extent = layer->getExtent();
    const cocos2d::Rect playable(extent.offset.x, extent.offset.y, extent.size.width, extent.size.height);
    auto expectWithin = [&](const std::string& what) {
        const cocos2d::Rect r = shown(layer);
        EXPECT_GE(r.getMinX(), playable.getMinX() - 0.5f) << what;
        EXPECT_GE(r.getMinY(), playable.getMinY() - 0.5f) << what;
        EXPECT_LE(r.getMaxX(), playable.getMaxX() + 0.5f) << what;
        EXPECT_LE(r.getMaxY(), playable.getMaxY() + 0.5f) << what;
    };
    expectWithin("the opening view");
    const float openingZoom = layer->getZoom();
    const cocos2d::Vec2 openingPosition = layer->getPosition();
    const cocos2d::Vec2 far[] = {{1e6f, 1e6f}, {-1e6f, 1e6f}, {1e6f, -1e6f}, {-1e6f, -1e6f}};
    for (const float zoom : {layer->getZoomLimits().minZoom, layer->getZoomLimits().maxZoom}) {
        layer->setZoom(zoom);
        for (const cocos2d::Vec2& position : far) {
            layer->setPosition(position);
            expectWithin("zoom " + std::to_string(zoom) + " against " + std::to_string(position.x) + "," +
                         std::to_string(position.y));
        }
    }
    layer->setZoom(openingZoom);
    layer->setPosition(openingPosition);

    // The hut follows the pointer all over the window's clear part, whose upper and right parts
    // showed what lies beyond the map while the map's view was the interface's unscaled size.
    game::BuildMenuEntry entry;
    entry.id = "building_lumberjack";
    MapBuildMode* mode = MapBuildMode::create(scene, entry, MapBuildMode::SingleBuilding);
    ASSERT_NE(mode, nullptr);
    stack->push(mode);
    scene->visit();
    auto* marker = dynamic_cast<PlacementMarkerBuilding*>(mode->getMarker());
    ASSERT_NE(marker, nullptr);
    game::map::TileMap* map = scene->getTileMapLayer()->getTileMap();
    const float th = static_cast<float>(layer->getProjection().tileHeight());
    const float tw = static_cast<float>(layer->getProjection().tileWidth());
    cocos2d::Vec2 open;
    bool found = false;
    int placeable = 0;
    for (float fy = 0.1f; fy < 0.95f; fy += 0.05f) {
        for (float fx = 0.05f; fx < 0.95f; fx += 0.05f) {
            glimmerix::ui::PointerEvent hover;
            hover.location = cocos2d::Vec2(viewSize.width * fx, viewSize.height * fy);
            if (!clear.containsPoint(hover.location)) {
                continue;
            }
            mode->onPointerHover(hover);
            const cocos2d::Vec2 point = layer->viewToLayer(hover.location);
            const TileCoord under = layer->positionToTile(point, true);
            ASSERT_TRUE(map->isInPlayArea(under.x, under.y))
                << "the window shows beyond the map at " << fx << "," << fy;
            EXPECT_EQ(marker->getTile(), under) << fx << "," << fy;
            // The pointer lies in the tile the marker draws as its own: the preview stands on
            // that tile's lowest corner.
            const cocos2d::Vec2 drawn = marker->getPosition() + marker->getPreviewNode()->getPosition() +
                                        cocos2d::Vec2(0.0f, th / 4.0f);
            EXPECT_LE(std::fabs(point.x - drawn.x) / (tw / 4.0f) + std::fabs(point.y - drawn.y) / (th / 4.0f),
                      1.001f)
                << fx << "," << fy;
            if (marker->isMarkerPlaceable()) {
                ++placeable;
                if (!found || fx + fy > open.x / viewSize.width + open.y / viewSize.height) {
                    open = hover.location;
                    found = true;
                }
            }
        }
    }
    ASSERT_TRUE(found) << "no open grass in the window";
    std::printf("%d of the window's points take the hut\n", placeable);

    glimmerix::ui::PointerEvent click;
    click.location = open;
    mode->onPointerHover(click);
    const TileCoord target = layer->positionToTile(layer->viewToLayer(open), true);
    mode->onClick(click);
    const game::map::Building* site = map->getTile(target.x, target.y)->building;
    ASSERT_NE(site, nullptr) << "nothing was placed at " << target.x << "," << target.y;
    EXPECT_EQ(static_cast<int>(site->getX() + 0.5f) + site->getWidth() - 1, target.x);
    EXPECT_EQ(static_cast<int>(site->getY() + 0.5f) + site->getHeight() - 1, target.y);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MapViewTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080},
                                           WindowSize{2560, 1440}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
