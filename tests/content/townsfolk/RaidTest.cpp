// The raid action: parties, the raid phase, the battle through every state, the outcomes with
// their listeners, consequences and tickets, the knock-down, and saving.
#include "RaidFixtures.h"

#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireTickets.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/ModifierSet.h"

using namespace raidtest;

namespace {

// These tests drive the raid action directly: fighters are joined or announced by call, run
// advances the time, and queued draws fix how each strike ends. The side that comes first is party
// A and raids; a second side that arrives turns the raid into a battle, after which it resumes or
// is defeated. Outcomes are read from the shared fixture's listener, effect log and ticket centre.
// Queue the draws before the run that uses them, since one draw too many or too few shifts all
// later strikes.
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

// With no defenders, a single side raids until the duration is over. Success then takes the
// building off the map, which in turn stops the soldier's task.
TEST_F(RaidFixture, RaidersAloneRaidForTheDurationAndASoldiersRaidDemolishesTheCamp)
{
    Building* target = place(camp, 20, 20);
    RaidAction* raid = raidOn(target, RaidAction::KindDemolish);
    EXPECT_FLOAT_EQ(raid->getDuration(), RaidAction::CampRaidTime);
    Unit* soldier = fighter("townies", target);

    EXPECT_EQ(raid->join("townies", soldier), 1);
    EXPECT_EQ(raid->getState(), RaidAction::Raiding) << "the first raider's join starts the raid at once";
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidSoldiersInProgressTicket::getInstance()));

    // Records the cause given for the demolition, which cannot be asked of the building
    // afterwards.
    struct DemolitionWatch : game::map::TileMapListener {
        std::string cause;
        void onBuildingDemolished(Building*, const std::string& c) override { cause = c; }
    } watch;
    map.addListener(&watch);
    // Four seconds are not enough and six are, so the camp's duration lies between the two.
    EXPECT_FALSE(run(raid, 1.0f, 4));
    EXPECT_EQ(raid->getState(), RaidAction::Raiding);
    run(raid, 1.0f, 2);
    const bool demolished = target->getMap() == nullptr;
    // The watch lives on this function's stack while the map outlasts it, so it is removed before
    // the first ASSERT that could return early.
    map.removeListener(&watch);

    EXPECT_EQ(raid->getState(), RaidAction::Succeeded);
    EXPECT_TRUE(demolished);
    EXPECT_EQ(watch.cause, "raid.guard");
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(listener.heard[0].succeeded);
    EXPECT_EQ(listener.heard[0].side, "townies");
    EXPECT_EQ(listener.heard[0].unitsLeft, 0u) << "listeners hear party A after its sets were cleared";
    EXPECT_EQ(soldier->getCurrentTask(), nullptr) << "a raid task stops when its building goes";
    EXPECT_FALSE(hasEntry(game.getTicketCenter(), varnholt::RaidSoldiersInProgressTicket::getInstance()));
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidSoldiersWonTicket::getInstance()));
    // The raid is still updated after its building left the map, and must simply report that it is
    // over.
    EXPECT_TRUE(run(raid, 1.0f)) << "a finished raid answers finished";
}

// The modifier is in place before the raid is created, since the duration is worked out then.
TEST_F(RaidFixture, ASuccessfulFireRaidLightsTheBuildingOnceAndTheDurationFollowsTheModifier)
{
    game.getModifiers()->add(game::Modifier("mod_event_bandit_raid_time", "test", 2.0f));
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target, RaidAction::KindFire);
    // The modifier multiplies the normal 45 seconds by 2.
    EXPECT_FLOAT_EQ(raid->getDuration(), 90.0f);
    Unit* bandit = fighter("bandits", target);
    raid->join("bandits", bandit);
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidBanditsNoWatchTowerTicket::getInstance()));
    // Ninety-one steps of one second go just past the 90 that are needed.
    run(raid, 1.0f, 91);
    ASSERT_EQ(raid->getState(), RaidAction::Succeeded);
    varnholt::FireAction* fire = varnholt::FireAction::findActive(target);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->state, varnholt::FireAction::Burning) << "no smoulder chance without the modifier";
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidBanditsWonTicket::getInstance()));
}

// Runs two raids, one whose fire burns at once and one whose fire smoulders first, then updates
// each fire by hand until its building is gone.
TEST_F(RaidFixture, TheFireOfARaidShowsItsNoticeAndBurnsTheBuildingDownLeftAlone)
{
    // A fire lit without its building counted as burning for ever, unseen and unannounced. The
    // game hears of every fire once: at once when it starts burning, at the outbreak when it
    // starts smouldering.
    struct FireLog : varnholt::VarnholtGameEventListener {
        // Registering in the constructor and leaving in the destructor keeps the listener list
        // correct even when an ASSERT ends the test early.
        explicit FireLog(varnholt::VarnholtGameInstance& game) : game(game)
        {
            game.addListener(static_cast<varnholt::VarnholtGameEventListener*>(this));
        }
        ~FireLog() override { game.removeListener(static_cast<varnholt::VarnholtGameEventListener*>(this)); }
        void onBuildingOnFire(Building* building) override { onFire.push_back(building); }
        varnholt::VarnholtGameInstance& game;
        std::vector<Building*> onFire;
    } log(game);
    // heardAtStart is the number of fire events expected as soon as the raid ends: 1 for a burning
    // building, 0 for a smouldering one, whose event follows later.
    struct Case {
        float smoulderModifier;
        int state;
        std::shared_ptr<game::TicketInfo> notice;
        std::size_t heardAtStart;
    };
    const Case cases[] = {
        {1.0f, varnholt::FireAction::Burning, varnholt::BuildingOnFireTicket::getInstance(), 1},
        {2.0f, varnholt::FireAction::Smouldering, varnholt::BuildingSmoulderingTicket::getInstance(), 0},
    };
    int x = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoulderModifier);
        // Each case gets its own building ten tiles further on, at x 18 and then 28.
        x += 10;
        // Drops the previous case's modifier so that the two values do not act together.
        game.getModifiers()->removeByTag("test");
        game.getModifiers()->add(
            game::Modifier("mod_event_bandit_smoulder_chance", "test", c.smoulderModifier));
        Building* target = place(tavern, x, 20);
        RaidAction* raid = raidOn(target, RaidAction::KindFire);
        raid->join("bandits", fighter("bandits", target));
        // One step more than the duration in whole seconds: 46 steps for a raid of 45.
        run(raid, 1.0f, int(raid->getDuration()) + 1);
        ASSERT_EQ(raid->getState(), RaidAction::Succeeded);

        varnholt::FireAction* fire = varnholt::FireAction::findActive(target);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->getBuilding(), target);
        EXPECT_EQ(fire->state, c.state);
        EXPECT_TRUE(hasEntry(game.getTicketCenter(), c.notice));
        EXPECT_EQ(log.onFire.size(), c.heardAtStart);
        int seconds = 0;
        // The map is checked before each update, so the fire is not advanced once its building has
        // gone. The limit of 1000 makes a fire that never ends a failed test instead of a hang.
        for (; seconds < 1000 && target->getMap(); ++seconds) {
            fire->update(1.0f);
        }
        EXPECT_EQ(target->getMap(), nullptr) << "the fire still stood after " << seconds << " s";
        // One event by now in both cases: the burning fire did not report twice, and the
        // smouldering one reported at its outbreak.
        EXPECT_EQ(log.onFire, std::vector<Building*>{target});
        log.onFire.clear();
    }
}

// Takes one soldier and one bandit through a miss, a parry and a hit, and saves and reloads the
// raid in each state on the way.
TEST_F(RaidFixture, ABattleRunsThroughEveryStateAndTheRaidResumesWithItsProgress)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target, RaidAction::KindNone);
    Unit* soldier = fighter("townies", target);
    Unit* bandit = fighter("bandits", target);
    raid->join("townies", soldier);
    EXPECT_EQ(raid->announce("bandits", bandit), 2);
    // Nine of 45 seconds give a progress of 0.2. The announced bandit has not arrived, so the raid
    // runs on without a battle.
    run(raid, 9.0f);
    EXPECT_NEAR(raid->getProgress(), 0.2f, 1e-6f) << "an announced defender keeps party B from being ready";
    expectRoundTrip(*raid);

    // The arrival completes party B and interrupts the raid at once, without waiting for an
    // update.
    raid->join("bandits", bandit);
    EXPECT_EQ(raid->getState(), RaidAction::BattleStart);
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidSoldiersInProgressTicket::getInstance()));
    expectRoundTrip(*raid);

    // Initiative: the soldier draws 1 of 2, the bandit 0 of 3; the soldier strikes first.
    // Soldier misses (die 4); bandit, with the miss bonus, is parried (2, then 1); soldier lands
    // (1, then 5).
    script({Draws::of(0.9), Draws::of(0.1), die(4), die(2), die(1), die(1), die(5)});
    // A quarter second resolves a pending strike. The states that show something, such as
    // BattleStart or a result, last a full second.
    const std::vector<std::pair<float, int>> steps = {
        {1.0f, RaidAction::StrikePending}, {0.25f, RaidAction::Missed},
        {1.0f, RaidAction::StrikePending}, {0.25f, RaidAction::Parried},
        {1.0f, RaidAction::StrikePending}, {0.25f, RaidAction::Hit},
        {1.0f, RaidAction::Raiding}};
    // The striking side changes when the next strike becomes pending, not when the last one is
    // resolved, so each side appears twice in a row.
    const std::vector<int> striker = {1, 1, 2, 2, 1, 1, 1};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        run(raid, steps[i].first);
        EXPECT_EQ(raid->getState(), steps[i].second) << "step " << i;
        EXPECT_EQ(raid->getStrikingSide(), striker[i]) << "step " << i;
        if (raid->getState() == RaidAction::Missed) {
            EXPECT_EQ(raid->getMissBonus(), 1);
        }
        // The round trip also expects a bonus of 0 in the copy, even while this raid's bonus is 1:
        // the miss bonus is not part of the record.
        expectRoundTrip(*raid);
    }
    EXPECT_TRUE(raid->getDefenders().present.empty());
    EXPECT_EQ(controllerOf<TestBanditController>(bandit).knockOuts, 1);
    EXPECT_EQ(raid->getMissBonus(), 0) << "a knock-out resets the miss bonus";
    EXPECT_NEAR(raid->getProgress(), 0.2f, 1e-6f) << "the raid resumes with the progress it had";

    // At 0.2 there are 36 of 45 seconds left, so 37 steps finish the raid.
    run(raid, 1.0f, 37);
    EXPECT_EQ(raid->getState(), RaidAction::Succeeded);
    // Reads as the start, the raid (2), the battle start (3), three pending strikes (4) with their
    // results missed (6), parried (7) and hit (5), the raid again (2) and success (8). A state set
    // twice in a row would show up as an extra entry.
    EXPECT_EQ(fx.states, (std::vector<int>{0, 2, 3, 4, 6, 4, 7, 4, 5, 2, 8}));
    EXPECT_EQ(taskOf(soldier)->getRaidPhase(), varnholt::RaidTask::RaidOver);
}

// Here the defender wins: a lone soldier beats two bandits in turn, so the raid ends without its
// fire.
TEST_F(RaidFixture, TheRaidersKnockedOutDefeatTheRaidAndAreThrownToFreshTiles)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target, RaidAction::KindFire);
    Unit* bandits[2] = {fighter("bandits", target), fighter("bandits", target)};
    Unit* soldier = fighter("townies", target);
    // Both sides are announced before anybody arrives. The second bandit is not, and joins
    // directly.
    raid->announce("bandits", bandits[0]);
    raid->announce("townies", soldier);
    raid->join("bandits", bandits[0]);
    raid->join("bandits", bandits[1]);
    EXPECT_EQ(raid->getState(), RaidAction::Raiding) << "party A complete, party B still on its way";
    raid->join("townies", soldier);
    ASSERT_EQ(raid->getState(), RaidAction::BattleStart);

    // The soldier strikes first and lands twice; the bandits never get through.
    script({Draws::of(0.1), Draws::of(0.9), die(1), die(6), die(5), die(1), die(6)});
    run(raid, 1.0f);
    ASSERT_EQ(raid->getStrikingSide(), 2);
    // Knocking a bandit down takes two updates: this one decides the hit, the next full second
    // removes the unit from its party.
    run(raid, 0.25f); // party B lands
    run(raid, 1.0f);  // one bandit down
    EXPECT_EQ(raid->getAttackers().present.size(), 1u);
    run(raid, 0.25f); // party A misses
    run(raid, 1.0f);
    run(raid, 0.25f); // party B lands
    run(raid, 1.0f);
    EXPECT_EQ(raid->getState(), RaidAction::Defeated);
    // Which bandit falls first depends on the order of the set, hence on addresses, so only the
    // sum of both counts is checked.
    EXPECT_EQ(controllerOf<TestBanditController>(bandits[0]).knockOuts +
                  controllerOf<TestBanditController>(bandits[1]).knockOuts,
              2);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_FALSE(listener.heard[0].succeeded);
    EXPECT_EQ(listener.heard[0].side, "bandits");
    EXPECT_EQ(varnholt::FireAction::findActive(target), nullptr);
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), varnholt::RaidBanditsDefeatedTicket::getInstance()));
    EXPECT_EQ(taskOf(soldier)->getRaidPhase(), varnholt::RaidTask::RaidOver);
}

// Draws drop tiles one by one until none are left. The tiles come from a square of five by five
// around the gate.
TEST_F(RaidFixture, KnockedDownLosersLieOnDistinctTilesNearTheGateUntilTheSetRunsOut)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    Unit* unit = fighter("bandits", target);
    const game::map::Coordinate gate = raid->getGateTile();
    std::set<std::pair<int, int>> seen;
    // Twenty-five is the size of the whole square and so an upper limit; the loop normally ends
    // earlier, when the set is empty.
    for (int i = 0; i < 25; ++i) {
        const game::map::Coordinate tile = raid->pickDropTile(unit);
        EXPECT_LE(std::abs(tile.x - gate.x), 2);
        EXPECT_LE(std::abs(tile.y - gate.y), 2);
        EXPECT_NE(map.getTile(tile.x, tile.y)->building, target) << "a building's tile is no drop tile";
        seen.insert({tile.x, tile.y});
        if (raid->getDropTiles().empty()) {
            break;
        }
    }
    // Because seen drops duplicates, 21 entries also prove that no tile was handed out twice.
    EXPECT_EQ(seen.size(), 21u) << "the 25 tiles around the gate less the tavern's four";
    // The refill brings back all 21 tiles and this pick takes one of them.
    raid->pickDropTile(unit);
    EXPECT_EQ(raid->getDropTiles().size(), 20u) << "an empty set is filled again";
}

// Checks the order of the tests made on joining: a unit that is already a member is accepted
// before the capacity is looked at.
TEST_F(RaidFixture, PartiesRefuseTheFifthRaiderAndAWrongSideButTakeAMemberAgain)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    std::vector<Unit*> raiders;
    for (int i = 0; i < 5; ++i) {
        raiders.push_back(fighter("bandits", target));
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(raid->join("bandits", raiders[static_cast<size_t>(i)]), 1);
    }
    EXPECT_EQ(raid->join("bandits", raiders[4]), 0) << "capacity 4";
    EXPECT_EQ(raid->join("bandits", raiders[0]), 1) << "a member is accepted again";
    // Joining again did not count as another arrival.
    EXPECT_EQ(raid->getAttackers().arrivals, 4);
    // The refused fifth bandit did not spill over into the second party, which is still free for
    // the townies.
    EXPECT_EQ(raid->join("townies", fighter("townies", target)), 2);
    EXPECT_EQ(raid->join("strangers", fighter("strangers", target)), 0) << "both sides are taken";
    EXPECT_EQ(raid->findPartyOf(raiders[2]), 1);
    EXPECT_EQ(raid->findPartyOf(raiders[4]), 0);
    // The parties are compared by address: the lookup returns the raid's own object, not a copy.
    EXPECT_EQ(raid->findPartyBySide("bandits"), &raid->getAttackers());
    EXPECT_EQ(raid->findPartyBySide("townies"), &raid->getDefenders());
    EXPECT_EQ(raid->findPartyBySide("strangers"), nullptr);
}

// Lets both sides miss in turn. If each had its own counter, the values would rise only at every
// second strike.
TEST_F(RaidFixture, TheMissBonusIsOneCounterForBothSidesAndStopsAtSixLessTheAttack)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    raid->join("townies", fighter("townies", target));
    raid->join("bandits", fighter("bandits", target));
    script({Draws::of(0.9), Draws::of(0.1)});
    for (int i = 0; i < 6; ++i) {
        // A miss uses up a single draw, since no parry follows it, so six dice cover six strikes.
        script({die(6)});
    }
    run(raid, 1.0f);
    std::vector<int> bonus;
    for (int i = 0; i < 6; ++i) {
        run(raid, 0.25f);
        ASSERT_EQ(raid->getState(), RaidAction::Missed);
        bonus.push_back(raid->getMissBonus());
        // The full second moves on to the next pending strike, by the other side.
        run(raid, 1.0f);
    }
    // The limit is 6 less the attack of 2, which is 4. Even at that bonus a rolled 6 still misses,
    // as the last two strikes show.
    EXPECT_EQ(bonus, (std::vector<int>{1, 2, 3, 4, 4, 4})) << "both attack values are 2";
}

// Neither side is known, so their initiative is 0 and each comparison is a tie. The raid has to
// give up drawing at some point, or this update would never return.
TEST_F(RaidFixture, SidesWithoutInitiativeStopDrawingAndPartyAStrikesFirst)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    raid->join("strangers", fighter("strangers", target));
    raid->join("others", fighter("others", target));
    ASSERT_EQ(raid->getState(), RaidAction::BattleStart);
    run(raid, 1.0f);
    EXPECT_EQ(raid->getState(), RaidAction::StrikePending);
    EXPECT_EQ(raid->getStrikingSide(), 1);
}

// The soldiers are announced first and are party A, though the only unit that has arrived is the
// defender.
TEST_F(RaidFixture, RecallingEveryApproachingSoldierCancelsTheRaid)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target, RaidAction::KindDemolish);
    Unit* soldiers[2] = {fighter("townies", target), fighter("townies", target)};
    Unit* defender = fighter("bandits", target);
    raid->announce("townies", soldiers[0]);
    raid->announce("townies", soldiers[1]);
    raid->join("bandits", defender);
    // An update of no length is enough to move the raid to Waiting, because that depends on who is
    // there and not on time.
    run(raid, 0.0f);
    EXPECT_EQ(raid->getState(), RaidAction::Waiting);
    expectRoundTrip(*raid);
    // Only approaching units can be recalled; a refused removal leaves the party as it was.
    EXPECT_FALSE(raid->removeUnit(defender)) << "an arrived unit cannot leave this way";
    EXPECT_TRUE(raid->removeUnit(soldiers[0]));
    EXPECT_EQ(taskOf(soldiers[0])->getRaidPhase(), varnholt::RaidTask::RaidOver);
    EXPECT_EQ(raid->getState(), RaidAction::Waiting);
    // The last raider's removal cancels the raid within the call, with no update in between.
    EXPECT_TRUE(raid->removeUnit(soldiers[1]));
    EXPECT_EQ(raid->getState(), RaidAction::Cancelled);
    expectRoundTrip(*raid);
    EXPECT_EQ(taskOf(defender)->getRaidPhase(), varnholt::RaidTask::RaidOver);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_FALSE(listener.heard[0].succeeded);
    EXPECT_EQ(listener.heard[0].side, "townies");
    EXPECT_NE(target->getMap(), nullptr);
    // The side still matches party A, so it is the finished state alone that makes the answer 0.
    EXPECT_EQ(raid->partyIndexFor("townies", soldiers[0]), 0) << "a finished raid takes nobody";
}

// The parties hold plain pointers to units. A unit taken off the map must therefore be out of them
// before it is deleted, or the next strike would use freed memory.
TEST_F(RaidFixture, ARaiderRemovedMidBattleLeavesBothPartiesBeforeItIsDeleted)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    Unit* raiders[2] = {fighter("bandits", target), fighter("bandits", target)};
    Unit* soldier = fighter("townies", target);
    raid->join("bandits", raiders[0]);
    raid->join("bandits", raiders[1]);
    raid->join("townies", soldier);
    script({Draws::of(0.9), Draws::of(0.1)});
    run(raid, 1.0f);
    ASSERT_EQ(raid->getState(), RaidAction::StrikePending);

    // Whichever raider stands first is the one that leaves.
    Unit* gone = raid->getAttackers().first();
    Unit* stays = gone == raiders[0] ? raiders[1] : raiders[0];
    map.removeObject(gone);
    map.releaseLater(gone);
    map.deleteReleased();
    EXPECT_EQ(raid->getAttackers().present, std::set<Unit*>{stays});

    // The strike was pending when the raider left. The one who stays takes it over, and party A
    // keeps its turn.
    script({die(1), die(6)}); // party A lands: the soldier is down, the raid resumes
    run(raid, 0.25f);
    run(raid, 1.0f);
    EXPECT_EQ(raid->getState(), RaidAction::Raiding);

    // The last raider leaves too: the raid is called off at its next update.
    map.removeObject(stays);
    map.releaseLater(stays);
    map.deleteReleased();
    EXPECT_TRUE(raid->getAttackers().isEmpty());
    run(raid, 0.1f);
    EXPECT_EQ(raid->getState(), RaidAction::Cancelled);
    EXPECT_FLOAT_EQ(raid->getProgress(), 0.0f) << "the cancel comes before any progress";
}

// Detaching and attaching again stands for what happens when the raid's map changes: whatever
// belongs to the map is dropped and then built anew.
TEST_F(RaidFixture, AttachingRecomputesTheDurationAndBringsBackTheEffectAndTheTicket)
{
    Building* target = place(tavern, 20, 20);
    RaidAction* raid = raidOn(target);
    raid->join("bandits", fighter("bandits", target));
    raid->join("townies", fighter("townies", target));
    ASSERT_EQ(raid->getState(), RaidAction::BattleStart);
    auto inProgress = varnholt::RaidBanditsNoWatchTowerTicket::getInstance();
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), inProgress));

    raid->attachToMap(nullptr);
    EXPECT_EQ(raid->getFx(), nullptr);
    EXPECT_FALSE(hasEntry(game.getTicketCenter(), inProgress)) << "a detached raid holds no ticket";
    // Added while the raid is detached, so the new duration can only come from attaching again: 45
    // x 0.5 = 22.5.
    game.getModifiers()->add(game::Modifier("mod_event_bandit_raid_time", "test", 0.5f));
    fx.states.clear();
    raid->attachToMap(&map);
    EXPECT_FLOAT_EQ(raid->getDuration(), 22.5f);
    // One effect from adding the raid to its building, and a second from attaching it again.
    EXPECT_EQ(fx.made, 2);
    // The 3 is BattleStart. The log was cleared before, so this entry comes from the new effect.
    EXPECT_EQ(fx.states, std::vector<int>{3}) << "the effect shows the current state at once";
    EXPECT_TRUE(hasEntry(game.getTicketCenter(), inProgress));
}

// Damages one saved record in three ways. A bad reference costs one unit, a bad count fails the
// whole chunk, and a bad state gives a raid that is already over.
TEST_F(RaidFixture, ABrokenRecordFailsTheChunkAndUnknownReferencesAreSkipped)
{
    Building* target = place(tavern, 20, 20);
    // This raid lives on the stack and is never added to the building, so it serves only to
    // produce a record.
    RaidAction raid(RaidAction::KindLoot, target);
    Unit* bandit = fighter("bandits", target);
    raid.join("bandits", bandit);
    std::string bytes = saveAction(raid);

    // Party A's present reference of the bandit, pointed at the tavern: skipped.
    const std::string name = "raid";
    // The position of party A's first unit reference: 2 + 4 for the name, 20 bytes of fixed
    // fields, 2 + 7 for the side and two fields of 4 make 43. Any change to the record's layout
    // must be followed here.
    const std::size_t partyA = 2 + name.size() + 20 + 2 + std::string("bandits").size() + 4 + 4;
    std::string wrongRef = bytes;
    wrongRef[partyA] = 1;
    wrongRef[partyA + 1] = 0;
    auto loaded = loadAction(wrongRef, target);
    auto* copy = dynamic_cast<RaidAction*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    // Skipping the reference must not disturb the reading of the rest, so the side is still there.
    EXPECT_TRUE(copy->getAttackers().present.empty());
    EXPECT_EQ(copy->getAttackers().side, "bandits");

    // A count far larger than the record.
    std::string hugeCount = bytes;
    // Sets the first and the last of the count's four bytes, which makes the number huge in either
    // byte order.
    hugeCount[partyA - 4] = '\x7f';
    hugeCount[partyA - 1] = '\x7f';
    // Loads without the helper because the test has to ask this chunk afterwards whether reading
    // failed.
    game::DataChunk chunk(game::DataChunk::KindData, 0, Building::ChunkTag, Building::ChunkVersion);
    chunk.getPayload().write(hugeCount.data(), static_cast<std::streamsize>(hugeCount.size()));
    game::map::TileMapDeSerializingContext loading(&game, Building::ChunkVersion);
    std::unique_ptr<game::map::BuildingAction> broken(
        game::map::BuildingAction::loadAction(chunk, target, loading));
    EXPECT_TRUE(game::eco::payloadReadFailed(chunk));

    // An unknown state reads as a finished raid.
    std::string badState = bytes;
    // The state follows the name directly, at 2 + 4 = 6.
    badState[2 + name.size()] = 42;
    auto strange = loadAction(badState, target);
    EXPECT_TRUE(dynamic_cast<RaidAction*>(strange.get())->update(0.0f));
}

// Needs no town, so it is a plain test without the fixture.
TEST(RaidTickets, EachTypeIsOneInstanceWithItsKeyTitleAndSound)
{
    struct Row {
        std::shared_ptr<game::TicketInfo> ticket;
        const char* key;
        const char* sound;
        bool notification;
    };
    const std::vector<Row> rows = {
        {varnholt::RaidBanditsInProgressTicket::getInstance(), "raid_in_progress", "sfx_ui_bandit_bell",
         false},
        {varnholt::RaidBanditsNoWatchTowerTicket::getInstance(), "missing_watchtower", "", false},
        {varnholt::RaidBanditsWonTicket::getInstance(), "raid_bandits_won", "sfx_ui_alert_alert", true},
        {varnholt::RaidBanditsDefeatedTicket::getInstance(), "raid_soldiers_won",
         "sfx_ui_notification_raid_battle_success", true},
        {varnholt::RaidSoldiersInProgressTicket::getInstance(), "raid_battle", "", false},
        {varnholt::RaidSoldiersWonTicket::getInstance(), "raid_soldiers_won",
         "sfx_ui_notification_raid_battle_success", true},
        {varnholt::RaidSoldiersLostTicket::getInstance(), "raid_bandits_won", "sfx_ui_alert_alert", true},
        {varnholt::RaidBattleInProgressTicket::getInstance(), "raid_battle",
         "sfx_ui_notification_raid_battle_success", false},
        {varnholt::BanditDiscoveredTicket::getInstance(), "raid_bandit_discovered", "sfx_ui_bandit_bell",
         false},
    };
    // Collects addresses, so two rows that shared one object would leave the set smaller than the
    // table.
    std::set<game::TicketInfo*> distinct;
    for (const Row& row : rows) {
        distinct.insert(row.ticket.get());
        EXPECT_EQ(row.ticket->getKey(), row.key);
        EXPECT_EQ(row.ticket->getSound(), row.sound) << row.key;
        EXPECT_EQ(row.ticket->category, 2);
        // The transient flag is what separates the reports of an outcome from the tickets that
        // stay while a raid lasts.
        EXPECT_EQ((row.ticket->types & game::TicketTypes::Transient) != 0, row.notification) << row.key;
    }
    EXPECT_EQ(distinct.size(), rows.size()) << "types that share a key stay separate";
    // Repeated calls must return the same object, because hasEntry finds tickets by comparing
    // pointers.
    EXPECT_EQ(varnholt::RaidSoldiersWonTicket::getInstance(), varnholt::RaidSoldiersWonTicket::getInstance());
}
