// The long run's checks on a small generated town: a minute of play passes them, and each check
// fails on a fault put into the town by hand.
#include "tools/headless/town/TownInvariants.h"

#include "content/townsfolk/CollectorTasks.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/MerchantController.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using game::map::Building;
using game::map::Unit;

// A generated town of 64 x 64 with its production quarter, started.
struct Town {
    // The resources are chosen before the town is generated, and the season is set before the game
    // starts. The checks begin with an empty list of faults for each Town.
    Town()
    {
        vhtown::useBuiltResources();
        vhtown::TownOptions options;
        options.size = 64;
        options.buildings = 80;
        options.units = 60;
        options.production = true;
        vhtown::generateTown(game, options);
        game.setSeasonById("summer");
        game.start(true);
    }
    // Runs before the members are destroyed, so the checks object still exists while the game
    // takes its subsystems down.
    ~Town() { game.destroySubsystems(); }

    // Frames of 0.1 game seconds, checked as the long run checks them; the time runs on.
    void play(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            game.update(0.1f, 0.1f);
            vhtown::letPathFinderWork(game);
            time += 0.1;
            checks.afterFrame(game, time);
            // The full check runs once in 600 frames, each game minute, and on the last frame of
            // the minute. The count starts anew with each call: play(1200) checks twice, play(600)
            // once at its end, and play(1) only does the work of afterFrame.
            if (i % 600 == 599) {
                checks.check(game, time);
            }
        }
    }
    game::map::ResourceSlot* ownSlot()
    {
        for (Building* building : game.getMap()->getBuildings()) {
            for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
                // The slot must hold a stock of its own with a finite capacity above zero, so that
                // a fault put into it stays in this slot and there is a limit to exceed. Null is
                // returned if the town has no such slot.
                if (slot->ownsStock() && std::isfinite(slot->getCapacity()) && slot->getCapacity() > 0.0f) {
                    return slot;
                }
            }
        }
        return nullptr;
    }
    Unit* townsman()
    {
        for (Unit* unit : game.getMap()->getUnits()) {
            if (unit->getController() && unit->getController()->isInhabitant()) {
                return unit;
            }
        }
        return nullptr;
    }
    // Looks for a part of the text, because the faults also name the building, unit or amount
    // concerned.
    bool reports(const std::string& text) const
    {
        for (const std::string& fault : checks.getFaults()) {
            if (fault.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    vhtown::HeadlessGame game;
    vhtown::TownInvariants checks;
    double time = 0.0;
};

// Joins the town to the test fixture, so tests use play, game and checks directly. The framework
// makes a new one for each test, so no fault carries over.
struct SmallTown : ::testing::Test, Town {};

TEST_F(SmallTown, AMinuteOfPlayPassesEveryCheck)
{
    play(1200);
    EXPECT_EQ(checks.getChecks(), 2);
    EXPECT_TRUE(checks.getFaults().empty()) << checks.getFaults().front();
}

TEST_F(SmallTown, EachCheckFailsOnItsFault)
{
    struct Case {
        const char* name;
        std::function<void(Town&)> inject;
        const char* reported;
    };
    const game::eco::Resource* planks = &game::eco::Resources::planks;
    const std::vector<Case> cases = {
        {"a slot's stock driven negative", [](Town& t) { t.ownSlot()->getStock()->addUnclamped(-5.0f); },
         "stock of -"},
        {"the town's stock not a number",
         [planks](Town& t) {
             t.game.getGlobalStock()->getStock(planks)->addUnclamped(std::numeric_limits<float>::quiet_NaN());
         },
         "stock of nan"},
        {"a slot above its capacity",
         [](Town& t) {
             game::map::ResourceSlot* slot = t.ownSlot();
             // Adding the capacity plus one exceeds the limit even if the slot was empty: with a
             // capacity of 20 and 8 held, it ends at 29.
             slot->getStock()->addUnclamped(slot->getCapacity() + 1.0f);
         },
         "slot holds"},
        {"a negative load",
         [planks](Town& t) {
             t.townsman()->setCarried({planks, -1.0f});
         },
         "carries -"},
        {"a negative durability",
         [](Town& t) { t.game.getMap()->getBuildings().front()->setDurability(-0.5f); }, "durability -"},
        {"a home that left the map",
         [](Town& t) {
             // This building is created but not put on the map, so the test has to delete it. The
             // check runs here, while the pointer is still good, and the home is cleared before
             // the delete, so the check after the injection meets no freed building. The fault
             // stays in the list and is found there.
             Building* gone =
                 t.game.getMap()->getBuildings().front()->getBuildingClass()->createBuilding(&t.game);
             t.townsman()->setHome(gone);
             t.checks.check(t.game, t.time);
             t.townsman()->setHome(nullptr);
             delete gone;
         },
         "home has left the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh town, as the faults stay in it. The minute played first must pass
        // without a fault, which ties whatever is reported afterwards to the injected one.
        Town town;
        town.play(600);
        ASSERT_TRUE(town.checks.getFaults().empty()) << town.checks.getFaults().front();
        c.inject(town);
        town.checks.check(town.game, town.time);
        EXPECT_TRUE(town.reports(c.reported))
            << (town.checks.getFaults().empty() ? std::string("no fault") : town.checks.getFaults().front());
    }
}

TEST_F(SmallTown, TheTicketCentreIsBoundedByItsSenders)
{
    play(600);
    game.getTicketCenter()->postTicket(game.getMap()->getBuildings().front(),
                                       game::map::UnitNoPathTicket::getInstance());
    checks.check(game, time);
    EXPECT_FALSE(reports("the ticket centre holds"));
    EXPECT_GE(checks.getMostTickets(), 1u);
    // With both limits at zero the single ticket posted above is already too many. A second
    // checker is used so that the fault lands in its own list, and it stops listening before it
    // goes out of scope, as the game lives on.
    vhtown::TownInvariants::Limits none;
    none.ticketsPerObject = 0;
    none.ticketsBeyond = 0;
    vhtown::TownInvariants tight(none);
    tight.check(game, time);
    tight.stopListening(game);
    ASSERT_EQ(tight.getFaults().size(), 1u);
    EXPECT_NE(tight.getFaults().front().find("the ticket centre holds"), std::string::npos);
}

TEST_F(SmallTown, AUnitHeldInPlaceIsStuckAfterFifteenMinutes)
{
    // The unit is handed to the map, and the test keeps only the pointer; nothing here deletes it.
    auto addTownsman = [this](float x, float y) {
        auto* unit = new Unit();
        unit->setController(new varnholt::TownieController());
        unit->setPosition(x, y);
        game.getMap()->addObject(unit);
        return unit;
    };
    auto* merchant = new Unit();
    merchant->setController(new varnholt::MerchantController());
    merchant->setPosition(10.0f, 10.0f);
    game.getMap()->addObject(merchant);
    play(600);
    // From here the game stands still: every unit keeps its task, state and tile, but for a
    // townsman who starts a new task where his old one was, and a tax collector who finds no
    // residence to visit, pausing and searching again in one task.
    Unit* renewed = addTownsman(12.0f, 10.0f);
    Unit* collector = addTownsman(14.0f, 10.0f);
    collector->addTask(new varnholt::VisitCollectorTask(collector));
    collector->startNextTask();
    // The state is set after the task has started, so that the checks find the collector pausing
    // within a running task.
    collector->changeState(Unit::StatePause, 10.0f);
    // Units may first have been seen by the check that ended play, and those added since are first
    // seen now. At 899 seconds neither has stood for 900; at 960 both have, the later ones by 960
    // - 60 = 900.
    checks.check(game, time + 60.0);
    checks.check(game, time + 899.0);
    EXPECT_FALSE(reports("stuck")) << "not yet 15 minutes";
    // State and tile stay the same; only the task is new, which has to be enough to start his time
    // again.
    renewed->addTask(new varnholt::IdleTask(renewed, 5.0f));
    renewed->startNextTask();
    renewed->setState(Unit::StateIdle);
    checks.check(game, time + 960.0);
    long stuck = 0;
    for (const std::string& fault : checks.getFaults()) {
        stuck += fault.find("stuck for") != std::string::npos ? 1 : 0;
    }
    // The merchant and the tax collectors that pause to search again (the town's own among them,
    // when their residences' treasuries are full) are never stuck; nor is the renewed townsman.
    long excused = 1;
    for (const Unit* unit : game.getMap()->getUnits()) {
        excused += dynamic_cast<const varnholt::MerchantController*>(unit->getController()) ||
                   ((unit->getState() == Unit::StatePause || unit->getState() == Unit::StateWaitingForPath) &&
                    unit->getCurrentTask() &&
                    unit->getCurrentTask()->getSerialTypeName() == varnholt::VisitCollectorTask::TypeName);
    }
    // The count starts at 1 for the renewed townsman, and the merchant and the collector added
    // above bring it to at least 3. Collectors of the town's own come on top, so the number is
    // worked out and not fixed: with 70 units and 4 excused, 66 must be reported.
    EXPECT_GE(excused, 3);
    EXPECT_EQ(stuck, static_cast<long>(game.getMap()->getUnits().size()) - excused)
        << "every unit but the merchant, the collectors and the townsman with a new task";
    checks.check(game, time + 1200.0);
    EXPECT_EQ(checks.getFaults().size(), static_cast<size_t>(stuck)) << "each unit is reported once";
}

TEST_F(SmallTown, AQueuedUnitIsStuckOnlyWhenTheVisitorOfItsSlotStaysTheSame)
{
    play(600);
    // Free slots of two buildings: one serves visitor after visitor, the other's visitor never
    // leaves.
    std::vector<game::map::VisitorSlot*> slots;
    // Takes at most one free slot from a building, so the first two belong to different buildings
    // and the reports, which name the building and its tile, can be told apart.
    for (Building* building : game.getMap()->getBuildings()) {
        for (game::map::VisitorSlot* slot : building->getVisitorSlots()) {
            if (!slot->getVisitor() && slot->getQueue().empty()) {
                slots.push_back(slot);
                break;
            }
        }
    }
    ASSERT_GE(slots.size(), 2u);
    game::map::VisitorSlot* moving = slots[0];
    game::map::VisitorSlot* standing = slots[1];
    std::vector<Unit*> units;
    for (Unit* unit : game.getMap()->getUnits()) {
        if (unit->getController() && unit->getController()->isInhabitant()) {
            units.push_back(unit);
        }
    }
    // Two units queue and three more take turns as visitors.
    ASSERT_GE(units.size(), 5u);
    // Two units queue, one at each slot; the game stands still from here.
    Unit* patient = units[0];
    Unit* waiting = units[1];
    for (auto [unit, slot] : {std::make_pair(patient, moving), std::make_pair(waiting, standing)}) {
        unit->clearTasks();
        unit->setVisitorSlot(slot);
        unit->setState(Unit::StateQueued);
    }
    standing->setVisitor(units[2]);
    for (int minute = 1; minute <= 17; ++minute) {
        // The index runs 3, 4, 2, 3 and so on, so each check finds another visitor than the one
        // before. The other slot keeps units[2] throughout, and 17 minutes go past the limit of
        // 15.
        moving->setVisitor(units[2 + minute % 3]);
        checks.check(game, time + 60.0 * minute);
    }
    auto queuedAt = [](const game::map::VisitorSlot* slot) {
        const Building* building = slot->getBuilding();
        return "queued at " + building->getBuildingClass()->getId() + " at " +
               std::to_string(building->getTileX()) + "," + std::to_string(building->getTileY());
    };
    EXPECT_FALSE(reports(queuedAt(moving))) << "its queue moves";
    EXPECT_TRUE(reports(queuedAt(standing))) << "its queue stands";
    // The ties made by hand are undone before the town is destroyed, so no slot or unit still
    // points to the other.
    moving->setVisitor(nullptr);
    standing->setVisitor(nullptr);
    for (Unit* unit : {patient, waiting}) {
        unit->setVisitorSlot(nullptr);
        unit->setState(Unit::StateIdle);
    }
}

TEST_F(SmallTown, AUnitWaitingForItsPathLongerThanAMinuteIsReported)
{
    play(600);
    // From here no frame runs. On a loaded machine other townsfolk may be waiting for the worker:
    // they stop waiting, so that only this townsman waits while the checks skip a minute.
    Unit* unit = townsman();
    for (Unit* other : game.getMap()->getUnits()) {
        if (other != unit && other->getState() == Unit::StateWaitingForPath) {
            other->setState(Unit::StateIdle);
        }
    }
    unit->clearTasks();
    unit->setState(Unit::StateWaitingForPath);
    // A new checker has no earlier waits on record, so the wait starts at its first afterFrame.
    // Exactly 60 seconds is still allowed; 60.5 is too long.
    vhtown::TownInvariants fresh;
    const auto waits = [&fresh]() {
        for (const std::string& fault : fresh.getFaults()) {
            if (fault.find("waits for a path") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    fresh.afterFrame(game, time);
    fresh.afterFrame(game, time + 60.0);
    EXPECT_FALSE(waits());
    fresh.afterFrame(game, time + 60.5);
    EXPECT_TRUE(waits());
    unit->setState(Unit::StateIdle);
    fresh.stopListening(game);
}

TEST_F(SmallTown, QueuesThatAFrameDidNotDrainAreReported)
{
    play(600);
    checks.check(game, time);
    // The next frame drains them.
    play(1);
    EXPECT_FALSE(reports("deferred"));
    EXPECT_FALSE(reports("queued for removal"));
    // A frame that ran no update leaves the check's deferred marker and a released unit waiting.
    Unit* leaving = townsman();
    // The unit is queued for release first and then taken off the map. No update follows until the
    // end of the test, so it is still in the queue when afterFrame looks.
    game.getMap()->releaseLater(leaving);
    game.getMap()->removeObject(leaving);
    checks.check(game, time);
    checks.afterFrame(game, time);
    EXPECT_TRUE(reports("deferred action"));
    EXPECT_TRUE(reports("queued for removal"));
    // One more frame empties both queues before the town is destroyed.
    play(1);
}

} // namespace
