// Picking a building where it is drawn: every building class of the game at each of its levels
// (the generated town's every-kind bands; not the scattered decorations), each drawable drawn alone
// over black and over white in a hidden window; wherever the two pictures agree (the building's own
// opaque pixels, not its soft shadows) the drawable's hit test answers yes. On a drawn map the
// point picks the building seen on top there, a roof over the selection shape of the building
// behind it and the castle's walls over its forecourt, and never the forecourt; the forecourt's
// paving picks nothing but the castle, also where the shapes of the houses below it reach over it.
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLStateCache.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "game/drawables/BuildingDrawable.h"
#include "game/drawables/DrawnPixels.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/framework/PointerEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileMapLayer;
using mapgl::kHeight;
using mapgl::kWidth;

class BuildingPickingGlTest : public mapgl::MapGlFixture {
protected:
    void TearDown() override
    {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        MapGlFixture::TearDown();
    }

    // The node drawn alone with `place` as its parent's transform, over a clear colour.
    std::vector<std::uint8_t> drawOver(cocos2d::Node* node, const cocos2d::Mat4& place, float clear)
    {
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->setClearColor(cocos2d::Color4F(clear, clear, clear, 1));
        renderer->clear();
        node->visit(renderer, place, 0);
        renderer->render();
        glFinish();
        return context.readPixels();
    }

    // Where the node draws over both a black and a white ground alike (its opaque pixels), with
    // `place` as its parent's transform.
    std::vector<bool> opaqueOf(cocos2d::Node* node, const cocos2d::Mat4& place)
    {
        const std::vector<std::uint8_t> black = drawOver(node, place, 0.0f);
        const std::vector<std::uint8_t> white = drawOver(node, place, 1.0f);
        std::vector<bool> opaque(std::size_t(kWidth) * kHeight);
        for (std::size_t i = 0; i < opaque.size(); ++i) {
            int spread = 0;
            for (int c = 0; c < 3; ++c) {
                spread = std::max(spread, std::abs(int(white[i * 4 + c]) - int(black[i * 4 + c])));
            }
            opaque[i] = spread <= 24;
        }
        return opaque;
    }
    // A map layer over the whole window, under `root`, centred on `centre` at `zoom`, its first
    // frames run so that every building shows its picture.
    static TileMapLayer* showLayer(cocos2d::Node* root, game::map::TileMap& map, game::map::Building* centre,
                                   float zoom)
    {
        TileMapLayer* layer =
            TileMapLayer::create(nullptr, &map, TileFrameList::getInstance().createTileLayout(map, false, 5));
        if (!layer) {
            return nullptr;
        }
        root->addChild(layer);
        root->onEnter();
        layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
        layer->centerOnMapObject(zoom, centre, false);
        cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
        for (int step = 0; step < 40; ++step) {
            scheduler->update(0.05f);
        }
        return layer;
    }

    // A flat 64 x 64 map of the summer theme for the game, with the pictures of its buildings and
    // tiles.
    void makeFlatMap(vhtown::HeadlessGame& game)
    {
        game.setThemeById("summer");
        loadSheets(*game.getTheme());
        auto owned = std::make_unique<game::map::TileMap>(64, 64, game.getMutex());
        owned->resetGroundArea(64, 64);
        game.setMap(std::move(owned));
        varnholt::loadThemeTileFrames(&game);
    }

    // Where each building draws opaquely (drawn) and where it is seen on top in `all`, the whole
    // map drawn: where it draws opaquely and the picture shows its own colour (seen).
    struct Masks {
        std::vector<bool> drawn;
        std::vector<bool> seen;
    };
    std::map<const game::map::Building*, Masks> masksOf(const std::vector<std::uint8_t>& all,
                                                        const std::vector<game::map::Building*>& buildings)
    {
        std::map<const game::map::Building*, Masks> masks;
        for (game::map::Building* building : buildings) {
            cocos2d::Node* node = building->getDrawable()->getNode();
            EXPECT_TRUE(node && node->getParent()) << building->getBuildingClass()->getId();
            if (!node || !node->getParent()) {
                continue;
            }
            const cocos2d::Mat4 place = node->getParent()->getNodeToWorldTransform();
            Masks& mask = masks[building];
            mask.drawn = opaqueOf(node, place);
            const std::vector<std::uint8_t> alone = drawOver(node, place, 0.0f);
            mask.seen.resize(mask.drawn.size());
            for (std::size_t i = 0; i < mask.seen.size(); ++i) {
                int change = 0;
                for (int c = 0; c < 3; ++c) {
                    change = std::max(change, std::abs(int(all[i * 4 + c]) - int(alone[i * 4 + c])));
                }
                mask.seen[i] = mask.drawn[i] && change <= 8;
            }
        }
        return masks;
    }

    // The view point in a building's drawable space, as picking takes it.
    static cocos2d::Vec2 offsetIn(TileMapLayer* layer, const game::map::Building* building,
                                  const cocos2d::Vec2& view)
    {
        const int fx = static_cast<int>(building->getX() + 0.5f) + building->getWidth() - 1;
        const int fy = static_cast<int>(building->getY() + 0.5f) + building->getHeight() - 1;
        return layer->viewToLayer(view) - layer->getTilePosition(fx, fy);
    }
};

TEST_F(BuildingPickingGlTest, EveryBuildingClassIsPickedWhereverItIsDrawn)
{
    varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    loadSheets(*game.getTheme());
    vhtown::TownOptions options;
    options.everyKind = true;
    vhtown::generateTown(game, options);
    varnholt::loadThemeTileFrames(&game);

    std::set<std::string> seen;
    int classes = 0;
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        const std::string id = building->getBuildingClass()->getId();
        if (!seen.insert(id).second) {
            continue;
        }
        // The scattered decorations (ruins, loot, signs) are drawn by plain drawables that nobody
        // selects.
        auto* drawable = dynamic_cast<game::drawables::BuildingDrawable*>(building->getDrawable());
        cocos2d::Node* node = drawable ? drawable->getNode() : nullptr;
        if (!node) {
            continue;
        }
        // A class the player never picks (the castle's forecourt) is never picked on the map: the
        // map test below.
        if (!drawable->isPickable()) {
            continue;
        }
        // The node's origin at the lower middle of the window.
        cocos2d::Mat4 place;
        cocos2d::Mat4::createTranslation(kWidth / 2.0f - node->getPosition().x,
                                         kHeight / 4.0f - node->getPosition().y, 0.0f, &place);
        const std::vector<std::uint8_t> black = drawOver(node, place, 0.0f);
        const std::vector<std::uint8_t> white = drawOver(node, place, 1.0f);
        const cocos2d::Mat4 toNode = (place * node->getNodeToParentTransform()).getInversed();
        auto picked = [&](float x, float y) {
            const cocos2d::Vec2 point = toNode.transformPoint2(cocos2d::Vec2(x, y));
            return drawable->hitTest(point) || drawable->drawsAt(point);
        };
        int drawn = 0;
        int missed = 0;
        cocos2d::Vec2 firstMiss;
        for (int y = 0; y < kHeight; y += 2) {
            for (int x = 0; x < kWidth; x += 2) {
                const std::size_t at = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
                int spread = 0;
                for (int c = 0; c < 3; ++c) {
                    spread = std::max(spread, std::abs(int(white[at + c]) - int(black[at + c])));
                }
                // Over both backgrounds alike: a pixel of (nearly) full opacity.
                if (spread > 24) {
                    continue;
                }
                ++drawn;
                // Rows run from the bottom; a sprite drawn on the screen may land half a pixel off.
                const float px = float(x) + 0.5f;
                const float py = float(y) + 0.5f;
                if (!picked(px, py) && !picked(px - 1, py) && !picked(px + 1, py) && !picked(px, py - 1) &&
                    !picked(px, py + 1)) {
                    if (missed++ == 0) {
                        firstMiss = toNode.transformPoint2(cocos2d::Vec2(px, py));
                    }
                }
            }
        }
        if (drawn == 0) {
            continue;
        }
        ++classes;
        EXPECT_EQ(missed, 0) << id << ": " << missed << " of " << drawn
                             << " drawn pixels pick nothing, the first at (" << firstMiss.x << ", "
                             << firstMiss.y << ") of the node";
    }
    EXPECT_GT(classes, 60) << "the town's every-kind bands hold every class";
}

TEST_F(BuildingPickingGlTest, APointPicksTheBuildingSeenOnTopThereAndNeverTheForecourt)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    makeFlatMap(game);
    game::map::TileMap& map = *game.getMap();
    auto put = [&](game::map::BuildingClass& type, int x, int y) {
        game::map::Building* building = type.createBuilding(&game);
        EXPECT_TRUE(map.placeBuilding(x, y, building)) << type.getId() << " at " << x << "," << y;
        return building;
    };
    // The castle with its forecourt on its south-west side, as the scenarios place them; beside
    // them a guard tower in front of a bakery, the tower's top over the bakery's selection shape.
    game::map::Building* hq = put(*statics.headquarters[0], 26, 26);
    game::map::Building* forecourt = put(statics.headquartersPlace, 26, 31);
    game::map::Building* bakery = put(*statics.bakeries[0], 31, 19);
    game::map::Building* tower = put(statics.guardtowers[0], 35, 23);
    const std::vector<game::map::Building*> buildings = {hq, forecourt, bakery, tower};

    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    TileMapLayer* layer = showLayer(root, map, hq, 0.6f);
    ASSERT_NE(layer, nullptr);
    // Icons float over every building: they stay out of the pictures.
    layer->getObjectsLayer()->showIcons = false;
    const std::vector<std::uint8_t> all = draw(root);
    writeScreenshot(all, "building_picking_map.png");

    std::map<const game::map::Building*, Masks> masks = masksOf(all, buildings);
    ASSERT_EQ(masks.size(), buildings.size());
    auto seen = [&](const game::map::Building* building, std::size_t i) { return masks[building].seen[i]; };
    int forecourtPicked = 0;
    int wallsOverForecourt = 0;
    int towerOverShape = 0;
    std::map<const game::map::Building*, int> shown;
    std::map<const game::map::Building*, int> missed;
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
            const cocos2d::Vec2 view(float(x) + 0.5f, float(y) + 0.5f);
            game::map::Building* picked = layer->objectAt(view, 0);
            forecourtPicked += picked == forecourt ? 1 : 0;
            wallsOverForecourt += seen(hq, i) && masks[forecourt].drawn[i] ? 1 : 0;
            towerOverShape += seen(tower, i) &&
                                      bakery->getDrawable()->hitTest(offsetIn(layer, bakery, view)) &&
                                      !tower->getDrawable()->hitTest(offsetIn(layer, tower, view))
                                  ? 1
                                  : 0;
            for (const game::map::Building* building : {hq, bakery, tower}) {
                if (!seen(building, i)) {
                    continue;
                }
                ++shown[building];
                // A sprite drawn on the screen may land half a pixel off.
                bool found = picked == building;
                for (const cocos2d::Vec2 step :
                     {cocos2d::Vec2(1, 0), cocos2d::Vec2(-1, 0), cocos2d::Vec2(0, 1), cocos2d::Vec2(0, -1)}) {
                    found = found || layer->objectAt(view + step, 0) == building;
                }
                missed[building] += found ? 0 : 1;
            }
        }
    }
    std::printf("walls over the forecourt: %d pixels; tower over the bakery's shape: %d pixels\n",
                wallsOverForecourt, towerOverShape);
    EXPECT_GT(wallsOverForecourt, 100) << "the castle's walls stand over its forecourt";
    EXPECT_GT(towerOverShape, 20) << "the tower's top covers the bakery's selection shape";
    EXPECT_EQ(forecourtPicked, 0) << "the forecourt is picked";
    for (const game::map::Building* building : {hq, bakery, tower}) {
        EXPECT_GT(shown[building], 100) << building->getBuildingClass()->getId();
        EXPECT_EQ(missed[building], 0)
            << building->getBuildingClass()->getId() << ": " << missed[building] << " of the "
            << shown[building] << " pixels where it is seen pick another";
    }

    root->onExit();
    root->release();
    // The layer listens to the game: it goes with the pool, before the game.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    game.destroySubsystems();
}

// The houses below the forecourt reach over its paving with their selection shapes, where none of
// their art is drawn: the paving the player sees picks nothing (or the castle, its walls drawn
// over it), never a house; each house is still picked wherever it is seen. With each of the
// townhouse's three pictures.
TEST_F(BuildingPickingGlTest, TheForecourtsPavingPicksNoHouseBelowIt)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    for (const char* variant : {"0", "1", "2"}) {
        SCOPED_TRACE(std::string("townhouse picture ") + variant);
        vhtown::HeadlessGame game;
        makeFlatMap(game);
        game::map::TileMap& map = *game.getMap();
        auto put = [&](game::map::Building* building, int x, int y) {
            EXPECT_TRUE(map.placeBuilding(x, y, building))
                << building->getBuildingClass()->getId() << " at " << x << "," << y;
            return building;
        };
        // The forecourt on the castle's south-west side, and a townhouse (of the picture named by
        // its building's name) and a country home just south of it beyond a row for the street, as
        // the scenarios' towns place them.
        game::map::Building* hq = put(statics.headquarters[0]->createBuilding(&game), 26, 26);
        game::map::Building* forecourt = put(statics.headquartersPlace.createBuilding(&game), 26, 31);
        varnholt::Residence& townhouses = *statics.residences[0];
        game::map::Building* townhouse =
            put(new game::map::Building(&game, townhouses.getId() + "_" + variant, &townhouses), 28, 34);
        game::map::Building* home = put(statics.countryHomes[0]->createBuilding(&game), 31, 34);
        const std::vector<game::map::Building*> buildings = {hq, forecourt, home, townhouse};
        const std::vector<game::map::Building*> houses = {home, townhouse};

        cocos2d::Node* root = cocos2d::Node::create();
        root->retain();
        TileMapLayer* layer = showLayer(root, map, forecourt, 1.0f);
        ASSERT_NE(layer, nullptr);
        layer->getObjectsLayer()->showIcons = false;
        const std::vector<std::uint8_t> all = draw(root);
        writeScreenshot(all, std::string("forecourt_picking_map_") + variant + ".png");
        std::map<const game::map::Building*, Masks> masks = masksOf(all, buildings);
        ASSERT_EQ(masks.size(), buildings.size());

        // The paving seen: pixels of the forecourt seen on top where no house in front of it draws
        // (a wall may match the paving's grey), with their four neighbours (a sprite drawn on the
        // screen may land half a pixel off at its rim).
        auto paving = [&](int x, int y) {
            const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
            return x >= 0 && y >= 0 && x < kWidth && y < kHeight && masks[forecourt].seen[i] &&
                   !masks[home].drawn[i] && !masks[townhouse].drawn[i];
        };
        int seenPaving = 0;
        int underHouseShapes = 0;
        std::map<const game::map::Building*, int> wrong;
        cocos2d::Vec2 firstWrong;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!paving(x, y) || !paving(x - 1, y) || !paving(x + 1, y) || !paving(x, y - 1) ||
                    !paving(x, y + 1)) {
                    continue;
                }
                ++seenPaving;
                const cocos2d::Vec2 view(float(x) + 0.5f, float(y) + 0.5f);
                for (game::map::Building* house : houses) {
                    underHouseShapes += house->getDrawable()->hitTest(offsetIn(layer, house, view)) ? 1 : 0;
                }
                game::map::Building* picked = layer->objectAt(view, 0);
                if (picked && picked != hq) {
                    if (wrong.empty()) {
                        firstWrong = view;
                    }
                    ++wrong[picked];
                }
            }
        }
        std::printf("townhouse picture %s: paving seen %d pixels, %d times under a house's shape\n", variant,
                    seenPaving, underHouseShapes);
        EXPECT_GT(seenPaving, 1000);
        EXPECT_GT(underHouseShapes, 1000) << "the houses' shapes reach over the paving";
        for (const auto& [building, count] : wrong) {
            ADD_FAILURE() << count << " pixels of the paving pick " << building->getBuildingClass()->getId()
                          << ", the first at (" << firstWrong.x << ", " << firstWrong.y << ") of the window";
        }

        // Each house is picked by its art wherever it is seen.
        for (game::map::Building* house : houses) {
            int shown = 0;
            int missed = 0;
            for (int y = 0; y < kHeight; y += 2) {
                for (int x = 0; x < kWidth; x += 2) {
                    if (!masks[house].seen[std::size_t(y) * kWidth + std::size_t(x)]) {
                        continue;
                    }
                    ++shown;
                    const cocos2d::Vec2 view(float(x) + 0.5f, float(y) + 0.5f);
                    bool found = layer->objectAt(view, 0) == house;
                    for (const cocos2d::Vec2 step : {cocos2d::Vec2(1, 0), cocos2d::Vec2(-1, 0),
                                                     cocos2d::Vec2(0, 1), cocos2d::Vec2(0, -1)}) {
                        found = found || layer->objectAt(view + step, 0) == house;
                    }
                    missed += found ? 0 : 1;
                }
            }
            EXPECT_GT(shown, 100) << house->getBuildingClass()->getId();
            EXPECT_EQ(missed, 0) << house->getBuildingClass()->getId() << ": " << missed << " of the "
                                 << shown << " pixels where it is seen pick another";
        }

        root->onExit();
        root->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        game.destroySubsystems();
    }
}

// A guard tower's art stands far above the tiles it covers: a point anywhere on its drawn picture
// picks it, on flat ground and on a plateau whose raised picture reaches further over the tiles
// behind it, also where it covers the selection shape of a bakery behind it.
TEST_F(BuildingPickingGlTest, EveryDrawnPixelOfAGuardTowerPicksIt)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    for (const float height : {0.0f, 1.0f, 2.0f}) {
        vhtown::HeadlessGame game;
        makeFlatMap(game);
        game::map::TileMap& map = *game.getMap();
        // The plateau: every corner of the square raised, so that the tiles on it stay flat.
        for (int x = 26; x <= 40; ++x) {
            for (int y = 26; y <= 40; ++y) {
                map.getVertex(x, y)->height = height;
            }
        }
        game::map::Building* tower = statics.guardtowers[0].createBuilding(&game);
        ASSERT_TRUE(map.placeBuilding(26, 26, tower)) << "on ground " << height << " up";
        game::map::Building* bakery = statics.bakeries[0]->createBuilding(&game);
        ASSERT_TRUE(map.placeBuilding(22, 22, bakery)) << "on ground " << height << " up";

        cocos2d::Node* root = cocos2d::Node::create();
        root->retain();
        TileMapLayer* layer = showLayer(root, map, tower, 1.5f);
        ASSERT_NE(layer, nullptr);
        game::drawables::IDrawable* drawable = tower->getDrawable();
        cocos2d::Node* node = drawable->getNode();
        ASSERT_NE(node, nullptr);
        const cocos2d::Rect bounds = game::drawables::nodeDrawnBounds(node);
        const cocos2d::Vec2 anchor = layer->getTilePosition(27, 27);
        int drawn = 0;
        int missed = 0;
        float lowestMiss = bounds.getMaxY();
        for (float y = bounds.getMinY() + 0.5f; y < bounds.getMaxY(); y += 1.0f) {
            for (float x = bounds.getMinX() + 0.5f; x < bounds.getMaxX(); x += 1.0f) {
                if (!drawable->drawsAt(cocos2d::Vec2(x, y))) {
                    continue;
                }
                ++drawn;
                if (layer->objectAt(layer->layerToView(anchor + cocos2d::Vec2(x, y)), 0) != tower) {
                    ++missed;
                    lowestMiss = std::min(lowestMiss, y);
                }
            }
        }
        EXPECT_GT(drawn, 500);
        EXPECT_EQ(missed, 0) << "on ground " << height << " up: " << missed << " of " << drawn
                             << " drawn pixels pick another or nothing, from " << lowestMiss
                             << " above the tower's corner up to its top at " << bounds.getMaxY();
        // A click near the top of the shaft opens the tower's page.
        cocos2d::Vec2 top(bounds.getMidX(), bounds.getMinY());
        for (float y = bounds.getMinY() + 0.5f; y < bounds.getMaxY(); y += 1.0f) {
            if (drawable->drawsAt(cocos2d::Vec2(bounds.getMidX(), y))) {
                top.y = y;
            }
        }
        game::map::Building* opened = nullptr;
        layer->setContextMenuHook(
            [&opened](game::map::Building* building, const cocos2d::Vec2&) { opened = building; });
        glimmerix::ui::PointerEvent click;
        click.location = layer->layerToView(anchor + cocos2d::Vec2(top.x, top.y - 2.0f));
        layer->onClick(click);
        EXPECT_EQ(opened, tower) << "a click " << top.y - 2.0f << " above the corner, on ground " << height
                                 << " up";
        root->onExit();
        root->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        game.destroySubsystems();
    }
}

} // namespace
