/*
 * Tests buildings and their classes: how a state change is put to listeners, what demolition and
 * decay do to the map, which tiles give access, and how a class derives its ids, costs and limits.
 * Where the order of calls matters, the building listeners and a map recorder write into one
 * shared log, so a single list shows how their calls interleave. Removed buildings wait in the
 * map's release queue until deleteReleased, so a test may still read them after they have left the
 * map. Tests of plain class rules do without a map.
 */
#include "WorldFixtures.h"

#include "game/instance/ModifierSet.h"
#include "game/world/DrawableHooks.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"

#include <gtest/gtest.h>

using namespace worldtest;

namespace {

// Writes each call as text to a log shared with other recorders. The question is logged before the
// answer is returned, so a refused change still leaves an "asked" line.
struct StateLog : BuildingListener {
    bool canChangeState(int oldState, int newState) override
    {
        log->push_back(name + " asked " + std::to_string(oldState) + "->" + std::to_string(newState));
        return newState != refuse;
    }
    // The new state comes first here, the reverse of canChangeState, yet the text puts the old
    // state first in both.
    void onStateChanged(int newState, int oldState) override
    {
        log->push_back(name + " changed " + std::to_string(oldState) + "->" + std::to_string(newState));
    }
    void onDemolished() override { log->push_back(name + " demolished"); }
    void onRemovedFromMap() override { log->push_back(name + " off map"); }
    void onBuildingChanged() override { log->push_back(name + " changed"); }
    void onDurabilityLevelChanged(int oldLevel, int newLevel) override
    {
        log->push_back(name + " level " + std::to_string(oldLevel) + "->" + std::to_string(newLevel));
    }
    std::string name;
    std::vector<std::string>* log;
    // The state to refuse; -1 equals none of the states used here, so by default nothing is
    // refused.
    int refuse = -1;
};

struct BuildingFixture : ::testing::Test {
    std::vector<std::string> log;
    GameMap world{60, 60};
    TileMap& map = *world.map;
    StateLog first{};
    StateLog second{};

    BuildingFixture()
    {
        first.name = "first";
        first.log = &log;
        second.name = "second";
        second.log = &log;
    }
    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&world.game);
        // A building the map refuses still belongs to this helper and has to be deleted; a placed
        // one is left to the map.
        if (!map.placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
};

} // namespace

TEST_F(BuildingFixture, StateChangesAskEveryListenerAndStopAtTheFirstRefusal)
{
    TestClass house("house", 1, 1);
    std::unique_ptr<Building> building(house.createBuilding(&world.game));
    building->addListener(&first);
    building->addListener(&second);
    EXPECT_TRUE(building->setState(Building::StateIdle));
    EXPECT_TRUE(log.empty()) << "the current state asks nobody";
    EXPECT_TRUE(building->setState(Building::StateWorking));
    // Both listeners agree before either hears of the change, so neither is told of a change that
    // the other then refuses.
    EXPECT_EQ(log, (std::vector<std::string>{"first asked 0->4", "second asked 0->4", "first changed 0->4",
                                             "second changed 0->4"}));
    log.clear();
    first.refuse = Building::StateDisabled;
    EXPECT_FALSE(building->setState(Building::StateDisabled));
    EXPECT_EQ(log, (std::vector<std::string>{"first asked 4->7"}));
    EXPECT_EQ(building->getState(), Building::StateWorking);
    EXPECT_STREQ(Building::getStateName(Building::StateRegrow), "regrow");
    log.clear();
    // A new building already has orientation 7, so the first call reports nothing and only the
    // second reaches each listener, once.
    building->setOrientation(7);
    building->setOrientation(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first changed", "second changed"}));
}

TEST_F(BuildingFixture, DemolitionIgnoresAVetoAndReleasesTheBuilding)
{
    TestClass house("house", 2, 2);
    Building* building = place(house, 30, 30);
    ASSERT_NE(building, nullptr);
    MapRecorder mapLog("map", &log);
    map.addListener(&mapLog);
    building->addListener(&first);
    building->addListener(&second);
    first.refuse = Building::StateDestroyed;
    building->demolish("fire");
    // The veto is asked for but does not stop the demolition; it only keeps the state at 0.
    // Listeners hear of the removal last to first, then of the demolition first to last, and the
    // release comes at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"first asked 0->3", "map demolished house fire",
                                             "second off map", "first off map", "map removed house",
                                             "first demolished", "second demolished", "map released house"}));
    EXPECT_EQ(building->getState(), Building::StateIdle);
    EXPECT_EQ(house.demolitions, (std::vector<std::string>{"fire"}));
    EXPECT_EQ(map.getTile(31, 31)->building, nullptr);
    // The building is queued but not yet deleted, which is why its state could still be read
    // above.
    EXPECT_EQ(map.getReleaseQueue(), (std::vector<MapObject*>{building}));
    // The recorder is a local of the test and must leave the map before it goes out of scope.
    map.removeListener(&mapLog);
    map.deleteReleased();

    std::unique_ptr<Building> offMap(house.createBuilding(&world.game));
    offMap->demolish("other");
    EXPECT_EQ(offMap->getState(), Building::StateDestroyed);
}

TEST_F(BuildingFixture, DecayFollowsTheModifierAndCollapsesWithoutDemolition)
{
    TestClass ruin("ruin", 1, 1, BuildingClass::DestructByDecay);
    ruin.setDecayRate(0.1f);
    // The level counts the thresholds that the durability lies above: 0.8 is above both and gives
    // 2, 0.4 is above one and gives 1, and 0 is not above 0.0 and gives 0.
    ruin.setDurabilityLevels({0.0f, 0.5f});
    world.game.getModifiers()->add(game::Modifier("mod_decay", "map", 2.0f));
    Building* building = place(ruin, 30, 30);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(map.getSecondList(), (std::vector<MapObject*>{building}));
    building->addListener(&first);
    MapRecorder mapLog("map", &log);
    map.addListener(&mapLog);
    // The loss is rate times modifier times seconds: 0.1 * 2 * 1 takes 1.0 to 0.8. Two more
    // seconds leave 0.4, and the next five would take a further 1.0, so the result is held at 0.
    building->update(1.0f);
    EXPECT_FLOAT_EQ(building->getDurability(), 0.8f);
    EXPECT_EQ(building->getDurabilityLevel(), 2);
    building->update(2.0f);
    EXPECT_EQ(building->getDurabilityLevel(), 1);
    building->update(5.0f);
    EXPECT_EQ(building->getDurability(), 0.0f);
    // A collapse releases the building before it leaves the map, the other way round from
    // demolish, and neither the map nor the listener is told of a demolition.
    EXPECT_EQ(log, (std::vector<std::string>{"first level 2->1", "first level 1->0", "map released ruin",
                                             "first off map", "map removed ruin"}));
    EXPECT_EQ(building->getState(), Building::StateIdle) << "no state 3";
    EXPECT_EQ(building->getMap(), nullptr);
    map.removeListener(&mapLog);
    map.deleteReleased();

    TestClass still("still", 1, 1);
    std::unique_ptr<Building> steady(still.createBuilding(nullptr));
    steady->decay(0.5f);
    EXPECT_EQ(steady->getDurability(), 1.0f) << "a class without decay keeps its durability";
}

TEST_F(BuildingFixture, RegrowingBuildingsWithoutSlotsGoIdle)
{
    TestClass field("field", 1, 1);
    std::unique_ptr<Building> building(field.createBuilding(nullptr));
    // With no slots to refill, a single update ends the regrowth.
    building->setState(Building::StateRegrow);
    building->update(1.0f);
    EXPECT_EQ(building->getState(), Building::StateIdle);
}

TEST_F(BuildingFixture, AccessTilesRunAlongTheSouthSidesCornerTwice)
{
    TestClass house("house", 2, 2);
    Building* building = place(house, 30, 40);
    ASSERT_NE(building, nullptr);
    // The house covers x 30 to 31 and y 40 to 41. The list runs along x = 32 from the corner, then
    // along y = 42 from the same corner. findAccessTile takes the first usable tile, so this order
    // decides which one is found.
    EXPECT_EQ(building->getAccessTiles(),
              (std::vector<Coordinate>{{32, 42}, {32, 41}, {32, 40}, {32, 42}, {31, 42}, {30, 42}}));
    Coordinate found;
    ASSERT_TRUE(building->findAccessTile(found));
    EXPECT_EQ(found, Coordinate(32, 42));
    world.setTileGround(32, 42, GroundType::getBuiltIn('w'));
    ASSERT_TRUE(building->findAccessTile(found));
    EXPECT_EQ(found, Coordinate(32, 40)) << "water corners spoil (32,42) and (32,41)";
}

TEST_F(BuildingFixture, EntranceStepsFollowTheEntryMasks)
{
    TestClass house("house", 2, 2);
    // Each bit opens one tile of that side, counted from the building's origin: 0x1 opens the tile
    // at x 30 on this side, and 0x2 below opens the one at y 41.
    house.setEntryMask(BuildingClass::EntryNorthEast, 0x1);
    house.setEntryMask(BuildingClass::EntrySouthEast, 0x2);
    Building* building = place(house, 30, 40);
    ASSERT_NE(building, nullptr);
    // The first pair is the tile inside the building, the second the tile it is entered from.
    EXPECT_TRUE(building->isEntranceStep(30, 40, 30, 39));
    EXPECT_FALSE(building->isEntranceStep(31, 40, 31, 39));
    EXPECT_TRUE(building->isEntranceStep(31, 41, 32, 41));
    EXPECT_FALSE(building->isEntranceStep(31, 40, 32, 40));
    EXPECT_TRUE(building->isEntranceStep(30, 41, 30, 42)) << "south-west default";
    EXPECT_FALSE(building->isEntranceStep(30, 40, 29, 40)) << "north-west default";
    EXPECT_FALSE(building->isEntranceStep(31, 41, 32, 42)) << "diagonal";
    EXPECT_FALSE(building->isEntranceStep(30, 40, 31, 40)) << "from inside";
    EXPECT_FALSE(building->isEntranceStep(30, 40, 30, 38)) << "from farther away";
}

TEST_F(BuildingFixture, PassabilityDependsOnTheClassAndTheFlags)
{
    TestClass house("house", 2, 2);
    TestClass shed("shed", 2, 2, BuildingClass::WalkableWithPenalty);
    TestClass bush("bush", 1, 1, BuildingClass::Volatile);
    TestClass lane("lane", 1, 1, BuildingClass::Walkable);
    std::unique_ptr<Building> h(house.createBuilding(nullptr));
    std::unique_ptr<Building> s(shed.createBuilding(nullptr));
    std::unique_ptr<Building> b(bush.createBuilding(nullptr));
    std::unique_ptr<Building> l(lane.createBuilding(nullptr));
    // The shed's answer depends on where the tile lies in its footprint, so it needs a position:
    // (10, 11) shares the building's x and can be walked, (11, 11) cannot.
    s->setPosition(10.0f, 10.0f);
    Tile origin;
    origin.x = 10;
    origin.y = 11;
    Tile inner;
    inner.x = 11;
    inner.y = 11;
    EXPECT_FALSE(h->isPassable(&origin, PathFlags::Default)) << "no slots: never passable by emptiness";
    EXPECT_TRUE(s->isPassable(&origin, PathFlags::Default));
    EXPECT_FALSE(s->isPassable(&inner, PathFlags::Default));
    EXPECT_TRUE(l->isPassable(&inner, PathFlags::Default));
    EXPECT_FALSE(l->isPassable(&inner, PathFlags::StreetBuilding));
    EXPECT_TRUE(b->isPassable(&inner, PathFlags::StreetBuilding));
}

TEST_F(BuildingFixture, ConnectedBuildingsOfOneClassAreFoundDepthFirst)
{
    TestClass field("field", 1, 1);
    TestClass house("house", 1, 1);
    Building* a = place(field, 30, 30);
    Building* b = place(field, 30, 31);
    Building* c = place(field, 31, 31);
    place(house, 29, 30);
    Building* d = place(field, 28, 30);
    Building* e = place(field, 31, 30);
    // e touches a directly but comes last, because the search goes from a to b to c first and
    // meets e from there. d is cut off by the house at (29, 30), which is of another class.
    EXPECT_EQ(a->getConnectedBuildings(), (std::vector<Building*>{a, b, c, e}));
    EXPECT_EQ(d->getConnectedBuildings(), (std::vector<Building*>{d}));
}

TEST_F(BuildingFixture, ErasableNeedsTheFlagAndNoLock)
{
    TestClass house("house", 1, 1, BuildingClass::UserDestructible);
    std::unique_ptr<Building> building(house.createBuilding(nullptr));
    EXPECT_TRUE(building->isErasable());
    building->setFlags(Building::FlagLocked);
    EXPECT_FALSE(building->isErasable());
}

TEST(BuildingClass, LevelIdsAndBaseIds)
{
    // With four numbers the first is the level, followed by the size and the flags; with two they
    // are only the size, and the level is 1.
    TestClass levelOne("building_bakery", 1, 2, 2, 0);
    TestClass levelTwo("building_bakery", 2, 2, 2, 0);
    EXPECT_EQ(levelOne.getId(), "building_bakery");
    EXPECT_EQ(levelTwo.getId(), "building_bakery_x2");
    EXPECT_EQ(levelTwo.getBaseId(), "building_bakery");
    TestClass mislabelled("building_bakery_x2", 1, 1);
    EXPECT_EQ(mislabelled.getBaseId(), "building_bakery_x2") << "level 1 keeps its id";
    // Level 10 gets its suffix like level 2, but this two-digit suffix is not stripped again, so
    // the base id equals the id.
    TestClass levelTen("farm", 10, 1, 1, 0);
    EXPECT_EQ(levelTen.getId(), "farm_x10");
    EXPECT_EQ(levelTen.getBaseId(), "farm_x10");

    game::TypesList types;
    types.addPackage("global", game::TypesList::makeUnownedPackage("global", {&levelOne, &levelTwo}));
    EXPECT_EQ(levelTwo.getBaseLevelClass(types), &levelOne);
}

TEST(BuildingClass, DefaultsAndSideFlags)
{
    TestClass house("house", 2, 2);
    EXPECT_EQ(house.getPlacementTextId(), "T_GAME_CONSTRUCT_ON_DIRT");
    EXPECT_EQ(house.getEntryMask(BuildingClass::EntryNorthEast), 0);
    EXPECT_EQ(house.getEntryMask(BuildingClass::EntrySouthEast), 0xFFFF);
    EXPECT_EQ(house.getEntryMask(BuildingClass::EntrySouthWest), 0xFFFF);
    EXPECT_EQ(house.getEntryMask(BuildingClass::EntryNorthWest), 0);
    EXPECT_EQ(house.getVisitorAssignment(), 1);
    // 0x80 is bit 7 alone, in line with the orientation 7 that a new building starts with.
    EXPECT_EQ(house.getAllowedOrientations(), 0x80);
    EXPECT_EQ(house.getCountLimit(nullptr), 1000000);
    EXPECT_EQ(house.getUpdateCategory(nullptr), 0);
    house.setDecayRate(0.01f);
    EXPECT_EQ(house.getUpdateCategory(nullptr), 3);

    house.setSideFlag(1, 1);
    house.setSideFlag(3, 2);
    house.setSideFlag(5, 3);
    house.setSideFlag(7, 4);
    house.setSideFlag(4, 9);
    EXPECT_EQ(house.getSideFlag(BuildingClass::SideNorthWest), 1);
    EXPECT_EQ(house.getSideFlag(BuildingClass::SideSouthWest), 2);
    EXPECT_EQ(house.getSideFlag(BuildingClass::SideSouthEast), 3);
    EXPECT_EQ(house.getSideFlag(BuildingClass::SideNorthEast), 4);
    // One bit for each side with a nonzero flag: sides 1, 3, 5 and 7 give 0x02 + 0x08 + 0x20 +
    // 0x80 = 0xAA, and side 4 adds 0x10. Setting side 3 back to 0 clears 0x08 and leaves 0xA2.
    EXPECT_EQ(house.getSideMask(), 0xAA | 0x10);
    house.setSideFlag(3, 0);
    EXPECT_EQ(house.getSideMask(), 0xA2 | 0x10);
}

TEST(BuildingClass, CostsRoundToAtLeastOne)
{
    // The product is rounded and then raised to at least 1: 0.4 rounds to 0 and ends at 1, as does
    // 3 * 0. 2.5 gives 3, so this half goes up, not to the even neighbour.
    EXPECT_EQ(BuildingClass::scaleCost(0.4f, 1.0f), 1.0f);
    EXPECT_EQ(BuildingClass::scaleCost(2.5f, 1.0f), 3.0f);
    EXPECT_EQ(BuildingClass::scaleCost(10.0f, 0.5f), 5.0f);
    EXPECT_EQ(BuildingClass::scaleCost(3.0f, 0.0f), 1.0f);
}

TEST(BuildingClass, MembershipIsRecursive)
{
    TestClass field("field", 1, 1);
    TestClass crops("crops", 1, 1);
    TestClass anything("anything", 1, 1);
    // field is listed in crops and crops in anything, so field.isA(&anything) succeeds only by
    // going through crops. That field is a field needs no listing.
    crops.getMemberClasses().push_back(&field);
    anything.getMemberClasses().push_back(&crops);
    EXPECT_TRUE(field.isA(&field));
    EXPECT_TRUE(field.isA(&anything));
    EXPECT_FALSE(anything.isA(&field));
    EXPECT_FALSE(field.isA(nullptr));
}

TEST(BuildingClass, AvailabilityFollowsTheGamesKeys)
{
    gametest::TestGameInstance game;
    TestClass mill("mill", 2, 2);
    mill.addRequiredKey("wheat");
    EXPECT_FALSE(mill.isAvailable(&game));
    game.unlockKey("wheat");
    EXPECT_TRUE(mill.isAvailable(&game));
    game.setKeyAllowed("buildings", false);
    EXPECT_FALSE(mill.isAvailable(&game));
    // The class's own key outweighs the general one: "buildings" is still forbidden here, yet the
    // mill is available again.
    game.setKeyAllowed("mill", true);
    EXPECT_TRUE(mill.isAvailable(&game));
    game.setKeyAllowed("mill", false);
    EXPECT_FALSE(mill.isAvailable(&game));
}

TEST(BuildingClass, ScaledValuesUseTheGamesModifiers)
{
    gametest::TestGameInstance game;
    TestClass tavern("tavern", 2, 1, 1, 0);
    tavern.setAccommodation(5);
    tavern.setInfluenceRange(10);
    // The cast gives the null pointer its type; without a game the base value comes back unscaled.
    EXPECT_EQ(tavern.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 5u);
    EXPECT_EQ(tavern.getInfluenceRange(&game), 10u) << "no modifier: the base range";
    game.getModifiers()->add(game::Modifier("mod_public_buildings_capacity", "map", 1.5f));
    // The modifier is named after the base id, although a class of level 2 carries the suffix _x2
    // in its own id.
    game.getModifiers()->add(game::Modifier("mod_building_range_tavern", "map", 1.25f));
    // Fractions are cut off: 5 * 1.5 = 7.5 gives 7, and 10 * 1.25 = 12.5 gives 12.
    EXPECT_EQ(tavern.getAccommodation(&game), 7u);
    EXPECT_EQ(tavern.getInfluenceRange(&game), 12u);
}

TEST_F(BuildingFixture, TicketsOfAClassReachItsBuildings)
{
    struct Ticket : game::TicketInfo {
        const void* getSubject() const override { return nullptr; }
    };
    TestClass field("field", 1, 1);
    TestClass anyField("any_field", 1, 1);
    // The ticket is posted on any_field, which has no building of its own here, and reaches the
    // two fields through this membership.
    anyField.getMemberClasses().push_back(&field);
    place(field, 30, 30);
    place(field, 32, 30);
    struct Hooks : DrawableHooks {
        game::drawables::IDrawable* createSpriteDrawable(Building*, const std::string&) override
        {
            // Serves only as a non-null token; the methods here never look through the pointer
            // they are given.
            return reinterpret_cast<game::drawables::IDrawable*>(this);
        }
        game::drawables::IDrawable* createDynamicDrawable(game::drawables::BuildingDynamicDrawableData*,
                                                          Building*) override
        {
            return nullptr;
        }
        void setMapPosition(game::drawables::IDrawable*, float, float) override {}
        void update(game::drawables::IDrawable*, float) override {}
        void onTicketPosted(game::drawables::IDrawable*, game::GameInstance*,
                            const game::TicketEntry&) override
        {
            ++posted;
        }
        void onTicketRemoved(game::drawables::IDrawable*, game::GameInstance*,
                             const game::TicketEntry&) override
        {
            ++removed;
        }
        void detach(game::drawables::IDrawable*) override {}
        void release(game::drawables::IDrawable*) override {}
        int posted = 0;
        int removed = 0;
    } hooks;
    setDrawableHooks(&hooks);
    auto ticket = std::make_shared<Ticket>();
    world.game.getTicketCenter()->postTicket(&anyField, ticket);
    EXPECT_EQ(hooks.posted, 2);
    world.game.getTicketCenter()->removeTicketsOf(&anyField);
    EXPECT_EQ(hooks.removed, 2);
    // Cleared while the hooks are still set, so that drawables given up by the buildings go to the
    // empty methods above. The hooks object is a local and must be unset before the test ends.
    map.clear();
    setDrawableHooks(nullptr);
}

TEST_F(BuildingFixture, WorkersAreListedOnceAndForgottenWhenReleased)
{
    struct Workers : BuildingListener {
        void onWorkerAdded() override { ++added; }
        void onWorkerRemoved() override { ++removed; }
        int added = 0;
        int removed = 0;
    } workers;
    // The overrides return neutral values, as the test needs only a unit that can be listed and
    // released.
    struct Walker : Unit {
        int getUpdateCategory() override { return 0; }
        game::drawables::IDrawable* createDrawable() override { return nullptr; }
        void onGameStarted() override {}
        void onGameResumed() override {}
        game::DataChunk* save(TileMapSerializingContext&) override { return nullptr; }
        bool load(game::DataChunk&, TileMapDeSerializingContext&) override { return false; }
    };
    TestClass mill("mill", 1, 1);
    Building* building = place(mill, 30, 30);
    building->addListener(&workers);
    auto* miller = new Walker();
    auto* baker = new Walker();
    map.addObject(miller);
    map.addObject(baker);
    building->addWorker(miller);
    building->addWorker(miller);
    building->addWorker(baker);
    // Three calls but two notices: adding miller again does nothing. Removing baker twice likewise
    // counts once.
    EXPECT_EQ(workers.added, 2);
    building->removeWorker(baker);
    building->removeWorker(baker);
    EXPECT_EQ(workers.removed, 1);
    // Releasing takes miller off the worker list at once, before deleteReleased frees it, so the
    // building is not left with a pointer to a deleted unit.
    map.releaseLater(miller);
    EXPECT_TRUE(building->getWorkers().empty());
    EXPECT_EQ(workers.removed, 1) << "a released unit leaves silently";
    // The listener is a local while the building stays on the map, so it has to be detached before
    // the test ends.
    building->removeListener(&workers);
    map.deleteReleased();
}
