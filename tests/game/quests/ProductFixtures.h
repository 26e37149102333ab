// A product game over a grass map for the product's objective, reward and achievement tests:
// townsfolk whose controllers are townsfolk controllers, buildings of small test classes, and the
// product's objectives and rewards made by XML name from attribute maps.
#pragma once

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/FireAction.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/ViewShake.h"
#include "game/quests/Objective.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/quests/Reward.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <memory>
#include <string>
#include <vector>

namespace producttest {

// Says it is an inhabitant and able to work whatever its serial name, so a townie made as "bandit"
// gives the same answers as an ordinary one. It picks no task and its update is empty, so it does
// nothing by itself between the calls a test makes.
class TownieController : public varnholt::BasicTownieController {
public:
    explicit TownieController(const std::string& serialName = "townie") : BasicTownieController(serialName) {}
    std::string getDefaultName() override { return defaultName; }
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    game::map::UnitTask* chooseTask(game::map::Unit*) override { return nullptr; }
    void update(game::map::Unit*, float) override {}

    std::string defaultName = "townies";
};

// Goes without updates, drawing and saving: save gives null and load refuses, so it cannot be
// brought back from a saved map.
struct Townie : game::map::Unit {
    int getUpdateCategory() override { return MapObject::NoUpdate; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override {}
    void onGameResumed() override {}
    game::DataChunk* save(game::map::TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, game::map::TileMapDeSerializingContext&) override { return false; }
};

// A level of a building type: "house" decays and can burn; flags may add noRandomEvents.
inline std::unique_ptr<game::map::BuildingClass> makeClass(const std::string& baseId, int level = 1,
                                                           float decayRate = 0.01f, std::uint32_t flags = 0,
                                                           int size = 1)
{
    auto buildingClass = std::make_unique<game::map::BuildingClass>(baseId, level, size, size, flags);
    // A rate of 0 keeps a building out of the coverage total: ten houses beside a station made
    // with 0 give a total of ten, while a watchtower made with 0.01 counts itself.
    buildingClass->setDecayRate(decayRate);
    return buildingClass;
}

class ProductGame : public varnholt::VarnholtGameInstance {
public:
    explicit ProductGame(int size = 40)
    {
        // Set before the subsystems are created, so whatever they read from Resources is looked
        // for under VH_RESOURCE_DIR.
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        createSubsystems();
        auto owned = std::make_unique<game::map::TileMap>(size, size, getMutex());
        owned->resetGroundArea(size, size);
        setMap(std::move(owned));
    }
    // Tears down while the object is still a ProductGame; once the base destructor runs, virtual
    // calls no longer reach this class.
    ~ProductGame() override { destroySubsystems(); }

    Townie* addTownie(const std::string& serialName = "townie")
    {
        auto* townie = new Townie();
        auto* controller = new TownieController(serialName);
        // The controller goes on before the unit joins the map, so code that reacts to addObject
        // can already ask it about the unit.
        townie->setController(controller);
        getMap()->addObject(townie);
        return townie;
    }
    static TownieController* controllerOf(game::map::Unit* unit)
    {
        // Null when the unit has no controller or one of another class; units from addTownie have
        // the right one.
        return dynamic_cast<TownieController*>(unit->getController());
    }
    game::map::Building* place(game::map::BuildingClass& buildingClass, float x, float y)
    {
        auto* building = new game::map::Building(this, buildingClass.getId(), &buildingClass);
        building->setPosition(x, y);
        getMap()->addObject(building);
        return building;
    }
    varnholt::FireAction* burn(game::map::Building* building, int state = varnholt::FireAction::Outbreak)
    {
        auto* fire = new varnholt::FireAction();
        fire->state = state;
        fire->setBuilding(building);
        // State and building are set before the fire is attached, and the notice comes last, so a
        // tracker that recounts on it finds this fire. The returned pointer lets a test change the
        // state later.
        building->addAction(fire);
        notifyBuildingOnFire(building);
        return fire;
    }
};

// An objective or reward of a registered kind, parsed from the attributes; null when refused.
inline std::unique_ptr<game::Objective> makeObjective(const std::string& name, game::AttributeMap attributes)
{
    game::registerQuestKinds();
    game::QuestDatabase database;
    // Parser and database end with this call, so a parsed objective must not keep a reference to
    // either.
    game::QuestDB_XmlParser parser(nullptr, database);
    std::unique_ptr<game::Objective> objective(game::ObjectiveFactory::create(name));
    // An unknown name and refused attributes both end as null, and the order of the two tests
    // keeps parse from being called on null.
    if (!objective || !objective->parse(parser, attributes)) {
        return nullptr;
    }
    return objective;
}

inline std::unique_ptr<game::Reward> makeReward(const std::string& name, game::AttributeMap attributes)
{
    game::registerQuestKinds();
    game::QuestDatabase database;
    game::QuestDB_XmlParser parser(nullptr, database);
    std::unique_ptr<game::Reward> reward(game::RewardFactory::create(name));
    if (!reward || !reward->parse(parser, attributes)) {
        return nullptr;
    }
    return reward;
}

template <typename T> std::unique_ptr<T> makeRewardAs(const std::string& name, game::AttributeMap attributes)
{
    std::unique_ptr<game::Reward> reward = makeReward(name, std::move(attributes));
    T* typed = dynamic_cast<T*>(reward.get());
    // Covers a null from makeReward as well as a reward of another type. Ownership has not been
    // released yet, so the latter is deleted on return.
    if (!typed) {
        return nullptr;
    }
    reward.release();
    return std::unique_ptr<T>(typed);
}

// One objective with its started tracker (no quest tracker above it).
struct Tracked {
    // Declare it after the game, since its destructor stops the tracker and has to run while the
    // game still exists. A refused objective leaves the tracker null, and state() and text() need
    // one.
    Tracked(game::GameInstance& game, const std::string& name, game::AttributeMap attributes)
        : objective(makeObjective(name, std::move(attributes)))
    {
        if (objective) {
            tracker = objective->createTracker(nullptr);
            tracker->start(&game);
        }
    }
    ~Tracked()
    {
        if (tracker) {
            tracker->stop();
        }
    }
    int state() const { return tracker->getState(); }
    std::string text() const
    {
        std::string out;
        tracker->getProgressText(out);
        return out;
    }
    template <typename T> T* as() const { return dynamic_cast<T*>(tracker.get()); }

    // Declared before the tracker so that it is destroyed after it.
    std::unique_ptr<game::Objective> objective;
    std::unique_ptr<game::ObjectiveTracker> tracker;
};

// Installs a view shake hook that writes each shake into `shakes` as "<which ui> <duration>
// <amplitude> <delay>", the ui being "game ui" when it is `game`'s own and "other ui" else.
inline void recordViewShakes(game::GameInstance& game, std::vector<std::string>& shakes)
{
    // Both captures are references, so the game and the list must outlive the hook. Numbers print
    // with six decimals: 0.5, 2 and 0 from the game's own ui give "game ui 0.500000 2.000000
    // 0.000000".
    game::setViewShake([&game, &shakes](game::IGameUi* ui, float duration, float amplitude, float delay) {
        shakes.push_back((ui == game.getGameUi() ? "game ui " : "other ui ") + std::to_string(duration) +
                         " " + std::to_string(amplitude) + " " + std::to_string(delay));
    });
}

} // namespace producttest
