// The tile map layer drawn in a hidden 1280 x 720 window: the generated test town with its
// ground, streets, buildings and townsfolk (the picture is written beside the test for a look),
// the culling of super tiles, the tile batches' programs and uploads, and the objects layer's
// draw order and stencil commands.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapGround.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "scenes/mapscene/render/SuperTile.h"
#include "scenes/mapscene/render/TileMapBatchNode.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tests/support/GlTestContext.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using game::scenes::mapscene::MapObjectsLayer;
using game::scenes::mapscene::SuperTile;
using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileLayoutEntry;
using game::scenes::mapscene::TileMapBatchNode;
using game::scenes::mapscene::TileMapLayer;

using mapgl::kHeight;
using mapgl::kWidth;

class TileMapLayerGlTest : public mapgl::MapGlFixture {};

TEST_F(TileMapLayerGlTest, TheTestTownShowsGroundStreetsAndBuildings)
{
    varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    loadSheets(*game.getTheme());
    vhtown::TownOptions options;
    options.production = true;
    vhtown::generateTown(game, options);
    varnholt::loadThemeTileFrames(&game);
    ASSERT_FALSE(TileFrameList::getInstance().getTiles().empty());
    game::map::TileMap& map = *game.getMap();

    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    TileMapLayer* layer =
        TileMapLayer::create(nullptr, &map, TileFrameList::getInstance().createTileLayout(map, false, 5));
    ASSERT_NE(layer, nullptr);
    root->addChild(layer);
    root->onEnter();
    layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
    EXPECT_FLOAT_EQ(layer->getZoom(), 0.25f);
    // The camera opens on the headquarters.
    const game::map::Building* hq = nullptr;
    for (const game::map::Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getBaseId() == "building_hq") {
            hq = building;
        }
    }
    ASSERT_NE(hq, nullptr);
    std::printf("headquarters at %.1f,%.1f (%dx%d), centre tile %d,%d, map %dx%d\n", hq->getX(), hq->getY(),
                hq->getWidth(), hq->getHeight(), layer->getCentreTile().x, layer->getCentreTile().y,
                map.getWidth(), map.getHeight());
    // (It stands near the play area's west corner, so the clamped camera keeps it off centre.)
    EXPECT_TRUE(layer->getVisibleRect().containsPoint(
        layer->getTilePosition(static_cast<int>(hq->getX()) + 2, static_cast<int>(hq->getY()) + 2)));
    EXPECT_GT(layer->getObjectsLayer()->getEntries().size(), 1000u);

    // A few frames for the animations and the streets.
    for (int i = 0; i < 3; ++i) {
        layer->update(1.0f / 60.0f);
    }
    drawScene(root);
    writeScreenshot("tile_map_layer_town.png");

    // Ground everywhere (no black left), green grass and the streets' brown or grey.
    int black = 0;
    int green = 0;
    int street = 0;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            const cocos2d::Color4B c = rendertest::colorAt(context, x, y);
            black += (c.r < 8 && c.g < 8 && c.b < 8) ? 1 : 0;
            green += (c.g > c.r + 20 && c.g > c.b + 20) ? 1 : 0;
            street += (c.r > c.b + 25 && c.r >= c.g && c.g > c.b) ? 1 : 0;
        }
    }
    const int samples = (kWidth / 4) * (kHeight / 4);
    EXPECT_LT(black, samples / 50);
    EXPECT_GT(green, samples / 10);
    EXPECT_GT(street, samples / 200);
    EXPECT_GT(layer->countVisibleSuperTiles(), 0);
    EXPECT_LT(layer->countVisibleSuperTiles(), static_cast<int>(layer->getSuperTiles().size()));
    // The theme's ground lies on one sheet: every ground batch drew with the program that reads
    // one texture a pixel.
    int groundBatches = 0;
    for (const SuperTile* tile : layer->getSuperTiles()) {
        for (const TileMapBatchNode* batch : tile->getGroundBatches()) {
            if (batch && tile->isVisible() && batch->getGeometryUploads() > 0) {
                ++groundBatches;
                EXPECT_EQ(batch->getTextures().size(), 1u);
                EXPECT_FALSE(batch->usedMultiLayer());
            }
        }
    }
    EXPECT_GT(groundBatches, 0);

    // Without highlight groups every object on screen writes mask 0: the stencil test is begun
    // once, a mask command follows only the begin or a switch of writes, and it ends once.
    MapObjectsLayer* objects = layer->getObjectsLayer();
    const auto& log = objects->getLastStencilLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front().first, 'B');
    EXPECT_EQ(log.back().first, 'E');
    for (std::size_t i = 1; i + 1 < log.size(); ++i) {
        EXPECT_NE(log[i].first, 'B');
        EXPECT_NE(log[i].first, 'E');
        if (log[i].first == 'M') {
            EXPECT_EQ(log[i].second, 0);
            EXPECT_TRUE(log[i - 1].first == 'B' || log[i - 1].first == 'W') << i;
        }
    }
    EXPECT_EQ(objects->getMaskCommandCount(), 1u);

    // A group around the headquarters: its entry carries the group's bit, the overlay covers it.
    cocos2d::Node* overlay = cocos2d::Node::create();
    objects->addHighlight(overlay, "focus_complex",
                          MapObjectsLayer::makeObjectFilter({const_cast<game::map::Building*>(hq)}));
    drawScene(root);
    const MapObjectsLayer::Entry* entry = objects->findEntry(hq);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->groupMask, 1);
    EXPECT_EQ(objects->getMaskCommandCount(), 2u);
    const cocos2d::Rect hqRect = entry->wrapper->getBoundingRect();
    EXPECT_FLOAT_EQ(overlay->getPosition().x, hqRect.origin.x);
    EXPECT_FLOAT_EQ(overlay->getContentSize().width, hqRect.size.width);
    int tests = 0;
    for (const auto& item : objects->getLastStencilLog()) {
        tests += item.first == 'T' ? 1 : 0;
    }
    EXPECT_EQ(tests, 1);

    // Adding an object twice changes nothing; removing it takes its wrapper out of the draw list.
    const std::size_t entries = objects->getEntries().size();
    const std::size_t drawn = objects->getDrawList().size();
    objects->addMapObject(const_cast<game::map::Building*>(hq));
    EXPECT_EQ(objects->getEntries().size(), entries);
    EXPECT_EQ(objects->getDrawList().size(), drawn);
    objects->removeMapObject(const_cast<game::map::Building*>(hq));
    EXPECT_EQ(objects->findEntry(hq), nullptr);
    EXPECT_EQ(objects->getEntries().size(), entries - 1);
    EXPECT_EQ(objects->getDrawList().size(), drawn - 1);
    objects->addMapObject(const_cast<game::map::Building*>(hq));
    EXPECT_NE(objects->findEntry(hq), nullptr);

    // A camera flight: locked while it runs, then at the target with the zoom asked for.
    const cocos2d::Vec2 target = layer->getTilePosition(64, 70);
    layer->flyTo(0.5f, false, false, target);
    EXPECT_TRUE(layer->isCameraLocked());
    layer->moveCameraBy(cocos2d::Vec2(100, 0)); // ignored during the flight
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    for (int i = 0; i < 12; ++i) {
        scheduler->update(0.1f);
    }
    EXPECT_FALSE(layer->isCameraLocked());
    EXPECT_FLOAT_EQ(layer->getZoom(), 0.5f);
    EXPECT_LE(std::abs(layer->getCentreTile().x - 64), 2);
    EXPECT_LE(std::abs(layer->getCentreTile().y - 70), 2);

    root->onExit();
    root->release();

    // The saved camera: a centre tile in the play area and a zoom within the limits are taken; a
    // zoom outside them becomes 0.25.
    game.getProperties().set("camera.center.x", 70);
    game.getProperties().set("camera.center.y", 60);
    for (const auto& [saved, expected] : {std::pair<float, float>{0.9f, 0.9f}, {1.5f, 0.25f}}) {
        game.getProperties().set("camera.zoom", saved);
        TileMapLayer* restored =
            TileMapLayer::create(nullptr, &map, TileFrameList::getInstance().createTileLayout(map, false, 5));
        ASSERT_NE(restored, nullptr);
        restored->retain();
        restored->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
        EXPECT_FLOAT_EQ(restored->getZoom(), expected);
        EXPECT_TRUE(restored->getVisibleRect().containsPoint(restored->getTilePosition(70, 60)));
        restored->release();
    }

    // A saved centre outside the play area opens on the headquarters, as without one; so does a
    // map whose theme brought no ground pieces (a missing frame list or sheet): it shows no
    // ground and still draws its objects.
    game.getProperties().set("camera.center.x", 1);
    game.getProperties().set("camera.center.y", 1);
    game.getProperties().set("camera.zoom", 0.25f);
    for (const bool withGround : {true, false}) {
        SCOPED_TRACE(withGround ? "with ground" : "without ground");
        TileMapLayer* restored =
            TileMapLayer::create(nullptr, &map,
                                 withGround ? TileFrameList::getInstance().createTileLayout(map, false, 5)
                                            : std::vector<TileLayoutEntry>());
        ASSERT_NE(restored, nullptr);
        cocos2d::Node* view = cocos2d::Node::create();
        view->retain();
        view->addChild(restored);
        view->onEnter();
        restored->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
        EXPECT_TRUE(restored->getVisibleRect().containsPoint(
            restored->getTilePosition(static_cast<int>(hq->getX()) + 2, static_cast<int>(hq->getY()) + 2)));
        restored->update(1.0f / 60.0f);
        drawScene(view);
        int black = 0;
        for (int y = 0; y < kHeight; y += 8) {
            for (int x = 0; x < kWidth; x += 8) {
                const cocos2d::Color4B c = rendertest::colorAt(context, x, y);
                black += (c.r < 8 && c.g < 8 && c.b < 8) ? 1 : 0;
            }
        }
        const int samples = (kWidth / 8) * (kHeight / 8);
        if (withGround) {
            EXPECT_LT(black, samples / 50);
        } else {
            EXPECT_GT(black, samples / 2) << "ground without pieces";
            EXPECT_LT(black, samples) << "no objects";
        }
        view->onExit();
        view->release();
    }
    // The layers made here are released with the pool: before the game they listen to goes.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    game.destroySubsystems();
}

// A plain grass map whose ground comes from a table of one small frame.
class SmallMapGlTest : public TileMapLayerGlTest {
protected:
    void SetUp() override
    {
        TileMapLayerGlTest::SetUp();
        cocos2d::Image* image = new cocos2d::Image();
        std::vector<unsigned char> pixels(64 * 32 * 4, 255);
        image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 64, 32, 8);
        texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(image, "test_tiles_a");
        image->release();
        ASSERT_NE(texture, nullptr);
        auto* cache = cocos2d::SpriteFrameCache::getInstance();
        for (const char* name :
             {"tile_1x1_g_0_0.png", "street_1x1_g_00000001_0_g.png", "street_1x1_g_00100010_0_g.png",
              "street_1x1_g_00000010_0_g.png", "street_1x1_g_00100000_0_g.png"}) {
            cache->addSpriteFrame(
                cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 32, 16)), name);
            TileFrameList::getInstance().addFrame(name, cache->getSpriteFrameByName(name));
        }
        map = makeMap(20);
    }

    static std::unique_ptr<game::map::TileMap> makeMap(int size)
    {
        auto made = std::make_unique<game::map::TileMap>(size, size, nullptr);
        made->setCornerHeights(size, size, 0.0f);
        made->resetGroundArea(size, size);
        made->getGround().setVertexGround(0, 0, size + 1, size + 1, game::map::GroundType::getBuiltIn('g'),
                                          0);
        return made;
    }

    void TearDown() override
    {
        map.reset();
        TileMapLayerGlTest::TearDown();
    }

    cocos2d::Texture2D* texture = nullptr;
    std::unique_ptr<game::map::TileMap> map;
};

TEST_F(SmallMapGlTest, SuperTilesCoverTheMapAndLeaveTheViewWhenOutOfSight)
{
    TileMapLayer* layer = TileMapLayer::create(nullptr, map.get(),
                                               TileFrameList::getInstance().createTileLayout(*map, false, 1));
    ASSERT_NE(layer, nullptr);
    layer->retain();
    ASSERT_EQ(layer->getSuperTiles().size(), 4u);
    const SuperTile* last = layer->getSuperTiles()[1];
    EXPECT_EQ(last->firstX, 16);
    EXPECT_EQ(last->lastX, 19);
    EXPECT_EQ(last->lastY, 15);
    std::size_t quads = 0;
    for (const SuperTile* tile : layer->getSuperTiles()) {
        quads += tile->peekBatchNode(0) ? tile->peekBatchNode(0)->getQuadCount() : 0;
        EXPECT_EQ(tile->peekBatchNode(1), nullptr);
    }
    std::size_t near = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            near += map->isAreaNearPlayArea(x, y, 1, 1) ? 1 : 0;
        }
    }
    EXPECT_EQ(quads, near);
    layer->release();

    // Culling on a larger map: at the highest zoom only some super tiles meet the view; the others
    // leave the layer and come back when the camera returns.
    auto large = makeMap(96);
    layer = TileMapLayer::create(nullptr, large.get(),
                                 TileFrameList::getInstance().createTileLayout(*large, false, 1));
    ASSERT_NE(layer, nullptr);
    layer->retain();
    layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
    layer->setZoom(1.0f);
    const int seen = layer->countVisibleSuperTiles();
    EXPECT_GE(seen, 1);
    EXPECT_LT(seen, 12);
    layer->moveCameraBy(cocos2d::Vec2(-2000, 0));
    EXPECT_NE(layer->countVisibleSuperTiles(), 0);
    for (const SuperTile* tile : layer->getSuperTiles()) {
        const bool meets = !(tile->bounds.origin.x > layer->getVisibleRect().getMaxX() ||
                             layer->getVisibleRect().origin.x > tile->bounds.getMaxX() ||
                             tile->bounds.origin.y > layer->getVisibleRect().getMaxY() ||
                             layer->getVisibleRect().origin.y > tile->bounds.getMaxY());
        EXPECT_EQ(tile->getParent() != nullptr, meets);
    }
    layer->release();
}

// Open water glints: each 2 x 2 piece whose nine corners are all water gets one sparkle record;
// the records show the frames from different starting frames, so they blink out of step.
TEST_F(SmallMapGlTest, OpenWaterGetsSparklesOnlyWhereAllCornersAreWater)
{
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    cache->addSpriteFrame(cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 32, 16)),
                          "tile_2x2_w_0_0_00.png");
    TileFrameList::getInstance().addFrame("tile_2x2_w_0_0_00.png",
                                          cache->getSpriteFrameByName("tile_2x2_w_0_0_00.png"));
    for (int k = 0; k < 3; ++k) {
        cache->addSpriteFrame(
            cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(k * 8.0f, 16, 8, 8)),
            "sparcles_01." + std::to_string(k) + ".png");
    }
    // A lake of 6 x 6 tiles (corners 4..10) on the grass.
    map->getGround().setVertexGround(4, 4, 7, 7, game::map::GroundType::getBuiltIn('w'), 0);
    ::testing::internal::CaptureStderr();
    TileMapLayer* layer = TileMapLayer::create(nullptr, map.get(),
                                               TileFrameList::getInstance().createTileLayout(*map, false, 1));
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    // The 2 x 2 pieces at even corners inside the lake: (4..8, 4..8) step 2 gives 3 x 3 pieces.
    EXPECT_EQ(layer->getSparkleCount(), 9u);
    EXPECT_EQ(log.find("sparcles_01.3.png"), std::string::npos)
        << "the end of the frames is no missing frame";
    layer->release();
    for (int k = 0; k < 3; ++k) {
        cache->removeSpriteFrameByName("sparcles_01." + std::to_string(k) + ".png");
    }
    // Without the frames the water stays plain.
    layer = TileMapLayer::create(nullptr, map.get(),
                                 TileFrameList::getInstance().createTileLayout(*map, false, 1));
    ASSERT_NE(layer, nullptr);
    layer->retain();
    EXPECT_EQ(layer->getSparkleCount(), 0u);
    layer->release();
}

TEST_F(SmallMapGlTest, StreetsAreRebuiltOncePerFrameAfterAChange)
{
    map->buildStreet({{5, 5}, {6, 5}, {7, 5}}, game::map::StreetType::getBuiltIn('g'));
    TileMapLayer* layer = TileMapLayer::create(nullptr, map.get(),
                                               TileFrameList::getInstance().createTileLayout(*map, false, 1));
    ASSERT_NE(layer, nullptr);
    layer->retain();
    const int before = layer->getStreetRebuilds();
    const TileMapBatchNode* streets = layer->getSuperTiles()[0]->getStreetBatch();
    ASSERT_NE(streets, nullptr);
    EXPECT_GE(streets->getQuadCount(), 3u);
    layer->onTileChanged(map->getTile(5, 5));
    layer->onTileChanged(map->getTile(6, 5));
    EXPECT_EQ(layer->getStreetRebuilds(), before);
    layer->update(0.016f);
    layer->update(0.016f);
    EXPECT_EQ(layer->getStreetRebuilds(), before + 1);
    layer->release();
}

TEST_F(SmallMapGlTest, WithoutTheStreetFrameNoStreetBatchIsMade)
{
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(TileFrameList::StreetSheetFrame);
    // A game with a theme, for the map shader.
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    map->setGame(&game);
    map->buildStreet({{5, 5}, {6, 5}}, game::map::StreetType::getBuiltIn('g'));
    TileMapLayer* layer = TileMapLayer::create(nullptr, map.get(),
                                               TileFrameList::getInstance().createTileLayout(*map, false, 1));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSuperTiles()[0]->getStreetBatch(), nullptr);
    layer->rebuildStreets();
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    root->addChild(layer);
    root->onEnter();
    layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
    drawScene(root);
    const cocos2d::Color4B before = rendertest::colorAt(context, kWidth / 2, kHeight / 2);
    EXPECT_GT(before.r + before.g + before.b, 300) << "the white test ground";

    // After a theme switch the map fades in from black and the cover goes.
    layer->fadeInAfterThemeSwitch();
    ASSERT_NE(layer->getThemeSwitchCover(), nullptr);
    drawScene(root);
    const cocos2d::Color4B covered = rendertest::colorAt(context, kWidth / 2, kHeight / 2);
    EXPECT_LT(covered.r + covered.g + covered.b, 10);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    for (int i = 0; i < 25; ++i) {
        scheduler->update(0.1f);
    }
    EXPECT_EQ(layer->getThemeSwitchCover(), nullptr);
    drawScene(root);
    const cocos2d::Color4B shown = rendertest::colorAt(context, kWidth / 2, kHeight / 2);
    EXPECT_GT(shown.r + shown.g + shown.b, 300);
    root->onExit();
    root->release();
    // The layer listens to the game: it goes with the pool, before the game.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    map->setGame(nullptr);
    game.destroySubsystems();
}

TEST_F(SmallMapGlTest, BatchesPickTheirProgramByTextureCountAndUploadOnlyWhatChanged)
{
    game::Theme theme("tile_batch_test");
    game::scenes::mapscene::TileMapShaders shaders;
    // The default map shader; the theme's key is "map/default".
    ASSERT_TRUE(shaders.setTheme(&theme));
    EXPECT_FALSE(shaders.setTheme(&theme));
    ASSERT_NE(shaders.getSingleLayerState(), nullptr);
    ASSERT_NE(shaders.getMultiLayerState(), nullptr);
    EXPECT_NE(shaders.getTexCoord1Attribute(), nullptr);

    cocos2d::Image* image = new cocos2d::Image();
    std::vector<unsigned char> pixels(32 * 16 * 4, 200);
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 32, 16, 8);
    cocos2d::Texture2D* second =
        cocos2d::Director::getInstance()->getTextureCache()->addImage(image, "test_tiles_b");
    image->release();

    auto* tile = SuperTile::create(0, 0, nullptr, *map);
    ASSERT_NE(tile, nullptr);
    tile->retain();
    tile->setShaders(&shaders);
    tile->addTexture(texture);
    game::scenes::mapscene::TileQuadCache cache;
    tile->setQuadCache(&cache);
    TileFrameList& table = TileFrameList::getInstance();
    game::scenes::mapscene::TileFrame* grass = table.findGroup("tile_1x1_g_0_0");
    ASSERT_NE(grass, nullptr);
    TileMapBatchNode* single = tile->getBatchNode(0);
    single->addTile(grass, cocos2d::Vec2(100, 100));
    // A second node with both textures, holding a piece of the second one.
    tile->addTexture(second);
    TileMapBatchNode* multi = tile->getBatchNode(1);
    ASSERT_EQ(multi->getTextures().size(), 2u);
    ASSERT_TRUE(table.addFrame("tile_1x1_g_0_0_b.png",
                               cocos2d::SpriteFrame::createWithTexture(second, cocos2d::Rect(0, 0, 32, 16))));
    multi->addTile(table.findGroup("tile_1x1_g_0_0_b"), cocos2d::Vec2(100, 100));
    // A flat piece is drawn as its diamond: the last vertex is the right corner, a texel beyond
    // the frame, in the second texture's pair.
    const game::scenes::mapscene::TileMapVertex& v = multi->getQuads()[0].vertices[3];
    EXPECT_EQ(v.u0, 0.0f);
    EXPECT_EQ(v.v0, 0.0f);
    EXPECT_FLOAT_EQ(v.u1, 1.0f + 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(v.v1, 0.5f);
    EXPECT_EQ(multi->getIndices(), (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1}));

    cocos2d::Node* root = cocos2d::Node::create();
    root->addChild(tile);
    auto drawBoth = [&] {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->clear();
        tile->visitPart(single, renderer, cocos2d::Mat4::IDENTITY, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        tile->visitPart(multi, renderer, cocos2d::Mat4::IDENTITY, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
        glFinish();
    };
    drawBoth();
    EXPECT_FALSE(single->usedMultiLayer());
    EXPECT_TRUE(multi->usedMultiLayer());
    EXPECT_EQ(single->getGeometryUploads(), 1);
    drawBoth();
    EXPECT_EQ(single->getGeometryUploads(), 1);
    EXPECT_EQ(single->getVertexUploads(), 0);
    single->addTile(grass, cocos2d::Vec2(140, 100));
    drawBoth();
    EXPECT_EQ(single->getGeometryUploads(), 2);
    tile->release();
}

// Flat pieces whose picture is the diamond of their footprint are drawn as that diamond, pushed
// out by a texel (half a texel up and down); other pictures keep their rectangle.
TEST_F(SmallMapGlTest, FlatDiamondPiecesLeaveOutTheirTransparentCorners)
{
    using game::scenes::mapscene::isFlatDiamond;
    using game::scenes::mapscene::makeTileMapQuad;
    TileFrameList& table = TileFrameList::getInstance();
    game::scenes::mapscene::TileFrame* flat = table.findGroup("tile_1x1_g_0_0");
    ASSERT_NE(flat, nullptr);
    ASSERT_TRUE(table.addFrame("tile_1x1_g_0_0101_high.png", cocos2d::SpriteFrame::createWithTexture(
                                                                 texture, cocos2d::Rect(0, 0, 32, 16))));
    game::scenes::mapscene::TileFrame* sloped = table.findGroup("tile_1x1_g_0_0101_high");
    ASSERT_NE(sloped, nullptr);
    auto* diamondFrame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 32, 16));
    auto* tallFrame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 32, 24));
    auto* trimmedFrame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 32, 16), false,
                                                                 cocos2d::Vec2(2, 0), cocos2d::Size(36, 18));
    EXPECT_TRUE(isFlatDiamond(*flat, *diamondFrame));
    EXPECT_FALSE(isFlatDiamond(*flat, *tallFrame));
    EXPECT_FALSE(isFlatDiamond(*flat, *trimmedFrame));
    EXPECT_FALSE(isFlatDiamond(*sloped, *diamondFrame));

    // The 32 x 16 frame at (0, 0) of the 64 x 32 texture, standing on (100, 50).
    const auto quad = makeTileMapQuad(*diamondFrame, 100.0f, 50.0f, 0, 64.0f, 32.0f, true);
    const float corners[4][4] = {// x, y, u, v
                                 {84.0f - 1.0f, 58.0f, -1.0f / 64.0f, 8.0f / 32.0f},
                                 {100.0f, 50.0f - 0.5f, 16.0f / 64.0f, 16.5f / 32.0f},
                                 {100.0f, 66.0f + 0.5f, 16.0f / 64.0f, -0.5f / 32.0f},
                                 {116.0f + 1.0f, 58.0f, 33.0f / 64.0f, 8.0f / 32.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quad.vertices[i].x, corners[i][0]);
        EXPECT_FLOAT_EQ(quad.vertices[i].y, corners[i][1]);
        EXPECT_FLOAT_EQ(quad.vertices[i].u0, corners[i][2]);
        EXPECT_FLOAT_EQ(quad.vertices[i].v0, corners[i][3]);
    }
    const auto box = makeTileMapQuad(*diamondFrame, 100.0f, 50.0f, 0, 64.0f, 32.0f, false);
    EXPECT_FLOAT_EQ(box.vertices[0].x, 84.0f);
    EXPECT_FLOAT_EQ(box.vertices[0].y, 50.0f);
    EXPECT_FLOAT_EQ(box.vertices[3].u0, 0.5f);
    EXPECT_FLOAT_EQ(box.vertices[3].v0, 0.0f);

    // The diamonds of a map meet without a crack, across super tiles and at every zoom: the
    // white test ground covers the whole view.
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    auto large = makeMap(96);
    large->setGame(&game);
    TileMapLayer* layer = TileMapLayer::create(
        nullptr, large.get(), TileFrameList::getInstance().createTileLayout(*large, false, 1));
    ASSERT_NE(layer, nullptr);
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    root->addChild(layer);
    root->onEnter();
    layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
    for (const float zoom : {1.0f, 0.6f, 0.25f}) {
        layer->setZoom(zoom);
        layer->moveCameraBy(cocos2d::Vec2(37.0f, 11.0f));
        drawScene(root);
        const std::vector<uint8_t> rows = context.readPixels();
        int dark = 0;
        for (std::size_t i = 0; i < rows.size(); i += 4) {
            dark += rows[i] < 200 ? 1 : 0;
        }
        EXPECT_EQ(dark, 0) << "pixels without ground at zoom " << zoom;
    }
    root->onExit();
    root->release();
    // The layer listens to the game: it goes with the pool, before the game.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    large->setGame(nullptr);
    game.destroySubsystems();
}

TEST_F(SmallMapGlTest, AnimatedPiecesStepThroughTheirFramesAndShareTheirQuads)
{
    TileFrameList& table = TileFrameList::getInstance();
    for (int i = 0; i < 3; ++i) {
        auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(i * 4.0f, 0, 4, 4));
        ASSERT_TRUE(table.addFrame("tile_1x1_g_0_0_w." + std::to_string(i) + ".png", frame));
    }
    game::scenes::mapscene::TileFrame* waves = table.findGroup("tile_1x1_g_0_0_w");
    ASSERT_NE(waves, nullptr);
    auto* tile = SuperTile::create(0, 0, nullptr, *map);
    tile->retain();
    tile->addTexture(texture);
    game::scenes::mapscene::TileQuadCache cache;
    tile->setQuadCache(&cache);
    TileMapBatchNode* batch = tile->getBatchNode(0);
    batch->addTile(waves, cocos2d::Vec2(10, 20));
    batch->addTile(waves, cocos2d::Vec2(50, 20));
    EXPECT_EQ(cache.size(), 1u);
    ASSERT_EQ(batch->getAnimations().size(), 2u);
    auto frameShown = [&] { return batch->getAnimations()[0].currentFrame; };
    const float u0 = batch->getQuads()[0].vertices[0].u0;
    batch->updateAnimations(0.05f);
    EXPECT_EQ(frameShown(), 0u);
    batch->updateAnimations(0.06f);
    EXPECT_EQ(frameShown(), 1u);
    EXPECT_GT(batch->getQuads()[0].vertices[0].u0, u0);
    EXPECT_FLOAT_EQ(batch->getQuads()[1].vertices[0].x - batch->getQuads()[0].vertices[0].x, 40.0f);
    batch->updateAnimations(0.1f);
    EXPECT_EQ(frameShown(), 2u);
    batch->updateAnimations(0.1f); // 0.31 s: the first frame again
    EXPECT_EQ(frameShown(), 0u);
    // One step of 0.35 s from the start wraps to 0.05 s: the first frame.
    auto* fresh = tile->getBatchNode(1);
    fresh->addTile(waves, cocos2d::Vec2::ZERO);
    fresh->updateAnimations(0.35f);
    EXPECT_EQ(fresh->getAnimations()[0].currentFrame, 0u);
    tile->release();
}

// The objects layer with plain map objects whose drawables are sprites of the test texture.
TEST_F(SmallMapGlTest, TheObjectsLayerKeepsEqualOrdersInArrivalAndWritesTheStencilOncePerMask)
{
    MapObjectsLayer* objects = MapObjectsLayer::create(nullptr);
    ASSERT_NE(objects, nullptr);
    objects->retain();
    auto sprite = [this](int z) {
        auto* node = cocos2d::Sprite::createWithTexture(texture);
        node->setLocalZOrder(z);
        return node;
    };
    cocos2d::Node* a = sprite(10);
    cocos2d::Node* b = sprite(10);
    objects->addChild(a, 10);
    objects->addChild(b, 10);
    objects->sortChildren();
    EXPECT_EQ(objects->getDrawList()[0].first, a);
    cocos2d::Node* c = sprite(5);
    objects->addChild(c, 5);
    objects->reorderChild(c, 10);
    objects->reorderChild(c, 10);
    cocos2d::Node* d = sprite(7);
    objects->addChild(d, 7);
    EXPECT_TRUE(objects->isSortDirty());
    objects->sortChildren();
    ASSERT_EQ(objects->getDrawList().size(), 4u);
    EXPECT_EQ(objects->getDrawList()[0].first, d);
    EXPECT_EQ(objects->getDrawList()[1].first, a);
    EXPECT_EQ(objects->getDrawList()[2].first, b);
    EXPECT_EQ(objects->getDrawList()[3].first, c);
    objects->removeChild(b);
    EXPECT_EQ(objects->getDrawList().size(), 3u);

    // No entry is on screen: no stencil commands at all.
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    objects->visit(renderer, cocos2d::Mat4::IDENTITY, 0);
    renderer->render();
    EXPECT_TRUE(objects->getLastStencilLog().empty());

    // Groups: a ninth one while eight are active gets mask 0; adding over eight first drops the
    // fading ones.
    std::vector<cocos2d::Node*> overlays;
    for (int i = 0; i < 9; ++i) {
        overlays.push_back(cocos2d::Node::create());
        objects->addHighlight(overlays.back(), i == 0 ? "shared" : "group",
                              [](game::map::MapObject*) { return true; });
    }
    EXPECT_EQ(objects->getGroups().size(), 9u);
    objects->fadeOutHighlight("shared", 0.2f);
    objects->fadeOutHighlight("nothing", 0.2f);
    EXPECT_FALSE(objects->getGroups()[0]->active);
    objects->addHighlight(cocos2d::Node::create(), "late", [](game::map::MapObject*) { return false; });
    EXPECT_EQ(objects->getGroups().size(), 9u);
    EXPECT_EQ(objects->getGroups()[0]->name, "group");
    objects->removeHighlight(overlays[3]);
    EXPECT_EQ(objects->getGroups().size(), 8u);
    objects->release();
}

} // namespace
