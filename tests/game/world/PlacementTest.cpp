/*
 * Exercises placing and removing buildings and ambient objects on a 60 by 60 map, with small
 * building classes made up for each test. The tests go through the fixture's place helper, or call
 * the class's own placement checks with a probe building that is never put on the map. They then
 * read the tiles, the border owners, the recorded feedback and the release queue. Objects taken
 * off the map stay allocated until the test deletes them or flushes the release queue, so pointers
 * are compared before that point.
 */
#include "WorldFixtures.h"

#include "game/world/AmbientObject.h"

#include <gtest/gtest.h>

using namespace worldtest;

namespace {

// Shared world for the tests. The map reference is bound from world, so world has to be declared
// first.
struct PlacementFixture : ::testing::Test {
    GameMap world{60, 60};
    TileMap& map = *world.map;

    // Sets the orientation before placing, since the border tiles depend on it. On a refusal the
    // building still belongs to the caller and is deleted here, so null means refused and a
    // non-null result is a building the map accepted.
    Building* place(BuildingClass& type, int x, int y, int orientation = 7)
    {
        Building* building = type.createBuilding(&world.game);
        building->setOrientation(orientation);
        if (!map.placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
    // Lists the border tiles for a position without placing anything; the temporary building only
    // carries the orientation. The tiles keep the iteration order of the class's result, so
    // comparisons with a vector are order-sensitive.
    std::vector<Coordinate> borderTiles(BuildingClass& type, int orientation, int x, int y)
    {
        std::unique_ptr<Building> building(type.createBuilding(&world.game));
        building->setOrientation(orientation);
        std::vector<Coordinate> tiles;
        for (const auto& [at, entry] : type.getPlacementBorders(building.get(), &map, x, y)) {
            tiles.push_back(at);
        }
        return tiles;
    }
    // Sums the owners over the whole map, so a building that borders two tiles counts twice. This
    // catches a claim left behind on a tile the test did not think of.
    int ownerCount() const
    {
        int count = 0;
        for (int y = 0; y < map.getHeight(); ++y) {
            for (int x = 0; x < map.getWidth(); ++x) {
                count += static_cast<int>(map.getTile(x, y)->border.owners.size());
            }
        }
        return count;
    }
};

} // namespace

TEST_F(PlacementFixture, PlacingOccupiesTheFootprintAndRemovingFreesIt)
{
    TestClass house("house", 2, 3);
    house.addUnlockKey("house_constructed");
    Building* building = place(house, 20, 22);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(house.placedHooks, 1);
    EXPECT_EQ(building->getX(), 20.0f);
    // Scans the footprint plus a ring one tile wide. A 2 by 3 house at (20, 22) holds x 20 to 21
    // and y 22 to 24, and the ring around it has to stay empty.
    for (int x = 19; x <= 22; ++x) {
        for (int y = 21; y <= 25; ++y) {
            const bool inside = x >= 20 && x < 22 && y >= 22 && y < 25;
            EXPECT_EQ(map.getTile(x, y)->building, inside ? building : nullptr) << x << "," << y;
        }
    }
    EXPECT_TRUE(world.game.isKeyUnlocked("house_constructed"));
    // At (21, 23) the second house would share tiles such as (21, 23) with the first, so an
    // overlap in part is enough for a refusal.
    EXPECT_EQ(place(house, 21, 23), nullptr) << "the tiles are taken";
    EXPECT_TRUE(map.hasBuilding(building));
    EXPECT_TRUE(map.removeObject(building));
    EXPECT_EQ(map.getTile(20, 22)->building, nullptr);
    EXPECT_EQ(map.getTile(21, 24)->building, nullptr);
    EXPECT_FALSE(map.hasBuilding(building)) << "the path finder's goals take it for gone";
    // Removal only detaches the building; it does not free it, which is why the pointer could
    // still be used above and is deleted here.
    delete building;
}

TEST_F(PlacementFixture, PlacementRefusesTheEdgeOfThePlayAreaAndOddGround)
{
    TestClass house("house", 2, 2);
    // (0, 0) is a valid tile index but lies outside the play area, while the next position is off
    // the grid altogether.
    EXPECT_EQ(place(house, 0, 0), nullptr);
    EXPECT_EQ(place(house, -5, 30), nullptr);
    // Only the far corner of the footprint is spoiled: a 2 by 2 house at (29, 29) reaches (30,
    // 30). The slope case does the same with (35, 35), so a check of the origin tile alone would
    // fail here.
    world.setTileGround(30, 30, GroundType::getBuiltIn('w'));
    EXPECT_EQ(place(house, 29, 29), nullptr) << "water is not buildable";
    map.getTile(35, 35)->corners[0]->height = 0.5f;
    EXPECT_EQ(place(house, 34, 34), nullptr) << "a slope is not buildable";
    // The same class fits on an untouched spot, so the refusals above come from the positions and
    // not from the class.
    EXPECT_NE(place(house, 20, 20), nullptr);
}

TEST_F(PlacementFixture, BordersTurnWithTheOrientation)
{
    TestClass wide("wide", 2, 1);
    wide.setSideFlag(7, 1);
    // The footprint stays 2 by 1 at each orientation and only the flagged side moves. At 7 it is
    // the row y = 19, at 1 the column x = 19, at 3 the row y = 21, and at 5 the column x = 20 + 2
    // = 22. The long sides give two tiles and the short sides one.
    EXPECT_EQ(borderTiles(wide, 7, 20, 20), (std::vector<Coordinate>{{20, 19}, {21, 19}}));
    EXPECT_EQ(borderTiles(wide, 1, 20, 20), (std::vector<Coordinate>{{19, 20}}));
    EXPECT_EQ(borderTiles(wide, 3, 20, 20), (std::vector<Coordinate>{{20, 21}, {21, 21}}));
    EXPECT_EQ(borderTiles(wide, 5, 20, 20), (std::vector<Coordinate>{{22, 20}}));
    // Orientation 4 puts the flagged side on none of the four edges, so no border tile results.
    EXPECT_TRUE(borderTiles(wide, 4, 20, 20).empty());
    TestClass plain("plain", 2, 1);
    EXPECT_TRUE(borderTiles(plain, 7, 20, 20).empty());
}

TEST_F(PlacementFixture, BordersAreClaimedInsideThePlayAreaAndReturnedOnRemoval)
{
    TestClass house("house", 2, 2);
    house.setSideFlag(3, 1);
    Building* building = place(house, 20, 20);
    ASSERT_NE(building, nullptr);
    // Held by reference, so the checks after the removal read the tile's current state and not an
    // earlier copy.
    const TileBorder& border = map.getTile(20, 22)->border;
    EXPECT_EQ(border.owners.count(building), 1u);
    EXPECT_FALSE(border.buildingAllowed);
    EXPECT_TRUE(border.accessRequired);
    TestClass hut("hut", 1, 1);
    // The hut covers only (21, 22), the second border tile of the house; its footprint at y 20 to
    // 21 is not touched.
    EXPECT_EQ(place(hut, 21, 22), nullptr) << "the border keeps other buildings off";
    map.removeObject(building);
    EXPECT_TRUE(border.owners.empty());
    EXPECT_TRUE(border.buildingAllowed);
    EXPECT_TRUE(border.streetAllowed);
    EXPECT_FALSE(border.accessRequired);
    delete building;
}

TEST_F(PlacementFixture, TheBorderCheckNeedsReachableFreeTiles)
{
    TestClass house("house", 2, 2);
    house.setSideFlag(3, 1);
    TestClass wall("wall", 1, 1);
    // The house's border row is (20, 22) and (21, 22), so the wall blocks one of its two tiles
    // while the footprint stays free.
    ASSERT_NE(place(wall, 21, 22), nullptr);
    FeedbackRecorder feedback;
    std::unique_ptr<Building> probe(house.createBuilding(&world.game));
    EXPECT_FALSE(house.canPlaceAt(probe.get(), &map, 20, 20, &feedback));
    // The order of the reports matters. The four footprint tiles pass, are reported a second time
    // in reverse order, and then the border tiles follow, where (21, 22) is the single failure.
    EXPECT_EQ(feedback.reports, (std::vector<Report>{{20, 20, true},
                                                     {20, 21, true},
                                                     {21, 20, true},
                                                     {21, 21, true},
                                                     {21, 21, true},
                                                     {21, 20, true},
                                                     {20, 21, true},
                                                     {20, 20, true},
                                                     {20, 22, true},
                                                     {21, 22, false}}));
    // The answer must be the same when no feedback object is passed.
    EXPECT_FALSE(house.canPlaceAt(probe.get(), &map, 20, 20, nullptr));
    // Without a building the class's own footprint and a new building's orientation are checked.
    FeedbackRecorder classOnly;
    EXPECT_FALSE(house.canPlaceAt(nullptr, &map, 20, 20, &classOnly));
    EXPECT_EQ(classOnly.reports, feedback.reports);
    EXPECT_FALSE(house.canPlaceAt(nullptr, &map, 20, 20, nullptr));
    EXPECT_TRUE(house.canPlaceAt(nullptr, &map, 30, 30, nullptr));

    TestClass path("path", 1, 1, BuildingClass::Walkable);
    Building* wallOne = map.getTile(21, 22)->building;
    // Queued for release before it is taken off the map; the wall is then left to deleteReleased
    // at the end, and the test must not delete it itself.
    map.releaseLater(wallOne);
    map.removeObject(wallOne);
    ASSERT_NE(place(path, 21, 22), nullptr);
    Building* house1 = place(house, 20, 20);
    ASSERT_NE(house1, nullptr) << "a walkable building may stand on the border";
    // Applies the borders once more on top of the placement, to show that the walkable building is
    // not demolished as a blocker.
    house.applyPlacementBorders(house1, &map, 20, 20);
    EXPECT_NE(map.getTile(21, 22)->building, nullptr) << "and survives the border being applied";
    map.deleteReleased();
}

TEST_F(PlacementFixture, ARefusalNamesTheOneRuleTheSpotBreaks)
{
    TestClass house("house", 2, 2);
    house.setSideFlag(3, 1);
    TestClass shed("shed", 2, 2);
    ASSERT_NE(place(house, 20, 20), nullptr);
    world.setTileGround(30, 30, GroundType::getBuiltIn('w'));
    // The second and third rows use the same spot, (20, 22), and differ only in the class, which
    // changes the expected rule. The last row has valid tile indices, yet (31, 5) is refused
    // because the play area is smaller than the grid.
    const struct {
        const char* what;
        BuildingClass* type;
        int x, y;
        PlacementRule broken;
    } cases[] = {
        {"a shed over the house", &shed, 21, 19, PlacementRule::TilesTaken},
        {"a shed on the row the house keeps free", &shed, 20, 22, PlacementRule::TilesTaken},
        {"a second house on that row", &house, 20, 22, PlacementRule::TooClose},
        {"a shed in the water", &shed, 29, 29, PlacementRule::Ground},
        {"a shed over the play area's edge", &shed, 31, 5, PlacementRule::OutsideMap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeedbackRecorder feedback;
        // A new probe and a new recorder per case keep rules reported for one row from showing up
        // in the next.
        std::unique_ptr<Building> probe(c.type->createBuilding(&world.game));
        EXPECT_FALSE(c.type->canPlaceAt(probe.get(), &map, c.x, c.y, &feedback));
        for (PlacementRule rule : {PlacementRule::ClassRule, PlacementRule::Ground, PlacementRule::OutsideMap,
                                   PlacementRule::TooClose, PlacementRule::TilesTaken}) {
            // Checks both directions: the expected rule must be reported and the other four must
            // not, so a spot that also trips a second rule fails.
            EXPECT_EQ(feedback.refused.has(rule), rule == c.broken) << static_cast<int>(rule);
        }
    }
}

TEST_F(PlacementFixture, ApplyingBordersDemolishesBlockersAndLiftsStreets)
{
    TestClass house("house", 2, 2);
    house.setSideFlag(3, 1);
    TestClass hut("hut", 1, 1);
    // The hut stands on the border row of a house at (20, 20), outside its footprint of y 20 to
    // 21.
    Building* blocker = place(hut, 20, 22);
    ASSERT_NE(blocker, nullptr);
    std::unique_ptr<Building> probe(house.createBuilding(&world.game));
    // The probe is not on the map; the borders are applied directly for the given position, so the
    // demolition comes from this call and not from placing a house.
    house.applyPlacementBorders(probe.get(), &map, 20, 20);
    EXPECT_EQ(hut.demolitions, (std::vector<std::string>{"other"}));
    EXPECT_EQ(map.getTile(20, 22)->building, nullptr);
    map.deleteReleased();
}

TEST_F(PlacementFixture, VolatileOccupantsGiveWayAndOnlyReplaceableOnesPassTheirName)
{
    TestClass bush("bush", 1, 1, BuildingClass::Volatile);
    TestClass house("house", 2, 1);
    TestClass site("site", 2, 1);
    site.replaceableBy = &house;
    Building* first = place(bush, 20, 20);
    first->setName("first bush");
    // The house is two tiles wide and covers both bushes, so one placement has to push out two
    // occupants.
    Building* second = place(bush, 21, 20);
    Building* placed = place(house, 20, 20);
    ASSERT_NE(placed, nullptr);
    // A volatile occupant gives way without handing over its name, although the first bush had
    // one.
    EXPECT_EQ(placed->getName(), "");
    // The displaced bushes are queued in tile order, not freed at once, so their pointers can
    // still be compared before the flush.
    EXPECT_EQ(map.getReleaseQueue(), (std::vector<MapObject*>{first, second}));
    map.deleteReleased();

    Building* plannedSite = place(site, 30, 30);
    plannedSite->setName("Old Mill");
    // The site names the house as its replacement, and in that case the new building takes over
    // the name.
    Building* built = place(house, 30, 30);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getName(), "Old Mill");
    map.deleteReleased();
}

TEST_F(PlacementFixture, AFailedPlacementLeavesTheMapAsItWas)
{
    TestClass bush("bush", 1, 1, BuildingClass::Volatile);
    TestClass house("house", 3, 1);
    TestClass hut("hut", 1, 1);
    // The footprint test lets a replaceable occupant through; the occupant check still refuses
    // the hut that the class answers "no" for at a later tile.
    struct Picky : TestClass {
        using TestClass::TestClass;
        // The counter moves only when the occupant is of this class, because && skips the second
        // half otherwise. The first such question is answered yes and later ones no, which lets
        // one placement pass an early check and fail a later one.
        bool canBeReplacedBy(Building* occupant, const BuildingClass* newClass) const override
        {
            return occupant->getBuildingClass() == this && answers++ == 0;
        }
        // Mutable because the overridden method is const but has to remember how often it was
        // asked.
        mutable int answers = 0;
    } picky("picky", 1, 1);
    // The house will cover x 20 to 22: the bush on the first tile could give way, and the refusal
    // comes from the last tile. If occupants were removed while still checking, the bush would
    // already be gone.
    Building* volatileBush = place(bush, 20, 20);
    Building* pickyOne = place(picky, 22, 20);
    ASSERT_NE(volatileBush, nullptr);
    ASSERT_NE(pickyOne, nullptr);
    // A copy of the list, so that it keeps the state from before the attempt.
    const auto objectsBefore = map.getObjects();
    Building* building = house.createBuilding(&world.game);
    EXPECT_FALSE(map.placeBuilding(20, 20, building));
    EXPECT_EQ(house.placedHooks, 0) << "the class hook does not run";
    EXPECT_EQ(map.getObjects(), objectsBefore);
    EXPECT_TRUE(map.getReleaseQueue().empty());
    EXPECT_EQ(map.getTile(20, 20)->building, volatileBush);
    EXPECT_EQ(map.getTile(22, 20)->building, pickyOne);
    // A refused building is not taken over by the map, so the test still has to delete it.
    delete building;
}

TEST_F(PlacementFixture, ABuildingLeavesExactlyTheBorderTilesItJoined)
{
    TestClass small("small", 1, 1);
    small.setSideFlag(3, 1);
    TestClass large("large", 3, 3);
    large.setSideFlag(5, 1);
    Building* building = place(small, 20, 20);
    ASSERT_NE(building, nullptr);
    // The one claimed tile is (20, 21), just below the 1 by 1 footprint.
    EXPECT_EQ(ownerCount(), 1);
    // Upgraded and turned while placed: the class now describes other border tiles.
    building->setBuildingClass(&world.game, &large);
    building->setOrientation(1);
    map.releaseLater(building);
    map.removeObject(building);
    EXPECT_EQ(ownerCount(), 0);
    EXPECT_EQ(map.getTile(20, 20)->building, nullptr);
    map.deleteReleased();
    EXPECT_TRUE(map.getTile(20, 21)->border.buildingAllowed);
}

TEST_F(PlacementFixture, ClassesThatClaimNoTilesAreOnlyListed)
{
    // Has a flagged side on purpose, so that the zero owner count shows the class flag also
    // suppressing border claims.
    TestClass marker("marker", 2, 2, BuildingClass::NoTileClaim);
    marker.setSideFlag(3, 1);
    Building* building = place(marker, 20, 20);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(map.getTile(20, 20)->building, nullptr);
    EXPECT_EQ(ownerCount(), 0);
    EXPECT_EQ(map.getBuildings().size(), 1u);
}

TEST_F(PlacementFixture, AStreetBlocksOnlyWhenConnected)
{
    TestClass hut("hut", 1, 1);
    map.buildStreet({{20.0f, 20.0f}}, StreetType::getBuiltIn('g'));
    // A street of a single point has no neighbour to connect to, which is what lets the hut
    // replace it.
    EXPECT_EQ(map.getTile(20, 20)->streetConnections, 0);
    Building* building = place(hut, 20, 20);
    ASSERT_NE(building, nullptr) << "a lone street tile does not block";
    EXPECT_EQ(map.getTile(20, 20)->street, nullptr) << "and is taken away";
    // Two adjacent points form a connected street, so the same hut is now refused.
    map.buildStreet({{25.0f, 20.0f}, {26.0f, 20.0f}}, StreetType::getBuiltIn('g'));
    EXPECT_EQ(place(hut, 25, 20), nullptr);
}

TEST_F(PlacementFixture, AmbientObjectsMayBringABuilding)
{
    TestClass tree("tree", 1, 1, BuildingClass::Volatile);
    AmbientObjectBuilder builder;
    std::unique_ptr<AmbientObject> forest = builder.start("forest", 1, 1).setBuildingClass(&tree).finish();
    std::unique_ptr<AmbientObject> flower = builder.start("flower", 1, 1).setFrame("flower").finish();
    // (1, 1) exists on the grid but is outside the play area; the next call uses a negative index.
    EXPECT_FALSE(map.placeAmbientObject(1, 1, flower.get())) << "outside the play area";
    EXPECT_FALSE(map.placeAmbientObject(-1, 30, flower.get()));
    EXPECT_TRUE(map.placeAmbientObject(30, 30, forest.get()));
    EXPECT_EQ(map.getTile(30, 30)->ambient, forest.get());
    ASSERT_NE(map.getTile(30, 30)->building, nullptr);
    EXPECT_EQ(map.getTile(30, 30)->building->getBuildingClass(), &tree);
    // Even an unconnected street tile stops the tree here, unlike a hut placed directly, which
    // takes such a tile away. The ambient object itself is still accepted, so the result is true
    // while the tile has no building.
    map.buildStreet({{31.0f, 30.0f}}, StreetType::getBuiltIn('g'));
    EXPECT_TRUE(map.placeAmbientObject(31, 30, forest.get())) << "a street keeps the tree away";
    EXPECT_EQ(map.getTile(31, 30)->building, nullptr);
}
