/*
 * Checks how townsfolk catch, spread, survive and recover from illness, and how a knocked-out
 * townie recovers. Each test places units and buildings on the fixture's map, calls the controller
 * directly, then reads back icons, tickets, sounds and listener calls. Results are repeatable
 * because the calendar clock is replaced by a variable and random draws come from a scripted
 * queue. infect() starts an illness, update() runs its timer down, tickNeeds() moves it to the
 * spreading stage, and gatherIllnessTasks() offers what the sick townie can do next.
 */
#include "TownsfolkFixtures.h"

#include "content/townsfolk/IllnessTickets.h"
#include "content/townsfolk/TownieRecoveryTask.h"
#include "game/instance/ModifierSet.h"
#include "game/world/UnitClass.h"

using namespace townsfolktest;
using varnholt::BasicTownieController;

namespace {

// Outlives a single test and keeps its last value, so a test that depends on the illness length
// must set it before calling infect().
std::int64_t clockValue = 1000;
std::int64_t testClock()
{
    return clockValue;
}

// Keeps the units in the order of the calls, so a test can check who fell ill first as well as how
// often listeners were told.
class InfectionLog : public varnholt::VarnholtGameEventListener {
public:
    void onTownieInfected(Unit* unit) override { infected.push_back(unit); }
    void onTownieCured(Unit* unit) override { cured.push_back(unit); }
    std::vector<Unit*> infected;
    std::vector<Unit*> cured;
};

class AnyJob : public game::map::UnitClass {
public:
    bool accepts(Unit*) override { return true; }
};

struct IllnessFixture : TownFixture {
    IllnessFixture()
    {
        varnholt::setCalendarClock(&testClock);
        game.addListener(static_cast<varnholt::VarnholtGameEventListener*>(&log));
    }
    // The log is a member and is destroyed after this body has run, so it has to be unregistered
    // here. The clock is reset too, because it is set through a free function and would otherwise
    // stay in place for later tests.
    ~IllnessFixture() override
    {
        game.removeListener(static_cast<varnholt::VarnholtGameEventListener*>(&log));
        varnholt::setCalendarClock(nullptr);
    }
    InfectionLog log;
};

} // namespace

TEST_F(IllnessFixture, TheIllnessLengthFollowsTheCalendarClock)
{
    struct Case {
        std::int64_t clock;
        float timer;
    };
    // An even clock gives an odd seed and a longer illness; an odd clock a shorter one.
    for (const Case& c : {Case{1000, 1179.5436f}, Case{1001, 761.3016f}, Case{1700000000, 904.3094f}}) {
        clockValue = c.clock;
        Unit* man = addUnit<varnholt::TownieController>(10, 10);
        auto& townie = controllerOf<varnholt::TownieController>(man);
        townie.infect(man);
        EXPECT_EQ(townie.getIllnessStage(), BasicTownieController::Ill);
        EXPECT_NEAR(townie.getIllnessTimer(), c.timer, 1e-3) << c.clock;
        // Takes the man off the map and frees him before the next clock value is tried. Neither
        // man nor townie may be used after this.
        map.releaseLater(man);
        map.removeObject(man);
        map.deleteReleased();
    }
}

TEST_F(IllnessFixture, InfectionShowsTheCloudPostsTheTicketsAndTellsTheListeners)
{
    AnyJob job;
    Building* home = place(house, 20, 20);
    Building* shop = place(workshop, 24, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    man->setHome(home);
    man->setJob(&job, shop);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    townie.infect(man);
    EXPECT_TRUE(presentation.hasIcon(man, varnholt::IconPlagued));
    EXPECT_TRUE(hasTicket(man, varnholt::TowniesInfectedTicket::getInstance()));
    // The second ticket hangs on the workplace, not on the man, so that he needs a job before
    // infect() is called.
    EXPECT_TRUE(hasTicket(shop, varnholt::BuildingHasInfectedWorkerTicket::getInstance()));
    EXPECT_EQ(log.infected, std::vector<Unit*>{man});
    EXPECT_TRUE(townie.isUnavailable(man)) << "needs care";
    // The townie answers for a ticket raised on his workplace as well as for those on himself.
    EXPECT_TRUE(
        townie.handlesTicket({nullptr, varnholt::BuildingHasInfectedWorkerTicket::getInstance(), shop}, man));

    // A second infect() during an illness must not reach the listeners again, so the log stays at
    // one entry.
    townie.infect(man);
    EXPECT_EQ(log.infected.size(), 1u) << "ill already";

    townie.cure(man, "medicus");
    EXPECT_EQ(townie.getIllnessStage(), BasicTownieController::Healthy);
    EXPECT_EQ(townie.getIllnessTimer(), 0.0f);
    EXPECT_FALSE(presentation.hasIcon(man, varnholt::IconPlagued));
    EXPECT_FALSE(hasTicket(man, varnholt::TowniesInfectedTicket::getInstance()));
    EXPECT_FALSE(hasTicket(shop, varnholt::BuildingHasInfectedWorkerTicket::getInstance()));
    EXPECT_EQ(log.cured, std::vector<Unit*>{man});
    // job is a local of this test while the man stays on the fixture's map, so he must drop the
    // pointer before job goes out of scope.
    man->setJob(nullptr, nullptr);
}

TEST_F(IllnessFixture, TheMedicalCentresStaffNeverFallsIllAndIsCuredAtOnce)
{
    AnyJob medic;
    // Ties the job to the medical building class. While he holds it infect() has no effect on him;
    // without it the same call makes him ill.
    medic.setOwner(&medical);
    Building* centre = place(medical, 20, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    man->setJob(&medic, centre);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    townie.infect(man);
    EXPECT_FALSE(townie.isIll());

    // Ill by another path: the next task choice cures him.
    man->setJob(nullptr, nullptr);
    townie.infect(man);
    ASSERT_TRUE(townie.isIll());
    man->setJob(&medic, centre);
    // Gathering has a side effect here: it cures the man and therefore has no task to offer.
    EXPECT_TRUE(townie.gatherIllnessTasks(man).empty());
    EXPECT_FALSE(townie.isIll());
    man->setJob(nullptr, nullptr);
}

TEST_F(IllnessFixture, TheContagiousMomentInfectsNeighboursOnAFairCoin)
{
    clockValue = 1001;
    Unit* sick = addUnit<varnholt::TownieController>(10, 10);
    // The trailing figures are squared distances. 13 is still in range and 16 is not, so the man
    // at 9 stays well only because of his coin.
    Unit* near = addUnit<varnholt::FemaleController>(13, 12);    // 9 + 4 = 13
    Unit* unlucky = addUnit<varnholt::TownieController>(10, 13); // 9
    Unit* far = addUnit<varnholt::TownieController>(14, 10);     // 16
    Unit* pet = addUnit<varnholt::AnimalController>(11, 10);
    auto& townie = controllerOf<varnholt::TownieController>(sick);
    townie.infect(sick);
    // The stage follows the share of 900 that has passed, not the length this illness began with,
    // which is about 761 at clock 1001. After 11 more seconds, 589 are left and the share is about
    // 0.35.
    townie.setIllnessTimer(600.0f);
    // One coin per healthy townie in range, in map order: heads for the woman, tails for him.
    Draws::queue() = {Draws::of(0.49), 0, Draws::of(0.5)};
    // update() runs the timer down first, then tickNeeds() acts on the new value, so the order of
    // the two calls matters.
    townie.update(sick, 11.0f);
    townie.tickNeeds(sick);
    EXPECT_EQ(townie.getIllnessStage(), BasicTownieController::IllAndSpread) << "1 - 589/900 > 0.3";
    EXPECT_TRUE(controllerOf<varnholt::FemaleController>(near).isIll());
    EXPECT_FALSE(controllerOf<varnholt::TownieController>(unlucky).isIll());
    EXPECT_FALSE(controllerOf<varnholt::TownieController>(far).isIll());
    EXPECT_EQ(log.infected, (std::vector<Unit*>{sick, near}));
    EXPECT_EQ(game.sounds.played.size(), 1u) << "the newly sick coughs";
    (void)pet;

    // The healthy man is still in range, but the illness has already had its contagious moment, so
    // he gets no second coin.
    townie.update(sick, 11.0f);
    townie.tickNeeds(sick);
    EXPECT_EQ(log.infected.size(), 2u) << "once per illness";
}

TEST_F(IllnessFixture, ASickTownieWithoutHerbsOrAFreeQueueIdles)
{
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    townie.infect(man);
    varnholt::TaskCandidates candidates = townie.gatherEmergencyTasks(man, 1.0f, 1.0f);
    EXPECT_EQ(candidates.size(), 2u) << "walk or idle";
    // The caller owns the candidates, so each gathered list is deleted before the variable is used
    // again.
    varnholt::deleteCandidates(candidates);

    // A centre with a free queue but no herbs: he coughs and still idles.
    place(medical, 20, 20);
    candidates = townie.gatherIllnessTasks(man);
    EXPECT_EQ(candidates.size(), 2u);
    EXPECT_EQ(game.sounds.played.size(), 1u);
    varnholt::deleteCandidates(candidates);

    // The plague's tasks, once installed, are offered.
    varnholt::PlagueHooks hooks;
    // Static variables can be counted up inside the lambdas without being captured.
    static int cures = 0;
    static int deaths = 0;
    hooks.makeMedicHealthTask = [](Unit* unit) -> game::map::UnitTask* {
        ++cures;
        // Any task will do here, as the test only counts how often the hook is asked for one.
        return new varnholt::TownieRecoveryTask();
    };
    hooks.makeTownieDiesTask = [](Unit* unit) -> game::map::UnitTask* {
        ++deaths;
        return new varnholt::TownieRecoveryTask();
    };
    varnholt::setPlagueHooks(hooks);
    // The medical centre is the only building placed, so back() finds it. With herbs in stock the
    // single cure task replaces the two candidates for walking and idling.
    map.getBuildings()
        .back()
        ->findResourceSlot(game::eco::Resource::findByName("herbs"), 1)
        ->getStock()
        ->setClamped(2.0f);
    candidates = townie.gatherIllnessTasks(man);
    EXPECT_EQ(candidates.size(), 1u);
    EXPECT_EQ(cures, 1);
    varnholt::deleteCandidates(candidates);
    // With no time left the death task is asked for, even though the centre still has herbs.
    townie.setIllnessTimer(0.0f);
    candidates = townie.gatherIllnessTasks(man);
    EXPECT_EQ(deaths, 1) << "the illness has run out";
    varnholt::deleteCandidates(candidates);
    // The hooks are set globally, so they are cleared for the tests that follow.
    varnholt::setPlagueHooks({});
}

TEST_F(IllnessFixture, AKnockedOutTownieRecoversAtHisWorkplaceThenGetsUp)
{
    // Has to be in place before onRaidHook(), which sets the counter; the expected 45 seconds
    // already include it.
    game.getModifiers()->add(game::Modifier("mod_guards_recovery_time", "test", 0.5f));
    Building* home = place(house, 18, 18);
    Unit* man = addUnit<varnholt::TownieController>(18, 18);
    man->setHome(home);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    townie.onRaidHook(man);
    EXPECT_EQ(townie.getRecoveryCounter(), 45.0f);
    EXPECT_TRUE(presentation.hasIcon(man, varnholt::IconDazed));
    EXPECT_TRUE(townie.isUnavailable(man));
    EXPECT_EQ(townie.getContextIcon(man), "context_dazed.png");

    std::unique_ptr<game::map::UnitTask> task(townie.chooseTask(man));
    auto* recovery = dynamic_cast<varnholt::TownieRecoveryTask*>(task.get());
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(recovery->getTargetBuilding(), home) << "no workplace: home";
    // Ownership passes to the unit. recovery is only a borrowed pointer from here on.
    man->addTask(task.release());
    // Allows 600 frames, or 10 seconds, for a visit of 5, so a task that never starts recovering
    // fails the test instead of hanging it.
    for (int frame = 0; frame < 60 * 10 && !recovery->isRecovering(); ++frame) {
        man->update(1.0f / 60.0f);
    }
    ASSERT_TRUE(recovery->isRecovering()) << "after the 5 s visit";
    const float left = townie.getRecoveryCounter();
    EXPECT_GT(left, 0.0f);
    // 3000 frames are 50 seconds, enough for a counter that began at 45. The loop ends early once
    // the unit has dropped the task.
    for (int frame = 0; frame < 60 * 50 && man->getCurrentTask() == recovery; ++frame) {
        man->update(1.0f / 60.0f);
    }
    EXPECT_EQ(townie.getRecoveryCounter(), 0.0f);
    EXPECT_FALSE(presentation.hasIcon(man, varnholt::IconDazed));
    EXPECT_FALSE(townie.isUnavailable(man));
}

TEST_F(IllnessFixture, AResumedGameShowsTheIllnessAndTheDaze)
{
    AnyJob job;
    Building* shop = place(workshop, 24, 20);
    Unit* man = addUnit<varnholt::TownieController>(10, 10);
    man->setJob(&job, shop);
    auto& townie = controllerOf<varnholt::TownieController>(man);
    // Without drawables the illness is recorded but not shown, which leaves onGameResumed() to
    // rebuild the icons and tickets from the stored state alone.
    presentation.drawables = false;
    townie.infect(man);
    townie.setRecoveryCounter(5.0f);
    EXPECT_FALSE(hasTicket(man, varnholt::TowniesInfectedTicket::getInstance())) << "no drawable, no notice";
    presentation.drawables = true;
    townie.onGameResumed(man);
    EXPECT_TRUE(presentation.hasIcon(man, varnholt::IconPlagued));
    EXPECT_TRUE(presentation.hasIcon(man, varnholt::IconDazed));
    EXPECT_TRUE(hasTicket(man, varnholt::TowniesInfectedTicket::getInstance()));
    EXPECT_TRUE(hasTicket(shop, varnholt::BuildingHasInfectedWorkerTicket::getInstance()));
    man->setJob(nullptr, nullptr);
}
