// The barracks' supply trips and the military figures and commands.
#include "GuardFixtures.h"

#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/instance/ModifierSet.h"
#include "game/world/PickUpTask.h"

using namespace guardtest;
using varnholt::CombatValues;
using varnholt::MilitaryHelper;

namespace {

// Ranges of 10 tiles, so that the small test map has room for buildings out of range.
void halveRanges(game::GameInstance& game)
{
    // The modifier's name carries the id of the building class, so towers and barracks each need
    // their own entry.
    game.getModifiers()->add(game::Modifier("mod_building_range_building_watchtower", "test", 0.5f));
    game.getModifiers()->add(game::Modifier("mod_building_range_building_barracks", "test", 0.5f));
}

// Gives nullptr both for no task and for a task of another kind. The slot is borrowed from the
// trip.
game::map::ResourceSlot* targetOf(game::map::UnitTask* task)
{
    auto* trip = dynamic_cast<game::map::PickUpTask*>(task);
    return trip ? trip->getTarget() : nullptr;
}

} // namespace

TEST_F(GuardFixture, QuartermastersCarryOneUnitToTheEmptiestTowerSlotInRange)
{
    halveRanges(game);
    Building* barracks = place(statics.barracks[0], 9, 19);
    Unit* q = addUnit<varnholt::TownieController>(17, 22);
    varnholt::BarrackServiceUnit& job = *statics.barracks[0].getJob();
    q->setJob(&job, barracks);
    // Trips are made for an idle quartermaster; the last check of this test shows that one in
    // hidden work gets none.
    q->setState(Unit::StateIdle);
    EXPECT_EQ(job.makeTask(q), nullptr) << "no tower in range";
    EXPECT_FALSE(job.accepts(addUnit<varnholt::FemaleController>(17, 22)));
    EXPECT_STREQ(varnholt::BarrackServiceUnit::getWorkerName(), "quartermas");

    // Placed 22 tiles from the barracks, well past the 10 allowed, while the next tower is only
    // about 6 away. Its empty slots must never be chosen.
    place(statics.guardtowers[0], 31, 19); // out of range
    Building* tower = place(statics.guardtowers[0], 14, 15);
    for (const char* name : {"brew", "sausage", "weapons"}) {
        supply(tower, name)->getStock()->setClamped(5.0f); // full
    }
    // The town holds no armor: the one slot with room is served all the same.
    std::unique_ptr<game::map::UnitTask> trip(job.makeTask(q));
    ASSERT_EQ(targetOf(trip.get()), supply(tower, "armor"));
    // The assertion above ends the test unless the trip is a PickUpTask, which is what the static
    // cast relies on.
    auto* pickUp = static_cast<game::map::PickUpTask*>(trip.get());
    EXPECT_EQ(pickUp->getGoods().resource, game::eco::Resource::findByName("armor"));
    EXPECT_FLOAT_EQ(pickUp->getGoods().amount, 1.0f);

    // Slots whose goods the town holds come first; the lower whole amount first.
    Building* second = place(statics.guardtowers[0], 14, 24);
    for (const char* name : {"brew", "weapons", "armor"}) {
        supply(second, name)->getStock()->setClamped(5.0f);
    }
    // Only whole amounts are compared, so 2 counts as 2 and 0.4 as 0, and the second tower wins.
    supply(tower, "sausage")->getStock()->setClamped(2.0f);
    supply(second, "sausage")->getStock()->setClamped(0.4f);
    // Stock in town is what puts sausage first. The first tower's armor slot still has room, but
    // the town has no armor, so that slot ranks behind both sausage slots.
    stock("sausage", 10.0f);
    trip.reset(job.makeTask(q));
    EXPECT_EQ(targetOf(trip.get()), supply(second, "sausage")) << "0.4 is served before 2";

    // Equal whole amounts: the shuffle decides.
    supply(tower, "sausage")->getStock()->setClamped(0.7f);
    std::set<game::map::ResourceSlot*> firsts;
    // 0.7 and 0.4 both count as 0 whole units. If fractions mattered, 0.4 would win under either
    // draw and the set would hold one slot instead of two.
    for (double u : {0.1, 0.9}) {
        script({Draws::of(u)});
        trip.reset(job.makeTask(q));
        firsts.insert(targetOf(trip.get()));
    }
    EXPECT_EQ(firsts,
              (std::set<game::map::ResourceSlot*>{supply(tower, "sausage"), supply(second, "sausage")}));

    q->setState(Unit::StateHiddenWork);
    EXPECT_EQ(job.makeTask(q), nullptr) << "a working quartermaster";
}

TEST_F(GuardFixture, TheMilitaryFiguresCountTowersTargetsGuardsAndBandits)
{
    // An empty town must not lead to a division by zero: coverage falls back to 0 and the averages
    // to 2, the value of a guard without supplies.
    MilitaryHelper empty(&game);
    EXPECT_FLOAT_EQ(empty.getBarracksCoverage(), 0.0f) << "no towers";
    EXPECT_FLOAT_EQ(empty.getGuardtowerCoverage(), 0.0f) << "no targets";
    EXPECT_FLOAT_EQ(empty.getAverageGuardAttack(), 2.0f);
    EXPECT_FLOAT_EQ(empty.getAverageGuardDefence(), 2.0f);
    halveRanges(game);

    Building* barracks = place(statics.barracks[0], 9, 19);
    Building* first = place(statics.guardtowers[0], 14, 15);
    Building* second = place(statics.guardtowers[0], 14, 24);
    place(target, 18, 19);
    place(target, 31, 19); // out of both towers' range
    place(church, 20, 26); // no bandit target
    // Brew alone makes the first tower supplied, yet its other slots are empty, so it is counted
    // as unsupplied too. The second tower has nothing, which gives 1 and 2.
    supply(first, "brew")->getStock()->setClamped(2.0f);

    Unit* q = addUnit<varnholt::TownieController>(17, 22);
    q->setJob(statics.barracks[0].getJob(), barracks);
    Unit* onRaid = guard(first, 17, 22);
    Unit* recovering = guard(first, 17, 22);
    Unit* ready = guard(second, 17, 22);
    onRaid->addTask(new varnholt::GuardJoinRaidTask(onRaid, barracks));
    // Adding a task only queues it; starting it makes it the current one, so that the guard really
    // is on a raid when the figures are taken.
    onRaid->startNextTask();
    controllerOf<varnholt::TownieController>(recovering).setRecoveryCounter(30.0f);
    Unit* raider = bandit(20, 20);
    raider->addTask(new varnholt::JoinRaidTask(raider, barracks));
    raider->startNextTask();
    // Has no raid task, so the count of raiding bandits stays at 1.
    bandit(22, 20); // not raiding

    MilitaryHelper helper(&game);
    EXPECT_EQ(helper.countSuppliedGuardtowers(), 1);
    EXPECT_EQ(helper.countUnsuppliedGuardtowers(), 2) << "a tower with some supplies counts in both";
    EXPECT_EQ(helper.countBarracksWorkers(), 1);
    EXPECT_EQ(helper.countGuardtowerWorkers(), 3);
    EXPECT_EQ(helper.getTargets().size(), 5u) << "the barracks, both towers and the two houses";
    // The barracks, both towers and the house at 18, 19 are covered and the house at 31, 19 is
    // not: 4 of 5 gives the coverage of 0.8. The church is not a target at all.
    EXPECT_EQ(helper.countCoveredTargets(), 4);
    EXPECT_EQ(helper.countUncoveredTargets(), 1);
    EXPECT_FLOAT_EQ(helper.getGuardtowerCoverage(), 0.8f);
    // This figure is about towers within the barracks' range, and both are: 2 of 2.
    EXPECT_FLOAT_EQ(helper.getBarracksCoverage(), 1.0f);
    EXPECT_EQ(helper.getGuardUnits(), (std::vector<Unit*>{onRaid, recovering, ready}));
    EXPECT_EQ(helper.countGuardsOnRaid(), 1);
    EXPECT_EQ(helper.countRecoveringGuards(), 1);
    EXPECT_EQ(helper.countRaidingBandits(), 1);
    // Guards on a raid or still recovering are left out here, though getGuardUnits() lists them.
    EXPECT_EQ(helper.getAvailableGuards(), (std::vector<Unit*>{ready}));
    // The first tower's guards drink brew: {3, 3, 3}; the second's have nothing.
    EXPECT_FLOAT_EQ(helper.getAverageGuardAttack(), 8.0f / 3.0f);
    EXPECT_FLOAT_EQ(helper.getAverageGuardDefence(), 8.0f / 3.0f);
}

TEST_F(GuardFixture, EachSupplyAddsItsBonusOnlyWhileTheSlotHoldsSome)
{
    Building* tower = place(statics.guardtowers[0], 13, 19);
    struct Case {
        const char* resource;
        CombatValues bonus;
    };
    for (const Case& c : std::vector<Case>{
             {"sausage", {1, 1, 1}}, {"brew", {1, 1, 1}}, {"armor", {1, 0, 2}}, {"weapons", {1, 2, 0}}}) {
        const game::eco::Resource* resource = game::eco::Resource::findByName(c.resource);
        EXPECT_EQ(MilitaryHelper::getSupplyBonus(tower, resource), (CombatValues{}))
            << c.resource << " empty";
        // Slots filled in earlier rounds stay filled. Brew still gives {1, 1, 1} with sausage in
        // stock, so the bonus belongs to the one resource asked for and is not a sum.
        supply(tower, c.resource)->getStock()->setClamped(1.0f);
        EXPECT_EQ(MilitaryHelper::getSupplyBonus(tower, resource), c.bonus) << c.resource;
    }
    // A building without a slot for the resource gives the same empty bonus as an empty slot.
    Building* house = place(target, 16, 16);
    EXPECT_EQ(MilitaryHelper::getSupplyBonus(house, game::eco::Resource::findByName("brew")),
              (CombatValues{}))
        << "no supply slot";
}

TEST_F(GuardFixture, NoGuardToSendMakesNeitherRaidNorDefenders)
{
    Building* camp = place(statics.banditcamps[0], 20, 14);
    // Taken before the call, so that the last check notices any defender added to the map.
    const size_t units = map.getUnits().size();
    MilitaryHelper helper(&game);
    // Three guards are asked for but the town has none, so the result is 0 and no raid action is
    // attached to the camp.
    EXPECT_EQ(helper.sendGuardsToCamp(camp, 3), 0);
    EXPECT_EQ(RaidAction::findRaidAction(camp), nullptr);
    EXPECT_EQ(map.getUnits().size(), units);
}
