// The achievement event sink: one process-wide listener of everything the achievements count.
// Each event passes a small rule of the sink's own and goes on to the achievement counters, which
// keep the totals in the player's profile or in the game's properties and report the progress
// and the analytics events. The product game instance registers it with all of its lists; the
// fires, the townsfolk, the raids and the map scene call its direct operations.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameEventListener.h"
#include "game/quests/AchievementCounters.h"

#include <string>

namespace varnholt {

class EventHandler : public game::ProductionListener,
                     public game::ConstructionListener,
                     public game::BuildingRepairedListener,
                     public game::StreetConstructionListener,
                     public game::BuildingAssignListener,
                     public game::TradeListener,
                     public game::GameListener,
                     public game::GameRewardListener,
                     public game::QuestFlagListener,
                     public game::ScenarioListener,
                     public game::TicketListener,
                     public VarnholtGameEventListener,
                     public RaidListener {
public:
    // A removed building shakes the map view a little, once the building has gone.
    static constexpr float RemovalShakeDelay = 0.2f;
    static constexpr float RemovalShakeSeconds = 0.4f;
    static constexpr float RemovalShakeAmplitude = 10.0f;

    // Created on first use, kept until the process ends.
    static EventHandler* getInstance();

    // Real play time gathered by the map scene.
    void addPlaytime(float seconds);
    // A fire was put out; "instant_all" sends no analytics event.
    void onBuildingExtinguished(game::map::Building* building, const std::string& reason);
    // A townie was cured; reason "other" counts nothing.
    void onUnitCured(const std::string& reason);
    // A unit was knocked out in a raid fight; only bandits count.
    void onUnitKnockedOut(game::map::Unit* unit);
    // A raid ended: outcome 0 success, 1 defeated, 2 cancelled.
    void onRaidFinished(game::GameInstance* game, const RaidSummary& raid, int outcome);

    // ProductionListener
    void onResourceProduced(game::map::Unit* unit, const game::eco::Resource* resource,
                            float amount) override;
    // ConstructionListener
    void onBuildingConstructed(game::map::TileMap* map, game::map::Building* building) override;
    void onBuildingUpgraded(game::map::TileMap* map, game::map::Building* building, int value) override;
    // Any removal shakes the map view; one by fire counts as burnt down; any may lose a mine of
    // the avalanche scenario.
    void onBuildingRemoved(game::map::TileMap* map, game::map::Building* building,
                           const std::string& reason) override;
    // BuildingRepairedListener: repairs by quest rewards ("other") count nothing.
    void onBuildingRepaired(game::map::Building* building, const std::string& cause) override;
    // TradeListener
    void onTaxCollected(const game::eco::ResourceAmount& coins) override;
    void onAutoTradeSet(const game::eco::ResourceList& goods, int mode) override;
    // GameListener
    void onTownLevelChanged(int previousLevel, int newLevel) override;
    void onResearchFinished(game::GameInstance* game, game::Research* research, bool instant) override;
    // GameRewardListener: prestige given by a reward.
    void onRewardGiven(game::Reward* reward) override;
    // QuestFlagListener
    void onQuestFlagChanged(game::GameInstance* game, const std::string& key, bool value) override;
    // ScenarioListener
    void onScenarioFinished(game::GameInstance* game, const game::LevelendInfo& info) override;

private:
    EventHandler() = default;
};

} // namespace varnholt
