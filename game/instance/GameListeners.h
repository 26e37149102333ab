// Listener interfaces of the game instance, one list per interface. Every operation has an empty
// default; a listener overrides what it needs. The game instance tells its listeners last
// registered first, over a copy of the list, so a listener may remove itself (or another) while it
// is told. Listeners never unregister themselves in their destructors: their owners remove them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

class GameInstance;
class LevelendInfo;
class Research;
class Reward;
class Season;
class Theme;

namespace eco {
class Resource;
struct ResourceAmount;
class ResourceList;
} // namespace eco

namespace map {
class Building;
class BuildingClass;
class TileMap;
class Unit;
class UnitClass;
} // namespace map

class ConstructionListener {
public:
    virtual ~ConstructionListener() = default;
    // The map is null when the game instance tells it.
    virtual void onBuildingConstructed(map::TileMap* map, map::Building* building) {}
    virtual void onConstructionStarted(map::TileMap* map, map::Building* site,
                                       map::BuildingClass* targetClass)
    {
    }
    virtual void onBuildingUpgraded(map::TileMap* map, map::Building* building, int value) {}
    // Reasons: "fire", "disaster", "user_destroyed", "other".
    virtual void onBuildingRemoved(map::TileMap* map, map::Building* building, const std::string& reason) {}
};

class StreetConstructionListener {
public:
    virtual ~StreetConstructionListener() = default;
    // The tile positions that received street and the key of the street type laid.
    virtual void onStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType) {}
};

class BuildingRepairedListener {
public:
    virtual ~BuildingRepairedListener() = default;
    // Causes include "carpenter_repair" and "other".
    virtual void onBuildingRepaired(map::Building* building, const std::string& cause) {}
};

class BuildingAssignListener {
public:
    virtual ~BuildingAssignListener() = default;
    virtual void onUnitAssigning(map::Unit* unit, map::Building* workplace, map::UnitClass* job) {}
    virtual void onUnitLeaving(map::Unit* unit, map::Building* workplace) {}
    virtual void onUnitAssigned(map::Unit* unit, map::Building* workplace, map::UnitClass* job) {}
    virtual void onUnitDeassigned(map::Unit* unit, map::Building* formerWorkplace) {}
    // The new home may be null.
    virtual void onHomeChanged(map::Unit* unit, map::Building* home) {}
};

class ProductionListener {
public:
    virtual ~ProductionListener() = default;
    virtual void onResourceProduced(map::Unit* unit, const eco::Resource* resource, float amount) {}
};

class ScenarioListener {
public:
    virtual ~ScenarioListener() = default;
    // Every listener gets a copy of the info.
    virtual void onScenarioFinished(GameInstance* game, const LevelendInfo& info) {}
    virtual void onScenarioFailed(GameInstance* game) {}
};

class UnlockListener {
public:
    virtual ~UnlockListener() = default;
    virtual void onKeyUnlocked(const std::string& key) {}
    virtual void onKeyAllowedChanged(const std::string& key, bool allowed) {}
};

// Trades of the town: taxes, trades with the merchant and automatic trade orders.
class TradeListener {
public:
    virtual ~TradeListener() = default;
    virtual void onTaxCollected(const eco::ResourceAmount& coins) {}
    // The coin balance of a trade with the merchant.
    virtual void onTradeProfit(const eco::ResourceAmount& balance) {}
    // The goods of a trade with the merchant; negative amounts left the town.
    virtual void onResourcesTraded(const eco::ResourceList& goods) {}
    // Everything one run of the automatic trade traded.
    virtual void onAutoTradeExecuted(const eco::ResourceList& goods) {}
    // An automatic trade order was set: its goods and its mode (1 sell, 2 buy).
    virtual void onAutoTradeSet(const eco::ResourceList& goods, int mode) {}
};

class GameListener {
public:
    virtual ~GameListener() = default;
    // Either season may be null.
    virtual void onSeasonChanged(const Season* previous, const Season* current) {}
    virtual void onThemeChanged(const Theme* previous, const Theme* current) {}
    virtual void onPropertyChanged(const std::string& key, const std::string& value) {}
    // The new total, the unscaled amount, the profile's factor, the cause (0 built, 1 upgraded,
    // 2 reward, 3 quest completed), the object that caused it and a text key.
    virtual void onExperienceAdded(std::uint64_t total, std::uint64_t amount, float factor, int kind,
                                   const void* source, const std::string& text)
    {
    }
    // Told once per rise, with the final level.
    virtual void onTownLevelChanged(int previousLevel, int newLevel) {}
    virtual void onResearchProgress(GameInstance* game, Research* research, float progress) {}
    virtual void onResearchFinished(GameInstance* game, Research* research, bool value) {}
};

class GameRewardListener {
public:
    virtual ~GameRewardListener() = default;
    virtual void onRewardGiven(Reward* reward) {}
};

class QuestFlagListener {
public:
    virtual ~QuestFlagListener() = default;
    virtual void onQuestFlagChanged(GameInstance* game, const std::string& key, bool value) {}
};

} // namespace game
