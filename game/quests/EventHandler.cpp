/*
 * Receives game events and forwards them to the achievement counters and, for some, to analytics.
 * Each handler filters its event first, dropping those that lack the objects it needs or carry an
 * excluded reason. The handler itself stores nothing, so calls don't depend on earlier ones. Where
 * an event feeds both sides, the counter is called before analytics.
 */
#include "game/quests/EventHandler.h"

#include "game/eco/ResourceList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ViewShake.h"
#include "game/quests/Analytics.h"
#include "game/quests/RewardsGoods.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

#include <cstdint>

namespace varnholt {

namespace {

game::GameInstance* gameOf(const game::map::MapObject* object)
{
    return object ? object->getGame() : nullptr;
}

} // namespace

// The static local is built on the first call, and later calls return the same object. Callers
// must not delete it.
EventHandler* EventHandler::getInstance()
{
    static EventHandler instance;
    return &instance;
}

void EventHandler::addPlaytime(float seconds)
{
    achievements::countPlaytime(seconds);
}

void EventHandler::onBuildingExtinguished(game::map::Building* building, const std::string& reason)
{
    // Counts even without a building or class; only the analytics call needs them.
    achievements::countExtinguishedFire();
    if (building && building->getBuildingClass()) {
        analytics::logBuildingExtinguished(*building->getBuildingClass(), reason);
    }
}

void EventHandler::onUnitCured(const std::string& reason)
{
    if (reason != "other") {
        achievements::countPlagueCured();
    }
}

void EventHandler::onUnitKnockedOut(game::map::Unit* unit)
{
    if (unit && unit->getController()) {
        // There is no bandit test here: any unit with a controller is passed on by its default
        // name, and the counter has to sort them out.
        achievements::countDefeatedBandit(unit->getController()->getDefaultName());
    }
}

void EventHandler::onRaidFinished(game::GameInstance* game, const RaidSummary& raid, int outcome)
{
    if (game) {
        achievements::countRaidOutcome(*game, raid, outcome);
    }
}

void EventHandler::onResourceProduced(game::map::Unit* unit, const game::eco::Resource* resource,
                                      float amount)
{
    if (game::GameInstance* game = gameOf(unit)) {
        achievements::countProduction(*game, game::eco::ResourceAmount(resource, amount));
    }
}

void EventHandler::onBuildingConstructed(game::map::TileMap*, game::map::Building* building)
{
    if (!building || !building->getBuildingClass()) {
        return;
    }
    achievements::onBuildingConstructed(*building);
    analytics::logBuildingConstructed(*building->getBuildingClass());
}

void EventHandler::onBuildingUpgraded(game::map::TileMap*, game::map::Building* building, int value)
{
    if (building && building->getBuildingClass()) {
        // The number is reduced to a flag: 0 becomes false and anything else true.
        analytics::logBuildingUpgraded(*building->getBuildingClass(), value != 0);
    }
}

void EventHandler::onBuildingRemoved(game::map::TileMap* map, game::map::Building* building,
                                     const std::string& reason)
{
    if (!building) {
        return;
    }
    // The map's game comes first; the building's own is used when the map is null or has no game.
    game::GameInstance* game = map && map->getGame() ? map->getGame() : gameOf(building);
    if (game) {
        game::shakeView(game->getGameUi(), RemovalShakeSeconds, RemovalShakeAmplitude, RemovalShakeDelay);
        // A mine lost to fire goes through both calls: the burnt-down count here and the lost-mine
        // note below, which runs for any reason.
        if (reason == "fire") {
            achievements::onBuildingBurnedDown(*game, *building);
        }
        achievements::noteLostMine(*game, *building);
    }
    if (building->getBuildingClass()) {
        analytics::logBuildingDestructed(*building->getBuildingClass());
    }
}

void EventHandler::onBuildingRepaired(game::map::Building* building, const std::string& cause)
{
    // Returns before the counter as well as before analytics. The durability rewards repair with
    // this cause, so changing the text there would make their repairs count.
    if (cause == "other") {
        return;
    }
    achievements::countRepair();
    if (building && building->getBuildingClass()) {
        analytics::logBuildingRepaired(*building->getBuildingClass(), cause);
    }
}

void EventHandler::onTaxCollected(const game::eco::ResourceAmount& coins)
{
    achievements::countTaxes(coins);
}

void EventHandler::onAutoTradeSet(const game::eco::ResourceList& goods, int)
{
    // Passes on the size of the list, not the amounts in it: three entries count as 3 whatever
    // their quantities.
    achievements::countAutoTrade(static_cast<int>(goods.size()));
}

void EventHandler::onTownLevelChanged(int, int newLevel)
{
    // The cast keeps the low 16 bits, so levels from 0 to 65535 arrive unchanged.
    analytics::logTownLevel(static_cast<std::uint16_t>(newLevel));
}

void EventHandler::onResearchFinished(game::GameInstance* game, game::Research* research, bool instant)
{
    // The count needs only the game and the log only the research, so either may be missing
    // without stopping the other.
    if (game) {
        achievements::updateResearchCount(*game);
    }
    if (research) {
        analytics::logResearchCompleted(research->id, instant);
    }
}

void EventHandler::onRewardGiven(game::Reward* reward)
{
    // The cast gives null for other kinds of reward and for a null pointer, so both are ignored
    // without a separate test.
    if (auto* resource = dynamic_cast<game::RewardResource*>(reward)) {
        achievements::countPrestigeReward(
            game::eco::ResourceAmount(resource->getResource(), resource->getAmount()));
    }
}

void EventHandler::onQuestFlagChanged(game::GameInstance* game, const std::string& key, bool value)
{
    // Clearing a flag reports nothing; only setting it to true does.
    if (game && value) {
        achievements::onQuestFlagSet(*game, key);
    }
}

void EventHandler::onScenarioFinished(game::GameInstance* game, const game::LevelendInfo&)
{
    if (!game) {
        return;
    }
    achievements::onScenarioFinished(*game);
    analytics::logScenarioFinished(game->getScenarioId());
}

} // namespace varnholt
