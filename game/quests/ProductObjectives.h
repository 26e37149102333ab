// The product's counting objectives: coins collected as taxes ("tax-collected") or earned by
// trading ("trade-profit"), the population as the top bar shows it ("population"), of jobless townsfolk
// ("unemployed") and of guards ("soldiers-in-town"), and the input mode in use ("control-mode").
// The coin counts only grow and are saved with the quest; the other counts follow the town both
// ways and are recounted from the map on every relevant event.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "game/instance/GameListeners.h"
#include "game/quests/Objective.h"
#include "game/world/TileMapListener.h"

#include <string>

namespace varnholt {

// The two coin objectives: a required "amount" above 0.
class ObjectiveCoinAmount : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return m_amount; }
    void getDefaultIcon(std::string& out) const override { out = "res_coins.png"; }
    float getAmount() const { return m_amount; }

private:
    float m_amount = 0.0f;
};

class ObjectiveTaxCollected : public ObjectiveCoinAmount {
public:
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultDescription(std::string& out) const override;
};

class ObjectiveTradeProfit : public ObjectiveCoinAmount {
public:
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultDescription(std::string& out) const override;
};

class ObjectivePopulation : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_count); }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_townie.png"; }
    void getDefaultDescription(std::string& out) const override;
    int getCount() const { return m_count; }

private:
    int m_count = 0;
};

class ObjectiveUnemployed : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_amount); }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_workless.png"; }
    void getDefaultDescription(std::string& out) const override
    {
        out = "T_STATISTICS_MENU_QUESTS_OBJECTIVE_UNEMPLOYED";
    }
    int getAmount() const { return m_amount; }

private:
    int m_amount = 0;
};

// Any "count" is accepted, 0 (also for a count that is not a number) included.
class ObjectiveSoldiersInTown : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return static_cast<float>(m_count); }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out = "info_icon_soldiers.png"; }
    void getDefaultDescription(std::string& out) const override;
    int getCount() const { return m_count; }

private:
    int m_count = 0;
};

// "mode": "controller" 1, "touch" 2, "desktop" 3, exactly so spelled; anything else is refused.
// It has no custom icon or description.
class ObjectiveControlMode : public game::Objective {
public:
    bool parse(game::QuestDB_XmlParser& parser, game::AttributeMap& attributes) override;
    float getTargetValue() const override { return 1.0f; }
    std::unique_ptr<game::ObjectiveTracker> createTracker(game::QuestTracker* owner) override;
    void getDefaultIcon(std::string& out) const override { out.clear(); }
    int getMode() const { return m_mode; }

private:
    int m_mode = 0;
};

// Taxes in coins, whatever their sign, add up; reached once the sum reaches the amount. Saves the
// sum as one float.
class ObjectiveTaxCollectedTracker : public game::TObjectiveTracker<ObjectiveCoinAmount>,
                                     public game::TradeListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(game::GameInstance* game) override;
    void unregister() override;
    float getProgress() const override { return m_sum / getTypedObjective()->getAmount(); }
    bool save(game::DataChunk& chunk) override;
    bool load(game::DataChunk& chunk) override;
    void onTaxCollected(const game::eco::ResourceAmount& coins) override;
    float getSum() const { return m_sum; }

protected:
    void add(const game::eco::ResourceAmount& amount, bool gainsOnly);

private:
    float m_sum = 0.0f;
};

// Only trades that brought coins count; purchases add nothing.
class ObjectiveTradeProfitTracker : public ObjectiveTaxCollectedTracker {
public:
    using ObjectiveTaxCollectedTracker::ObjectiveTaxCollectedTracker;
    void onTaxCollected(const game::eco::ResourceAmount& coins) override {}
    void onTradeProfit(const game::eco::ResourceAmount& balance) override { add(balance, true); }
};

class ObjectivePopulationTracker : public game::TObjectiveTracker<ObjectivePopulation>,
                                   public game::map::TileMapListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(game::GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    bool load(game::DataChunk& chunk) override;
    void onObjectAdded(game::map::MapObject* object) override { evaluate(); }
    void onObjectRemoved(game::map::MapObject* object) override { evaluate(); }

private:
    int count() const;
    void evaluate();
};

// Reached while at least the amount of townsfolk are without work and not on their way to a job.
class ObjectiveUnemployedTracker : public game::TObjectiveTracker<ObjectiveUnemployed>,
                                   public game::map::TileMapListener,
                                   public game::BuildingAssignListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(game::GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    void onObjectAdded(game::map::MapObject* object) override;
    void onObjectRemoved(game::map::MapObject* object) override;
    void onUnitAssigning(game::map::Unit* unit, game::map::Building* workplace,
                         game::map::UnitClass* job) override
    {
        evaluate();
    }
    void onUnitAssigned(game::map::Unit* unit, game::map::Building* workplace,
                        game::map::UnitClass* job) override
    {
        evaluate();
    }
    void onUnitDeassigned(game::map::Unit* unit, game::map::Building* formerWorkplace) override
    {
        evaluate();
    }
    int getJobless() const { return m_jobless; }

private:
    void evaluate();

    int m_jobless = 0;
};

class ObjectiveSoldiersInTownTracker : public game::TObjectiveTracker<ObjectiveSoldiersInTown>,
                                       public game::BuildingAssignListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(game::GameInstance* game) override;
    void unregister() override;
    float getProgress() const override;
    bool load(game::DataChunk& chunk) override;
    void onUnitAssigned(game::map::Unit* unit, game::map::Building* workplace,
                        game::map::UnitClass* job) override;
    void onUnitDeassigned(game::map::Unit* unit, game::map::Building* formerWorkplace) override
    {
        evaluate();
    }
    int getSoldiers() const { return m_soldiers; }

private:
    void evaluate();

    int m_soldiers = 0;
};

// Reached once the input mode awaited is in use; never unreached again.
class ObjectiveControlModeTracker : public game::TObjectiveTracker<ObjectiveControlMode>,
                                    public vhui::VHControllerListener {
public:
    using TObjectiveTracker::TObjectiveTracker;
    void start(game::GameInstance* game) override;
    void unregister() override;
    void onControlModeChanged(int mode) override;
};

} // namespace varnholt
