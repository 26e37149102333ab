/*
 * Checks how a map looks after its objects: who is told of additions, removals, releases and moves
 * and in which order, which lists an object is filed in, and when it is deleted. Objects and
 * listeners write into one shared log, so the order across both kinds can be compared as a single
 * list. Releasing has two stages, releaseLater to announce it and deleteReleased or clear to
 * delete, whereas removeObject hands the object back to the caller. Further tests cover the play
 * area, drawables made through replaceable hooks, the map mutex during notices and the notice at
 * the map's own end.
 */
#include "WorldFixtures.h"

#include "game/world/BuildingsPerClassCache.h"
#include "game/world/DrawableHooks.h"
#include "game/world/Unit.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

using namespace worldtest;

namespace {

// A map object that writes its hooks into a shared log.
class Thing : public MapObject {
public:
    Thing(const std::string& name, std::vector<std::string>* log, int category = 0)
        : MapObject(name), log(log), category(category)
    {
    }
    // Counts deletions through a pointer to a counter in the test, since the object itself cannot
    // be asked afterwards. Without a counter it does nothing.
    ~Thing() override
    {
        if (deaths) {
            ++*deaths;
        }
    }
    int getUpdateCategory() override { return category; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    int getHearing() const override { return hearing; }
    void onObjectAdded(MapObject* other) override { note("sees added " + other->getObjectName()); }
    void onObjectRemoved(MapObject* other) override { note("sees removed " + other->getObjectName()); }
    void onObjectReleased(MapObject* other) override { note("sees released " + other->getObjectName()); }
    void onReleased() override { note("released"); }
    void onAddedToMap(TileMap* map) override { note("on map"); }
    void onRemovedFromMap(TileMap* map) override { note("off map"); }
    void update(float dt) override { note("update"); }
    void tick(float interval) override { note("tick"); }
    game::DataChunk* save(TileMapSerializingContext& context) override { return nullptr; }
    bool load(game::DataChunk& chunk, TileMapDeSerializingContext& context) override { return false; }

    void note(const std::string& text) { log->push_back(getObjectName() + " " + text); }
    std::vector<std::string>* log;
    int category;
    // Read when the object is added to the map. A later change takes effect only through
    // updateHearing.
    int hearing = HearsAddedAndRemoved | HearsReleased;
    int* deaths = nullptr;
};

// A unit without a drawable, a chunk or an update category, for tests that need just its place in
// the lists or its role as a worker.
struct Walker : Unit {
    int getUpdateCategory() override { return 0; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(TileMapSerializingContext& context) override { return nullptr; }
    bool load(game::DataChunk& chunk, TileMapDeSerializingContext& context) override { return false; }
};

struct TileMapFixture : ::testing::Test {
    // The log outlives the map, whose objects write to it until they are deleted.
    std::vector<std::string> log;
    GameMap world{40, 40};
    TileMap& map = *world.map;
};

} // namespace

TEST(PlayArea, IsAStrictSinglePrecisionDiamond)
{
    TileMap map(100, 100, nullptr);
    // The cases fit a distance |x - 50| + |y - 50| that must stay below 46 plus the optional third
    // argument. (50, 5) has 45 and is inside, (50, 4) has 46 and is not, but passes with 1 extra
    // because 46 < 47.
    EXPECT_FALSE(map.isInPlayArea(50, 2));
    EXPECT_TRUE(map.isInPlayArea(50, 5));
    EXPECT_FALSE(map.isInPlayArea(50, 4)) << "46 is not greater than 46";
    EXPECT_TRUE(map.isInPlayArea(50, 4, 1));
    EXPECT_TRUE(map.isInPlayArea(50, -8, 13)) << "the wider area reaches past the grid";
    // These results match a margin of 13: y = -8 is 58 away and below 59, y = -9 is exactly 59 and
    // fails. With a height of 2 the area starting at -9 also covers -8 and passes.
    EXPECT_TRUE(map.isAreaNearPlayArea(50, -8, 1, 1));
    EXPECT_FALSE(map.isAreaNearPlayArea(50, -9, 1, 1));
    EXPECT_TRUE(map.isAreaNearPlayArea(50, -9, 1, 2));
}

TEST(PlayArea, AreaTestsCheckCornersAndReportEveryTileInAscendingOrder)
{
    TileMap map(100, 100, nullptr);
    EXPECT_TRUE(map.isAreaInPlayArea(50, 5, 1, 1, nullptr));
    // (48, 5) is 2 + 45 = 47 away and fails, so one bad corner is enough. In the next case both
    // ends, (49, 6) and (51, 6), are 1 + 44 = 45 away and pass.
    EXPECT_FALSE(map.isAreaInPlayArea(48, 5, 3, 1, nullptr))
        << "the end tile (50, 5) is inside but (48, 5) is not";
    EXPECT_TRUE(map.isAreaInPlayArea(49, 6, 3, 1, nullptr));
    FeedbackRecorder feedback;
    // With feedback, every tile is reported even after the first has failed: x runs outside, y
    // inside, both upwards. Only (50, 5) lies inside, and the whole area is still refused.
    EXPECT_FALSE(map.isAreaInPlayArea(49, 4, 2, 2, &feedback));
    EXPECT_EQ(feedback.reports,
              (std::vector<Report>{{49, 4, false}, {49, 5, false}, {50, 4, false}, {50, 5, true}}));

    FeedbackRecorder area;
    reportPlacementArea(&area, 1, 2, 2, 2, true);
    // reportPlacementArea runs the other way, from the far corner (2, 3) down to the origin (1,
    // 2), and gives all tiles the same verdict. The call with a null receiver has to be accepted.
    EXPECT_EQ(area.reports, (std::vector<Report>{{2, 3, true}, {2, 2, true}, {1, 3, true}, {1, 2, true}}));
    reportPlacementArea(nullptr, 1, 2, 2, 2, true);
}

TEST_F(TileMapFixture, AddingTellsTheObjectTheOthersThenListenersLastFirst)
{
    MapRecorder first("L1", &log);
    MapRecorder second("L2", &log);
    map.addListener(&first);
    map.addListener(&second);
    // Registering a listener a second time changes nothing: L1 shows up once in the log below and
    // keeps its first place.
    map.addListener(&first);
    auto* a = new Thing("a", &log);
    auto* b = new Thing("b", &log, MapObject::EveryFrame);
    map.addObject(a);
    log.clear();
    map.objectsAdded = false;
    map.addObject(b);
    // The new object hears its own hook first and is not among the objects told about the
    // addition. Listeners come after the objects, the latest registered first.
    EXPECT_EQ(log, (std::vector<std::string>{"b on map", "a sees added b", "L2 added b", "L1 added b"}));
    EXPECT_TRUE(map.objectsAdded);
    EXPECT_EQ(b->getMap(), &map);
    // The update category decides the filing: b asks for every frame, while a has category 0 and
    // appears in neither update list.
    EXPECT_EQ(map.getFrameList(), (std::vector<MapObject*>{b}));
    EXPECT_TRUE(map.getSecondList().empty());

    log.clear();
    EXPECT_TRUE(map.removeObject(a));
    EXPECT_EQ(log,
              (std::vector<std::string>{"a off map", "b sees removed a", "L2 removed a", "L1 removed a"}));
    EXPECT_EQ(a->getMap(), nullptr);
    EXPECT_FALSE(map.removeObject(a));
    // removeObject gives ownership back, so the test has to delete the object. The map's
    // destructor no longer reaches it.
    delete a;
    // The recorders are locals and die before the fixture's map, which tells the listeners still
    // registered about its end. They have to leave first.
    map.removeListener(&first);
    map.removeListener(&second);
}

TEST_F(TileMapFixture, ReleasingTellsEveryoneOnceAndTheNextFrameDeletes)
{
    MapRecorder listener("L", &log);
    map.addListener(&listener);
    int deaths = 0;
    auto* a = new Thing("a", &log);
    auto* b = new Thing("b", &log);
    a->deaths = &deaths;
    map.addObject(a);
    map.addObject(b);
    log.clear();
    map.releaseLater(a);
    // The second call must add no notices and queue nothing again.
    map.releaseLater(a);
    // A release is told in a different order from an addition: listeners first, then the hearing
    // objects from last to first, the released one included, and finally its own hook.
    EXPECT_EQ(log, (std::vector<std::string>{"L released a", "b sees released a", "a sees released a",
                                             "a released"}));
    // The object is still alive and on the map between the two stages, so those who were just told
    // can still use the pointer.
    EXPECT_EQ(deaths, 0);
    map.deleteReleased();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(map.getObjects(), (std::vector<MapObject*>{b}));
    EXPECT_TRUE(map.getReleaseQueue().empty());
    map.removeListener(&listener);
}

TEST_F(TileMapFixture, OnlyHearersAreToldAndInTheOrderOfTheObjectList)
{
    // a hears everything, b nothing, c only releases until it asks to hear everything, d only
    // additions and removals; c, filed again, keeps its place between a and d.
    auto* a = new Thing("a", &log);
    auto* b = new Thing("b", &log);
    auto* c = new Thing("c", &log);
    auto* d = new Thing("d", &log);
    b->hearing = 0;
    c->hearing = MapObject::HearsReleased;
    d->hearing = MapObject::HearsAddedAndRemoved;
    for (Thing* thing : {a, b, c, d}) {
        map.addObject(thing);
    }
    // Each kind of notice has its own list of hearers, in the order of the object list. b is in
    // neither.
    EXPECT_EQ(map.getAddedAndRemovedHearers(), (std::vector<MapObject*>{a, d}));
    EXPECT_EQ(map.getReleasedHearers(), (std::vector<MapObject*>{a, c}));
    c->hearing = MapObject::HearsAddedAndRemoved | MapObject::HearsReleased;
    // Refiles c in the middle, between a and d, instead of appending it. The repeated call must
    // not enter it twice.
    map.updateHearing(c);
    map.updateHearing(c);
    EXPECT_EQ(map.getAddedAndRemovedHearers(), (std::vector<MapObject*>{a, c, d}));

    log.clear();
    auto* e = new Thing("e", &log);
    map.addObject(e);
    EXPECT_EQ(log,
              (std::vector<std::string>{"e on map", "a sees added e", "c sees added e", "d sees added e"}));
    log.clear();
    map.releaseLater(b);
    // Releases go through the hearers from last to first, while the removals below go from first
    // to last. d does not hear releases, and b gets its own hook although it hears nothing of
    // others.
    EXPECT_EQ(log, (std::vector<std::string>{"e sees released b", "c sees released b", "a sees released b",
                                             "b released"}));
    log.clear();
    map.deleteReleased();
    EXPECT_EQ(log, (std::vector<std::string>{"b off map", "a sees removed b", "c sees removed b",
                                             "d sees removed b", "e sees removed b"}));

    // A removed object hears nothing more; added again, it comes last.
    ASSERT_TRUE(map.removeObject(a));
    EXPECT_EQ(map.getReleasedHearers(), (std::vector<MapObject*>{c, e}));
    map.addObject(a);
    EXPECT_EQ(map.getReleasedHearers(), (std::vector<MapObject*>{c, e, a}));
    EXPECT_EQ(map.getAddedAndRemovedHearers(), (std::vector<MapObject*>{c, d, e, a}));
}

TEST_F(TileMapFixture, BuildingsHearWhatTheirRulesNeed)
{
    // A class that needs another's influence hears additions and removals; a building hears
    // releases once it has a worker, an action or a visitor slot.
    TestClass plain{"plain", 1, 1};
    TestClass provider{"provider", 1, 1};
    TestClass needy{"needy", 1, 1};
    // The requirement has to be set before the buildings are placed, because hearing is settled
    // when an object is added to the map.
    needy.addRequiredInfluence(&provider, "provider");
    Building* rock = plain.createBuilding(&world.game);
    Building* tower = needy.createBuilding(&world.game);
    ASSERT_TRUE(map.placeBuilding(5, 20, rock));
    ASSERT_TRUE(map.placeBuilding(8, 20, tower));
    EXPECT_EQ(map.getAddedAndRemovedHearers(), (std::vector<MapObject*>{tower}));
    EXPECT_TRUE(map.getReleasedHearers().empty());
    Unit* unit = new Walker();
    unit->setPosition(10, 20);
    map.addObject(unit);
    EXPECT_EQ(map.getReleasedHearers(), (std::vector<MapObject*>{unit}));
    // Gaining a worker makes the rock refile itself. It comes before the unit because it was added
    // earlier, not because it started to hear first.
    rock->addWorker(unit);
    EXPECT_EQ(map.getReleasedHearers(), (std::vector<MapObject*>{rock, unit}));
    // The rock hears the release and drops the worker at once, before the unit is deleted, so it
    // is not left with a dangling pointer.
    map.releaseLater(unit);
    EXPECT_TRUE(rock->getWorkers().empty()) << "a released worker leaves no trace";
    map.deleteReleased();
    // The buildings go before their classes.
    map.clear();
}

TEST_F(TileMapFixture, ReleasingWithdrawsTheObjectsTickets)
{
    struct Ticket : game::TicketInfo {
        const void* getSubject() const override { return nullptr; }
    };
    auto ticket = std::make_shared<Ticket>();
    auto* a = new Thing("a", &log);
    map.addObject(a);
    world.game.getTicketCenter()->postTicket(a, ticket);
    map.releaseLater(a);
    // The tickets go at releaseLater already. Waiting for deleteReleased would leave them pointing
    // at an object on its way out.
    EXPECT_TRUE(world.game.getTicketCenter()->getEntries().empty());
    map.deleteReleased();
}

TEST_F(TileMapFixture, ClearDeletesAnObjectQueuedForReleaseOnlyOnce)
{
    int deaths = 0;
    auto* a = new Thing("a", &log);
    auto* b = new Thing("b", &log);
    a->deaths = &deaths;
    b->deaths = &deaths;
    map.addObject(a);
    map.addObject(b);
    // Three ownership states meet here: a is on the map and queued, b is only on the map, and gone
    // is only queued because it was removed first. clear has to delete each exactly once, which
    // gives 3.
    map.releaseLater(a);
    auto* gone = new Thing("gone", &log);
    gone->deaths = &deaths;
    map.addObject(gone);
    map.removeObject(gone);
    map.releaseLater(gone);
    map.clear();
    EXPECT_EQ(deaths, 3);
    EXPECT_TRUE(map.isCleared());
    EXPECT_EQ(map.getTile(0, 0), nullptr);
}

TEST_F(TileMapFixture, ListsRunLastFirstAndSortByCategory)
{
    auto* a = new Thing("a", &log, MapObject::EveryFrame);
    auto* b = new Thing("b", &log, MapObject::EverySecond);
    auto* c = new Thing("c", &log, MapObject::EverySecondDecay);
    auto* d = new Thing("d", &log, MapObject::EveryFrame);
    for (Thing* t : {a, b, c, d}) {
        map.addObject(t);
    }
    log.clear();
    map.updateFrameList(0.1f);
    map.updateSecondList(1.0f);
    map.tickTenSeconds(10.0f);
    // The frame list holds a and d, the second list b and c, and both run from last to first. The
    // ten-second tick ignores categories and reaches all four objects, again from last to first.
    EXPECT_EQ(log, (std::vector<std::string>{"d update", "a update", "c update", "b update", "d tick",
                                             "c tick", "b tick", "a tick"}));
    EXPECT_EQ(map.findObjects([](MapObject* o) { return o->getObjectName() != "b"; }).size(), 3u);
}

TEST_F(TileMapFixture, MovingAcrossATileTellsListenersFirstToLast)
{
    MapRecorder first("L1", &log);
    MapRecorder second("L2", &log);
    auto* a = new Thing("a", &log);
    a->setPosition(3.4f, 7.0f);
    a->setPosition(9.0f, 9.0f);
    EXPECT_TRUE(log.empty()) << "off the map nothing is told";
    a->setPosition(3.4f, 7.0f);
    map.addObject(a);
    map.addListener(&first);
    map.addListener(&second);
    log.clear();
    // Tiles are found by rounding to the nearest number: 3.4 and 3.49 both lie on tile 3, and 7.2
    // stays on 7. Only 3.5 crosses over to tile 4 and causes a notice.
    a->setPosition(3.49f, 7.2f);
    EXPECT_TRUE(log.empty());
    a->setPosition(3.5f, 7.0f);
    // Moves are told to the listeners in the order they registered, the reverse of additions and
    // removals.
    EXPECT_EQ(log, (std::vector<std::string>{"L1 moved a 3,7->4,7", "L2 moved a 3,7->4,7"}));
    map.removeListener(&first);
    map.removeListener(&second);
}

TEST_F(TileMapFixture, UnitsAndBuildingsGoToTheirOwnLists)
{
    TestClass house("house", 2, 2);
    Unit* unit = new Walker();
    map.addObject(unit);
    Building* building = house.createBuilding(&world.game);
    ASSERT_TRUE(map.placeBuilding(20, 20, building));
    EXPECT_EQ(map.getUnits(), (std::vector<Unit*>{unit}));
    EXPECT_EQ(map.getBuildings(), (std::vector<Building*>{building}));
    EXPECT_EQ(map.findBuildings([](Building*) { return true; }), (std::vector<Building*>{building}));
    map.removeObject(unit);
    EXPECT_TRUE(map.getUnits().empty());
    delete unit;
}

TEST_F(TileMapFixture, BuildingsPerClassFollowTheMap)
{
    TestClass field("field", 1, 1);
    TestClass farm("farm", 1, 1);
    TestClass anyField("any_field", 1, 1);
    // anyField has no buildings of its own. Asking for it has to yield those of its member class.
    anyField.getMemberClasses().push_back(&field);
    Building* first = field.createBuilding(&world.game);
    ASSERT_TRUE(map.placeBuilding(20, 20, first));
    // Kept as a reference on purpose: the checks below read the same set again after buildings
    // came and went, so the cache has to update it in place.
    const auto& fields = map.getBuildingsPerClass().getBuildings(&anyField);
    EXPECT_EQ(fields, (std::set<Building*>{first}));
    Building* second = field.createBuilding(&world.game);
    ASSERT_TRUE(map.placeBuilding(22, 20, second));
    ASSERT_TRUE(map.placeBuilding(24, 20, farm.createBuilding(&world.game)));
    EXPECT_EQ(fields, (std::set<Building*>{first, second}));
    map.removeObject(first);
    EXPECT_EQ(fields, (std::set<Building*>{second}));
    EXPECT_EQ(map.getBuildingsPerClass().getBuildings(&farm).size(), 1u);
    delete first;
}

namespace {

// Stands in for real drawables: every drawable is the address of token, never used as an object,
// and the hooks only count and record their calls.
struct CountingHooks : DrawableHooks {
    game::drawables::IDrawable* createSpriteDrawable(Building* building, const std::string& frame) override
    {
        frames.push_back(frame);
        return reinterpret_cast<game::drawables::IDrawable*>(&token);
    }
    game::drawables::IDrawable* createDynamicDrawable(game::drawables::BuildingDynamicDrawableData* data,
                                                      Building* building) override
    {
        ++dynamicMade;
        return reinterpret_cast<game::drawables::IDrawable*>(&token);
    }
    void setMapPosition(game::drawables::IDrawable*, float x, float y) override
    {
        positions.emplace_back(x, y);
    }
    void update(game::drawables::IDrawable*, float) override { ++updates; }
    void onTicketPosted(game::drawables::IDrawable*, game::GameInstance*, const game::TicketEntry&) override
    {
        ++tickets;
    }
    void onTicketRemoved(game::drawables::IDrawable*, game::GameInstance*, const game::TicketEntry&) override
    {
        --tickets;
    }
    void detach(game::drawables::IDrawable*) override { ++detached; }
    void release(game::drawables::IDrawable*) override { ++released; }

    int token = 0;
    std::vector<std::string> frames;
    std::vector<std::pair<float, float>> positions;
    int dynamicMade = 0, updates = 0, tickets = 0, detached = 0, released = 0;
};

} // namespace

TEST(Drawables, AreMadeOnlyThroughInstalledHooks)
{
    TestClass bakery("building_bakery_x2", 1, 1);
    DynamicBuildingClass deco("deco", 1, 1, 0);
    {
        std::unique_ptr<Building> building(bakery.createBuilding(nullptr));
        EXPECT_EQ(building->getDrawable(), nullptr) << "no hooks, no drawable";
    }
    CountingHooks hooks;
    setDrawableHooks(&hooks);
    {
        TestClass level2("building_bakery", 2, 1, 1, 0);
        std::unique_ptr<Building> building(level2.createBuilding(nullptr));
        building->setPosition(4.0f, 5.0f);
        // The first call makes the drawable and passes on the position set before, hence {4, 5}.
        // Later calls return the same one, so just one frame is recorded.
        ASSERT_NE(building->getDrawable(), nullptr);
        EXPECT_EQ(building->getDrawable(), building->getDrawable());
        EXPECT_EQ(hooks.frames, (std::vector<std::string>{"building_bakery_00.0.png"}));
        building->setPosition(6.0f, 5.0f);
        EXPECT_EQ(hooks.positions, (std::vector<std::pair<float, float>>{{4.0f, 5.0f}, {6.0f, 5.0f}}));
        building->update(1.0f);
        EXPECT_EQ(hooks.updates, 1);

        // A dynamic class takes the sprite hook as long as it has no drawable data. After
        // setDrawableData below, the next building goes to createDynamicDrawable.
        std::unique_ptr<Building> placeholder(deco.createBuilding(nullptr));
        EXPECT_NE(placeholder->getDrawable(), nullptr);
        EXPECT_EQ(hooks.frames.back(), "deco_00.0.png")
            << "a dynamic class without a definition shows the frame of its id";
        deco.setDrawableData(reinterpret_cast<game::drawables::BuildingDynamicDrawableData*>(&hooks.token));
        std::unique_ptr<Building> decoBuilding(deco.createBuilding(nullptr));
        EXPECT_NE(decoBuilding->getDrawable(), nullptr);
        EXPECT_EQ(hooks.dynamicMade, 1);
    }
    // The block above has ended, so its three buildings with a drawable are gone, and each
    // drawable was detached and released once.
    EXPECT_EQ(hooks.detached, 3);
    EXPECT_EQ(hooks.released, 3);
    // The hooks are a local object but installed globally. They have to be taken out before it
    // goes, and only after the last building that uses them.
    setDrawableHooks(nullptr);
}

namespace {

// Asks from another thread whether the map mutex is free at each notice.
struct LockProbe : TileMapListener {
    explicit LockProbe(TileMap* map) : map(map) {}
    // The attempt needs a thread of its own, since the thread that may already hold the mutex
    // cannot find out by trying again. launch::async forces that thread and get waits for its
    // answer; the lock, if obtained, is gone by then.
    bool freeElsewhere()
    {
        return std::async(std::launch::async,
                          [this] {
                              std::unique_lock<glimmerix::Mutex> attempt(*map->getMutex(), std::try_to_lock);
                              return attempt.owns_lock();
                          })
            .get();
    }
    void onObjectAdded(MapObject*) override { notes.push_back(freeElsewhere()); }
    void onObjectRemoved(MapObject*) override { notes.push_back(freeElsewhere()); }
    void onObjectReleased(MapObject*) override { notes.push_back(freeElsewhere()); }
    void onTileChanged(Tile*) override { notes.push_back(freeElsewhere()); }
    TileMap* map;
    std::vector<bool> notes;
};

} // namespace

TEST_F(TileMapFixture, ObjectAndStreetOperationsHoldTheGamesMutexWhileReleasingTakesNone)
{
    EXPECT_EQ(map.getMutex(), world.game.getMutex());
    LockProbe probe(&map);
    map.addListener(&probe);
    TestClass hut("hut", 1, 1);
    Building* building = hut.createBuilding(&world.game);
    ASSERT_TRUE(map.placeBuilding(20, 20, building));
    map.buildStreet({{22.0f, 20.0f}, {23.0f, 20.0f}}, StreetType::getBuiltIn('g'));
    map.removeObject(building);
    // False means the mutex was held during the notice. The addition and the removal give one
    // each, and the remaining two are tile changes.
    EXPECT_EQ(probe.notes, (std::vector<bool>{false, false, false, false}));
    probe.notes.clear();
    map.releaseLater(building);
    // Releasing tells the listeners although the building has already left the map, and here the
    // other thread does get the mutex.
    EXPECT_EQ(probe.notes, (std::vector<bool>{true}));
    map.removeListener(&probe);
    map.deleteReleased();
}

// A view that outlives its map (a tooltip fading out after its scene went) hears the map go and
// drops it; one that left before hears nothing.
TEST(TileMapLifetime, ListenersStillThereHearTheMapGoOnce)
{
    struct Watcher : TileMapListener {
        std::vector<TileMap*> gone;
        void onMapDestroyed(TileMap* map) override { gone.push_back(map); }
    };
    Watcher stays;
    Watcher left;
    gametest::TestGameInstance game;
    auto owned = std::make_unique<TileMap>(8, 8, game.getMutex());
    TileMap* map = owned.get();
    map->addListener(&stays);
    map->addListener(&left);
    map->removeListener(&left);
    owned.reset();
    // By now the map is deleted, so its pointer may only be compared. The watchers are declared
    // before the map because a listener still registered has to outlive it.
    EXPECT_EQ(stays.gone, std::vector<TileMap*>{map});
    EXPECT_TRUE(left.gone.empty());
}
