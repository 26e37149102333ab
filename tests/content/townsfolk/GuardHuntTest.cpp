// The hunt: which bandits a guard may catch, the goal along the bandits' paths, the cut into a
// walking bandit's route, the duel staged next to the bandit, and a hunt played out in frames.
#include "FrameRunner.h"
#include "GuardFixtures.h"

#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/GuardTasks.h"
#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/world/Path.h"
#include "game/world/Tile.h"
#include "game/world/WalkToTask.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace guardtest;
using varnholt::BanditController;
using varnholt::GuardCatchBanditTask;
using varnholt::GuardUnit;

namespace {

// A task that keeps its unit where it is.
class StayTask : public game::map::UnitTask {
public:
    // Running on every update means the task never finishes by itself, so it stays the unit's
    // current task until a test clears the queue.
    int update(float) override { return Running; }
};

// Frames of 0.1 s with the once-per-second update of the slow buildings (the battleground) and
// the release of removed objects, until the condition holds or 20 s of real time pass. Game time
// stands still while one of the units waits for its path, so that the worker's speed never
// decides whether fighters meet in time.
bool runGameUntil(game::map::TileMap& map, const std::function<bool()>& condition,
                  const std::vector<Unit*>& units)
{
    // The deadline counts real time because game time can stand still. The condition is tested
    // before the deadline, so one that already holds runs no frame at all, and one that comes true
    // in the last frame still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        {
            // The lock covers the whole frame and ends with this scope, before the sleep, so that
            // the map is free between frames for another thread that needs it.
            auto lock = map.lock();
            // Results are delivered in each pass, including those in which game time stands still.
            // They are what takes a unit out of StateWaitingForPath; delivered only in played
            // frames, they would never end the wait and the loop would run into its deadline.
            map.getPathFinderQueue()->deliverResults();
            const bool waiting = std::any_of(units.begin(), units.end(), [](const Unit* unit) {
                return unit->getState() == Unit::StateWaitingForPath;
            });
            // Only the units passed in hold the game back. Others on the map may wait for a path
            // while the frames go on.
            if (!waiting) {
                map.getDeferredActions().runPending();
                map.updateFrameList(0.1f);
                // Ten frames of 0.1 s make the 1.0 s handed to the slow list. Waiting passes
                // aren't counted, so both lists see the same game time. Released objects are
                // deleted only here, so they can outlive their removal by some frames.
                if (++frames % 10 == 0) {
                    map.updateSecondList(1.0f);
                    map.deleteReleased();
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// Counts the entries that hold this very ticket object: shared pointers compare by address, so
// another ticket with equal contents wouldn't count.
int countTickets(game::TicketCenter* centre, const std::shared_ptr<game::TicketInfo>& ticket)
{
    int count = 0;
    for (const game::TicketEntry& entry : centre->getEntries()) {
        count += entry.ticket == ticket ? 1 : 0;
    }
    return count;
}

} // namespace

struct HuntFixture : GuardFixture {
    // A bandit that stays put (a task of its own keeps its controller from choosing).
    Unit* sneaker(float x, float y, std::uint8_t state = BanditController::Sneaking)
    {
        // The state is set before the task starts, and StayTask then becomes the current task, so
        // frames and hunts find the bandit in the wanted state and on its tile. Tests that need it
        // to walk, idle or raid clear this task first.
        Unit* unit = addUnit<BanditController>(x, y);
        controllerOf<BanditController>(unit).setBanditState(unit, state);
        unit->addTask(new StayTask());
        unit->startNextTask();
        return unit;
    }
    // A hunt of the guard, started as its current task, with the target set.
    GuardCatchBanditTask* hunt(Unit* g, Unit* target)
    {
        // The target is set before the task is queued, so the hunt has one from its first start.
        // The guard's other tasks are dropped, which leaves the hunt alone at the front of the
        // queue. It is only queued here: a test that wants it running calls startNextTask itself.
        auto* task = new GuardCatchBanditTask(g);
        task->setTarget(target);
        g->clearTasks();
        g->addTask(task);
        return task;
    }
    // The duel on the battleground at the tile, or null.
    varnholt::DuelAction* duelAt(int x, int y)
    {
        // The class is compared by address with the catalogue's battleground, so a battleground of
        // another class isn't found. The first match decides, and null also comes back when its
        // raid is no DuelAction.
        for (Building* building : map.getBuildings()) {
            if (building->getBuildingClass() == &statics.battleGround && building->getTileX() == x &&
                building->getTileY() == y) {
                return dynamic_cast<varnholt::DuelAction*>(RaidAction::findRaidAction(building));
            }
        }
        return nullptr;
    }
};

// Each case changes one thing against the catchable bandit at (14, 22): its state, its distance,
// its controller or its part in a raid.
TEST_F(HuntFixture, OnlySneakingBanditsInRangeAndOutOfARaidAreCatchable)
{
    Building* home = tower(8, 20);
    Unit* g = guard(home, 11, 23);
    Unit* near = sneaker(14, 22);
    EXPECT_TRUE(GuardUnit::isCatchable(g, near));
    EXPECT_EQ(GuardUnit::assessThreats(g), GuardUnit::BanditInRange);
    for (std::uint8_t state :
         {BanditController::RaidWon, BanditController::KnockedOut, BanditController::Idle}) {
        // These bandits stand on the same tile as the catchable one, so only their state can be
        // what rules them out.
        EXPECT_FALSE(GuardUnit::isCatchable(g, sneaker(14, 22, state))) << int(state);
    }
    EXPECT_FALSE(GuardUnit::isCatchable(g, sneaker(31, 20))) << "out of range";
    EXPECT_FALSE(GuardUnit::isCatchable(g, bandit(14, 22))) << "a raider of no bandit controller";
    Unit* jobless = addUnit<varnholt::TownieController>(11, 23);
    EXPECT_TRUE(GuardUnit::isCatchable(jobless, sneaker(31, 20))) << "no workplace, no range";

    // A bandit that joined a raid is the raid's business.
    Building* house = place(target, 14, 18);
    // The bandit is put into the raid by hand: its staying task is cleared, the join task is
    // started, and onArrived is called directly instead of letting it walk there.
    Unit* raider = sneaker(15, 19);
    raider->clearTasks();
    raider->addTask(new varnholt::JoinRaidTask(raider, house));
    raider->startNextTask();
    static_cast<varnholt::RaidTask*>(raider->getCurrentTask())->onArrived(house, nullptr);
    EXPECT_FALSE(GuardUnit::isCatchable(g, raider));
    EXPECT_TRUE(GuardUnit::canJoinRaid(g, house));
    // The first bandit still sneaks at (14, 22), so a raid and a catchable bandit are both in
    // range here and the answer shows which one wins.
    EXPECT_EQ(GuardUnit::assessThreats(g), GuardUnit::RaidInRange) << "a raid comes before a bandit";
}

TEST_F(HuntFixture, TheGoalMapsEachBanditsTileAndTheRestOfItsPathLaterBanditsOverwriting)
{
    Unit* walker = sneaker(10, 10);
    // The walker's route is the column x = 10 from y = 10 down to y = 14. The crosser stands two
    // columns beside it and has no path, so it adds just its own tile.
    walker->followPath(game::map::Path(game::map::Coordinate(10, 10), game::map::Coordinate(10, 14)));
    Unit* crosser = sneaker(8, 12);
    Unit* dazed = sneaker(20, 20);
    dazed->changeState(Unit::StateKnockedOut, 10.0f);
    FindBanditPathIntersection goal(&map, {walker, crosser, dazed}, game::map::PathFlags::Default);
    // The constructor only takes the bandits; the tile map is filled by build(), which has to run
    // before the tiles are read.
    EXPECT_FALSE(goal.isBuilt());
    goal.build();
    EXPECT_TRUE(goal.isBuilt());
    const auto& tiles = goal.getTiles();
    EXPECT_EQ(tiles.at({10, 14}), walker);
    EXPECT_EQ(tiles.at({10, 11}), walker);
    EXPECT_EQ(tiles.at({8, 12}), crosser);
    EXPECT_EQ(tiles.count({20, 20}), 0u) << "a knocked-out bandit";
    EXPECT_EQ(goal.maxAreas, 0);
    EXPECT_EQ(goal.priorityClass, 1);

    game::map::pathfinding::GoalArea area;
    // No bandit stands on (10, 13), but the walker will pass it, so it is a goal whose area names
    // the walker and is one tile wide. One column further, (11, 13) is off the route. The area
    // pointer may be null when only the answer matters.
    EXPECT_EQ(goal.evaluate(map.getTile(10, 13), &area), game::map::GoalAnswer::Goal);
    EXPECT_EQ(area.target, walker);
    EXPECT_EQ(area.w, 1);
    EXPECT_EQ(goal.evaluate(map.getTile(11, 13), nullptr), game::map::GoalAnswer::NotGoal);

    // The goal keeps plain unit pointers for its tiles, so it has to drop them when a bandit
    // leaves the map. The same tile (10, 13) that was a goal above no longer is one. The unit is
    // handed over for deletion only after this last question.
    map.removeObject(walker);
    EXPECT_EQ(goal.evaluate(map.getTile(10, 13), nullptr), game::map::GoalAnswer::NotGoal)
        << "a bandit that left the map is forgotten";
    map.releaseLater(walker);
}

// The duel is staged without any walking: the guard at (12, 22) is two tiles from the bandit at
// (14, 22), and startDuel is called directly.
TEST_F(HuntFixture, AGuardNextToAnIdleBanditStagesTheDuelOnItsTileAndNoticesItOnce)
{
    Building* home = tower(8, 20);
    Unit* g = guard(home, 12, 22);
    Unit* b = sneaker(14, 22);
    // With its staying task gone and its state idle, the bandit has an empty queue, so the task
    // found at its front further down must come from startDuel.
    b->clearTasks();
    b->setState(Unit::StateIdle);
    // hunt() has already set this target once and thereby posted the notice. The second setTarget
    // with the same bandit must leave the count at 1.
    GuardCatchBanditTask* task = hunt(g, b);
    task->setTarget(b);
    EXPECT_EQ(countTickets(game.getTicketCenter(), varnholt::BanditDiscoveredTicket::getInstance()), 1)
        << "re-targeting the same bandit posts nothing";

    EXPECT_TRUE(task->startDuel(b));
    // The battleground stands on the bandit's tile, not on the guard's or between the two.
    varnholt::DuelAction* duel = duelAt(14, 22);
    ASSERT_NE(duel, nullptr);
    Building* ground = duel->getBuilding();
    auto* banditJoin = dynamic_cast<varnholt::JoinRaidTask*>(b->getTaskQueue().front());
    ASSERT_NE(banditJoin, nullptr);
    EXPECT_EQ(banditJoin->getTargetBuilding(), ground);
    // The guard's join task stands at the front of the queue, where hunt() had put the hunt, so it
    // is the next to start. Both fighters are sent to the same battleground.
    auto* guardJoin = dynamic_cast<varnholt::GuardJoinRaidTask*>(g->getTaskQueue().front());
    ASSERT_NE(guardJoin, nullptr);
    EXPECT_EQ(guardJoin->getTargetBuilding(), ground);
}

TEST_F(HuntFixture, ABattlegroundThatFindsNoPlaceIsDeletedAndNoDuelStarts)
{
    // A battleground class that, unlike the catalogue's, needs a free tile.
    varnholt::setRaidBuildingClasses({&statics.guardtowers[0], &statics.banditcamps[0], &ground});
    Building* home = tower(8, 20);
    // The house covers (14, 18), the tile the bandit stands on, so a battleground that needs a
    // free tile can't be placed there.
    Building* house = place(target, 14, 18);
    Unit* g = guard(home, 12, 22);
    Unit* b = sneaker(14, 18);
    GuardCatchBanditTask* task = hunt(g, b);
    // Counted after the tower and the house are placed, so a battleground left behind by the
    // failed attempt would show as one building more.
    const size_t buildings = map.getBuildings().size();
    EXPECT_FALSE(task->startDuel(b));
    EXPECT_EQ(map.getBuildings().size(), buildings);
    EXPECT_EQ(RaidAction::findRaidAction(house), nullptr);
    // Failure must leave both units as they were: the bandit gets no raid task, and the guard's
    // queue still holds the hunt and nothing else.
    EXPECT_EQ(dynamic_cast<varnholt::JoinRaidTask*>(b->getCurrentTask()), nullptr) << "the bandit goes on";
    EXPECT_TRUE(g->getTaskQueue().size() == 1u && g->getTaskQueue().front() == task) << "no join task";
}

// The bandit's route is the column x = 10 from y = 12 to y = 24, and the guard stands on it at y =
// 20. The hunt takes the part between them and turns it round: the guard walks from y = 19 to y =
// 13, without its own tile and the bandit's.
TEST_F(HuntFixture, AGuardOnAWalkingBanditsRouteWalksTowardsItAlongTheRoute)
{
    Building* home = tower(8, 20);
    Unit* b = sneaker(10, 12);
    b->followPath(game::map::Path(game::map::Coordinate(10, 12), game::map::Coordinate(10, 24)));
    Unit* g = guard(home, 10, 20);
    GuardCatchBanditTask* task = hunt(g, b);
    g->startNextTask();
    // A search would leave the guard in StateWaitingForPath. Walking straight after the start
    // shows that the bandit's own path was used.
    ASSERT_EQ(g->getState(), Unit::StateWalking) << "no search: the route is known";
    const game::map::Path& path = g->getPath();
    // An assertion, because the tile checks below would read outside an empty path.
    ASSERT_GT(path.size(), 3);
    EXPECT_EQ(path.tileAt(0), game::map::Coordinate(10, 19)) << "from the guard's side";
    EXPECT_EQ(path.tileAt(path.size() - 1), game::map::Coordinate(10, 13)) << "up to the bandit";
    EXPECT_EQ(task->getLastTile(), std::make_pair(10, 20));
    EXPECT_FALSE(task->isDone());
}

// The bandit joins the raid while the hunt is still queued, so the hunt meets the changed
// situation at its first start.
TEST_F(HuntFixture, AHuntedBanditThatJoinsARaidTurnsTheHuntIntoARaidTask)
{
    Building* home = tower(8, 20);
    Building* house = place(target, 14, 18);
    Unit* g = guard(home, 11, 23);
    Unit* b = sneaker(15, 19);
    hunt(g, b);
    b->clearTasks();
    b->addTask(new varnholt::JoinRaidTask(b, house));
    b->startNextTask();
    static_cast<varnholt::RaidTask*>(b->getCurrentTask())->onArrived(house, nullptr);
    // It takes two starts: in the first the hunt sees its target in a raid and ends, leaving no
    // current task; the second starts the raid task that took its place. The preset is the
    // building the hunted bandit raids.
    g->startNextTask();
    EXPECT_EQ(g->getCurrentTask(), nullptr) << "the hunt ended";
    g->startNextTask();
    auto* raidTask = dynamic_cast<varnholt::GuardRaidTask*>(g->getCurrentTask());
    ASSERT_NE(raidTask, nullptr);
    EXPECT_EQ(raidTask->getPreset(), house);

    // A target that no longer sneaks ends the hunt.
    Unit* other = sneaker(16, 24);
    // hunt() clears the raid task first. The state changes only after the target was set, so the
    // hunt has to look at the bandit again when it starts.
    GuardCatchBanditTask* second = hunt(g, other);
    controllerOf<BanditController>(other).setBanditState(other, BanditController::RaidWon);
    g->setState(Unit::StateIdle);
    g->startNextTask();
    // The ended hunt may be gone by now, so its pointer is only compared and not read.
    EXPECT_NE(g->getCurrentTask(), second);
}

TEST_F(HuntFixture, AHuntInFramesEndsInADuelThatTakesItsBattlegroundAway)
{
    Building* home = tower(8, 20);
    // The guard stands beside the bandit's way, ahead of it.
    Unit* g = guard(home, 16, 24);
    Unit* b = sneaker(20, 12);
    // The bandit walks down the column x = 20 from y = 12 to y = 32 and passes the guard, who
    // stands four columns aside at y = 24.
    b->clearTasks();
    b->addTask(new game::map::WalkToTask("walk_to", b, 20, 32));
    b->startNextTask();
    ASSERT_EQ(GuardUnit::assessThreats(g), GuardUnit::BanditInRange);
    // The hunt comes from the job's urgent choice instead of hunt(), so that the choice, the
    // search, the walk and the duel are tested as one chain.
    g->addTask(statics.guardtowers[0].getJob()->makeUrgentTask(g));
    g->startNextTask();
    ASSERT_NE(dynamic_cast<GuardCatchBanditTask*>(g->getCurrentTask()), nullptr);
    // The guard's current task turns into the join task once the duel is staged, which marks the
    // end of the chase.
    ASSERT_TRUE(runGameUntil(
        map, [&] { return dynamic_cast<varnholt::GuardJoinRaidTask*>(g->getCurrentTask()) != nullptr; },
        {g, b}));
    // No recovery yet: the baseline that lets a counter above zero after the fight mean that the
    // guard lost.
    EXPECT_EQ(controllerOf<varnholt::TownieController>(g).getRecoveryCounter(), 0.0f);
    // The fight ends one way or the other, and the battleground leaves the map.
    ASSERT_TRUE(runGameUntil(map,
                             [&] {
                                 for (Building* building : map.getBuildings()) {
                                     if (building->getBuildingClass() == &statics.battleGround) {
                                         return false;
                                     }
                                 }
                                 return true;
                             },
                             {g, b}));
    // The test doesn't settle who wins. The guard's defeat is read from its recovery counter and
    // the bandit's from its state; comparing the two as unequal demands exactly one loser.
    const bool guardLost = controllerOf<varnholt::TownieController>(g).getRecoveryCounter() > 0.0f;
    const bool banditLost =
        controllerOf<BanditController>(b).getBanditState() == BanditController::KnockedOut;
    EXPECT_NE(guardLost, banditLost) << "one of them was knocked out";
}

TEST_F(GuardFixture, BanditsFightWithTheirCampsLevel)
{
    // Both bandits stand on the same tile, so the home camp is the only difference. With this camp
    // each of the three values is 2 higher: 5, 4, 4 against 3, 2, 2.
    Building* camp = place(statics.banditcamps[1], 20, 14);
    Unit* withCamp = addUnit<BanditController>(20, 20);
    controllerOf<BanditController>(withCamp).setHomeCamp(camp);
    Unit* without = addUnit<BanditController>(20, 20);
    EXPECT_EQ(varnholt::MilitaryHelper::getCombatValues("bandits", withCamp),
              (varnholt::CombatValues{5, 4, 4}));
    EXPECT_EQ(varnholt::MilitaryHelper::getCombatValues("bandits", without),
              (varnholt::CombatValues{3, 2, 2}));
}

TEST_F(GuardFixture, GuardsSentToACampMeetItsFourDefendersAndCanBeCalledBack)
{
    Building* camp = place(statics.banditcamps[0], 20, 12);
    Building* home = tower(8, 20);
    std::vector<Unit*> guards;
    for (int i = 0; i < 3; ++i) {
        guards.push_back(guard(home, 11.0f + static_cast<float>(i), 23.0f));
    }
    varnholt::MilitaryHelper helper(&game);
    // The result is the number of guards really sent: two of the three here, taken in the order
    // they were added.
    EXPECT_EQ(helper.sendGuardsToCamp(camp, 2), 2);
    RaidAction* raid = RaidAction::findRaidAction(camp);
    ASSERT_NE(raid, nullptr);
    EXPECT_EQ(raid->getKind(), RaidAction::KindDemolish);
    EXPECT_EQ(raid->getAttackers().side, "townies");
    EXPECT_EQ(raid->getDefenders().side, "bandits");
    EXPECT_EQ(raid->getAttackers().approaching, (std::set<Unit*>{guards[0], guards[1]}));
    std::vector<Unit*> defenders;
    // The helper created the defenders, so they are found by their controller; for the guards
    // BanditController::of gives null. Each has the camp as its home and its tile (20, 12) as the
    // place to flee to, and a join task waiting in its queue.
    for (Unit* unit : map.getUnits()) {
        if (BanditController* bandit = BanditController::of(unit)) {
            defenders.push_back(unit);
            EXPECT_EQ(bandit->getHomeCamp(), camp);
            EXPECT_EQ(bandit->getBanditState(), BanditController::Idle);
            EXPECT_EQ(std::make_pair(bandit->getFleeX(), bandit->getFleeY()), std::make_pair(20, 12));
            auto* join = dynamic_cast<varnholt::JoinRaidTask*>(unit->getTaskQueue().front());
            ASSERT_NE(join, nullptr);
            EXPECT_EQ(join->getTargetBuilding(), camp);
        }
    }
    EXPECT_EQ(defenders.size(), 4u);
    auto* sent = dynamic_cast<varnholt::GuardJoinRaidTask*>(guards[0]->getTaskQueue().back());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->getRaid(), raid);
    // Starting these two makes their join tasks current, while the third guard's will stay queued.
    // The recall below thus meets both kinds.
    guards[0]->startNextTask();
    guards[1]->startNextTask();

    // A camp under attack gets no new defenders; the guard not yet on the raid joins it there.
    EXPECT_EQ(helper.sendGuardsToCamp(camp, 5), 1);
    EXPECT_EQ(raid->getAttackers().approaching.size(), 3u);
    // Three guards and four defenders make seven units: the second call added none.
    EXPECT_EQ(map.getUnits().size(), guards.size() + defenders.size());
    auto* queued = dynamic_cast<varnholt::GuardJoinRaidTask*>(guards[2]->getTaskQueue().back());
    ASSERT_NE(queued, nullptr);

    // Called back: the running tasks are told, and so is the one still queued.
    helper.recallGuards(camp);
    EXPECT_TRUE(raid->getAttackers().approaching.empty());
    // Checked straight after the recall, with no frame in between, so the running task is still
    // there to show its phase. The queued one never ran and just loses its raid.
    EXPECT_EQ(sent->getRaidPhase(), varnholt::RaidTask::RaidOver) << "told it was dropped";
    EXPECT_EQ(queued->getRaid(), nullptr) << "no raid left behind in a queued task";
    EXPECT_EQ(raid->getState(), RaidAction::Cancelled) << "nobody left to attack";
}
