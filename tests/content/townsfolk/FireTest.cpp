// The fire: its states and their notices, spreading and collapse, water and repairs, its saved
// record, and the random event that lights it.
#include "TownsfolkFixtures.h"

#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireTickets.h"
#include "content/townsfolk/PlagueAction.h"
#include "content/townsfolk/ServiceUnits.h"
#include "content/townsfolk/TownEvents.h"
#include "framework/core/Properties.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ProfileProperties.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <limits>

namespace {

using namespace townsfolktest;
using varnholt::FireAction;

// Keeps the tile of each collapse, so a test can check both the place and that it was reported
// only once.
class BurningClass : public BuildingClass {
public:
    using BuildingClass::BuildingClass;
    void onBurntDown(Building* building, game::map::TileMap*, int x, int y) override
    {
        burnt.push_back({x, y});
    }
    std::vector<std::pair<int, int>> burnt;
};

// Counts notices rather than recording states, which lets a test show that a transition gave none.
class ChangeCounter : public game::map::BuildingListener {
public:
    void onBuildingChanged() override { ++changes; }
    int changes = 0;
};

// Logs buildings in the order of the events; comparing whole vectors also catches an event sent
// twice.
class FireLog : public varnholt::VarnholtGameEventListener {
public:
    void onBuildingOnFire(Building* building) override { onFire.push_back(building); }
    void onFireExtinguished(Building* building) override { out.push_back(building); }
    std::vector<Building*> onFire;
    std::vector<Building*> out;
};

struct FireFixture : TownFixture {
    FireFixture()
    {
        // A decay rate gives the class a lifetime. Fire does not spread to a class without one, as
        // the workshop in the spreading test shows.
        hut.setDecayRate(0.001f);
        shed.setDecayRate(0.001f);
        // The package does not own the classes, because they are members of this fixture and are
        // destroyed with it.
        game.getTypes()->addPackage("fire", game::TypesList::makeUnownedPackage("fire", {&hut, &shed}));
        // The cast names the listener type, so that adding and removing address the same list of
        // the game.
        game.addListener(static_cast<varnholt::VarnholtGameEventListener*>(&log));
    }
    ~FireFixture() override
    {
        // The log is a member and is destroyed right after this body, so the game must forget it
        // first.
        game.removeListener(static_cast<varnholt::VarnholtGameEventListener*>(&log));
        map.clear(); // before the fixture's classes go
    }

    // Hands the action to the building, which deletes it; the returned pointer is good only while
    // the building keeps the fire. A new fire starts in its countdown.
    FireAction* light(Building* building)
    {
        auto* fire = new FireAction(building);
        building->addAction(fire);
        return fire;
    }
    // Updates the fire directly and ignores the result, so the building never removes a finished
    // action here; that takes an update of the building.
    static void step(FireAction* fire, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            fire->update(1.0f);
        }
    }
    // The count lives in the profile, not in the fixture's game, so tests compare it with an
    // earlier reading instead of a fixed number.
    static long long extinguishedCount()
    {
        return game::getProfileProperties().get<long long>("achievement.fire", 0);
    }

    BurningClass hut{"hut", 1, 1, BuildingClass::UserContextMenu};
    BuildingClass shed{"shed", 1, 1, BuildingClass::UserContextMenu};
    FireLog log;
};

TEST_F(FireFixture, AFireSmouldersByDurabilityBreaksOutBurnsAndCollapses)
{
    struct Case {
        float durability;
        float smoulder;
    };
    // Full durability gives 100 seconds of smouldering; 0.1 gives 20 and not 10, so the time is
    // not simply proportional.
    for (const Case c : {Case{1.0f, 100.0f}, Case{0.1f, 20.0f}}) {
        Building* home = place(hut, 15, 15);
        home->setDurability(c.durability);
        FireAction* fire = light(home);
        EXPECT_EQ(fire->getIconName(), "alert_smouldering.png");
        // The countdown lasts 5 seconds, and the last of these steps enters the smouldering with a
        // fresh timer.
        step(fire, 5);
        EXPECT_EQ(fire->state, FireAction::Smouldering);
        EXPECT_FLOAT_EQ(fire->timer, c.smoulder);
        EXPECT_TRUE(hasTicket(home, varnholt::BuildingSmoulderingTicket::getInstance()));
        // Frees the tile, since the next case places its building on the same spot.
        home->demolish("other");
        map.deleteReleased();
    }

    Building* home = place(hut, 15, 15);
    ChangeCounter changes;
    home->addListener(&changes);
    FireAction* fire = light(home);
    step(fire, 5);
    EXPECT_EQ(changes.changes, 1) << "entering the smouldering";
    // Exactly the 100 seconds of a building at full durability, so the outbreak falls on the last
    // step.
    step(fire, 100);
    EXPECT_EQ(fire->state, FireAction::Outbreak);
    EXPECT_EQ(changes.changes, 1) << "the outbreak tells no building change";
    EXPECT_EQ(log.onFire, std::vector<Building*>{home});
    EXPECT_FALSE(hasTicket(home, varnholt::BuildingSmoulderingTicket::getInstance()));
    EXPECT_EQ(fire->getIconName(), "alert_fire.png");
    // The outbreak lasts a single update, and only the change to burning tells the building's
    // listeners again.
    step(fire, 1);
    EXPECT_EQ(fire->state, FireAction::Burning);
    EXPECT_EQ(changes.changes, 2);
    EXPECT_FLOAT_EQ(fire->progress, 0.0f) << "no progress in the update that enters burning";
    EXPECT_TRUE(hasTicket(home, varnholt::BuildingOnFireTicket::getInstance()));
    // Queued before the loop, because the draw is taken when the fire starts to spread.
    Draws::queue().push_back(Draws::of(0.9)); // no spreading
    int burning = 0;
    // The limit of 300 ends the loop if the state never changes, so a broken fire fails the test
    // instead of hanging it.
    while (fire->state == FireAction::Burning && burning < 300) {
        fire->update(1.0f);
        ++burning;
    }
    // Progress grows by 1/240 a second, so 0.8 is reached after about 192 updates; the tolerance
    // covers rounding in the repeated float additions.
    EXPECT_NEAR(burning, 193, 1) << "spreads once the progress reached 0.8";
    EXPECT_EQ(fire->state, FireAction::Spreading);
    // Taken off while the building still exists; the counter is a local of this test.
    home->removeListener(&changes);
    // The count goes on from the first loop, so it measures the whole time of burning. The
    // building object stays readable after leaving the map, until deleteReleased.
    while (home->getMap() && burning < 300) {
        fire->update(1.0f);
        ++burning;
    }
    EXPECT_NEAR(burning, 240, 1) << "collapses after 240 s of burning";
    EXPECT_EQ(home->getMap(), nullptr);
    EXPECT_EQ(home->getState(), Building::StateDestroyed);
    EXPECT_EQ(hut.burnt, (std::vector<std::pair<int, int>>{{15, 15}}));
    map.deleteReleased();
}

TEST_F(FireFixture, SpreadingReachesEligibleBuildingsWithinEightTiles)
{
    Building* origin = place(hut, 16, 18);
    // Eight columns and two rows away, about 8.2 in a straight line, and still reached, so the
    // limit is not a circle of radius 8.
    Building* near = place(hut, 24, 20);
    Building* far = place(hut, 25, 18);
    Building* busy = place(hut, 16, 22);
    Building* lasting = place(workshop, 18, 14);
    // A plague stands for any other action here: being close and having a lifetime is not enough.
    busy->addAction(new varnholt::PlagueAction(busy));
    FireAction* fire = light(origin);
    // Writing the fields skips the transitions, so the fire is at the threshold of spreading after
    // a single update.
    fire->state = FireAction::Burning;
    fire->progress = 0.8f;
    // Low enough to pass the chance of spreading, where the 0.9 in the test before it fails.
    Draws::queue().push_back(Draws::of(0.44));
    step(fire, 1);
    EXPECT_EQ(fire->state, FireAction::Spreading);
    ASSERT_NE(FireAction::findActive(near), nullptr);
    // The new fire starts from the beginning with its 5 second countdown, whatever state its
    // origin is in.
    EXPECT_EQ(FireAction::findActive(near)->state, FireAction::Countdown);
    EXPECT_FLOAT_EQ(FireAction::findActive(near)->timer, 5.0f);
    EXPECT_EQ(FireAction::findActive(far), nullptr) << "nine tiles away";
    EXPECT_EQ(FireAction::findActive(busy), nullptr) << "a building with any action";
    EXPECT_EQ(FireAction::findActive(lasting), nullptr) << "a class without a lifetime";
}

TEST_F(FireFixture, WaterPutsOutOnlyBeyondTheProgressAndCountsEachFireOnce)
{
    Building* home = place(hut, 15, 15);
    FireAction* fire = light(home);
    fire->state = FireAction::Burning;
    fire->progress = 0.3f;
    const long long before = extinguishedCount();
    // The water is subtracted from the progress: 0.3 - 0.1 leaves 0.2, so the fire burns on.
    fire->extinguish(0.1f, "firefighter");
    EXPECT_FLOAT_EQ(fire->progress, 0.2f);
    EXPECT_EQ(fire->state, FireAction::Burning);
    EXPECT_EQ(extinguishedCount(), before);

    // Less progress than the water takes away: 0.05 - 0.1 would fall below 0, so the fire goes out
    // and its progress stops at 0.
    fire->progress = 0.05f;
    fire->extinguish(0.1f, "firefighter");
    EXPECT_EQ(fire->state, FireAction::Extinguished);
    EXPECT_FLOAT_EQ(fire->progress, 0.0f);
    // The action stays on the building for 240 seconds after the fire is out, though it no longer
    // counts as active.
    EXPECT_FLOAT_EQ(fire->timer, 240.0f);
    EXPECT_EQ(log.out, std::vector<Building*>{home});
    EXPECT_FALSE(hasTicket(home, varnholt::BuildingOnFireTicket::getInstance()));
    EXPECT_EQ(extinguishedCount(), before + 1);
    EXPECT_EQ(FireAction::findActive(home), nullptr);

    // Firefighters may still pour water on during those 240 seconds, and this must neither raise
    // the count nor send the event again.
    fire->extinguish(0.5f, "firefighter");
    EXPECT_EQ(extinguishedCount(), before + 1) << "water on a fire that is out counts nothing";
    EXPECT_EQ(log.out.size(), 1u);

    // Leaves one second on the timer, so the action is still there.
    step(fire, 239);
    EXPECT_EQ(home->getActions().size(), 1u);
    // The last second goes through the building, which removes and deletes the finished action;
    // the fire pointer is invalid from here on.
    home->update(1.0f);
    EXPECT_TRUE(home->getActions().empty()) << "the action leaves after 240 s";
}

TEST_F(FireFixture, ARepairPutsOutOnlyASmoulderingFire)
{
    Building* home = place(hut, 15, 15);
    Building* other = place(hut, 18, 15);
    home->setDurability(0.5f);
    other->setDurability(0.5f);
    FireAction* smouldering = light(home);
    // Uses setState, not a plain write to the field, so the fire goes through the transition into
    // this state.
    smouldering->setState(FireAction::Smouldering);
    FireAction* burning = light(other);
    burning->setState(FireAction::Burning);

    // The burning building is repaired first, while both fires listen to repairs in the same game.
    other->repair(0.5f, "carpenter");
    EXPECT_EQ(burning->state, FireAction::Burning);
    home->repair(0.5f, "carpenter");
    EXPECT_EQ(smouldering->state, FireAction::Extinguished);
    // Only the repaired smouldering building is logged, so neither repair ended the fire of the
    // other house.
    EXPECT_EQ(log.out, std::vector<Building*>{home});
}

TEST_F(FireFixture, WhileBurningOnlyFirefightersWorkAndVisit)
{
    Building* home = place(hut, 15, 15);
    FireAction* fire = light(home);
    varnholt::FirefighterUnit firefighter;
    varnholt::CarpenterUnit carpenter;
    // Admission depends on the state alone, so writing the field is enough and no time has to
    // pass.
    for (int state : {FireAction::Countdown, FireAction::Smouldering, FireAction::Burning,
                      FireAction::Spreading, FireAction::Extinguished}) {
        fire->state = state;
        // Carpenters are kept out in just these two states; in the smouldering a repair can still
        // end the fire.
        const bool burning = state == FireAction::Burning || state == FireAction::Spreading;
        EXPECT_TRUE(fire->admitsUnitClass(&firefighter));
        EXPECT_EQ(fire->admitsUnitClass(&carpenter), !burning) << state;
        EXPECT_EQ(fire->isActive(), state != FireAction::Extinguished);
    }
}

TEST_F(FireFixture, TheRecordRoundTripsAndADamagedOneCannotStickTheFire)
{
    Building* home = place(hut, 15, 15);
    FireAction* fire = light(home);
    // None of these values is what a new fire starts with, so a field that was not loaded would
    // show.
    fire->state = FireAction::Spreading;
    fire->timer = 12.5f;
    fire->progress = 0.875f;
    game::map::TileMapSerializingContext saving(&game, map.getObjects());
    game::DataChunk chunk(game::DataChunk::KindData, 0, 1, 0);
    fire->write(chunk, saving);
    const std::string bytes = chunk.getData();

    game::map::TileMapDeSerializingContext loading(&game, Building::ChunkVersion);
    // The loaded action is never added to the building, so the pointer here owns and deletes it.
    std::unique_ptr<game::map::BuildingAction> loaded(
        game::map::BuildingAction::loadAction(chunk, home, loading));
    auto* copy = dynamic_cast<FireAction*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->state, FireAction::Spreading);
    EXPECT_FLOAT_EQ(copy->timer, 12.5f);
    EXPECT_FLOAT_EQ(copy->progress, 0.875f);
    // Writing the copy again and comparing bytes also covers what the three field checks would
    // miss.
    game::DataChunk again(game::DataChunk::KindData, 0, 1, 0);
    copy->write(again, saving);
    EXPECT_EQ(again.getData(), bytes);

    game::DataChunk damaged(game::DataChunk::KindData, 0, 1, 0);
    // The record is built by hand in the order the fire reads it: type name, state, timer,
    // progress.
    damaged.writeString("fire");
    // The width is spelled out because write32 takes both integers and floats.
    damaged.write32(std::int32_t{77});
    damaged.write32(std::numeric_limits<float>::quiet_NaN());
    damaged.write32(std::numeric_limits<float>::infinity());
    std::unique_ptr<game::map::BuildingAction> bad(
        game::map::BuildingAction::loadAction(damaged, home, loading));
    auto* broken = dynamic_cast<FireAction*>(bad.get());
    ASSERT_NE(broken, nullptr);
    // An unknown state falls back to the countdown, from which the fire can run its normal course.
    EXPECT_EQ(broken->state, FireAction::Countdown);
    // A timer that is not a number would fail each comparison and never run out, so it must be
    // replaced on loading.
    EXPECT_TRUE(std::isfinite(broken->timer));
    EXPECT_TRUE(std::isfinite(broken->progress));

    // A countdown beyond any game would never run out; progress beyond 1 is a building burnt down.
    game::DataChunk far(game::DataChunk::KindData, 0, 1, 0);
    far.writeString("fire");
    // The state is valid here, so only the two numbers after it need correcting.
    far.write32(std::int32_t{FireAction::Spreading});
    far.write32(1.0e30f);
    far.write32(5.0f);
    std::unique_ptr<game::map::BuildingAction> beyond(
        game::map::BuildingAction::loadAction(far, home, loading));
    auto* clamped = dynamic_cast<FireAction*>(beyond.get());
    ASSERT_NE(clamped, nullptr);
    // The huge timer becomes 0 and the progress of 5 becomes 1, each finite but out of range
    // before.
    EXPECT_EQ(clamped->timer, 0.0f);
    EXPECT_EQ(clamped->progress, 1.0f);
}

TEST_F(FireFixture, AFireDeletedWithItsBuildingLeavesTheRepairListeners)
{
    Building* home = place(hut, 15, 15);
    FireAction* fire = light(home);
    // Kept as an address only: after the building is deleted it is compared, never followed.
    auto* listener = static_cast<game::BuildingRepairedListener*>(fire);
    // The game has several listener lists, so the base is named to ask the one for repairs.
    EXPECT_TRUE(game.glimmerix::ListenerSupport<game::BuildingRepairedListener>::hasListener(listener));
    home->demolish("other");
    map.deleteReleased();
    EXPECT_FALSE(game.glimmerix::ListenerSupport<game::BuildingRepairedListener>::hasListener(listener));
    Building* other = place(hut, 18, 15);
    // Damaged first, so that the repair has something to restore and is announced.
    other->setDurability(0.5f);
    other->repair(0.5f, "carpenter"); // must not reach the deleted fire
}

TEST_F(FireFixture, ABuildingKeepsItsFireAndPlagueThroughSaveAndLoadByteForByte)
{
    // A fire loaded while it burns, and a plague in each of its states.
    for (int plagueState :
         {varnholt::PlagueAction::New, varnholt::PlagueAction::Infected, varnholt::PlagueAction::Purged}) {
        Building* home = place(hut, 15, 15);
        FireAction* fire = light(home);
        fire->state = FireAction::Spreading;
        fire->timer = 3.0f;
        fire->progress = 0.85f;
        // Added after the fire; the loaded building is expected to keep this order of its actions.
        auto* plague = new varnholt::PlagueAction(home);
        home->addAction(plague);
        // Only the state is written, and the timer keeps the value the plague was created with.
        plague->state = plagueState;

        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        std::unique_ptr<game::DataChunk> chunk(home->save(saving));
        ASSERT_NE(chunk, nullptr);
        const std::string bytes = chunk->encode();
        game::map::TileMapDeSerializingContext loading(&game, chunk->getVersion());
        // Makes the map's objects known to the loader, so that references in the record can be
        // resolved.
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        // Takes over the tag and version of the saved chunk; the payload is then copied in to be
        // read from its start.
        game::DataChunk copy(game::DataChunk::KindData, 0, chunk->getTag(), chunk->getVersion());
        copy.getPayload().write(chunk->getData().data(),
                                static_cast<std::streamsize>(chunk->getData().size()));
        std::unique_ptr<Building> loaded(Building::createFromChunk(copy, &map));
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->load(copy, loading));
        ASSERT_EQ(loaded->getActions().size(), 2u);
        const auto* loadedFire = dynamic_cast<FireAction*>(loaded->getActions()[0]);
        const auto* loadedPlague = dynamic_cast<varnholt::PlagueAction*>(loaded->getActions()[1]);
        ASSERT_NE(loadedFire, nullptr);
        ASSERT_NE(loadedPlague, nullptr);
        EXPECT_EQ(loadedFire->state, FireAction::Spreading);
        EXPECT_FLOAT_EQ(loadedFire->progress, 0.85f);
        EXPECT_EQ(loadedPlague->state, plagueState);
        // The timer follows from the loaded state: it was the same for all three plagues before
        // saving, yet reads 15 when purged and 10 otherwise.
        EXPECT_FLOAT_EQ(loadedPlague->timer, plagueState == varnholt::PlagueAction::Purged ? 15.0f : 10.0f);
        std::unique_ptr<game::DataChunk> again(loaded->save(saving));
        EXPECT_EQ(again->encode(), bytes) << plagueState;
        // The loaded building was never placed on the map, so its pointer deletes it, while the
        // original goes by way of demolition.
        loaded.reset();
        home->demolish("other");
        map.deleteReleased();
    }
}

struct FireEventFixture : FireFixture {
    // The event is a member and is built before this body, so the key is unlocked for an event
    // that already exists.
    FireEventFixture() { game.unlockKey("building_blacksmith_constructed"); }
    // The inhabitants stand together, well away from the tiles where the tests place their huts.
    void populate(int count)
    {
        for (int i = 0; i < count; ++i) {
            addUnit<varnholt::TownieController>(30.0f, 30.0f);
        }
    }
    varnholt::FireGameEvent event{&game};
};

TEST_F(FireEventFixture, TheDecayCheckLightsTheMostDamagedBuildingAtHalfDurability)
{
    populate(12);
    Building* worn = place(hut, 15, 15);
    Building* worse = place(hut, 18, 15);
    Building* safe = place(hut, 21, 15);
    // The damages are 0.5, 0.6 and 0, which average to 1.1 / 3, about 0.367.
    worn->setDurability(0.5f);
    worse->setDurability(0.4f);
    safe->setDurability(1.0f);
    event.decayCheckTimer = 1.0f;
    // Decay timer reset draw, then the chance draw: average damage 0.367 beats 0.3.
    Draws::queue() = {0u, Draws::of(0.3)};
    event.update(1.0f);
    EXPECT_EQ(FireAction::findActive(worn), nullptr);
    ASSERT_NE(FireAction::findActive(worse), nullptr);
    EXPECT_EQ(FireAction::findActive(worse)->state, FireAction::Countdown);
    // A draw of 0 gives the shortest new wait, 30 seconds.
    EXPECT_FLOAT_EQ(event.decayCheckTimer, 30.0f);

    event.decayCheckTimer = 1.0f;
    // The other hut at 0.4 stays the most damaged, so it is picked again, and the draws of 0 rule
    // out chance as the reason that nothing new burns.
    worn->setDurability(0.6f);
    Draws::queue() = {0u, 0u};
    event.update(1.0f);
    EXPECT_EQ(FireAction::findActive(worn), nullptr) << "the worst candidate is already burning";
}

TEST_F(FireEventFixture, TheRandomDrawNeedsTheUnlockAndTwelveInhabitants)
{
    Building* home = place(hut, 15, 15);
    struct Case {
        int inhabitants;
        bool unlocked;
        bool tutorial;
        bool lights;
    };
    // A draw of 0 passes any chance at or above 0; 12 inhabitants give exactly 0.
    for (const Case c : {Case{11, true, false, false}, Case{12, false, false, false},
                         Case{12, true, true, false}, Case{12, true, false, true}}) {
        // Each case has its own town, so that neither inhabitants nor unlocked keys carry over to
        // the next.
        TownGame town(40);
        BurningClass type("hut", 1, 1, BuildingClass::UserContextMenu);
        type.setDecayRate(0.01f);
        Building* target = type.createBuilding(&town);
        town.getTypes()->addPackage("fire", game::TypesList::makeUnownedPackage("fire", {&type}));
        ASSERT_TRUE(town.getMap()->placeBuilding(15, 15, target));
        // One inhabitant decides between the first case and the last: with 11 the chance is below
        // 0 and even a draw of 0 fails.
        for (int i = 0; i < c.inhabitants; ++i) {
            auto* unit = new Unit();
            unit->setController(new varnholt::TownieController());
            unit->setPosition(10.0f, 10.0f);
            town.getMap()->addObject(unit);
        }
        if (c.unlocked) {
            town.unlockKey("building_blacksmith_constructed");
        }
        if (c.tutorial) {
            town.getProperties().set("scenario_id", std::string("tutorial_1"));
        }
        varnholt::FireGameEvent fires(&town);
        fires.fireTimer = 1.0f;
        // Keeps the decay check out of this update, so a fire can come only from the random draw.
        fires.decayCheckTimer = 100.0f;
        Draws::queue() = {0u, 0u};
        fires.update(1.0f);
        const FireAction* fire = FireAction::findActive(target);
        EXPECT_EQ(fire != nullptr, c.lights) << c.inhabitants << c.unlocked << c.tutorial;
        if (fire) {
            // The countdown and the smouldering are skipped, unlike with a fire lit by the decay
            // check.
            EXPECT_EQ(fire->state, FireAction::Outbreak) << "a random fire breaks out at once";
        }
        // A tutorial holds the event locked even though the key is unlocked; too few inhabitants
        // do not.
        EXPECT_EQ(fires.unlocked, c.unlocked && !c.tutorial);
        // The class is local to this pass and is destroyed before the town, so its building has to
        // go first.
        town.getMap()->clear();
    }
    // The fixture's own hut belongs to another game and must not be touched by these events.
    EXPECT_EQ(FireAction::findActive(home), nullptr);
}

TEST_F(FireEventFixture, ALoweredTimeoutModifierShortensTheWaitAndTheTimersAreSaved)
{
    event.fireTimer = 1000.0f;
    game.getModifiers()->add(game::Modifier("mod_event_fire_timeout", "test", 0.25f));
    event.update(1.0f);
    // The remaining 1000 seconds are cut to the shortened wait of 450, and the update takes off
    // one.
    EXPECT_FLOAT_EQ(event.fireTimer, 449.0f);

    glimmerix::Properties store;
    event.decayCheckTimer = 17.0f;
    event.saveState(store);
    varnholt::FireGameEvent loaded(&game);
    loaded.loadState(store);
    EXPECT_FLOAT_EQ(loaded.fireTimer, 449.0f);
    EXPECT_FLOAT_EQ(loaded.decayCheckTimer, 17.0f);
    glimmerix::Properties empty;
    // Missing entries must overwrite the timers with their defaults, not leave 449 and 17; the
    // default wait is 450 because the modifier still applies.
    loaded.loadState(empty);
    EXPECT_FLOAT_EQ(loaded.fireTimer, 450.0f);
    EXPECT_FLOAT_EQ(loaded.decayCheckTimer, 30.0f);
}

} // namespace
