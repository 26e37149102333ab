// The join tasks, the duel, the combat values, and a raid in battle saved with its town.
#include "RaidFixtures.h"

#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/eco/Stock.h"
#include "game/world/UnitClass.h"

using namespace raidtest;
using varnholt::DuelAction;
using varnholt::JoinRaidTask;
using varnholt::RaidTask;

namespace {

// These tests check how units' tasks, a duel and a saved town work together with a raid. Fighters
// come with a join task already current, and the tests call onArrived, announce or onVisitFailed
// by hand in place of a walk. A raid moves on only when run advances it, and the random draws a
// fight uses are queued first, so a script call has to come before the run that consumes it. Party
// results are numbers: 1 for the side that came first, 2 for the other, 0 for refused or not a
// member.
class AnyJob : public game::map::UnitClass {
public:
    bool accepts(Unit*) override { return true; }
};

// Compares the shared pointers, not the keys, because several raid ticket types carry the same
// key. This works because getInstance hands out one object per type.
bool hasEntry(game::TicketCenter* centre, const std::shared_ptr<game::TicketInfo>& ticket)
{
    for (const game::TicketEntry& entry : centre->getEntries()) {
        if (entry.ticket == ticket) {
            return true;
        }
    }
    return false;
}

} // namespace

// Follows one task from before any raid exists until it is inside one, then has a third side
// refused. The bandit arrives first and so becomes party A, which leaves the townies the second
// place.
TEST_F(RaidFixture, AJoinTaskStartsARaidOfItsOwnKindOrJoinsTheOneThereAndGivesUpWhenRefused)
{
    Building* target = place(tavern, 20, 20);
    Building* other = place(church, 26, 20);
    Unit* first = fighter("bandits", target);
    // The cast is unchecked because fighter has just made a join task the current one.
    auto* task = static_cast<JoinRaidTask*>(first->getCurrentTask());
    EXPECT_TRUE(task->canVisit(target));
    EXPECT_FALSE(task->canVisit(other)) << "only its target";
    EXPECT_FALSE(task->announce()) << "no raid to announce to";

    // Arriving at a building without a raid makes the task create one and join it, so the raid
    // must be looked up on the building afterwards.
    task->onArrived(target, nullptr);
    RaidAction* raid = RaidAction::findRaidAction(target);
    ASSERT_NE(raid, nullptr);
    EXPECT_EQ(raid->getKind(), RaidAction::KindNone);
    EXPECT_EQ(task->getRaid(), raid);
    EXPECT_EQ(task->getRaidPhase(), RaidTask::Joined);
    EXPECT_EQ(raid->getState(), RaidAction::Raiding);
    EXPECT_FALSE(task->canAbort()) << "a task in a raid stays";
    // A plain visit by a unit that is itself in the raid: membership does not help, the task has
    // to be the raid's own.
    game::map::VisitBuildingTask visit("visit_building", first, target);
    EXPECT_FALSE(raid->admitsTask(&visit)) << "no other visits while the raid lasts";
    EXPECT_TRUE(raid->admitsTask(task));
    EXPECT_FALSE(raid->admitsUnitClass(nullptr));

    // A stranger finds both sides taken once the town's side is there.
    Unit* townie = fighter("townies", target);
    static_cast<RaidTask*>(townie->getCurrentTask())->onArrived(target, nullptr);
    // Its side matches neither party and no party is free, so arriving leads to GaveUp. The next
    // update then answers Done, which lets the unit go on with other tasks.
    Unit* stranger = fighter("strangers", target);
    auto* refused = static_cast<RaidTask*>(stranger->getCurrentTask());
    refused->onArrived(target, nullptr);
    EXPECT_EQ(refused->getRaidPhase(), RaidTask::GaveUp);
    EXPECT_EQ(stranger->getState(), Unit::StateVisibleWait);
    EXPECT_EQ(refused->update(0.0f), game::map::UnitTask::Done);
}

// An announced unit is listed as approaching before it gets there. If its visit fails it must be
// struck off, or the raid would go on expecting it.
TEST_F(RaidFixture, AnAnnouncedUnitWhoseVisitFailsLeavesTheRaid)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    // The bandit joins first, so the soldier announced below is counted among the defenders.
    raid->join("bandits", fighter("bandits", target));
    Unit* soldier = fighter("townies", target);
    auto* task = static_cast<RaidTask*>(soldier->getCurrentTask());
    ASSERT_TRUE(task->announce());
    EXPECT_FALSE(task->announce()) << "once only";
    EXPECT_EQ(raid->getDefenders().approaching.count(soldier), 1u);
    // The failure has to clear both ends of the link: the raid's list and the task's pointer to
    // the raid.
    task->onVisitFailed(1);
    EXPECT_EQ(raid->findPartyOf(soldier), 0);
    EXPECT_EQ(task->getRaid(), nullptr);
    EXPECT_EQ(task->getRaidPhase(), RaidTask::RaidOver);
}

// Saves and reloads the tasks of two units that both say Joined, while the raid lists just one of
// them. The phase comes from the record, but the link to the raid depends on the raid's own list.
TEST_F(RaidFixture, ALoadedJoinTaskRelinksOnlyToARaidThatStillListsItsUnit)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    Unit* member = fighter("bandits", target);
    Unit* outsider = fighter("bandits", target, 11, 10);
    static_cast<RaidTask*>(member->getCurrentTask())->onArrived(target, nullptr);
    static_cast<RaidTask*>(outsider->getCurrentTask())->onArrived(target, nullptr);
    ASSERT_EQ(raid->findPartyOf(outsider), 1);
    // Erased directly from the set, so the outsider's task is not told and still believes it has
    // joined.
    raid->getAttackers().present.erase(outsider);

    for (Unit* unit : {member, outsider}) {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        unit->getCurrentTask()->write(chunk, saving);
        const std::string bytes = chunk.getData();
        // The objects already on the map are registered with the loader, so the references in the
        // task's record resolve to the same building and units.
        game::map::TileMapDeSerializingContext loading(&game, Unit::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        std::unique_ptr<game::map::UnitTask> loaded(game::map::UnitTask::loadTask(chunk, unit, loading));
        auto* copy = dynamic_cast<JoinRaidTask*>(loaded.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getRaidPhase(), RaidTask::Joined);
        game::DataChunk again(game::DataChunk::KindData, 0, Unit::ChunkTag, Unit::ChunkVersion);
        copy->write(again, saving);
        // The bytes must match for the outsider too, even though its copy has no raid: losing the
        // link changes nothing in what is written.
        EXPECT_EQ(again.getData(), bytes);
        if (unit == member) {
            EXPECT_EQ(copy->getRaid(), raid);
            EXPECT_EQ(copy->update(0.0f), game::map::UnitTask::Running);
        } else {
            EXPECT_EQ(copy->getRaid(), nullptr) << "the raid no longer lists the unit";
            EXPECT_EQ(copy->update(0.0f), game::map::UnitTask::Done) << "nothing more to wait for";
        }
    }
}

TEST_F(RaidFixture, ADuelThatMeetsFightsAtOnceEndsWithTheFirstKnockOutAndTakesTheBattlegroundAway)
{
    // The third entry names the battleground class. The fixture's destructor resets this setting,
    // so it does not reach other tests.
    varnholt::setRaidBuildingClasses({nullptr, nullptr, &ground});
    Building* site = place(ground, 20, 20);
    auto* duel = new DuelAction(site);
    site->addAction(duel);
    Unit* guard = fighter("townies", site);
    Unit* bandit = fighter("bandits", site);
    Unit* second = fighter("townies", site);
    // Joining answers the party number. One guard fills party A, so the second townie gets 0
    // though its side is the right one, and the duel stays New until party B arrives.
    EXPECT_EQ(duel->join("townies", guard), 1);
    EXPECT_EQ(duel->getState(), RaidAction::New) << "no raid phase";
    EXPECT_EQ(duel->join("townies", second), 0) << "one fighter a side";
    EXPECT_EQ(duel->join("bandits", bandit), 2);
    EXPECT_EQ(duel->getState(), RaidAction::BattleStart);
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidBattleInProgressTicket::getInstance()));
    expectRoundTrip(*duel);

    // The first two draws settle who strikes first: the guard gets 1 of 2 (0.9 x 2 = 1.8), the
    // bandit 0 of 3 (0.1 x 3 = 0.3). Then the guard's 1 hits and the bandit's 6 fails to parry.
    script({Draws::of(0.9), Draws::of(0.1), die(1), die(6)});
    // One second ends BattleStart, a quarter second resolves the strike, and the next full second
    // carries out the knock-out.
    run(duel, 1.0f);
    run(duel, 0.25f);
    ASSERT_EQ(duel->getState(), RaidAction::Hit);
    run(duel, 1.0f);
    EXPECT_EQ(duel->getState(), RaidAction::Succeeded) << "no raid progress follows";
    EXPECT_EQ(controllerOf<TestBanditController>(bandit).knockOuts, 1);
    EXPECT_EQ(site->getMap(), nullptr);
    EXPECT_FALSE(hasEntry(game.getTicketCenter(), varnholt::RaidBattleInProgressTicket::getInstance()));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(listener.heard[0].succeeded);
    EXPECT_EQ(listener.heard[0].building, site);
}

TEST_F(RaidFixture, ADuelWhoseFightersDoNotMeetIsCalledOffAfterTwoSeconds)
{
    varnholt::setRaidBuildingClasses({nullptr, nullptr, &ground});
    // Both classes have the same name, but only ground was registered above, so the two passes
    // show that the class object decides and not its name.
    for (BuildingClass* type : {&ground, &lookalike}) {
        Building* site = place(*type, 20, 20);
        auto* duel = new DuelAction(site);
        site->addAction(duel);
        Unit* guard = fighter("townies", site);
        Unit* bandit = fighter("bandits", site);
        // The guard arrives while the bandit is merely announced, so the sides never meet and the
        // time in New keeps running.
        duel->join("townies", guard);
        duel->announce("bandits", bandit);
        EXPECT_FALSE(run(duel, 1.0f));
        EXPECT_EQ(duel->getState(), RaidAction::New);
        // The update that calls the duel off still answers false, so the state has to be checked
        // separately.
        EXPECT_FALSE(run(duel, 1.0f));
        EXPECT_EQ(duel->getState(), RaidAction::Cancelled);
        // With the battleground gone the units have no current task, and taskOf would return null.
        // The phases can be read only where the building stays.
        if (type == &lookalike) {
            EXPECT_EQ(taskOf(guard)->getRaidPhase(), RaidTask::RaidOver);
            EXPECT_EQ(taskOf(bandit)->getRaidPhase(), RaidTask::RaidOver);
        } else {
            EXPECT_EQ(guard->getCurrentTask(), nullptr) << "the tasks stop as the battleground goes";
        }
        EXPECT_EQ(controllerOf<TestBanditController>(bandit).knockOuts, 0)
            << "the waiting side is told it won";
        ASSERT_FALSE(listener.heard.empty());
        EXPECT_FALSE(listener.heard.back().succeeded);
        if (type == &ground) {
            EXPECT_EQ(site->getMap(), nullptr) << "the battleground goes";
        } else {
            EXPECT_EQ(site->getMap(), &map) << "another class of the same name stays";
        }
        for (game::map::MapObject* object :
             {static_cast<game::map::MapObject*>(guard), static_cast<game::map::MapObject*>(bandit)}) {
            map.removeObject(object);
            map.releaseLater(object);
        }
        // The registered battleground has already left the map by itself, so only the lookalike is
        // removed here.
        if (site->getMap()) {
            map.removeObject(site);
            map.releaseLater(site);
        }
        // Deletion comes last because site is still read above. It clears the town for the next
        // pass, which builds on the same tiles.
        map.deleteReleased();
    }
}

TEST_F(RaidFixture, CombatValuesFollowTheSideAndTheSuppliesOfTheGuardsWorkplace)
{
    using varnholt::CombatValues;
    using varnholt::MilitaryHelper;
    const char* supplies[] = {"brew", "sausage", "weapons", "armor"};
    for (const char* name : supplies) {
        // The lookups below use the slot they find without a null check, so the class needs an
        // input slot for each of the four supplies.
        workshop.addResourceSlot(game::map::ResourceSlotInfo(10.0f, game::eco::Resource::findByName(name),
                                                             game::map::ResourceSlotInfo::Input));
    }
    struct Case {
        std::vector<const char*> held;
        CombatValues values;
    };
    // The gains add up on a base of 2, 2, 2. Brew gives 1, 1, 1, armor 1, 0, 2, and sausage with
    // weapons 2, 3, 1. Together that is 4, 4, 4, hence 6, 6, 6 for a full tower.
    const std::vector<Case> cases = {
        {{}, {2, 2, 2}},
        {{"sausage", "weapons"}, {4, 5, 3}},
        {{"brew", "sausage", "weapons", "armor"}, {6, 6, 6}},
        {{"brew"}, {3, 3, 3}},
        {{"armor"}, {3, 2, 4}},
    };
    static AnyJob job; // outlives the map, which the fixture clears
    int x = 12;
    for (const Case& c : cases) {
        Building* tower = place(workshop, x, 26);
        x += 3;
        for (const char* name : c.held) {
            tower->findResourceSlot(game::eco::Resource::findByName(name), game::map::ResourceSlotInfo::Input)
                ->getStock()
                ->setClamped(2.0f);
        }
        Unit* guard = addUnit<varnholt::TownieController>(10, 10);
        guard->setJob(&job, tower);
        EXPECT_EQ(MilitaryHelper::getCombatValues("townies", guard), c.values)
            << c.held.size() << " supplies";
        // Converted to std::string because comparing two char pointers would compare addresses.
        // The supply state lists all four goods, with 0 for those the tower lacks.
        if (c.held.size() == 1 && std::string(c.held[0]) == "brew") {
            const auto state = MilitaryHelper::getSupplyState(guard);
            EXPECT_EQ(state.size(), 4u);
            EXPECT_EQ(state.at(game::eco::Resource::findByName("brew")), 1.0f);
            EXPECT_EQ(state.at(game::eco::Resource::findByName("sausage")), 0.0f);
        }
    }
    // Without a workplace the values equal those of an empty tower, but the supply state has no
    // entries at all instead of four zeros.
    Unit* jobless = addUnit<varnholt::TownieController>(12, 10);
    EXPECT_EQ(MilitaryHelper::getCombatValues("townies", jobless), (CombatValues{2, 2, 2}));
    EXPECT_TRUE(MilitaryHelper::getSupplyState(jobless).empty());
    // The side passed in decides the values, not the unit's controller: the same townie yields the
    // bandits' numbers here.
    EXPECT_EQ(MilitaryHelper::getCombatValues("bandits", jobless), (CombatValues{3, 2, 2}));
    EXPECT_EQ(MilitaryHelper::getCombatValues("strangers", jobless), (CombatValues{0, 0, 0}));
}

// Saves a whole town at a moment when a strike has landed but its victim is still standing, the
// state with the most left to carry over.
TEST_F(RaidFixture, ATownSavedMidBattleLoadsTheRaidShowingItsFightAndSavesTheSameBytes)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target, RaidAction::KindFire);
    Unit* bandits[2] = {fighter("bandits", target), fighter("bandits", target, 11, 10)};
    Unit* soldier = fighter("townies", target, 12, 10);
    for (Unit* unit : {bandits[0], bandits[1], soldier}) {
        static_cast<RaidTask*>(unit->getCurrentTask())->onArrived(target, nullptr);
    }
    // Party A, the bandits, wins the initiative with 2 of 3 against 0 of 2, and its strike is not
    // parried.
    script({Draws::of(0.9), Draws::of(0.1), die(1), die(6)});
    run(raid, 1.0f);
    run(raid, 0.25f);
    ASSERT_EQ(raid->getState(), RaidAction::Hit);

    auto saved = map.saveTileMap();
    const std::string bytes = saved->encode();
    // The loaded raid's effect writes into this same log, so the states of the first raid must go
    // before loading.
    fx.states.clear();
    // Starts as true so that the check below proves the loader cleared it.
    bool damaged = true;
    auto loaded = game::map::TileMap::loadTileMap(&game, *saved, &damaged);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(damaged);
    Building* copy = loaded->getTile(20, 20)->building;
    ASSERT_NE(copy, nullptr);
    RaidAction* loadedRaid = RaidAction::findRaidAction(copy);
    ASSERT_NE(loadedRaid, nullptr);
    EXPECT_EQ(loadedRaid->getState(), RaidAction::Hit);
    EXPECT_FLOAT_EQ(loadedRaid->getTimer(), raid->getTimer());
    EXPECT_EQ(loadedRaid->getAttackers().present.size(), 2u);
    EXPECT_EQ(loadedRaid->getDefenders().present.size(), 1u);
    EXPECT_EQ(fx.states, std::vector<int>{RaidAction::Hit}) << "a loaded battle shows its fight at once";
    // After loading, a unit's task may still wait in its queue instead of being current, so both
    // places are looked at.
    for (Unit* unit : loaded->getUnits()) {
        auto* task = dynamic_cast<RaidTask*>(unit->getCurrentTask() ? unit->getCurrentTask()
                                                                    : unit->getTaskQueue().front());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->getRaid(), loadedRaid);
    }
    // The parties are sets ordered by pointer, and the loaded units live at other addresses. Equal
    // bytes therefore require a written order that does not follow the sets.
    EXPECT_EQ(loaded->saveTileMap()->encode(), bytes) << "whatever the units' addresses";

    // The battle goes on in the loaded town: the soldier's hit lands.
    run(loadedRaid, 1.0f);
    // Three fighters stood before the hit and one falls, which leaves two over both parties.
    EXPECT_EQ(loadedRaid->getDefenders().present.size() + loadedRaid->getAttackers().present.size(), 2u);
    loaded->clear();
}
