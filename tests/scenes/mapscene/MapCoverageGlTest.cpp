// The coverage view over the generated test town in a hidden 1280 x 720 window (pictures are
// written beside the test for a look): the objects within a guard tower's reach are brightened in
// their own shapes, what lies around them keeps the colour it has in the view, and an object out
// of reach is left as it was.
#include "content/buildings/StaticBuildings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingCoverageViewMode.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::BuildingCoverageViewMode;
using game::scenes::mapscene::MapObjectsLayer;
using game::scenes::mapscene::TileFrameList;
using game::scenes::mapscene::TileMapLayer;

using mapgl::kHeight;
using mapgl::kWidth;

using Rows = std::vector<std::uint8_t>;

int brightness(const Rows& rows, std::size_t i)
{
    return int(rows[i]) + int(rows[i + 1]) + int(rows[i + 2]);
}

bool same(const Rows& a, const Rows& b, std::size_t i)
{
    return a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
}

bool alike(const Rows& a, const Rows& b, std::size_t i)
{
    return std::abs(int(a[i]) - int(b[i])) + std::abs(int(a[i + 1]) - int(b[i + 1])) +
               std::abs(int(a[i + 2]) - int(b[i + 2])) <=
           9;
}

// The building class's own reach for the scope, its base reach given back at the end (the classes
// are the process's).
class ReachFor {
public:
    ReachFor(game::map::BuildingClass* type, std::uint32_t range)
        : type(type), base(type->getBaseInfluenceRange())
    {
        type->setInfluenceRange(range);
    }
    ~ReachFor() { type->setInfluenceRange(base); }
    ReachFor(const ReachFor&) = delete;
    ReachFor& operator=(const ReachFor&) = delete;

private:
    game::map::BuildingClass* type;
    std::uint32_t base;
};

class MapCoverageGlTest : public mapgl::MapGlFixture {
protected:
    void TearDown() override
    {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        MapGlFixture::TearDown();
    }
};

TEST_F(MapCoverageGlTest, ObjectsInReachAreBrightenedInTheirOwnShapesAndOthersAreLeftAlone)
{
    varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    game.setThemeById("summer");
    loadSheets(*game.getTheme());
    vhtown::TownOptions options;
    options.production = true;
    vhtown::generateTown(game, options);
    varnholt::loadThemeTileFrames(&game);
    game::map::TileMap& map = *game.getMap();
    game::map::BuildingClass* towerClass = game.getTypes()->findBuildingClass("building_watchtower");
    ASSERT_NE(towerClass, nullptr);
    // A guard tower put up beside the trees of the town's lumberjack.
    game::map::Building* forest = nullptr;
    for (game::map::Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getId() == "forest_2x2") {
            forest = building;
            break;
        }
    }
    ASSERT_NE(forest, nullptr);
    game::map::Building* tower = nullptr;
    for (int radius = 2; radius < 6 && !tower; ++radius) {
        for (int dy = -radius; dy <= radius && !tower; ++dy) {
            for (int dx = -radius; dx <= radius && !tower; ++dx) {
                game::map::Building* building = towerClass->createBuilding(&game, "");
                if (map.placeBuilding(int(forest->getX()) + dx, int(forest->getY()) + dy, building)) {
                    tower = building;
                } else {
                    delete building;
                }
            }
        }
    }
    ASSERT_NE(tower, nullptr);
    // The reach of the guard towers shortened, so that the window also shows buildings beyond the
    // reach of all of them.
    const ReachFor shortened(towerClass, 5);

    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    TileMapLayer* layer =
        TileMapLayer::create(nullptr, &map, TileFrameList::getInstance().createTileLayout(map, false, 5));
    ASSERT_NE(layer, nullptr);
    root->addChild(layer);
    root->onEnter();
    layer->setViewport(cocos2d::Rect(0, 0, kWidth, kHeight));
    layer->setZoom(0.6f);
    layer->centerOnMapObject(0.6f, forest, false);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    for (int i = 0; i < 60; ++i) {
        scheduler->update(0.05f);
    }

    writeScreenshot(draw(root), "map_coverage_none.png");
    BuildingCoverageViewMode* view = BuildingCoverageViewMode::create(nullptr, layer, towerClass, nullptr);
    ASSERT_NE(view, nullptr);
    view->retain();
    view->selectInitialEntry();
    MapObjectsLayer* objects = layer->getObjectsLayer();
    objects->removeFadingHighlights();
    ASSERT_EQ(objects->getGroups().size(), 1u);
    // The highlight at the end of its fade-in, with no time passing for the town's animations.
    cocos2d::Node* container = objects->getGroups().front()->container;
    container->stopAllActions();
    container->setOpacity(255);
    objects->updateHighlightMasks();
    writeScreenshot(draw(root), "map_coverage_guard_towers.png");

    // The tower, the trees and the lumberjack's hut within its reach, and a building beyond the
    // reach of every tower, each standing in the window.
    std::vector<const MapObjectsLayer::Entry*> chosen;
    auto take = [&](const std::function<bool(const game::map::Building&, bool)>& wanted) {
        for (const auto& entry : objects->getEntries()) {
            const auto* building = dynamic_cast<const game::map::Building*>(entry->mapObject);
            const cocos2d::Vec2 at =
                layer->layerToView(layer->getTilePosition(static_cast<int>(entry->mapObject->getX() + 0.5f),
                                                          static_cast<int>(entry->mapObject->getY() + 0.5f)));
            if (building && entry->onScreen && at.x > 100.0f && at.x < kWidth - 100.0f && at.y > 60.0f &&
                at.y < kHeight - 170.0f && wanted(*building, entry->groupMask != 0)) {
                chosen.push_back(entry.get());
                return true;
            }
        }
        return false;
    };
    auto ofClass = [](const game::map::Building& building, const char* id) {
        return building.getBuildingClass()->getId() == id;
    };
    ASSERT_TRUE(take([&](const game::map::Building& building, bool) { return &building == tower; }));
    ASSERT_TRUE(take([&](const game::map::Building& building, bool inReach) {
        return inReach && &building == forest;
    })) << "no trees within the tower's reach";
    ASSERT_TRUE(take([&](const game::map::Building& building, bool inReach) {
        return inReach && ofClass(building, "building_lumberjack");
    })) << "no lumberjack's hut within the tower's reach";
    ASSERT_TRUE(take([&](const game::map::Building& building, bool inReach) {
        return !inReach && building.getBuildingClass()->getId().rfind("building_", 0) == 0;
    })) << "no building beyond the reach of the towers";

    // Each object drawn alone over the ground, in the view and out of it: the pixels an object
    // shows are those its drawing changes.
    objects->showIcons = false;
    for (const auto& entry : objects->getEntries()) {
        entry->wrapper->setVisible(false);
    }
    // Each object alone, then none.
    auto pictures = [&]() {
        std::vector<Rows> each;
        for (const MapObjectsLayer::Entry* entry : chosen) {
            entry->wrapper->setVisible(true);
            each.push_back(draw(root));
            entry->wrapper->setVisible(false);
        }
        each.push_back(draw(root));
        return each;
    };
    const std::vector<Rows> inView = pictures();
    objects->fadeOutHighlight(BuildingCoverageViewMode::HighlightName, 0.2f);
    objects->removeFadingHighlights();
    layer->clearCoverage();
    const std::vector<Rows> plain = pictures();

    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const std::string name = "object " + std::to_string(k);
        const bool inReach = k + 1 < chosen.size();
        std::vector<bool> shows(plain[k].size() / 4, false);
        std::size_t shown = 0;
        int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * kWidth + x;
                if (!same(plain[k], plain.back(), p * 4)) {
                    shows[p] = true;
                    ++shown;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
            }
        }
        ASSERT_GT(shown, 200u) << name;

        // Around what the object shows, its rectangle keeps the ground as the view shows it: the
        // sprites' transparent parts leave it be.
        std::size_t around = 0;
        std::size_t groundKept = 0;
        long gain = 0;
        std::size_t brighter = 0;
        std::size_t unchanged = 0;
        double sum = 0.0, squares = 0.0, plainSum = 0.0, plainSquares = 0.0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * kWidth + x;
                const std::size_t i = p * 4;
                if (!shows[p]) {
                    ++around;
                    groundKept += alike(inView[k], inView.back(), i) ? 1 : 0;
                    continue;
                }
                const int now = brightness(inView[k], i);
                const int before = brightness(plain[k], i);
                gain += now - before;
                brighter += now >= before + 15 || before >= 3 * 235 ? 1 : 0;
                unchanged += alike(inView[k], plain[k], i) ? 1 : 0;
                sum += now;
                squares += double(now) * now;
                plainSum += before;
                plainSquares += double(before) * before;
            }
        }
        const double n = double(shown);
        const double spread = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
        const double plainSpread =
            std::sqrt(std::max(0.0, plainSquares / n - (plainSum / n) * (plainSum / n)));
        std::printf(
            "%s: %zu pixels shown in %dx%d, %zu of %zu around them kept, mean gain %.1f, %zu brighter, "
            "spread %.1f (out of the view %.1f)\n",
            name.c_str(), shown, x1 - x0, y1 - y0, groundKept, around, double(gain) / n, brighter, spread,
            plainSpread);
        EXPECT_GE(groundKept * 100, around * 98) << name;
        if (inReach) {
            // Brighter than out of the view, and still the object's picture: its pixels keep their
            // differences, where a box in one colour has none.
            EXPECT_GE(brighter * 100, shown * 80) << name;
            EXPECT_GT(double(gain) / n, 40.0) << name;
            EXPECT_GT(spread, plainSpread * 0.6) << name;
        } else {
            // (Its soft edge may lie over ground that the view tints.)
            EXPECT_GE(unchanged * 100, shown * 99) << name << " is out of reach";
            EXPECT_LT(std::abs(double(gain) / n), 3.0) << name << " is out of reach";
        }
    }

    view->release();
    root->onExit();
    root->release();
    // The layer listens to the game: it goes with the pool, before the game.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    game.destroySubsystems();
}

} // namespace
