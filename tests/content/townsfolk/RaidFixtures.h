// The raid tests' town: the townsfolk town with fighters of either side, a recording raid
// effect, a recording raid listener, and helpers that stage raids and save them.
#pragma once

#include "TownsfolkFixtures.h"

#include "content/townsfolk/DuelAction.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidFx.h"
#include "content/townsfolk/RaidTask.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/UnitController.h"
#include "platform/chunks/DataChunk.h"

namespace raidtest {

using namespace townsfolktest;
using varnholt::RaidAction;
using varnholt::RaidParty;

// A bandit as far as raids need one: its side, and a count of its knock-outs.
class TestBanditController : public game::map::UnitController {
public:
    static constexpr const char* TypeName = "test_bandit";
    TestBanditController() : UnitController(TypeName) {}
    std::string getDefaultName() override { return "bandits"; }
    bool isInhabitant() override { return false; }
    bool canWork() override { return false; }
    game::map::UnitTask* chooseTask(Unit*) override { return nullptr; }
    void update(Unit*, float) override {}
    void onRaidHook(Unit*) override { ++knockOuts; }
    int knockOuts = 0;
};

// A fighter of a side that neither rule knows: it fights with zero values.
class StrangerController : public TestBanditController {
public:
    explicit StrangerController(std::string side) : m_side(std::move(side)) {}
    std::string getDefaultName() override { return m_side; }

private:
    std::string m_side;
};

struct FxLog {
    std::vector<int> states;
    std::vector<Unit*> knockedDown;
    int made = 0;
    int removed = 0;
    int refreshes = 0;
    float progress = -1.0f;
};

class RecordingFx : public varnholt::RaidFx {
public:
    explicit RecordingFx(FxLog& log) : m_log(log) { ++m_log.made; }
    ~RecordingFx() override { ++m_log.removed; }
    void setState(int state) override { m_log.states.push_back(state); }
    void setProgress(float progress) override { m_log.progress = progress; }
    void refresh() override { ++m_log.refreshes; }
    void showKnockedDown(Unit* unit) override { m_log.knockedDown.push_back(unit); }

private:
    FxLog& m_log;
};

// What the listeners heard: the outcome, party A's side and how many units its sets still held.
struct Heard {
    bool succeeded;
    std::string side;
    std::size_t unitsLeft;
    Building* building;
};

class RecordingRaidListener : public varnholt::RaidListener {
public:
    void onRaidSucceeded(RaidParty* party, Building* building) override { record(true, party, building); }
    void onRaidDefeated(RaidParty* party, Building* building) override { record(false, party, building); }
    std::vector<Heard> heard;

private:
    void record(bool succeeded, RaidParty* party, Building* building)
    {
        heard.push_back(
            {succeeded, party->side, party->present.size() + party->approaching.size(), building});
    }
};

struct RaidFixture : TownFixture {
    RaidFixture()
    {
        game::map::UnitController::registerType<TestBanditController>(TestBanditController::TypeName);
        varnholt::setRaidFxMaker([this](RaidAction*) { return new RecordingFx(fx); });
        game.addListener(static_cast<varnholt::RaidListener*>(&listener));
    }
    ~RaidFixture() override
    {
        // The raids' effects write into this fixture's log.
        map.clear();
        game.removeListener(static_cast<varnholt::RaidListener*>(&listener));
        varnholt::setRaidFxMaker(nullptr);
        varnholt::setRaidBuildingClasses({});
    }

    // A unit of the side with a join task towards the building as its current task.
    Unit* fighter(const std::string& side, Building* target, float x = 10, float y = 10)
    {
        auto* unit = new Unit();
        if (side == "townies") {
            unit->setController(new varnholt::TownieController());
        } else if (side == "bandits") {
            unit->setController(new TestBanditController());
        } else {
            unit->setController(new StrangerController(side));
        }
        unit->setPosition(x, y);
        map.addObject(unit);
        unit->addTask(new varnholt::JoinRaidTask(unit, target));
        unit->startNextTask();
        return unit;
    }
    static varnholt::RaidTask* taskOf(Unit* unit)
    {
        return dynamic_cast<varnholt::RaidTask*>(unit->getCurrentTask());
    }

    RaidAction* raidOn(Building* building, int kind = RaidAction::KindNone)
    {
        auto* raid = new RaidAction(kind, building);
        building->addAction(raid);
        return raid;
    }
    // Advances the raid by dt, `times` times; true once it answered finished.
    static bool run(RaidAction* raid, float dt, int times = 1)
    {
        bool finished = false;
        for (int i = 0; i < times; ++i) {
            finished = raid->update(dt) || finished;
        }
        return finished;
    }

    // The action's record, read back through the registry and written again.
    std::string saveAction(RaidAction& raid)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Building::ChunkTag, Building::ChunkVersion);
        game::map::TileMapSerializingContext saving(&game, map.getObjects());
        raid.write(chunk, saving);
        return chunk.getData();
    }
    std::unique_ptr<game::map::BuildingAction> loadAction(const std::string& bytes, Building* building)
    {
        game::DataChunk chunk(game::DataChunk::KindData, 0, Building::ChunkTag, Building::ChunkVersion);
        chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        game::map::TileMapDeSerializingContext loading(&game, Building::ChunkVersion);
        for (game::map::MapObject* object : map.getObjects()) {
            loading.addObject(object);
        }
        return std::unique_ptr<game::map::BuildingAction>(
            game::map::BuildingAction::loadAction(chunk, building, loading));
    }
    void expectRoundTrip(RaidAction& raid)
    {
        const std::string bytes = saveAction(raid);
        auto loaded = loadAction(bytes, raid.getBuilding());
        auto* copy = dynamic_cast<RaidAction*>(loaded.get());
        ASSERT_NE(copy, nullptr) << "state " << raid.getState();
        EXPECT_EQ(saveAction(*copy), bytes) << "state " << raid.getState();
        EXPECT_EQ(copy->getMissBonus(), 0);
    }

    // Draws that make a die show the value (1..6).
    static std::uint32_t die(int value) { return Draws::of((value - 0.5) / 6.0); }
    static void script(std::initializer_list<std::uint32_t> draws)
    {
        Draws::queue().insert(Draws::queue().end(), draws.begin(), draws.end());
    }

    // Classes of the buildings that raids single out; the map is cleared before they go.
    BuildingClass camp{"building_banditcamp", 3, 3, 0};
    BuildingClass ground{"battleground", 1, 1, 0};
    BuildingClass lookalike{"battleground", 1, 1, 0};
    FxLog fx;
    RecordingRaidListener listener;
};

} // namespace raidtest
