/*
 * Checks the table that ties each saved type name to the class created for it. A row carries a
 * kind, a key and a class name and, if it is live, one function that registers a creator and one
 * that probes it. registerTypeFactories has to run before a live row's probe gives names, so the
 * tests that need it call it themselves. The create calls then have to find those creators in the
 * registries of UnitTask, UnitController and BuildingAction. A local class with a registry of its
 * own shows how a single row behaves before and after registration.
 */
#include "game/instance/TypeFactories.h"

#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/HunterTasks.h"
#include "game/world/BuildingAction.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "game/world/WalkToTask.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using varnholt::TypeFactoryKind;
using varnholt::TypeFactoryRow;

// A saved kind made the way the controllers, tasks and actions are: the constructor sets the
// serial type name, the creator the factory name.
class SavedStep : public game::SerializableTypeFactory<std::string, SavedStep> {
public:
    // The factory template is instantiated for SavedStep alone, so its creators are kept apart
    // from those of the real tasks, and registering it here leaves them as they are.
    SavedStep() : SerializableTypeFactory("saved_step") {}
};
using Steps = game::TypeFactory<std::string, SavedStep>;

TEST(TypeFactories, TheTableListsEachKindsNamesInRegistrationOrder)
{
    std::map<TypeFactoryKind, std::vector<std::string>> keys;
    std::vector<TypeFactoryKind> order;
    for (const TypeFactoryRow& row : varnholt::getTypeFactoryRows()) {
        // Records a kind when it differs from that of the row before. Rows of one kind that were
        // split up would record the kind twice and fail the comparison below, so the table must
        // stay grouped by kind.
        if (order.empty() || order.back() != row.kind) {
            order.push_back(row.kind);
        }
        keys[row.kind].push_back(row.key);
        // A row has both functions or neither; with just one it could be registered but not
        // checked, or checked but never registered.
        EXPECT_EQ(row.registerCreator == nullptr, row.probe == nullptr) << row.key;
    }
    EXPECT_EQ(order, (std::vector<TypeFactoryKind>{TypeFactoryKind::Controller, TypeFactoryKind::Task,
                                                   TypeFactoryKind::BuildingAction}));
    // The spelling deer_controler, with one l, is the key itself; the create call further down
    // uses the same one.
    EXPECT_EQ(
        keys[TypeFactoryKind::Controller],
        (std::vector<std::string>{"townie", "female", "animal", "bandit", "deer_controler", "merchant"}));
    EXPECT_EQ(keys[TypeFactoryKind::Task].size(), 33u);
    EXPECT_EQ(keys[TypeFactoryKind::Task].front(), "assign_to");
    EXPECT_EQ(keys[TypeFactoryKind::Task].back(), "finish_construction_site");
    EXPECT_EQ(keys[TypeFactoryKind::BuildingAction],
              (std::vector<std::string>{"fire", "plague", "raid", "duel"}));
    for (const auto& [kind, names] : keys) {
        // The set drops repeats, so the sizes differ as soon as one key occurs twice within a
        // kind. The same key under two kinds would pass, because each kind has its own registry.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
            << "a key appears once per registry";
    }
}

TEST(TypeFactories, EveryLiveRowMakesAnObjectNamedByItsKey)
{
    varnholt::registerTypeFactories();
    // Registering a second time has to leave working creators behind.
    varnholt::registerTypeFactories();
    for (const TypeFactoryRow& row : varnholt::getTypeFactoryRows()) {
        if (!row.isLive()) {
            continue;
        }
        // The probe goes through the registry and returns the factory name and the serial type
        // name of the object. The first comes from the creator and the second from the class's own
        // constructor, so a row that pairs a class with the wrong key fails on the second.
        const auto names = row.probe(row.key);
        EXPECT_EQ(names.first, row.key) << "factory name of " << row.className;
        EXPECT_EQ(names.second, row.key) << "serial type name of " << row.className;
    }
}

TEST(TypeFactories, TheRowsOfWrittenClassesAreLiveAndFillTheRegistriesTheLoadersRead)
{
    varnholt::registerTypeFactories();
    std::vector<std::string> live;
    for (const TypeFactoryRow& row : varnholt::getTypeFactoryRows()) {
        if (row.isLive()) {
            live.push_back(row.key);
        }
    }
    // The order counts as well as the names: 6 controllers, 33 tasks and 4 building actions, 43 in
    // all. A row that is added, moved or turned into a pending one has to be matched here.
    EXPECT_EQ(live, (std::vector<std::string>{"townie",
                                              "female",
                                              "animal",
                                              "bandit",
                                              "deer_controler",
                                              "merchant",
                                              "assign_to",
                                              "pick_up",
                                              "pickup_consume",
                                              "visit_building",
                                              "visit_building_consume",
                                              "visit_building_consume_more",
                                              "visit_deco",
                                              "visit_home",
                                              "visit_collector",
                                              "visit_carpenter",
                                              "visit_fire",
                                              "leave_town",
                                              "disappear",
                                              "transport",
                                              "production",
                                              "idle",
                                              "cruise",
                                              "hunting",
                                              "hunter_delivery",
                                              "deer_rendezvous",
                                              "get_cured",
                                              "medicus.cure",
                                              "plague_townie_dies",
                                              "bandit_flee_task",
                                              "walk_to",
                                              "join_raid",
                                              "bandit_raid_task",
                                              "bandit_loot_task",
                                              "guard_raid",
                                              "guard_join_raid",
                                              "guard_catch_bandit",
                                              "townie_recovery",
                                              "finish_construction_site",
                                              "fire",
                                              "plague",
                                              "raid",
                                              "duel"}));

    // One registry per kind: the table's and the loaders' are the same container.
    using game::map::BuildingAction;
    using game::map::UnitController;
    using game::map::UnitTask;
    using UnitTaskFactory = game::TypeFactory<std::string, UnitTask>;
    using UnitControllerFactory = game::TypeFactory<std::string, UnitController>;
    using BuildingActionFactory = game::TypeFactory<std::string, BuildingAction>;
    // Compares addresses, since two separate containers could hold equal keys now and still leave
    // the loaders without a later registration.
    EXPECT_EQ(&UnitTask::getFactoryRegistry(), &UnitTaskFactory::getCreators());
    EXPECT_EQ(&UnitController::getFactoryRegistry(), &UnitControllerFactory::getCreators());
    EXPECT_EQ(&BuildingAction::getFactoryRegistry(), &BuildingActionFactory::getCreators());

    // The test takes ownership of what create returns. If that were null, dynamic_cast would pass
    // the null on, so the one assertion covers both a missing creator and a wrong class.
    std::unique_ptr<UnitTask> task(UnitTask::create("walk_to", nullptr));
    ASSERT_NE(dynamic_cast<game::map::WalkToTask*>(task.get()), nullptr);
    EXPECT_EQ(task->getTypeName(), "walk_to");
    std::unique_ptr<BuildingAction> fire(BuildingActionFactory::create("fire"));
    ASSERT_NE(dynamic_cast<varnholt::FireAction*>(fire.get()), nullptr);
    EXPECT_EQ(fire->getSerialTypeName(), "fire");
    std::unique_ptr<UnitController> bandit(UnitController::create("bandit"));
    EXPECT_NE(dynamic_cast<varnholt::BanditController*>(bandit.get()), nullptr);
    std::unique_ptr<UnitTask> flee(UnitTask::create("bandit_flee_task", nullptr));
    EXPECT_NE(dynamic_cast<varnholt::BanditFleeTask*>(flee.get()), nullptr);
    std::unique_ptr<UnitController> deer(UnitController::create("deer_controler"));
    EXPECT_NE(dynamic_cast<varnholt::DeerController*>(deer.get()), nullptr);
    std::unique_ptr<UnitTask> hunt(UnitTask::create("hunting", nullptr));
    EXPECT_NE(dynamic_cast<varnholt::HunterTask*>(hunt.get()), nullptr);
}

TEST(TypeFactories, ARowRegistersItsClassUnderItsKeyAndNothingElse)
{
    const TypeFactoryRow row =
        TypeFactoryRow::make<SavedStep, SavedStep>(TypeFactoryKind::Task, "saved_step", "SavedStep");
    // Making a row registers nothing; probing it at this point gives a pair of empty strings
    // instead of failing.
    EXPECT_FALSE(Steps::findCreator("saved_step"));
    using Names = std::pair<std::string, std::string>;
    EXPECT_EQ(row.probe("saved_step"), Names());

    row.registerCreator(row.key);
    EXPECT_TRUE(Steps::findCreator("saved_step"));
    EXPECT_EQ(row.probe("saved_step"), Names("saved_step", "saved_step"));
    // Keys are compared with their case.
    EXPECT_FALSE(Steps::findCreator("Saved_step")) << "an unknown key yields an empty creator";
    EXPECT_EQ(Steps::create("walk"), nullptr);

    // A pending row names its class only as text, with no type to create, so it reports that it is
    // not live and the loops above would skip it.
    const TypeFactoryRow pending = TypeFactoryRow::pending(TypeFactoryKind::Task, "idle", "IdleTask");
    EXPECT_FALSE(pending.isLive());
}

} // namespace
