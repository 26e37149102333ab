// The plague: the action that blocks an infected residence until its residents are well, its
// saved record, the random event, the missing-medicus notice and the death of an ill townie.
#include "TownsfolkFixtures.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/IllnessTickets.h"
#include "content/townsfolk/PlagueAction.h"
#include "content/townsfolk/PlagueTasks.h"
#include "content/townsfolk/PlagueTickets.h"
#include "content/townsfolk/ServiceUnits.h"
#include "content/townsfolk/TownEvents.h"
#include "game/instance/ProfileProperties.h"
#include "game/world/BuildingTickets.h"
#include "game/world/TileMapSerializing.h"
#include "platform/chunks/DataChunk.h"

namespace {

using namespace townsfolktest;
using varnholt::BasicTownieController;
using varnholt::PlagueAction;

// Stands for an ordinary job, in contrast to the MedicusUnit that a plague lets in.
class AnyJob : public game::map::UnitClass {
public:
    bool accepts(Unit*) override { return true; }
};

// With the plague hooks installed, infect() on a townie with a home also starts a PlagueAction on
// that home. The tests rely on this and mostly look the action up with findActive() instead of
// adding it.
struct PlagueFixture : TownFixture {
    PlagueFixture()
    {
        // Other tests install hooks of their own.
        varnholt::installPlagueHooks();
        // Tells the event which buildings count as residences. The test is held statically, so the
        // destructor clears it again.
        varnholt::PlagueGameEvent::setResidenceTest(
            [](const BuildingClass* buildingClass) { return buildingClass->getBaseId() == "town_house"; });
    }
    ~PlagueFixture() override { varnholt::PlagueGameEvent::setResidenceTest(nullptr); }

    Unit* resident(Building* home)
    {
        Unit* unit = addUnit<varnholt::TownieController>(20.0f, 20.0f);
        unit->setHome(home);
        return unit;
    }
    // The cast is unchecked: use it only for units whose controller derives from
    // BasicTownieController, as those made by resident() do.
    static BasicTownieController& illness(Unit* unit)
    {
        return *static_cast<BasicTownieController*>(unit->getController());
    }
    // Updates the action directly in steps of one second. The building is not updated, so a
    // finished action would stay in its list.
    static void step(PlagueAction* plague, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            plague->update(1.0f);
        }
    }
};

TEST_F(PlagueFixture, AnInfectedResidenceStaysBlockedUntilItsResidentsAreWell)
{
    Building* home = place(house, 20, 20);
    Unit* sick = resident(home);
    Unit* other = resident(home);
    Unit* stranger = addUnit<varnholt::TownieController>(22.0f, 22.0f);
    illness(sick).infect(sick);
    illness(other).infect(other);
    PlagueAction* plague = PlagueAction::findActive(home);
    ASSERT_NE(plague, nullptr);
    EXPECT_EQ(home->getActions().size(), 1u) << "one action however many residents fall ill";
    // No medical centre has been placed, so the notice goes up with the infection.
    EXPECT_TRUE(hasTicket(&game, varnholt::NeedMedicTicket::getInstance())) << "nobody can cure them";
    EXPECT_EQ(plague->getIconName(), "alert_plague.png");

    // One update is enough to turn a new plague into an infected one; the 10 second checks count
    // from there.
    step(plague, 1);
    EXPECT_EQ(plague->state, PlagueAction::Infected);
    AnyJob job;
    varnholt::MedicusUnit medicus({game::eco::Resource::findByName("herbs"), 1.0f});
    EXPECT_FALSE(plague->admitsUnitClass(&job));
    EXPECT_TRUE(plague->admitsUnitClass(&medicus));
    // Tasks are admitted by whose they are: the resident's is let in, the one of a townie living
    // elsewhere is not. Neither task is run.
    varnholt::TownieDiesTask own(sick);
    varnholt::TownieDiesTask foreign(stranger);
    EXPECT_TRUE(plague->admitsTask(&own));
    EXPECT_FALSE(plague->admitsTask(&foreign));

    illness(sick).cure(sick, "medicus");
    // Uses up exactly one interval. The check at its end still finds the other resident ill and
    // begins the next 10 seconds.
    step(plague, 10);
    EXPECT_EQ(plague->state, PlagueAction::Infected) << "one resident is still ill";
    illness(other).cure(other, "medicus");
    // The notice goes as soon as nobody is ill, without waiting for the plague's own check.
    EXPECT_FALSE(hasTicket(&game, varnholt::NeedMedicTicket::getInstance()));
    step(plague, 9);
    EXPECT_EQ(plague->state, PlagueAction::Infected) << "seen only at the next 10 s check";
    step(plague, 1);
    EXPECT_EQ(plague->state, PlagueAction::Purged);
    EXPECT_TRUE(plague->admitsUnitClass(&job));
    // A purged plague no longer counts as active, although it stays in the building's list during
    // its grace time.
    EXPECT_EQ(PlagueAction::findActive(home), nullptr);
    // The building is updated here, not the action, because it is the building that drops an
    // action once it has ended. 14 seconds are one short of the 15.
    for (int i = 0; i < 14; ++i) {
        home->update(1.0f);
    }
    EXPECT_EQ(home->getActions().size(), 1u);
    home->update(1.0f);
    EXPECT_TRUE(home->getActions().empty()) << "ends 15 s after the purge";
}

TEST_F(PlagueFixture, TheRecordHoldsTheStateAndAPurgedPlagueGetsItsGraceAgain)
{
    Building* home = place(house, 20, 20);
    game::map::TileMapSerializingContext saving(&game, map.getObjects());
    game::map::TileMapDeSerializingContext loading(&game, Building::ChunkVersion);
    struct Case {
        // A record holds the state but no timer. The timer is set afresh from the state on
        // loading, 15 for a purged plague and 10 otherwise, and an unknown state such as 9 is read
        // as infected.
        std::int32_t stored;
        int state;
        float timer;
    };
    for (const Case c : {Case{0, PlagueAction::New, 10.0f}, Case{1, PlagueAction::Infected, 10.0f},
                         Case{2, PlagueAction::Purged, 15.0f}, Case{9, PlagueAction::Infected, 10.0f}}) {
        game::DataChunk chunk(game::DataChunk::KindData, 0, 1, 0);
        // The name comes first because loadAction() needs it to pick the kind of action; the state
        // follows. Writing has to keep this order.
        chunk.writeString("plague");
        chunk.write32(c.stored);
        std::unique_ptr<game::map::BuildingAction> loaded(
            game::map::BuildingAction::loadAction(chunk, home, loading));
        auto* plague = dynamic_cast<PlagueAction*>(loaded.get());
        ASSERT_NE(plague, nullptr);
        EXPECT_EQ(plague->state, c.state) << c.stored;
        EXPECT_FLOAT_EQ(plague->timer, c.timer) << c.stored;
        // Only known states can be written back unchanged. The 9 has become another state by now,
        // so its bytes would differ.
        if (c.stored <= 2) {
            game::DataChunk again(game::DataChunk::KindData, 0, 1, 0);
            plague->write(again, saving);
            EXPECT_EQ(again.getData(), chunk.getData()) << c.stored;
        }
    }
}

TEST_F(PlagueFixture, TheEventInfectsTheResidentsOfAResidenceWithoutActions)
{
    Building* busy = place(house, 20, 20);
    Building* free = place(house, 24, 20);
    // Any action rules a building out, so this leaves the second house as the only choice.
    busy->addAction(new varnholt::PlagueAction(busy));
    std::vector<Unit*> residents;
    // Residents are added in turn, so even indexes live in the busy house and odd ones in the free
    // house. The check after the event relies on this.
    for (int i = 0; i < 5; ++i) {
        residents.push_back(resident(busy));
        residents.push_back(resident(free));
    }
    varnholt::PlagueGameEvent event(&game);
    EXPECT_FLOAT_EQ(event.timer, 900.0f);

    // Ten inhabitants give a chance of 0, which a draw above 0 never meets.
    event.timer = 1.0f;
    // The smallest draw above 0, so even a slight chance would be met. The timer starts again at
    // 900 although nothing happened.
    Draws::queue() = {1u};
    event.update(1.0f);
    EXPECT_FLOAT_EQ(event.timer, 900.0f);
    EXPECT_EQ(PlagueAction::findActive(free), nullptr);

    // Brings the town to 200 inhabitants, where a draw of 0.099 is low enough. The newcomers have
    // no home and are not among the residents checked.
    for (int i = 0; i < 190; ++i) {
        addUnit<varnholt::TownieController>(20.0f, 20.0f);
    }
    event.timer = 1.0f;
    Draws::queue() = {Draws::of(0.099)};
    event.update(1.0f);
    ASSERT_NE(PlagueAction::findActive(free), nullptr);
    for (std::size_t i = 0; i < residents.size(); ++i) {
        EXPECT_EQ(illness(residents[i]).isIll(), i % 2 == 1) << "only the residence without an action";
    }

    glimmerix::Properties store;
    event.timer = 123.0f;
    event.saveState(store);
    // A new event starts at 900, so 123 can only have come from the store.
    varnholt::PlagueGameEvent loaded(&game);
    loaded.loadState(store);
    EXPECT_FLOAT_EQ(loaded.timer, 123.0f);
}

TEST_F(PlagueFixture, AnIllTownieDiesAfterHalfASecondAndLeavesItsNotices)
{
    AnyJob job;
    Building* home = place(house, 20, 20);
    Building* shop = place(workshop, 24, 20);
    Unit* worker = resident(home);
    // Lives and works in the same building, the case in which no missing-worker notice is
    // expected.
    Unit* homeWorker = resident(home);
    worker->setJob(&job, shop);
    homeWorker->setJob(&job, home);
    illness(worker).infect(worker);
    illness(homeWorker).infect(homeWorker);
    // Profile values are not tied to this test's game, so the count is compared with its earlier
    // value and not with 0.
    const long long cured = game::getProfileProperties().get<long long>("achievement.plagueCured", 0);

    for (Unit* unit : {worker, homeWorker}) {
        unit->addTask(new varnholt::TownieDiesTask(unit));
        unit->startNextTask();
        // An update of no length lets the task begin and freeze the unit without using up any of
        // the half second.
        unit->update(0.0f);
        EXPECT_EQ(unit->getState(), Unit::StateFrozen);
        // 20 frames are a third of a second, short of the half; the 20 after them reach two thirds
        // and stop as soon as the unit has left the map.
        for (int frame = 0; frame < 20; ++frame) {
            unit->update(1.0f / 60.0f);
        }
        EXPECT_EQ(unit->getMap(), &map) << "still dying";
        for (int frame = 0; frame < 20 && unit->getMap(); ++frame) {
            unit->update(1.0f / 60.0f);
        }
        // The dead unit can still be read after leaving the map, since it is freed only by
        // deleteReleased() further down.
        EXPECT_EQ(unit->getMap(), nullptr);
        EXPECT_EQ(unit->getCurrentTask(), nullptr);
        EXPECT_FALSE(illness(unit).isIll());
    }
    EXPECT_EQ(game.getProperties().getString("achievement.lostPlague"), "2");
    EXPECT_EQ(game::getProfileProperties().get<long long>("achievement.plagueCured", 0), cured)
        << "a death is no cure";
    // The notice of a death has no subject, as the unit it tells of is gone.
    EXPECT_TRUE(hasTicket(nullptr, varnholt::UnitDiedTicket::getInstance()));
    EXPECT_TRUE(hasTicket(shop, game::map::BuildingHasNoWorkerTicket::getInstance()));
    EXPECT_FALSE(hasTicket(home, game::map::BuildingHasNoWorkerTicket::getInstance()))
        << "home and workplace are one";
    PlagueAction* plague = PlagueAction::findActive(home);
    ASSERT_NE(plague, nullptr);
    // State and timer are set by hand so that one update reaches the check: 0.5 minus 1 is below
    // zero.
    plague->state = PlagueAction::Infected;
    plague->timer = 0.5f;
    plague->update(1.0f);
    EXPECT_EQ(plague->state, PlagueAction::Purged) << "nobody ill lives there any more";
    map.deleteReleased();

    // Off the map the task ends at once.
    Unit loose;
    varnholt::TownieDiesTask alone(&loose);
    EXPECT_EQ(alone.update(1.0f), game::map::UnitTask::Done);
}

TEST_F(PlagueFixture, TheMissingMedicusNoticeFollowsTheIllAndTheCentres)
{
    Building* home = place(house, 20, 20);
    Unit* sick = resident(home);
    illness(sick).infect(sick);
    // Works the notice out anew from the ill and the centres on the map, so it is called again
    // once the centre stands.
    varnholt::updateNeedMedicTicket(game.getTicketCenter(), &map);
    EXPECT_TRUE(hasTicket(&game, varnholt::NeedMedicTicket::getInstance()));
    place(medical, 24, 20);
    varnholt::updateNeedMedicTicket(game.getTicketCenter(), &map);
    EXPECT_FALSE(hasTicket(&game, varnholt::NeedMedicTicket::getInstance()));

    varnholt::MedicHealthTask healthy(addUnit<varnholt::TownieController>(20.0f, 20.0f));
    EXPECT_EQ(healthy.chooseTarget(), 2) << "a townie who is well has nothing to go for";
}

} // namespace
