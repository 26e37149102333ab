// The town-event objectives: enough townsfolk sick ("townies-sick") or buildings burning
// ("buildings-on-fire"), as a number or a percentage, and no townie ill ("purge-plague") or no
// building burning ("purge-fire"). One tracker class recounts with the objective's count function
// on every infection, cure, fire and removal of a burning building; once reached it stays reached.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/instance/VarnholtGameEventListener.h"
#include "game/quests/Objective.h"

#include <functional>
#include <string>

namespace varnholt {

// "type" "absolute" counts; anything else, or none, is a percentage. "amount" must be above 0.
class ObjectiveEventAmount : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_amount); }
    bool isRelative() const { return m_relative; }
    int getAmount() const { return m_amount; }

private:
    bool m_relative = false;
    int m_amount = 0;
};

class ObjectiveTowniesSick : public ObjectiveEventAmount {
public:
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_ill_townies.png"; }
    void getDefaultDescription(std::string& out) const override;
};

class ObjectiveBuildingsOnFire : public ObjectiveEventAmount {
public:
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_burning_buildings.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_BURNING_BUILDINGS";
    }
};

class ObjectivePurgePlague : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_ill_townies.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_SICK";
    }
};

class ObjectiveSurviveFire : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_burning_buildings.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_BURNING_BUILDINGS";
    }
};

class ObjectiveEventTracker : public game::ObjectiveTracker,
                              public game::ConstructionListener,
                              public VarnholtGameEventListener {
public:
    struct ObjectiveCount {
        int count = 0;
        int total = 0;
        bool done = false;
    };
    using CountFunction = std::function<ObjectiveCount(ObjectiveEventTracker&, game::GameInstance*)>;

    ObjectiveEventTracker(game::QuestTracker* owner, game::Objective* objective, CountFunction countFunction)
        : ObjectiveTracker(owner, objective), m_countFunction(std::move(countFunction))
    {
    }

    void start(game::GameInstance* game) override;
    void unregister() override;
    // 1 without candidates, else the share of candidates not in the condition.
    float getProgress() const override;
    // The number of sick townsfolk or burning buildings.
    void formatProgress(std::string& out, float fraction) const override;
    bool load(game::DataChunk& chunk) override;

    void onBuildingRemoved(game::map::TileMap* map, game::map::Building* building,
                           const std::string& reason) override;
    void onTownieInfected(game::map::Unit* unit) override { recount(); }
    void onTownieCured(game::map::Unit* unit) override { recount(); }
    void onBuildingOnFire(game::map::Building* building) override { recount(); }
    void onFireExtinguished(game::map::Building* building) override { recount(); }

    const ObjectiveCount& getLast() const { return m_last; }
    void recount();

    // The count functions of the four objectives.
    static ObjectiveCount countSick(game::GameInstance* game, bool relative, int amount);
    static ObjectiveCount countBurning(game::GameInstance* game, bool relative, int amount);
    static ObjectiveCount countIll(game::GameInstance* game);
    static ObjectiveCount countAnyBurning(game::GameInstance* game);

private:
    CountFunction m_countFunction;
    ObjectiveCount m_last;
};

} // namespace varnholt
