/*
 * Checks the life of a building's action and its way through a save. A countdown action writes
 * each step it is told about into a shared log, and the tests compare that log with the order they
 * expect while the building is placed, updated, removed and deleted. The second test writes an
 * action into a data chunk and has it rebuilt by the type name stored in front of its data.
 */
#include "WorldFixtures.h"

#include "game/world/BuildingAction.h"
#include "platform/chunks/DataChunk.h"

#include <gtest/gtest.h>

using namespace worldtest;

namespace {

// Also written by the action's destructor, when the object itself can no longer be asked. It
// outlasts a test, so the fixture clears it.
std::vector<std::string> actionLog;

// Burns for a number of game seconds, saved as that number.
class CountdownAction : public BuildingAction {
public:
    CountdownAction() : BuildingAction("countdown") {}
    ~CountdownAction() override { actionLog.push_back("deleted"); }
    bool isActive() override { return remaining > 0.0f; }
    std::string getIconName() override { return "alert_countdown.png"; }
    void start() override { actionLog.push_back("start"); }
    void attachToMap(TileMap* map) override { actionLog.push_back(map ? "attach" : "detach"); }
    void stop() override { actionLog.push_back("stop"); }
    // Returning true tells the building that the action is finished. From 2.0, a step of 1.0
    // leaves 1.0 and returns false; the next leaves 0.0 and returns true.
    bool update(float dt) override
    {
        remaining -= dt;
        return remaining <= 0.0f;
    }
    // The type name has to come first: loadAction() takes it from the chunk to choose the class,
    // which is why read() below starts directly with the number.
    void write(game::DataChunk& chunk, TileMapSerializingContext& context) override
    {
        writeTypeName(chunk);
        chunk.write32(remaining);
    }
    void read(game::DataChunk& chunk, TileMapDeSerializingContext& context) override
    {
        chunk.read32(remaining);
    }

    float remaining = 2.0f;
};

// The test actions never touch the save contexts.
template <typename Context> Context& unusedContext()
{
    // No context is ever constructed here; this is merely aligned memory to form a reference from.
    // It works as long as the action's read and write ignore the parameter.
    alignas(std::max_align_t) static char storage[256] = {};
    return *reinterpret_cast<Context*>(storage);
}

struct ActionFixture : ::testing::Test {
    TestClass tower{"tower", 1, 1};
    GameMap world{40, 40};

    ActionFixture()
    {
        actionLog.clear();
        game::TypeFactory<std::string, BuildingAction>::registerType<CountdownAction>("countdown");
    }
};

} // namespace

TEST_F(ActionFixture, ActionsRunUntilTheyFinish)
{
    Building* building = tower.createBuilding(&world.game);
    auto* action = new CountdownAction();
    building->addAction(action);
    EXPECT_EQ(actionLog, (std::vector<std::string>{"start"})) << "off the map nothing attaches";
    ASSERT_TRUE(world.map->placeBuilding(20, 20, building));
    EXPECT_EQ(actionLog.back(), "attach");
    actionLog.clear();

    building->update(1.0f);
    EXPECT_EQ(building->getActions().size(), 1u);
    building->update(1.0f);
    EXPECT_TRUE(building->getActions().empty());
    // A finished action is stopped while still attached, then detached, then deleted.
    EXPECT_EQ(actionLog, (std::vector<std::string>{"stop", "detach", "deleted"}));

    building->addAction(new CountdownAction());
    actionLog.clear();
    // Leaving the map detaches the action but keeps it alive. Its stop comes with the deletion of
    // the building, and no second detach is logged then.
    world.map->removeObject(building);
    EXPECT_EQ(actionLog, (std::vector<std::string>{"detach"}));
    actionLog.clear();
    world.map->releaseLater(building);
    world.map->deleteReleased();
    EXPECT_EQ(actionLog, (std::vector<std::string>{"stop", "deleted"}))
        << "the building's end stops its actions";
}

TEST_F(ActionFixture, ActionsAreRestoredThroughTheRegistry)
{
    std::unique_ptr<Building> building(tower.createBuilding(&world.game));
    CountdownAction saved;
    saved.remaining = 7.5f;
    game::DataChunk chunk(game::DataChunk::KindData, 0, 5, 0);
    // Three records follow one another in the chunk: the saved action, an empty name and an
    // unregistered name. The three loads below consume them in this order, so writes and loads
    // must be changed together.
    saved.write(chunk, unusedContext<TileMapSerializingContext>());
    chunk.writeString("");
    chunk.writeString("no_such_action");

    auto& context = unusedContext<TileMapDeSerializingContext>();
    std::unique_ptr<BuildingAction> restored(BuildingAction::loadAction(chunk, building.get(), context));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getSerialTypeName(), "countdown");
    EXPECT_EQ(restored->getTypeName(), "countdown");
    EXPECT_EQ(restored->getBuilding(), building.get());
    EXPECT_EQ(static_cast<CountdownAction*>(restored.get())->remaining, 7.5f);
    EXPECT_EQ(BuildingAction::loadAction(chunk, building.get(), context), nullptr) << "an empty name";
    EXPECT_EQ(BuildingAction::loadAction(chunk, building.get(), context), nullptr) << "an unknown name";
}
