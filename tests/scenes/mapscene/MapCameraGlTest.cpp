// The map's camera at 1280 x 720 and 1920 x 1080 with the HUD laid out: every tile a building may
// stand on can be brought clear of the HUD's bars and toolbar and taken by the pointer there; a
// loaded game opens on the view it was saved with, a new map on its town, and either view stays
// while the pointer rests.
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/PlacementMarker.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "ui/framework/PointerEvent.h"
#include "ui/hud/ActionInfoBarPointerWidget.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::MapBuildMode;
using game::scenes::mapscene::MapScene;
using game::scenes::mapscene::TileCoord;
using game::scenes::mapscene::TileMapLayer;

// A second and a half at 60 frames a second: the border scrolling is at full speed after half a
// second; a new map saves for the first time after two.
constexpr int kRestingFrames = 90;

struct WindowSize {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& size)
{
    return out << size.width << "x" << size.height;
}

// What a bar draws: the world boxes of its visible widgets that hold no widgets of their own.
void collectDrawn(glimmerix::ui::Widget* widget, std::vector<cocos2d::Rect>& boxes)
{
    if (!widget || widget->getVisibility() != glimmerix::ui::Visible || !widget->isVisible()) {
        return;
    }
    if (widget->getChildWidgets().empty()) {
        const cocos2d::Rect box = widget->getWorldBounds();
        if (box.size.width > 0.0f && box.size.height > 0.0f) {
            boxes.push_back(box);
        }
        return;
    }
    for (const auto& child : widget->getChildWidgets()) {
        collectDrawn(child.get(), boxes);
    }
}

class MapCameraTest : public vhtest::StarterMapGlTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    MapCameraTest() { viewSize = cocos2d::Size(float(GetParam().width), float(GetParam().height)); }

    // One frame: the scheduled updates (the pointer's hover, the camera's scrolling, the game)
    // and the visit, which lays out what changed; nothing is drawn.
    void frame(float dt = 1.0f / 60.0f)
    {
        cocos2d::Director::getInstance()->getScheduler()->update(dt);
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        scene->visit();
        renderer->clear();
    }

    void TearDown() override
    {
        dropActions();
        StarterMapGlTest::TearDown();
    }

    // An action still running on the scene would keep it past the fixture's teardown, into the
    // director's, after the resources it lets go of are gone.
    void dropActions()
    {
        if (scene) {
            cocos2d::Director::getInstance()->getActionManager()->removeAllActionsFromTarget(scene);
        }
    }

    // The scene of a saved game, entered in place of the fixture's.
    void enterLoaded(const std::shared_ptr<game::SaveGame>& save)
    {
        dropActions();
        scene->onExit();
        ::qvutil::processMainThreadQueue();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        scene->release();
        scene = nullptr;
        LoadingSceneGame* loading = LoadingSceneGame::createWithSaveGame(save);
        ASSERT_NE(loading, nullptr);
        loading->retain();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (loading->getStepCounter() != LoadingSceneGame::WaitForPlayer &&
               loading->getStepCounter() != LoadingSceneGame::Failed &&
               std::chrono::steady_clock::now() < deadline) {
            loading->runStep();
            if (loading->getStepCounter() == LoadingSceneGame::WaitForPreload) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        scene = loading->getMapScene();
        if (scene) {
            scene->retain();
        }
        loading->release();
        ASSERT_NE(scene, nullptr);
        scene->onEnter();
        stack = scene->getUiStack();
        ui = scene->getGameUi();
        frame();
    }

    // The boxes the HUD's bars draw over the map: the top bar and the side toolbar.
    std::vector<cocos2d::Rect> hudBoxes() const
    {
        std::vector<cocos2d::Rect> boxes;
        game::scenes::mapscene::Overlay* overlay = scene->getOverlay();
        collectDrawn(overlay->getTopBar(), boxes);
        collectDrawn(overlay->getSideToolbar(), boxes);
        return boxes;
    }

    // A view point the pointer can take the map at: inside the window and clear of the bars.
    bool isOpen(const cocos2d::Vec2& point, const std::vector<cocos2d::Rect>& boxes) const
    {
        if (point.x < 1.0f || point.y < 1.0f || point.x > viewSize.width - 1.0f ||
            point.y > viewSize.height - 1.0f) {
            return false;
        }
        for (const cocos2d::Rect& box : boxes) {
            if (box.containsPoint(point)) {
                return false;
            }
        }
        return true;
    }
};

TEST_P(MapCameraTest, EveryTileABuildingMayTakeComesClearOfTheHudUnderThePointer)
{
    TileMapLayer* layer = scene->getTileMapLayer();
    game::map::TileMap* map = layer->getTileMap();
    const std::vector<cocos2d::Rect> boxes = hudBoxes();
    ASSERT_GE(boxes.size(), 6u) << "the top bar and the side toolbar are laid out";

    game::BuildMenuEntry entry;
    entry.id = "building_lumberjack";
    MapBuildMode* mode = MapBuildMode::create(scene, entry, MapBuildMode::SingleBuilding);
    ASSERT_NE(mode, nullptr);
    stack->push(mode);
    frame();
    ASSERT_NE(mode->getMarker(), nullptr);

    const int w = map->getWidth();
    const int h = map->getHeight();
    const float th = static_cast<float>(layer->getProjection().tileHeight());
    const float tw = static_cast<float>(layer->getProjection().tileWidth());
    const cocos2d::Vec2 centre(viewSize.width / 2.0f, viewSize.height / 2.0f);
    for (const float zoom : {layer->getZoomLimits().minZoom, 0.25f, layer->getZoomLimits().maxZoom}) {
        layer->setZoom(zoom);
        int tiles = 0;
        int missed = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The tiles the placement marker may stand on.
                if (!((w + h) * 0.25f - 4.0f > std::abs(y - h / 2) + std::abs(x - w / 2))) {
                    continue;
                }
                ++tiles;
                // The camera goes as far towards the tile as it may; the pointer then rests on
                // the middle of the tile's diamond or halfway from there to one of its corners
                // (the map's last row shows only the upper half of its tiles).
                const cocos2d::Vec2 anchor = layer->getTilePosition(x, y);
                layer->setPosition(centre - anchor * layer->getScale());
                const cocos2d::Vec2 middle = anchor + cocos2d::Vec2(0.0f, th / 4.0f);
                bool reached = false;
                cocos2d::Vec2 point;
                for (const cocos2d::Vec2& step :
                     {cocos2d::Vec2::ZERO, cocos2d::Vec2(0.0f, th / 8.0f), cocos2d::Vec2(-tw / 8.0f, 0.0f),
                      cocos2d::Vec2(tw / 8.0f, 0.0f), cocos2d::Vec2(0.0f, -th / 8.0f)}) {
                    point = layer->layerToView(middle + step);
                    if (!isOpen(point, boxes)) {
                        continue;
                    }
                    glimmerix::ui::PointerEvent hover;
                    hover.location = point;
                    mode->onPointerHover(hover);
                    if (mode->getMarker()->getTile() == TileCoord{x, y}) {
                        reached = true;
                        break;
                    }
                }
                if (!reached && ++missed <= 5) {
                    ADD_FAILURE() << "tile " << x << "," << y << " at zoom " << zoom
                                  << " shows its middle at " << layer->layerToView(middle).x << ","
                                  << layer->layerToView(middle).y;
                }
            }
        }
        EXPECT_EQ(missed, 0) << "of " << tiles << " tiles at zoom " << zoom;
    }
}

TEST_P(MapCameraTest, ALoadedGameOpensOnItsSavedViewAndStaysThereWhileThePointerRests)
{
    // A view away from the town, and one pushed as far as it goes towards the top right, where
    // the map's edges lie out from under the HUD's bars: each is saved with the game.
    for (const cocos2d::Vec2 shift : {cocos2d::Vec2(-400.0f, 250.0f), cocos2d::Vec2(-1e6f, -1e6f)}) {
        SCOPED_TRACE(std::to_string(shift.x) + "," + std::to_string(shift.y));
        TileMapLayer* layer = scene->getTileMapLayer();
        layer->setZoom(0.6f);
        layer->setPosition(layer->getPosition() + shift);
        const TileCoord savedTile = layer->getCentreTile();
        const float savedZoom = layer->getZoom();
        const cocos2d::Vec2 savedPosition = layer->getPosition();
        varnholt::VarnholtSaveGameUtil util(scene);
        const std::shared_ptr<game::SaveGame> save = util.autosave().game;
        ASSERT_NE(save, nullptr);

        enterLoaded(save);
        layer = scene->getTileMapLayer();
        EXPECT_EQ(layer->getCentreTile(), savedTile);
        EXPECT_NEAR(layer->getZoom(), savedZoom, 1e-4f);
        // Within a tile of the saved view: the save keeps the tile under the centre.
        EXPECT_LE(std::fabs(layer->getPosition().x - savedPosition.x), 32.0f * layer->getScale());
        EXPECT_LE(std::fabs(layer->getPosition().y - savedPosition.y), 16.0f * layer->getScale());
        const cocos2d::Vec2 opened = layer->getPosition();
        for (int i = 0; i < kRestingFrames; ++i) {
            frame();
        }
        EXPECT_EQ(layer->getPosition(), opened) << "the view moved by " << (layer->getPosition() - opened).x
                                                << "," << (layer->getPosition() - opened).y;
        EXPECT_EQ(layer->getCentreTile(), savedTile);
    }
}

TEST_P(MapCameraTest, ANewMapOpensOnItsTownAndStaysThere)
{
    for (const char* id : {"starter", "sandbox_coast"}) {
        if (std::string(id) != "starter") {
            dropActions();
            scene->onExit();
            ::qvutil::processMainThreadQueue();
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            scene->release();
            scene = startMap(id);
            ASSERT_NE(scene, nullptr) << id;
            scene->onEnter();
            stack = scene->getUiStack();
            ui = scene->getGameUi();
            frame();
        }
        TileMapLayer* layer = scene->getTileMapLayer();
        const game::map::Building* hq = nullptr;
        for (const game::map::Building* building : layer->getTileMap()->getBuildings()) {
            if (building->getBuildingClass() && building->getBuildingClass()->getBaseId() == "building_hq") {
                hq = building;
                break;
            }
        }
        ASSERT_NE(hq, nullptr) << id;
        const cocos2d::Vec2 opened = layer->getPosition();
        for (int i = 0; i < kRestingFrames; ++i) {
            frame();
        }
        EXPECT_EQ(layer->getPosition(), opened) << id;
        const int hx = static_cast<int>(hq->getX() + 0.5f) + hq->getWidth() / 2;
        const int hy = static_cast<int>(hq->getY() + 0.5f) + hq->getHeight() / 2;
        // The town is in view, clear of the HUD (as near the middle as the map's edges let it).
        const cocos2d::Vec2 shown = layer->layerToView(layer->getTilePosition(hx, hy));
        EXPECT_TRUE(isOpen(shown, hudBoxes()))
            << id << ": the headquarters show at " << shown.x << "," << shown.y;
        EXPECT_LT(std::fabs(shown.x - viewSize.width / 2.0f), viewSize.width / 4.0f) << id;
        EXPECT_LT(std::fabs(shown.y - viewSize.height / 2.0f), viewSize.height / 3.0f) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MapCameraTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
