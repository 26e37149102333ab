/*
 * Checks how townsfolk arrive at their next task. Tiers for emergencies, work, needs and idling
 * yield weighted candidates; the first tier that has some wins, and a weighted draw picks one of
 * them. Gathering also changes the townie, since a due need is normally reset whether or not a
 * visit comes of it, so many tests set a need again before asking anew. Random choices are steered
 * through the queue in Draws. A candidate list holds raw task pointers, so a list that isn't drawn
 * from must go through deleteCandidates() before it is dropped or overwritten.
 */
#include "TownsfolkFixtures.h"

#include "content/townsfolk/CruiseTask.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/TaskCandidates.h"
#include "content/townsfolk/VisitTasks.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/UnitClass.h"

#include <typeinfo>

using namespace townsfolktest;
using varnholt::TaskCandidates;

namespace {

// Counts its deletions.
class CountedTask : public game::map::UnitTask {
public:
    // The counter belongs to the test and must outlive the task, whose destructor writes to it.
    explicit CountedTask(int* deleted) : UnitTask("counted"), m_deleted(deleted) {}
    ~CountedTask() override { ++*m_deleted; }
    int update(float) override { return Running; }

private:
    int* m_deleted;
};

// Work whenever asked.
class WorkJob : public game::map::UnitClass {
public:
    bool accepts(Unit*) override { return true; }
    // The wait of 99 s marks the task as the job's: the idle tier's own waits go up to 11 s, so
    // the two cannot be confused.
    game::map::UnitTask* makeTask(Unit* unit) override { return new varnholt::IdleTask(unit, 99.0f); }
};

// Also matches classes derived from T. It only looks, so the list keeps its tasks and the caller
// still has to delete them.
template <typename T> bool holds(const TaskCandidates& candidates)
{
    for (const auto& candidate : candidates) {
        if (dynamic_cast<T*>(candidate.second)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(PickWeightedCandidate, DrawsInProportionToTheWeights)
{
    int deleted = 0;
    TaskCandidates list{{1.0f, new CountedTask(&deleted)}, {3.0f, new CountedTask(&deleted)}};
    struct Case {
        double r;
        int chosen;
    };
    // b = r x 4; the first entry takes b down to 0 or below for r up to 1/4.
    for (const Case& c : {Case{0.0, 0}, Case{0.25, 0}, Case{0.2500001, 1}, Case{0.9999999, 1}}) {
        EXPECT_EQ(varnholt::pickWeightedCandidate(list, Draws::of(c.r)).second, list[c.chosen].second) << c.r;
    }
    EXPECT_EQ(varnholt::pickWeightedCandidate(list, 0xFFFFFFFFu).second, list[1].second)
        << "the largest draw stays below the sum";

    // A lone candidate is returned even with weight 0 and the largest draw.
    TaskCandidates single{{0.0f, new CountedTask(&deleted)}};
    EXPECT_EQ(varnholt::pickWeightedCandidate(single, 0xFFFFFFFFu).second, single[0].second);
    // Weights that sum to zero run the walk off the end: the first entry.
    TaskCandidates zero{{0.0f, new CountedTask(&deleted)}, {0.0f, new CountedTask(&deleted)}};
    EXPECT_EQ(varnholt::pickWeightedCandidate(zero, 0xFFFFFFFFu).second, zero[0].second);

    varnholt::deleteCandidates(single);
    varnholt::deleteCandidates(zero);
    // 0.9 x 4 = 3.6, and 2.6 is left after the first weight, so the second task is drawn. The
    // first is deleted, which with the three tasks of the other two lists makes 4.
    Draws::queue() = {Draws::of(0.9)};
    std::unique_ptr<game::map::UnitTask> taken(varnholt::takeWeightedCandidate(list));
    EXPECT_EQ(deleted, 4) << "every task but the drawn one is deleted";
    EXPECT_TRUE(list.empty());
    taken.reset();
    EXPECT_EQ(deleted, 5);
}

TEST(CrowdFactors, GrowWithThePopulationAndShareTheCapacity)
{
    EXPECT_FLOAT_EQ(varnholt::crowdFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(varnholt::crowdFactor(100), 1.0f);
    // Up to 100 inhabitants the factor is 1; at 200 it is 1 + 10 x 0.0909, about 1.91.
    EXPECT_NEAR(varnholt::crowdFactor(200), 1.0f + 10.0f * (1.0f - 1.0f / 1.1f), 1e-5);
    // 20 places for 10 people would give a share of about 2, which is capped at 1. Together with
    // the next case this keeps the share between 0.1 and 1.
    EXPECT_FLOAT_EQ(varnholt::crowdShare(20.0f, 10), 1.0f);
    EXPECT_FLOAT_EQ(varnholt::crowdShare(20.0f, 400), 0.1f) << "0.041 is raised to 0.1";
    // Between the limits the share is capacity over inhabitants, here 20 / 100 = 0.2, damped by
    // 0.99952 per inhabitant to about 0.19.
    EXPECT_NEAR(varnholt::crowdShare(20.0f, 100), 0.2f * std::pow(0.99952, 100), 1e-6);
    EXPECT_FLOAT_EQ(varnholt::crowdShare(0.0f, 0), 1.0f) << "no inhabitants: no crowd";
}

TEST_F(TownFixture, NeedsDrainOnlyInStepsOfMoreThanTenSecondsWhenATaskIsChosen)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    // update() only adds the time to a clock; tickNeeds() turns it into lower needs once more than
    // 10 s have gathered. Two updates of 6 s are therefore needed before anything drains.
    townie.update(man, 6.0f);
    townie.tickNeeds(man);
    EXPECT_EQ(townie.homeNeed, 1.0f) << "6 s is not a step";
    townie.update(man, 6.0f);
    EXPECT_EQ(townie.homeNeed, 1.0f) << "frame time only gathers";
    townie.tickNeeds(man);
    // The step uses up the whole 12 s, not just 10, so no remainder is carried over.
    EXPECT_EQ(townie.getNeedsClock(), 0.0f);
    // 12 s = 0.2 min at the base rates.
    EXPECT_FLOAT_EQ(townie.homeNeed, 1.0f - 0.2f * 0.2f);
    EXPECT_FLOAT_EQ(townie.entertainmentNeed, 1.0f - 0.1f * 0.2f);
    EXPECT_FLOAT_EQ(townie.religionNeed, 1.0f - 0.15f * 0.2f);
    EXPECT_FLOAT_EQ(townie.tavernNeed, 1.0f - 0.3f * 0.2f);
    EXPECT_FLOAT_EQ(townie.decorationNeed, 1.0f - 0.15f * 0.2f);
    // The complaint timer runs down in the same step, by seconds rather than by a rate per minute.
    EXPECT_FLOAT_EQ(townie.getComplainTimer(), 30.0f - 12.0f);

    townie.update(man, 3.0f);
    // 3 s are too few for tickNeeds(), but flushNeeds() applies them anyway. In all 15 s, or 0.25
    // min, have then drained at 0.2 per minute, which gives 0.95.
    townie.flushNeeds(man);
    EXPECT_FLOAT_EQ(townie.homeNeed, 1.0f - 0.2f * 0.25f) << "flushing folds in what the clock holds";
}

TEST_F(TownFixture, TheFirstTierWithCandidatesWins)
{
    WorkJob job;
    Building* shop = place(workshop, 20, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    man->setJob(&job, shop);
    // Both needs are overdue, so the needs tier would act on them if it were reached. That they
    // stay negative is the proof that it was not.
    townie.tavernNeed = townie.religionNeed = -1.0f;

    std::unique_ptr<game::map::UnitTask> task(townie.chooseTask(man));
    ASSERT_NE(dynamic_cast<varnholt::IdleTask*>(task.get()), nullptr);
    EXPECT_EQ(static_cast<varnholt::IdleTask*>(task.get())->getWait(), 99.0f) << "the job's work";
    EXPECT_LT(townie.tavernNeed, 0.0f) << "the needs tier was not asked";

    // Refusing work empties the work tier. The town has no tavern, so the needs tier resets the
    // tavern need without a visit, and that reset shows it was asked.
    townie.willingToWork = false;
    townie.fatigue = 2.0f;
    task.reset(townie.chooseTask(man));
    EXPECT_GE(townie.tavernNeed, 1.0f) << "an unwilling man goes on to his needs";
    // The job is a local and goes before the fixture's map does, so the unit must let go of it
    // first.
    man->setJob(nullptr, nullptr);
}

TEST_F(TownFixture, ADueNeedWithoutItsBuildingIsReportedOnceAndResets)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    // Three due needs lead to five reports: the tavern need is reported as tavern, juice and brew.
    // A need without a building samples 0 and goes back to 1, so it is not due again at the very
    // next choice.
    townie.tavernNeed = townie.religionNeed = townie.entertainmentNeed = 0.0f;
    prime({"tavern", "juice", "brew", "religion", "entertainment"});
    TaskCandidates candidates = townie.gatherNeedTasks(man, 1.0f, 1.0f);
    EXPECT_TRUE(candidates.empty());
    for (const char* need : {"tavern", "juice", "brew", "religion", "entertainment"}) {
        EXPECT_EQ(lastSample(need), 0.0f) << need;
    }
    EXPECT_EQ(townie.tavernNeed, 1.0f);
    EXPECT_EQ(townie.religionNeed, 1.0f);
    EXPECT_EQ(townie.entertainmentNeed, 1.0f);
}

TEST_F(TownFixture, ATownieInsideATavernOrChurchStaysDueForIt)
{
    Building* inn = place(tavern, 20, 20);
    Building* chapel = place(church, 24, 20);
    // He stands on the tavern's own tile, so that need is passed over without a reset, while the
    // church 4 tiles on is offered as usual.
    Unit* man = addUnit<varnholt::TownieController>(20, 20);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    townie.tavernNeed = townie.religionNeed = -0.5f;
    TaskCandidates candidates = townie.gatherNeedTasks(man, 1.0f, 1.0f);
    EXPECT_FALSE(holds<game::map::VisitBuildingAndConsumeMultibleThingsTask>(candidates));
    EXPECT_EQ(townie.tavernNeed, -0.5f) << "skipped entirely: still due";
    ASSERT_EQ(candidates.size(), 1u) << "the church visit";
    auto* visit = dynamic_cast<game::map::VisitBuildingTask*>(candidates[0].second);
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->getTargetBuilding(), chapel);
    EXPECT_EQ(townie.religionNeed, 1.0f);
    varnholt::deleteCandidates(candidates);
    // Being inside the tavern does not keep it from being counted as usable.
    EXPECT_EQ(game.usableTaverns, 1);
    EXPECT_EQ(game.usableChurches, 1);

    // The tavern need was left at -0.5, so stepping outside is enough to get the visit offered
    // without setting it again.
    man->setPosition(10, 10);
    candidates = townie.gatherNeedTasks(man, 1.0f, 1.0f);
    EXPECT_TRUE(holds<game::map::VisitBuildingAndConsumeMultibleThingsTask>(candidates)) << "out of the inn";
    EXPECT_EQ(game.tavernCapacity, 10);
    varnholt::deleteCandidates(candidates);
    (void)inn;
}

TEST_F(TownFixture, AHomelessJoblessTownieLeavesOnlyWhenTheTownMaySpareHim)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    Unit* woman = addUnit<varnholt::FemaleController>(11, 10);
    addUnit<varnholt::TownieController>(12, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    auto& female = controllerOf<varnholt::FemaleController>(woman);
    townie.homeNeed = female.homeNeed = 0.0f;
    // Food and water are filled so that those two needs are not due for her.
    female.foodNeed = female.waterNeed = 1.0f;
    prime({"decay"});

    // The count of workers leaves the woman out: the man and one other townie make two, which is
    // too few for him to go. His need is reset all the same.
    TaskCandidates candidates = townie.gatherNeedTasks(man, 1.0f, 1.0f);
    EXPECT_FALSE(holds<varnholt::LeaveTownTask>(candidates)) << "two workers: he stays";
    EXPECT_EQ(townie.homeNeed, 1.0f);
    varnholt::deleteCandidates(candidates);
    candidates = female.gatherNeedTasks(woman, 1.0f, 1.0f);
    EXPECT_TRUE(holds<varnholt::LeaveTownTask>(candidates)) << "a woman may always leave";
    EXPECT_EQ(lastSample("decay"), 0.0f);
    varnholt::deleteCandidates(candidates);

    // A third townie tips the balance. The home need has to be set to 0 again because the first
    // call reset it.
    addUnit<varnholt::TownieController>(13, 10);
    townie.homeNeed = 0.0f;
    candidates = townie.gatherNeedTasks(man, 1.0f, 1.0f);
    ASSERT_TRUE(holds<varnholt::LeaveTownTask>(candidates)) << "three workers";
    EXPECT_EQ(candidates[0].first, 1.0f);
    varnholt::deleteCandidates(candidates);
}

TEST_F(TownFixture, AWorkingHomelessTownieTakesTheHomeOfAJoblessOneOfHisKind)
{
    WorkJob job;
    Building* home = place(house, 20, 20);
    Building* shop = place(workshop, 24, 20);
    Unit* woman = addUnit<varnholt::FemaleController>(11, 10);
    Unit* jobless = addUnit<varnholt::TownieController>(12, 10);
    Unit* worker = addUnit<varnholt::TownieController>(10, 10);
    woman->setHome(home);
    jobless->setHome(home);
    auto& townie = controllerOf<varnholt::TownieController>(worker);
    // With the woman and the jobless townie living there, the house has no place for him, and
    // without a job he may not push anyone out.
    townie.findHome(worker);
    EXPECT_EQ(worker->getHome(), nullptr) << "a jobless townie keeps looking";
    worker->setJob(&job, shop);
    // Now that he has work he may take a place, but only from someone who is jobless and of his
    // own controller kind. The woman is jobless too and keeps hers.
    townie.findHome(worker);
    EXPECT_EQ(worker->getHome(), home);
    EXPECT_EQ(jobless->getHome(), nullptr);
    EXPECT_EQ(woman->getHome(), home) << "only his own kind";
    // The evicted man's need is set low, so that he soon searches again.
    EXPECT_EQ(controllerOf<varnholt::TownieController>(jobless).homeNeed, 0.1f)
        << "the evicted look for a home";
    // Releases the local job before it is destroyed, as the unit lives on in the map.
    worker->setJob(nullptr, nullptr);
}

TEST_F(TownFixture, TheIdleTierVisitsAVisitableHomeElseWalksOrIdles)
{
    Building* home = place(house, 20, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    // The largest draw fixes the idle wait at its upper end, so the exact value can be checked.
    Draws::queue() = {0xFFFFFFFFu};
    TaskCandidates candidates = townie.gatherIdleTasks(man, 1.0f, 1.0f);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_NE(dynamic_cast<varnholt::CruiseTask*>(candidates[0].second), nullptr);
    auto* idle = dynamic_cast<varnholt::IdleTask*>(candidates[1].second);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getWait(), 11.0f) << "the largest draw waits 11 s";
    varnholt::deleteCandidates(candidates);

    // A home that can be visited replaces both the walk and the idling: the list shrinks from two
    // entries to one.
    man->setHome(home);
    candidates = townie.gatherIdleTasks(man, 1.0f, 1.0f);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(static_cast<game::map::VisitBuildingTask*>(candidates[0].second)->getTargetBuilding(), home);
    varnholt::deleteCandidates(candidates);

    // The ruined case sets durability 0 and a decay rate above 0, after which the walk and the
    // idling are back.
    home->setDurability(0.0f);
    house.setDecayRate(0.001f);
    candidates = townie.gatherIdleTasks(man, 1.0f, 1.0f);
    EXPECT_EQ(candidates.size(), 2u) << "a ruined home cannot be visited";
    varnholt::deleteCandidates(candidates);
    house.setDecayRate(0.0f);
}

// A home that cannot be visited would fail the visit at once, and the next choice would offer it
// again, frame after frame: the needs tier offers neither its due visit nor the crowding one.
TEST_F(TownFixture, TheNeedsTierOffersNoVisitToAHomeThatCannotBeVisited)
{
    Building* home = place(house, 20, 20);
    // The crowding visit needs a crowd factor above 1, and so more than 100 inhabitants. The
    // assertion below guards this, since otherwise the later zeros would prove nothing.
    for (int i = 0; i < 150; ++i) {
        addUnit<varnholt::TownieController>(10, 10);
    }
    game.updateDecorationDesire();
    ASSERT_GT(varnholt::crowdFactor(game.getInhabitantCount()), 1.0f);
    Unit* visitor = addUnit<varnholt::TownieController>(10, 10);
    // (21,21) lies within the house placed at (20,20), so this townie is already at home while the
    // visitor at (10,10) is not. The two reach the home visit by different routes.
    Unit* crowded = addUnit<varnholt::TownieController>(21, 21);
    visitor->setHome(home);
    crowded->setHome(home);
    // Sets the need to 0 on each call because gathering resets it, and deletes the tasks before
    // returning, so it can be called repeatedly on the same unit.
    auto homeVisits = [&](Unit* unit) {
        auto& townie = controllerOf<varnholt::TownieController>(unit);
        townie.homeNeed = 0.0f;
        TaskCandidates candidates = townie.gatherNeedTasks(unit, 1.0f, 1.0f);
        int visits = 0;
        for (const auto& candidate : candidates) {
            visits += dynamic_cast<varnholt::VisitHomeTask*>(candidate.second) ? 1 : 0;
        }
        varnholt::deleteCandidates(candidates);
        return visits;
    };
    EXPECT_EQ(homeVisits(visitor), 1) << "the due visit";
    EXPECT_EQ(homeVisits(crowded), 1) << "the crowding visit from inside the home";

    house.setDecayRate(0.001f);
    home->setDurability(0.0f);
    // The same two units are asked again, with only the state of the house changed, so the drop
    // from 1 to 0 comes from the ruin.
    EXPECT_EQ(homeVisits(visitor), 0) << "a ruined home";
    EXPECT_EQ(homeVisits(crowded), 0) << "a ruined home";
    EXPECT_EQ(controllerOf<varnholt::TownieController>(visitor).homeNeed, 1.0f)
        << "the need resets all the same";
    house.setDecayRate(0.0f);
}

TEST_F(TownFixture, AComplaintComesOnlyWhenTheStrikeChanceBeatsTheDraw)
{
    Unit* man = addUnit<varnholt::TownieController>(20, 20);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    const double p = game.getEconomy()->getStrikeChance();
    ASSERT_GT(p, 0.0) << "a new town is not entirely happy";
    // A negative timer has run out and allows a check. If the chance p were 0.4, the draw of 0.41
    // would give no complaint and the later one of 0.2 would.
    townie.setComplainTimer(-1.0f);
    // The cap of 0.999 keeps the draw below 1 when p is close to it.
    Draws::queue() = {Draws::of(std::min(0.999, p + 0.01))};
    TaskCandidates candidates = townie.gatherEmergencyTasks(man, 1.0f, 1.0f);
    EXPECT_TRUE(candidates.empty());
    // The timer restarts even though the check failed, so the next call returns nothing without
    // the strike chance being tried again.
    EXPECT_EQ(townie.getComplainTimer(), 30.0f);

    candidates = townie.gatherEmergencyTasks(man, 1.0f, 1.0f);
    EXPECT_TRUE(candidates.empty()) << "at most one check per 30 s";

    townie.setComplainTimer(-1.0f);
    Draws::queue() = {Draws::of(p * 0.5)};
    candidates = townie.gatherEmergencyTasks(man, 1.0f, 1.0f);
    ASSERT_EQ(candidates.size(), 1u);
    auto* complaint = dynamic_cast<varnholt::ComplainTask*>(candidates[0].second);
    ASSERT_NE(complaint, nullptr);
    // The complaint's priority is negative, and its path length and neighbourhood are fixed
    // numbers, pinned here so that a change to them is noticed.
    EXPECT_EQ(complaint->getPriority(), -0.5f);
    EXPECT_EQ(complaint->getPathLength(), 5);
    EXPECT_EQ(complaint->getNeighbourhood(), 4);
    varnholt::deleteCandidates(candidates);
}

namespace {

// Keeps the samples in the order they arrive, without merging equal ones, so that repeats show up
// in the comparison.
struct SampleLog : game::map::UnitListener {
    void onNeedSatisfied(Unit*, const std::string& need, float value) override
    {
        samples.emplace_back(need, value);
    }
    std::vector<std::pair<std::string, float>> samples;
};

} // namespace

TEST_F(TownFixture, TheUnitHearsEverySampleOfItsNeedsForItsWishBubbles)
{
    Unit* man = addUnit<varnholt::TownieController>(20, 20);
    SampleLog log;
    // The unit keeps a pointer to a local object, so the listener has to be removed before the
    // test ends, because the unit outlives it.
    man->addListener(&log);
    game.getEconomy()->satisfyNeed(man, "religion", 0.7f);
    game.getEconomy()->satisfyNeed(man, "religion", 0.7f);
    game.getEconomy()->satisfyNeed(man, "no such need", 1.0f);
    // Consuming with no building given still reaches the listener, as a food sample of 0.
    game.getEconomy()->consume(man, nullptr, "food", 1.0f);
    // Four calls lead to three samples: the repeated religion value is passed on again, and the
    // unknown name is dropped.
    const std::vector<std::pair<std::string, float>> expected = {
        {"religion", 0.7f}, {"religion", 0.7f}, {"food", 0.0f}};
    EXPECT_EQ(log.samples, expected) << "unchanged samples too; unknown names not";
    man->removeListener(&log);
}
