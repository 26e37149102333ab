/*
 * Drives the fair and respawn events by hand, one simulated second at a time, and checks what they
 * leave in the game. The fair switches itself on and off by a timer; its property changes with the
 * switch, but its happiness bonus is a deferred action that takes effect only after the map's
 * pending actions run. The respawn tests count forests and family places first, then ask for deer
 * or townies and look at the units on the map. Building classes live in the fixtures, so the map
 * must be emptied before they are destroyed.
 */
#include "TownsfolkFixtures.h"

#include "content/buildings/Forest.h"
#include "content/buildings/HappinessBuildings.h"
#include "content/buildings/Residence.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/FairAndRespawnEvents.h"
#include "content/townsfolk/PlagueTickets.h"
#include "framework/core/Properties.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/TicketCenter.h"
#include "game/world/BuildingAction.h"
#include "game/world/Tile.h"

#include <algorithm>

using namespace townsfolktest;
using varnholt::FairgroundEvent;
using varnholt::RespawnEvent;

namespace {

struct FairFixture : TownFixture {
    // The season decides which fair sound is played, so it is fixed here for the test that
    // compares the sound's name.
    FairFixture() { game.setSeasonById("summer"); }
    // The body runs before the fairground member is destroyed, so no building on the map outlives
    // its class.
    ~FairFixture() override { map.clear(); }
    void seconds(FairgroundEvent& fair, int count)
    {
        // Whole one-second steps let a test stop just before a switch, which a single large step
        // would jump over.
        for (int i = 0; i < count; ++i) {
            fair.update(1.0f);
        }
    }
    float bonus()
    {
        // Reads 1.0 while no modifier carries the fair's tag, so the value is a factor and 1.0
        // means no bonus.
        return game.getModifiers()->getValueWithTag("mod_happiness", FairgroundEvent::HappinessTag);
    }
    // Adding and removing the bonus are both deferred; a test that skips this call still sees the
    // old value.
    void runDeferred() { map.getDeferredActions().runPending(); }

    varnholt::Fairground fairground{1};
};

TEST_F(FairFixture, ATownWithoutAFairgroundNeverHoldsAFair)
{
    FairgroundEvent fair(&game);
    seconds(fair, 300);
    EXPECT_FALSE(fair.isRunning());
    // With no fairground placed, the moment for a fair passes and a full wait of 300 seconds still
    // lies ahead.
    EXPECT_EQ(fair.getTimer(), 300.0f);
    EXPECT_FALSE(FairgroundEvent::isFairRunning(&game));
}

TEST_F(FairFixture, TheFairRunsSixtySecondsAfterEveryFiveMinutesWithMusicAndAHappinessBonus)
{
    FairgroundEvent fair(&game);
    place(fairground, 18, 18);
    // One second short of the 300, so the single step that follows proves the exact moment of the
    // switch.
    seconds(fair, 299);
    EXPECT_FALSE(fair.isRunning());
    seconds(fair, 1);
    ASSERT_TRUE(fair.isRunning());
    EXPECT_EQ(game.getProperty("fairground.triggered"), "1");
    // The same timer serves both phases: 300 seconds of waiting, then 60 seconds of fair.
    EXPECT_EQ(fair.getTimer(), 60.0f);
    EXPECT_EQ(game.sounds.played, std::vector<std::string>{"sfx_global_fairground_summer"});
    EXPECT_EQ(bonus(), 1.0f) << "the modifier waits for the game update";
    runDeferred();
    EXPECT_FLOAT_EQ(bonus(), 1.2f);

    seconds(fair, 60);
    EXPECT_FALSE(fair.isRunning());
    EXPECT_EQ(game.getProperty("fairground.triggered"), "0");
    // The bonus is also taken away by a deferred action, so it outlasts the fair until this call.
    runDeferred();
    EXPECT_EQ(bonus(), 1.0f);
}

TEST_F(FairFixture, DisablingPartiesStopsTheFairAtOnceAndHoldsTheNextSwitch)
{
    FairgroundEvent fair(&game);
    place(fairground, 18, 18);
    // Starts the fair without waiting; the bonus must be in place first, or its removal below
    // would prove nothing.
    fair.setRunning(true);
    runDeferred();
    ASSERT_FLOAT_EQ(bonus(), 1.2f);
    // The fair reacts to the modifier being added, without an update: the next line already finds
    // it stopped.
    game.getModifiers()->add(game::Modifier(FairgroundEvent::PartiesModifier, "quest", 0.0f));
    EXPECT_FALSE(fair.isRunning());
    runDeferred();
    EXPECT_EQ(bonus(), 1.0f);

    // While disabled the timer runs below 0 without switching.
    seconds(fair, 400);
    EXPECT_FALSE(fair.isRunning());
    EXPECT_LT(fair.getTimer(), 0.0f);
    // Enabling again forces the fair on at once.
    game.getModifiers()->add(game::Modifier(FairgroundEvent::PartiesModifier, "quest", 1.0f));
    // The timer is far below 0 here, and no update is needed for the switch back on.
    EXPECT_TRUE(fair.isRunning());
}

TEST_F(FairFixture, LoadingRestoresTheSwitchWithoutAddingTheBonusAgain)
{
    FairgroundEvent fair(&game);
    place(fairground, 18, 18);
    // 300 seconds of waiting and 10 of fair, which leaves 60 - 10 = 50 on the timer to be saved.
    seconds(fair, 310);
    glimmerix::Properties saved;
    fair.saveState(saved);
    runDeferred();
    // A fresh game: its modifier set is read from the save.
    game.getModifiers()->removeByTag(FairgroundEvent::HappinessTag);

    FairgroundEvent loaded(&game);
    // Constructing an event resets the property, so loadState has to set it again for a fair that
    // was running.
    EXPECT_EQ(game.getProperty("fairground.triggered"), "0");
    loaded.loadState(saved);
    EXPECT_TRUE(loaded.isRunning());
    EXPECT_FLOAT_EQ(loaded.getTimer(), 50.0f);
    EXPECT_EQ(game.getProperty("fairground.triggered"), "1");
    // If loading queued the bonus again, it would show up here as 1.2; together with the modifier
    // from the save it would then count twice.
    runDeferred();
    EXPECT_EQ(bonus(), 1.0f) << "the saved modifier set carries the bonus";
}

// An action that keeps the building busy, as a fire or a plague does.
class BusyAction : public game::map::BuildingAction {
public:
    BusyAction() : BuildingAction("busy") {}
    bool isActive() override { return true; }
    std::string getIconName() override { return {}; }
    void start() override {}
    void attachToMap(game::map::TileMap*) override {}
    void stop() override {}
    // The other test of an action leaving its building shows removal through update; this one
    // returns false and stays for the whole test.
    bool update(float) override { return false; }
    void write(game::DataChunk&, game::map::TileMapSerializingContext&) override {}
    void read(game::DataChunk&, game::map::TileMapDeSerializingContext&) override {}
};

struct RespawnFixture : TownFixture {
    // The classes below go before the fixture's map.
    ~RespawnFixture() override { map.clear(); }
    // Counts units by the type name of their controller, skipping units without one; a null home
    // counts them wherever they live.
    int count(const std::string& controller, Building* home = nullptr)
    {
        return static_cast<int>(std::count_if(map.getUnits().begin(), map.getUnits().end(), [&](Unit* unit) {
            return unit->getController() && unit->getController()->getSerialTypeName() == controller &&
                   (!home || unit->getHome() == home);
        }));
    }
    int deerCount() { return count(varnholt::DeerController::TypeName); }
    void clearUnits()
    {
        // Walks a copy of the list, because removeObject changes the map's own list during the
        // loop.
        for (Unit* unit : std::vector<Unit*>(map.getUnits())) {
            map.removeObject(unit);
            map.releaseLater(unit);
        }
        // Released units are deleted only here, so a pointer kept from before this call must not
        // be used afterwards.
        map.deleteReleased();
    }

    varnholt::Forest forest{1, 1};
    varnholt::Residence residenceClass{1};
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
};

TEST_F(RespawnFixture, TheDeerLimitIsTheWholeSquareRootOfTheForests)
{
    RespawnEvent respawn(&game);
    const int positions[4][2] = {{14, 20}, {15, 20}, {16, 20}, {17, 20}};
    // Indexed by the number of forests: the roots of 2 and 3 are about 1.41 and 1.73 and are cut
    // to 1, while 4 gives 2.
    int expected[5] = {0, 1, 1, 1, 2};
    for (int forests = 0; forests <= 4; ++forests) {
        // The count is checked before the next forest is placed, so the first pass covers the
        // empty town.
        respawn.recount();
        EXPECT_EQ(respawn.forests, forests);
        EXPECT_EQ(respawn.deerLimit, expected[forests]) << forests;
        // Five counts are checked but only four forests exist, so the last pass places nothing.
        if (forests < 4) {
            place(forest, positions[forests][0], positions[forests][1]);
        }
    }
}

TEST_F(RespawnFixture, DeerAppearOnlyInTheAreaReachableFromTheHeadquarters)
{
    for (int i = 0; i < 4; ++i) {
        place(forest, 14 + i, 24);
    }
    RespawnEvent without(&game);
    // A new event is due at its first update, as the deer with a headquarters shows below.
    without.update(1.0f);
    EXPECT_TRUE(RespawnEvent::getSpawnArea().empty());
    EXPECT_EQ(deerCount(), 0) << "no headquarters, no spawn area, no deer";
    // The timer is set anew even though no deer came: 200 - 16.67 * 1.85 is about 169.17 seconds.
    EXPECT_FLOAT_EQ(without.deerTimer, 200.0f - (4.0f * 100.0f / 24.0f) * 185.0f / 100.0f);

    Building* headquarters = place(*statics.headquarters[0], 20, 18);
    ASSERT_NE(headquarters, nullptr);
    RespawnEvent with(&game);
    with.update(1.0f);
    ASSERT_FALSE(RespawnEvent::getSpawnArea().empty());
    ASSERT_EQ(deerCount(), 1);
    // Setting the timer to 0 makes the next update due at once instead of after the long wait.
    with.deerTimer = 0.0f;
    with.update(1.0f);
    EXPECT_EQ(deerCount(), 2);
    with.deerTimer = 0.0f;
    with.update(1.0f);
    EXPECT_EQ(deerCount(), 2) << "four forests allow two deer";

    game.setKeyAllowed("animal_spawn", false);
    // Without this the limit of two would already keep new deer away, and the disallowed key would
    // not be tested.
    clearUnits();
    with.deerTimer = 0.0f;
    with.update(1.0f);
    EXPECT_EQ(deerCount(), 0) << "animals disallowed";

    // A later game without headquarters replaces the area of the first.
    TownGame other(40);
    // The spawn area is static and shared by all events, so an update for another game must
    // overwrite it.
    RespawnEvent second(&other);
    second.update(1.0f);
    EXPECT_TRUE(RespawnEvent::getSpawnArea().empty());
}

TEST_F(RespawnFixture, NewResidentsGoToTheFirstResidenceWithAFreePlaceAndNoActiveAction)
{
    // Placed first, so it would be chosen first if its action did not rule it out.
    Building* busy = place(residenceClass, 14, 18);
    Building* free = place(residenceClass, 18, 18);
    // Both houses start empty, whatever units placing them may have brought.
    clearUnits();
    busy->addAction(new BusyAction());
    // Two family places per house: two men and two women each, one of each per arrival.
    RespawnEvent respawn(&game);
    // The family places must be counted before townies are asked for: two houses of two give 4.
    respawn.recount();
    ASSERT_EQ(respawn.families, 4);
    respawn.spawnTownies();
    EXPECT_EQ(count("townie", free), 1);
    EXPECT_EQ(count("female", free), 1);
    respawn.spawnTownies();
    EXPECT_EQ(count("townie", busy) + count("female", busy), 0);
    EXPECT_EQ(count("townie", free), 2);
    EXPECT_EQ(count("female", free), 2);
    for (Unit* unit : map.getUnits()) {
        if (unit->getController()->getSerialTypeName() == "female") {
            EXPECT_EQ(unit->getWorkplace(), free) << "a woman keeps the household";
        }
    }
    // The busy house still has room, but a full free house does not send newcomers there.
    respawn.spawnTownies();
    EXPECT_EQ(count("townie"), 2) << "the free house is full";
}

TEST_F(RespawnFixture, AHouseWithItsMenCompleteStillGetsWomen)
{
    Building* house = place(residenceClass, 18, 18);
    clearUnits();
    // Fills both places for men and leaves both for women open, so an arrival can be only half
    // complete.
    for (int i = 0; i < 2; ++i) {
        addUnit<varnholt::TownieController>(19, 20)->setHome(house);
    }
    RespawnEvent respawn(&game);
    respawn.recount();
    respawn.spawnTownies();
    EXPECT_EQ(count("townie", house), 2);
    EXPECT_EQ(count("female", house), 1);
}

TEST_F(RespawnFixture, NewcomersWithdrawTheNoticeOfADeathAndAFullTownKeepsIt)
{
    Building* house = place(residenceClass, 18, 18);
    clearUnits();
    game::TicketCenter& tickets = *game.getTicketCenter();
    const auto died = varnholt::UnitDiedTicket::getInstance();
    RespawnEvent respawn(&game);
    respawn.recount();

    // Nobody arrives while every family place is taken: the notice stays.
    for (int i = 0; i < 2; ++i) {
        addUnit<varnholt::TownieController>(19, 20)->setHome(house);
        addUnit<varnholt::FemaleController>(19, 20)->setHome(house);
    }
    tickets.postTicket(nullptr, died);
    // Counts again, since the four residents were added after the first count.
    respawn.recount();
    respawn.spawnTownies();
    EXPECT_EQ(count("townie", house), 2);
    EXPECT_TRUE(tickets.hasTicket(nullptr, died));

    // A death leaves a place; the next arrival fills it and the notice goes.
    Unit* dead = nullptr;
    // Only remembers the unit; removing it inside the loop would change the list being walked.
    for (Unit* unit : map.getUnits()) {
        if (unit->getController()->getSerialTypeName() == "townie") {
            dead = unit;
        }
    }
    map.removeObject(dead);
    map.releaseLater(dead);
    map.deleteReleased();
    // Notices the freed place: one man is left, and the arrival brings the house back to two.
    respawn.recount();
    respawn.spawnTownies();
    EXPECT_EQ(count("townie", house), 2);
    EXPECT_FALSE(tickets.hasTicket(nullptr, died));
}

} // namespace
