/*
 * Fills the two registries that turn elements of a quest document into objects, pairing each
 * element name with a factory for its class. The quest handler's constructor calls this before a
 * database is loaded; the parser then looks up by name what it finds inside condition and reward
 * elements. The names are the contract with the quest documents and often differ from the class
 * names, so renaming a class is harmless to documents while renaming an element is not.
 */
#include "game/quests/QuestKinds.h"

#include "game/quests/DurabilityRewards.h"
#include "game/quests/ObjectiveCoverage.h"
#include "game/quests/ObjectiveEvents.h"
#include "game/quests/ObjectiveRaids.h"
#include "game/quests/ObjectivesBuildings.h"
#include "game/quests/ObjectivesGameState.h"
#include "game/quests/ObjectivesGoods.h"
#include "game/quests/ObjectivesUi.h"
#include "game/quests/ProductObjectives.h"
#include "game/quests/ProductRewards.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/quests/RewardsGameState.h"
#include "game/quests/RewardsGoods.h"
#include "game/quests/RewardsUi.h"

#include <mutex>

namespace game {

void registerQuestKinds()
{
    static std::once_flag once;
    // Each quest handler makes this call, but only the first one registers; a call from another
    // thread meanwhile waits until the list is complete. Should a registration throw, the flag
    // stays unset and the next call starts again from the top.
    std::call_once(once, [] {
        // The template argument picks the class, and only the address of that factory is handed
        // over, so no objective is built here. A new name must not be one the parser uses for its
        // own elements, because those keep their meaning wherever they stand.
        registerObjectiveType("building", &createObjective<ObjectiveBuildingAvailable>);
        registerObjectiveType("construct", &createObjective<ObjectiveBuildingConstructed>);
        registerObjectiveType("construction-started", &createObjective<ObjectiveBuildingConstructionStarted>);
        registerObjectiveType("repair", &createObjective<ObjectiveBuildingRepaired>);
        registerObjectiveType("assign", &createObjective<ObjectiveBuildingAssigned>);
        registerObjectiveType("deassign", &createObjective<ObjectiveBuildingDeassigned>);
        // A separate entry from "stock" below, with a class of its own; neither name is a variant
        // of the other.
        registerObjectiveType("building-stock", &createObjective<ObjectiveBuildingStock>);
        registerObjectiveType("street", &createObjective<ObjectiveStreetConstructed>);
        registerObjectiveType("keep-building-alive", &createObjective<ObjectiveBuildingAlive>);
        registerObjectiveType("destroy-building", &createObjective<ObjectiveBuildingDestroy>);

        // Found only where the parser expects an objective. Inside a reward element the same name
        // is looked up among the rewards, where this list has no "stock", and a database check
        // would collect it as "reward stock".
        registerObjectiveType("stock", &createObjective<ObjectiveResourceStock>);
        registerObjectiveType("tribute", &createObjective<ObjectiveResourceTribute>);
        registerObjectiveType("produce", &createObjective<ObjectiveResourceProduced>);
        registerObjectiveType("global-stockyard-capacity",
                              &createObjective<ObjectiveGlobalStockyardCapacity>);
        registerObjectiveType("buy-resource", &createObjective<ObjectiveBuyResource>);
        registerObjectiveType("sell-resource", &createObjective<ObjectiveSellResource>);
        registerObjectiveType("auto-trade-buy", &createObjective<ObjectiveAutoTradeBuyResource>);
        registerObjectiveType("auto-trade-sell", &createObjective<ObjectiveAutoTradeSellResource>);
        // The suffix selects another class: leaving it off in a document gives the plain
        // auto-trade-buy objective above instead of an unknown name.
        registerObjectiveType("auto-trade-buy-created", &createObjective<ObjectiveAutoTradeBuyCreated>);
        registerObjectiveType("auto-trade-sell-created", &createObjective<ObjectiveAutoTradeSellCreated>);

        registerObjectiveType("ui-view-opened", &createObjective<ObjectiveUiViewOpened>);
        registerObjectiveType("ui-view-closed", &createObjective<ObjectiveUiViewClosed>);
        registerObjectiveType("ui-button-pressed", &createObjective<ObjectiveUiButtonPressed>);

        registerObjectiveType("merchant", &createObjective<ObjectiveMerchantState>);
        // The spelling is part of the document format; changing it here alone would leave
        // documents that use it without a matching kind.
        registerObjectiveType("happyness", &createObjective<ObjectiveHappyness>);
        registerObjectiveType("season", &createObjective<ObjectiveSeason>);
        registerObjectiveType("theme", &createObjective<ObjectiveTheme>);
        registerObjectiveType("quest-done", &createObjective<ObjectiveQuestDone>);
        registerObjectiveType("property", &createObjective<ObjectiveGameProperty>);
        registerObjectiveType("random", &createObjective<ObjectiveRandomChance>);
        // Element and class share no word here, so this line is the link between a document's
        // flag-has-value and its code.
        registerObjectiveType("flag-has-value", &createObjective<ObjectiveGlobalKey>);
        registerObjectiveType("townlevel", &createObjective<ObjectiveTownLevel>);
        registerObjectiveType("researched", &createObjective<ObjectiveResearched>);

        // Rewards have a registry of their own, so a reward could share an objective's name
        // without a clash, though no name stands in both lists here.
        registerRewardType("resource", &createReward<RewardResource>);
        registerRewardType("xp", &createReward<RewardXp>);
        registerRewardType("destruct-building", &createReward<RewardDestructBuilding>);
        registerRewardType("set-durability", &createReward<RewardSetDurability>);
        // Not interchangeable with "resource" above, which makes RewardResource.
        registerRewardType("set-resource", &createReward<RewardSetResourceSlots>);
        registerRewardType("center-to-building", &createReward<RewardCenterToBuilding>);
        registerRewardType("unlock-upgrade", &createReward<RewardAllowBuildingUpgrade>);

        registerRewardType("set-quest-state", &createReward<RewardSetQuestState>);
        registerRewardType("start-quest", &createReward<RewardStartQuest>);
        // This and "allow" below make different classes, and only "allow" has an opposite in this
        // list, "disallow".
        registerRewardType("unlock", &createReward<RewardUnlockKey>);
        registerRewardType("allow", &createReward<RewardAllowKey>);
        registerRewardType("disallow", &createReward<RewardDisallowKey>);
        registerRewardType("set-flag", &createReward<RewardSetFlag>);
        registerRewardType("set-modifier", &createReward<RewardSetModifier>);
        registerRewardType("remove-modifier-by-tag", &createReward<RewardRemoveModifierByTag>);
        registerRewardType("set-merchant", &createReward<RewardSetMerchantState>);
        registerRewardType("set-trade-costs", &createReward<RewardMerchantResourceModifier>);
        registerRewardType("set-trade-costs-group", &createReward<RewardMerchantResourceGroupModifier>);
        // The element speaks of enabling and the class of a lock, so check which way the class
        // reads its attributes before changing either side.
        registerRewardType("set-enable-trade", &createReward<RewardMerchantResourceLock>);
        registerRewardType("set-season", &createReward<RewardSetSeason>);
        registerRewardType("switch-theme", &createReward<RewardSwitchTheme>);
        // Stands among the general kinds although its class comes from the same namespace as the
        // group at the end.
        registerRewardType("weather-set-intensity", &createReward<varnholt::RewardWeatherSetIntensity>);

        registerRewardType("debug-message", &createReward<RewardDebugMessage>);
        registerRewardType("show-tooltip", &createReward<RewardShowTooltip>);
        registerRewardType("close-tooltips", &createReward<RewardCloseTooltips>);
        registerRewardType("add-map-marker", &createReward<RewardAddMapMarker>);
        registerRewardType("remove-map-markers", &createReward<RewardRemoveMapMarkers>);
        registerRewardType("scenario-finished", &createReward<RewardScenarioFinished>);
        registerRewardType("scenario-failed", &createReward<RewardScenarioFailed>);

        // The product's own kinds.
        registerObjectiveType("coverage", &createObjective<varnholt::ObjectiveCoverage>);
        registerObjectiveType("trade-profit", &createObjective<varnholt::ObjectiveTradeProfit>);
        registerObjectiveType("tax-collected", &createObjective<varnholt::ObjectiveTaxCollected>);
        registerObjectiveType("population", &createObjective<varnholt::ObjectivePopulation>);
        registerObjectiveType("unemployed", &createObjective<varnholt::ObjectiveUnemployed>);
        registerObjectiveType("townies-sick", &createObjective<varnholt::ObjectiveTowniesSick>);
        registerObjectiveType("buildings-on-fire", &createObjective<varnholt::ObjectiveBuildingsOnFire>);
        registerObjectiveType("purge-plague", &createObjective<varnholt::ObjectivePurgePlague>);
        // The element says purge and the class says survive, unlike the plague entry above, where
        // both agree.
        registerObjectiveType("purge-fire", &createObjective<varnholt::ObjectiveSurviveFire>);
        registerObjectiveType("raid-successful", &createObjective<varnholt::ObjectiveRaidSuccess>);
        registerObjectiveType("raid-defeated", &createObjective<varnholt::ObjectiveRaidDefeated>);
        registerObjectiveType("soldiers-in-town", &createObjective<varnholt::ObjectiveSoldiersInTown>);
        registerObjectiveType("control-mode", &createObjective<varnholt::ObjectiveControlMode>);

        registerRewardType("tutorial-finished", &createReward<varnholt::RewardTutorialFinished>);
        // The class name has no trace of "next"; look for RewardLoadGame to find what this element
        // does.
        registerRewardType("load-next", &createReward<varnholt::RewardLoadGame>);
        registerRewardType("start-fire", &createReward<varnholt::RewardBurn>);
        registerRewardType("extinguish-fire", &createReward<varnholt::RewardExtinguishFire>);
        registerRewardType("start-plague", &createReward<varnholt::RewardGetSick>);
        registerRewardType("cure-plague", &createReward<varnholt::RewardCureSick>);
        registerRewardType("spawn-bandit-camp", &createReward<varnholt::RewardSpawnBanditCamps>);
        // The classes of this entry and the next differ by one word, and swapping them would still
        // compile, so match each against its element name when editing.
        registerRewardType("bandit-attack", &createReward<varnholt::RewardSpawnBandits>);
        registerRewardType("enable-bandits", &createReward<varnholt::RewardSetSpawnBandits>);
        // Distinct from "set-durability" above, which makes RewardSetDurability. The ending has no
        // hyphen before it, and documents have to write it the same way.
        registerRewardType("set-durabilitychange", &createReward<varnholt::RewardSetDurabilityChange>);
        registerRewardType("lightningstrike", &createReward<varnholt::RewardLightningStrike>);
        registerRewardType("avalanche", &createReward<varnholt::RewardAvalanche>);
    });
}

} // namespace game
