/*
 * Ties the type names found in saves to the C++ classes they stand for. makeRows builds the table,
 * getTypeFactoryRows keeps one copy of it for the whole process, and registerTypeFactories walks
 * it once and lets each row store its class's creator in the registry of its base class:
 * UnitController, UnitTask or BuildingAction. The registration has to come before the first lookup
 * of a saved name, because a registry that was not filled makes nothing. A new saved class is
 * added with a row in makeRows; the other functions stay as they are.
 */
#include "game/instance/TypeFactories.h"

#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/Carpentry.h"
#include "content/townsfolk/CollectorTasks.h"
#include "content/townsfolk/ConstructionWorker.h"
#include "content/townsfolk/CruiseTask.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/DuelAction.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/FireFighting.h"
#include "content/townsfolk/GuardTasks.h"
#include "content/townsfolk/HunterTasks.h"
#include "content/townsfolk/IdleTask.h"
#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/MedicusCure.h"
#include "content/townsfolk/MerchantController.h"
#include "content/townsfolk/PickUpAndConsumeTask.h"
#include "content/townsfolk/PlagueAction.h"
#include "content/townsfolk/PlagueTasks.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidTask.h"
#include "content/townsfolk/TownieController.h"
#include "content/townsfolk/TownieRecoveryTask.h"
#include "content/townsfolk/TransporterUnit.h"
#include "content/townsfolk/VisitTasks.h"
#include "game/world/AssignToTask.h"
#include "game/world/ConsumingVisitTasks.h"
#include "game/world/PickUpTask.h"
#include "game/world/ProductionTask.h"
#include "game/world/UnitController.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/WalkToTask.h"

#include <mutex>

namespace varnholt {

namespace {

using Kind = TypeFactoryKind;

// The controller key of the wild animals is spelt with one l, as saves hold it. The rows of the
// townsfolk's controllers and tasks and of the other town events become live with their classes.
std::vector<TypeFactoryRow> makeRows()
{
    // Each row is made from two template arguments and three values. The template arguments do the
    // work: make<UnitController, DeerController> stores a function that calls
    // TypeFactory<std::string, UnitController>::registerType<DeerController>, and a probe that
    // creates through the same registry. The kind and the class name are plain data which the
    // compiler doesn't compare with the template arguments, so they have to be changed together.
    // The key is part of the save format: renaming one leaves objects in existing saves without a
    // creator. Keys have to differ within a kind; each base class has its own registry.
    return {
        TypeFactoryRow::make<game::map::UnitController, varnholt::TownieController>(
            Kind::Controller, "townie", "varnholt::TownieController"),
        TypeFactoryRow::make<game::map::UnitController, varnholt::FemaleController>(
            Kind::Controller, "female", "varnholt::FemaleController"),
        TypeFactoryRow::make<game::map::UnitController, varnholt::AnimalController>(
            Kind::Controller, "animal", "varnholt::AnimalController"),
        TypeFactoryRow::make<game::map::UnitController, varnholt::BanditController>(
            Kind::Controller, "bandit", "varnholt::BanditController"),
        TypeFactoryRow::make<game::map::UnitController, varnholt::DeerController>(
            Kind::Controller, "deer_controler", "varnholt::DeerController"),
        TypeFactoryRow::make<game::map::UnitController, varnholt::MerchantController>(
            Kind::Controller, "merchant", "varnholt::MerchantController"),

        TypeFactoryRow::make<game::map::UnitTask, game::map::AssignToTask>(Kind::Task, "assign_to",
                                                                           "game::map::AssignToTask"),
        TypeFactoryRow::make<game::map::UnitTask, game::map::PickUpTask>(Kind::Task, "pick_up",
                                                                         "game::map::PickUpTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::PickUpAndConsumeTask>(
            Kind::Task, "pickup_consume", "varnholt::PickUpAndConsumeTask"),
        TypeFactoryRow::make<game::map::UnitTask, game::map::VisitBuildingTask>(
            Kind::Task, "visit_building", "game::map::VisitBuildingTask"),
        TypeFactoryRow::make<game::map::UnitTask, game::map::VisitBuildingAndConsumeTask>(
            Kind::Task, "visit_building_consume", "game::map::VisitBuildingAndConsumeTask"),
        TypeFactoryRow::make<game::map::UnitTask, game::map::VisitBuildingAndConsumeMultibleThingsTask>(
            Kind::Task, "visit_building_consume_more",
            "game::map::VisitBuildingAndConsumeMultibleThingsTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::VisitDecorationObjectTask>(
            Kind::Task, "visit_deco", "varnholt::VisitDecorationObjectTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::VisitHomeTask>(Kind::Task, "visit_home",
                                                                           "varnholt::VisitHomeTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::VisitCollectorTask>(
            Kind::Task, "visit_collector", "varnholt::VisitCollectorTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::VisitCarpenterTask>(
            Kind::Task, "visit_carpenter", "varnholt::VisitCarpenterTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::VisitFireTask>(Kind::Task, "visit_fire",
                                                                           "varnholt::VisitFireTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::LeaveTownTask>(Kind::Task, "leave_town",
                                                                           "varnholt::LeaveTownTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::DeerDisappearTask>(Kind::Task, "disappear",
                                                                               "varnholt::DeerDisappearTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::TransporterTask>(Kind::Task, "transport",
                                                                             "varnholt::TransporterTask"),
        TypeFactoryRow::make<game::map::UnitTask, game::map::ProductionTask>(Kind::Task, "production",
                                                                             "game::map::ProductionTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::IdleTask>(Kind::Task, "idle",
                                                                      "varnholt::IdleTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::CruiseTask>(Kind::Task, "cruise",
                                                                        "varnholt::CruiseTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::HunterTask>(Kind::Task, "hunting",
                                                                        "varnholt::HunterTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::HunterDeliveryTask>(
            Kind::Task, "hunter_delivery", "varnholt::HunterDeliveryTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::DeerRendezvousTask>(
            Kind::Task, "deer_rendezvous", "varnholt::DeerRendezvousTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::MedicHealthTask>(Kind::Task, "get_cured",
                                                                             "varnholt::MedicHealthTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::MedicusCureTheSickTask>(
            Kind::Task, "medicus.cure", "varnholt::MedicusCureTheSickTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::TownieDiesTask>(Kind::Task, "plague_townie_dies",
                                                                            "varnholt::TownieDiesTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::BanditFleeTask>(Kind::Task, "bandit_flee_task",
                                                                            "varnholt::BanditFleeTask"),
        TypeFactoryRow::make<game::map::UnitTask, game::map::WalkToTask>(Kind::Task, "walk_to",
                                                                         "game::map::WalkToTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::JoinRaidTask>(Kind::Task, "join_raid",
                                                                          "varnholt::JoinRaidTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::BanditRaidTask>(Kind::Task, "bandit_raid_task",
                                                                            "varnholt::BanditRaidTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::BanditLootBuildingTask>(
            Kind::Task, "bandit_loot_task", "varnholt::BanditLootBuildingTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::GuardRaidTask>(Kind::Task, "guard_raid",
                                                                           "varnholt::GuardRaidTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::GuardJoinRaidTask>(Kind::Task, "guard_join_raid",
                                                                               "varnholt::GuardJoinRaidTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::GuardCatchBanditTask>(
            Kind::Task, "guard_catch_bandit", "varnholt::GuardCatchBanditTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::TownieRecoveryTask>(
            Kind::Task, "townie_recovery", "varnholt::TownieRecoveryTask"),
        TypeFactoryRow::make<game::map::UnitTask, varnholt::FinishConstructionSiteTask>(
            Kind::Task, "finish_construction_site", "varnholt::FinishConstructionSiteTask"),

        TypeFactoryRow::make<game::map::BuildingAction, varnholt::FireAction>(Kind::BuildingAction, "fire",
                                                                              "varnholt::FireAction"),
        TypeFactoryRow::make<game::map::BuildingAction, varnholt::PlagueAction>(
            Kind::BuildingAction, "plague", "varnholt::PlagueAction"),
        TypeFactoryRow::make<game::map::BuildingAction, varnholt::RaidAction>(Kind::BuildingAction, "raid",
                                                                              "varnholt::RaidAction"),
        TypeFactoryRow::make<game::map::BuildingAction, varnholt::DuelAction>(Kind::BuildingAction, "duel",
                                                                              "varnholt::DuelAction"),
    };
}

} // namespace

// Gives out the one table by reference, so the caller gets no copy and pointers to its rows stay
// good for as long as the static lives. A row holds bare pointers to string literals and
// functions; both last for the whole run, which would not hold for a key or class name taken from
// a temporary string.
const std::vector<TypeFactoryRow>& getTypeFactoryRows()
{
    // A local static is filled by the first call, and a second thread arriving meanwhile waits for
    // it. Building the table on demand also lets code that runs during static initialisation ask
    // for it without depending on the order in which source files are initialised.
    static const std::vector<TypeFactoryRow> rows = makeRows();
    return rows;
}

// May be called from several places or threads: the first call does the work, and a call that
// arrives meanwhile returns only when the registries are filled. It must not be called again from
// inside the registration, for instance by a hook, as call_once would then wait for itself.
void registerTypeFactories()
{
    static std::once_flag once;
    // If the registration throws, call_once leaves the flag unset and passes the exception on, and
    // the next call starts over from the first step, so the steps have to bear being run again.
    std::call_once(once, [] {
        // Runs under the same flag as the rows, so the hooks are installed once too, and before
        // any row of this table is registered.
        installPlagueHooks();
        for (const TypeFactoryRow& row : getTypeFactoryRows()) {
            // A row made by pending has null here and is passed over: its name stays in the table,
            // but its registry gets no creator. The rows above are all built with make, so each of
            // them registers.
            if (row.registerCreator) {
                // The key becomes a std::string for the call. For the row "idle" this ends in
                // TypeFactory<std::string, UnitTask>::registerType<IdleTask>("idle"), after which
                // create("idle") on that registry makes an IdleTask, while the registry of
                // BuildingAction gets nothing from this row.
                row.registerCreator(row.key);
            }
        }
    });
}

} // namespace varnholt
