// The map preparation of a scenario start: grass patches, deep water, wild animals and ambient
// objects, with fixed seeds.
#include "game/instance/MapPopulator.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/GroundType.h"
#include "game/world/RandomSource.h"
#include "game/world/Unit.h"
#include "tests/content/buildings/BuildingFixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

using game::map::AmbientObject;
using game::map::GroundType;
using game::map::TileVertex;
using varnholt::MapPopulator;

// Looks the ground up by its letter. The tests pass this pointer both to lay terrain and to name
// the ground a patch or an object needs.
const GroundType* grass()
{
    return GroundType::getBuiltIn('g');
}
const GroundType* water()
{
    return GroundType::getBuiltIn('w');
}

// A flat map of one ground at level 0.
struct Terrain {
    // A map has one more vertex than tiles in each direction. As fill() includes both ends,
    // passing the width and height reaches the last row and column.
    Terrain(int width, int height, const GroundType* ground = grass()) : world(width, height)
    {
        fill(0, 0, width, height, ground);
    }
    // The vertices of the rectangle of vertex coordinates, both ends included.
    void fill(int x0, int y0, int x1, int y1, const GroundType* ground)
    {
        // Clears the level and height along with the ground, so a filled rectangle is flat and
        // unpainted whatever was there before.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                TileVertex* vertex = world.map->getVertex(x, y);
                vertex->ground = ground;
                vertex->level = 0;
                vertex->height = 0.0f;
            }
        }
    }
    int level(int x, int y) { return world.map->getVertex(x, y)->level; }
    // Takes every vertex row by row, so on maps of equal size the same index means the same vertex
    // and two snapshots can be compared directly.
    std::vector<int> levels()
    {
        std::vector<int> all;
        for (int y = 0; y <= world.map->getHeight(); ++y) {
            for (int x = 0; x <= world.map->getWidth(); ++x) {
                all.push_back(level(x, y));
            }
        }
        return all;
    }

    worldtest::GameMap world;
};

TEST(MapPopulator, PaintsOnePatchPer350TilesAndRepeatsItsSequenceForASeed)
{
    varnholt::getStaticBuildings();
    Terrain first(100, 100);
    MapPopulator a(1234);
    // 100 x 100 tiles divided by 350 is 28.57, which is rounded down to 28.
    EXPECT_EQ(a.paintGroundPatches(first.world.map), 28);
    Terrain second(100, 100);
    MapPopulator b(1234);
    EXPECT_EQ(b.paintGroundPatches(second.world.map), 28);
    EXPECT_EQ(first.levels(), second.levels());
    // Equal states mean that whatever the two populators draw next will agree as well.
    EXPECT_EQ(a.getState(), b.getState());

    // A painted vertex is never painted over with another level.
    const std::vector<int> painted = first.levels();
    // The generator has moved on, so this pass tries other places on a map that already carries
    // patches. Vertices still at level 0 may change, the rest must keep their level.
    a.paintGroundPatches(first.world.map);
    const std::vector<int> again = first.levels();
    for (std::size_t i = 0; i < painted.size(); ++i) {
        if (painted[i] != 0) {
            ASSERT_EQ(again[i], painted[i]);
        }
    }
}

TEST(MapPopulator, GeneratorFollowsTheGameRecurrence)
{
    MapPopulator populator(0);
    // Sixteen steps of s * 3039177861 + 1, two top bits each.
    std::uint32_t state = 0;
    std::uint32_t expected = 0;
    // Each step shifts two bits in, so sixteen steps fill the 32. From seed 0 the first state is
    // 1, whose top bits are 0. The second is 3039177862, whose top bits are 2, so the result
    // stands at 2 after two steps. The unsigned arithmetic wraps at 32 bits, which the recurrence
    // needs.
    for (int i = 0; i < 16; ++i) {
        state = state * 3039177861u + 1u;
        expected = (expected << 2) | (state >> 30);
    }
    EXPECT_EQ(populator.nextUInt32(), expected);
}

TEST(MapPopulator, StopsPaintingAfterItsAttemptBudgetOnAMapWithoutGrass)
{
    Terrain sea(60, 60, water());
    MapPopulator populator(7);
    // By area this map would get 3600 / 350 = 10 patches, but no spot has grass. The call has to
    // return with 0 instead of searching on for a place.
    EXPECT_EQ(populator.paintGroundPatches(sea.world.map), 0);
    // Deep water still ran: the middle of the sea is deep, its edge is not.
    EXPECT_EQ(sea.level(30, 30), 1);
}

TEST(MapPopulator, SmallMapsGetNoPatchesAndNoAnimals)
{
    // 18 x 18 is 324 tiles, less than the 350 that earn one patch, so the count rounds down to 0.
    Terrain small(18, 18);
    MapPopulator populator(5);
    EXPECT_EQ(populator.paintGroundPatches(small.world.map), 0);
    EXPECT_TRUE(populator.spawnWildAnimals(small.world.map).empty());
}

TEST(MapPopulator, NeverStartsAPatchWhereTheBlockMixesHeights)
{
    Terrain land(20, 20);
    // Raises one vertex right beside the start at (10, 10), so that the block there is no longer
    // level.
    land.world.map->getVertex(11, 10)->height = 1.0f;
    MapPopulator populator(3);
    EXPECT_FALSE(populator.paintPatch(land.world.map, 10, 10, grass(), 2, 1));
    EXPECT_FALSE(populator.paintPatch(land.world.map, 10, 10, water(), 2, 1));
    // Same arguments on level ground away from the raised vertex, which shows that the height
    // caused the refusal. The 2 is the level that the painted vertices receive.
    EXPECT_TRUE(populator.paintPatch(land.world.map, 5, 5, grass(), 2, 1));
    EXPECT_EQ(land.level(5, 5), 2);
    // A refused patch must leave the map as it was.
    EXPECT_EQ(land.level(10, 10), 0);
}

TEST(MapPopulator, DeepWaterNeedsNineVerticesOfWaterEveryWayAndNoOneVertexStrips)
{
    Terrain lake(40, 40);
    // Nine vertices each way means four of water on either side. In 2..12 only 6..8 have that,
    // which makes the 3 x 3 middle around (7, 7).
    lake.fill(2, 2, 12, 12, water());  // 11 x 11: deep at its 3 x 3 middle
    // In 20..28 only x = 24 has four vertices of water on both sides, so the deep part would be a
    // single column, and such strips are cleared.
    lake.fill(20, 0, 28, 40, water()); // nine wide: a deep line one vertex wide, removed
    MapPopulator populator(1);
    populator.setDeepWater(lake.world.map);
    int deep = 0;
    for (int y = 0; y <= 40; ++y) {
        for (int x = 0; x <= 40; ++x) {
            // Deep vertices have level 1 and the others 0, so the sum is a count. It covers the
            // whole map and would also show a deep vertex in the wrong place.
            deep += lake.level(x, y);
        }
    }
    EXPECT_EQ(deep, 9);
    EXPECT_EQ(lake.level(7, 7), 1);
    EXPECT_EQ(lake.level(24, 20), 0);
}

TEST(MapPopulator, PlacesTheAskedAnimalsOnFreeMeadowsAwayFromBuildings)
{
    buildingtest::Workshop hall(1, 2, 2);
    Terrain meadow(100, 100);
    meadow.fill(0, 0, 100, 10, water());
    game::map::Building* building = hall.createBuilding(&meadow.world.game, "");
    ASSERT_TRUE(meadow.world.map->placeBuilding(50, 50, building));
    varnholt::getStaticBuildings();
    MapPopulator populator(99);
    const std::vector<game::map::Unit*> animals = populator.spawnWildAnimals(meadow.world.map);
    // The animals come back in one list with the 12 bunnies first and the 7 deer after them, and
    // the name check below relies on that order.
    ASSERT_EQ(animals.size(), 12u + 7u);
    for (std::size_t i = 0; i < animals.size(); ++i) {
        const game::map::Unit* animal = animals[i];
        EXPECT_EQ(animal->getObjectName(), i < 12 ? "bunny" : "deer");
        // Unit positions are fractional, and cutting off the fraction gives the tile the animal
        // stands on.
        const int x = static_cast<int>(animal->getX());
        const int y = static_cast<int>(animal->getY());
        EXPECT_TRUE(MapPopulator::isWildAnimalTile(meadow.world.map, x, y));
        // The water reaches vertex row 10, so the tiles of rows 0 to 9 have water at all four
        // corners.
        EXPECT_GT(y, 9);
        // The hall covers 50..51: no animal on the block x - 5 .. x + 4 around either tile.
        EXPECT_FALSE(x >= 46 && x <= 56 && y >= 46 && y <= 56) << x << "," << y;
    }
    // Each returned animal is also on the map, and nothing else was added to it.
    EXPECT_EQ(meadow.world.map->getUnits().size(), animals.size());
}

// A source of fixed draws, then draws that fall off the play area.
std::deque<std::uint32_t> draws;
// A plain function, since that is what setRandomSource() takes, so the prepared draws have to live
// outside the fixture. An empty queue keeps giving the largest value, which lets the placement run
// to its end without placing more.
std::uint32_t nextDraw()
{
    if (draws.empty()) {
        return 0xFFFFFFFFu;
    }
    const std::uint32_t value = draws.front();
    draws.pop_front();
    return value;
}

// Offers two objects for grass that differ only in weight, so the counts on the map show how the
// weights are used.
struct AmbientPlacement : ::testing::Test {
    AmbientPlacement()
    {
        heavy.setChance(2.0f);
        light.setChance(0.5f);
    }
    // The random source outlives a single test. Resetting it here keeps later tests from drawing
    // out of the prepared queue.
    ~AmbientPlacement() override { game::map::setRandomSource(nullptr); }

    // The package does not own the types, as the fixture's unique_ptrs do. That works because each
    // Terrain is local to a test body and goes before the fixture.
    void offer(Terrain& terrain, std::vector<game::Type*> types)
    {
        terrain.world.game.getTypes()->addPackage(
            "test", game::TypesList::makeUnownedPackage("test", std::move(types)));
    }
    int count(Terrain& terrain, const AmbientObject* object)
    {
        int n = 0;
        for (int y = 0; y < terrain.world.map->getHeight(); ++y) {
            for (int x = 0; x < terrain.world.map->getWidth(); ++x) {
                // Compares addresses, so only this very object counts and not another with the
                // same ground.
                n += terrain.world.map->getTile(x, y)->ambient == object ? 1 : 0;
            }
        }
        return n;
    }

    // Members are initialised in the order they are declared: the builder has to come before the
    // objects it makes, and those before the references bound to them.
    game::map::AmbientObjectBuilder builder;
    std::unique_ptr<AmbientObject> heavyOwned = builder.start("heavy", 1, 1).setGround(grass()).finish();
    std::unique_ptr<AmbientObject> lightOwned = builder.start("light", 1, 1).setGround(grass()).finish();
    AmbientObject& heavy = *heavyOwned;
    AmbientObject& light = *lightOwned;
};

TEST_F(AmbientPlacement, WeightsChooseFourToOneAndALightWeightIsKeptWithItsChance)
{
    Terrain land(200, 200);
    offer(land, {&heavy, &light});
    MapPopulator populator(1);
    const int placed = populator.placeAmbientObjects(land.world.map);
    const int heavyCount = count(land, &heavy);
    const int lightCount = count(land, &light);
    // The returned number must match what stands on the tiles, so an object that was chosen but
    // dropped, or replaced by a later one, may not be counted.
    EXPECT_EQ(placed, heavyCount + lightCount);
    // Chosen 4:1, the light one kept half of the time: about 8:1.
    ASSERT_GT(lightCount, 0);
    // The weights 2 and 0.5 give shares of 0.8 and 0.2, and keeping half of the light ones leaves
    // 0.1, hence 8. The limits leave room for chance.
    const double ratio = static_cast<double>(heavyCount) / lightCount;
    EXPECT_GT(ratio, 6.5);
    EXPECT_LT(ratio, 10.0);
}

TEST_F(AmbientPlacement, ADrawThatRoundsUpToTheSumTakesTheLastCandidate)
{
    Terrain land(10, 10);
    heavy.setChance(1.0f);
    // Floats just above 1 lie about 1.19e-7 apart. Adding 0.6e-7 is slightly more than half a
    // step, so the sum becomes about 1.00000012.
    light.setChance(0.6e-7f); // the sum rounds up past both weights
    offer(land, {&heavy, &light});
    game::map::setRandomSource(&nextDraw);
    // The first two draws are half the range and pick tile (5, 5) on the 10 x 10 map. The third is
    // the largest possible and lands on the sum, past both weights. The final 0 passes even the
    // tiny chance of the light object.
    draws = {0x80000000u, 0x80000000u, 0xFFFFFFFFu, 0u};
    MapPopulator populator(1);
    EXPECT_EQ(populator.placeAmbientObjects(land.world.map), 1);
    EXPECT_EQ(land.world.map->getTile(5, 5)->ambient, &light);
}

TEST_F(AmbientPlacement, TheCatalogueSpreadsOverAShippedLikeMap)
{
    Terrain land(100, 100);
    land.fill(60, 20, 90, 80, water());
    varnholt::getStaticBuildings();
    land.world.game.getTypes()->addPackage("global/buildings",
                                           varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    // Uses the default source, so the outcome is not a fixed sequence, and the checks at the end
    // ask for lower limits instead of exact counts.
    game::map::setRandomSource(nullptr);
    MapPopulator populator(42);
    populator.populate(land.world.map);
    int grassTufts = 0;
    int waterObjects = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const AmbientObject* object = land.world.map->getTile(x, y)->ambient;
            // Anything whose pattern is not exactly "w" is counted with the grass.
            if (object) {
                (object->getGroundPattern() == "w" ? waterObjects : grassTufts) += 1;
            }
        }
    }
    EXPECT_GT(grassTufts, 100);
    EXPECT_GT(waterObjects, 0);
}

std::vector<std::string> loadedSheets;

// Takes the place of the real loader and only notes which sheets were asked for, so the test needs
// no image files.
void recordSheets(const std::vector<std::string>& sheets)
{
    loadedSheets = sheets;
}

TEST(ThemeTileFrames, TakeTheCurrentThemesMetricsAndReloadItsTileSets)
{
    worldtest::GameMap world(10, 10);
    // The loader is shared by the whole program, so the old one is kept and put back at the end.
    const varnholt::TileFrameListLoader previous = varnholt::getTileFrameListLoader();
    varnholt::setTileFrameListLoader(&recordSheets);
    // A marker that any call of the loader would overwrite. If it is still there, the loader was
    // not called.
    loadedSheets = {"stale"};
    varnholt::loadThemeTileFrames(&world.game); // no theme yet: nothing changes
    EXPECT_EQ(loadedSheets.back(), "stale");

    world.game.setThemeById("winter");
    const game::Theme* winter = game::Theme::getById("winter");
    ASSERT_TRUE(winter);
    varnholt::loadThemeTileFrames(&world.game);
    // The theme's metrics are converted to whole numbers, so the expected values go through the
    // same cast.
    EXPECT_EQ(varnholt::getTileMetrics().tileWidth, static_cast<int>(winter->tileWidth));
    EXPECT_EQ(varnholt::getTileMetrics().tileHeight, static_cast<int>(winter->tileHeight));
    EXPECT_EQ(varnholt::getTileMetrics().heightStep, static_cast<int>(winter->heightStep));
    EXPECT_EQ(loadedSheets, winter->tilesets);
    // Without this the comparison above could pass with two empty lists and prove nothing.
    EXPECT_FALSE(winter->tilesets.empty());
    varnholt::setTileFrameListLoader(previous);
}

} // namespace
