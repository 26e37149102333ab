/*
 * Turns tables of research chains into linked research items and keeps them, by category, in one
 * catalogue. A table row describes a whole chain: build creates the row's items with createChain,
 * and configure then fills one level at a time, joining neighbours through nextLevel and
 * requirements. Creation has to come first, since a level points at the next one. addResearch
 * hands each finished item to the tree, and the order of those calls is the order of the
 * category's list. The destructor deletes the items through the same lists, so an item must be
 * added exactly once.
 */
#include "game/quests/ResearchTree.h"

#include <cstdint>
#include <vector>

namespace varnholt {

namespace {

// One upgrade chain, or a single item when it has one id. Per-level columns hold either one
// value for every level or one value per level.
struct ChainRecipe {
    // The tables fill these fields by position, so moving or inserting a field shifts the rows.
    // The number of ids is the chain's length. An id is also part of the profile key ("research."
    // + id, see ResearchHandlerGlobal::getResearchKey), so renaming one loses the player's stored
    // progress on that item.
    std::vector<std::string> ids;
    std::string nameKey;
    std::string descriptionKey;
    std::vector<std::string> icons;
    // Cast to 16 bits by configure, so the values must stay within 0 to 65535.
    std::vector<int> townLevels;
    std::vector<float> durations;
    std::vector<std::string> modifiers;
    // One factor per level, shared by all modifiers of the chain. It may be empty when modifiers
    // is empty, because configure reads it only while looping over them.
    std::vector<float> factors;
    // Not per level: configure gives each key to each item of the chain.
    std::vector<std::string> unlockKeys;
};

// Level counts from 0. A column of one value serves any level; otherwise it needs a value for each
// id, as the index is not checked. For "fin.rewards." at level 2 the single icon is returned
// again, while the factors give values[2], which is 1.3.
template <typename T> const T& levelValue(const std::vector<T>& values, size_t level)
{
    return values.size() == 1 ? values[0] : values[level];
}

// Ids are numbered from 1 while levels count from 0: chainIds("fin.tax.", 4) yields "fin.tax.1" to
// "fin.tax.4", and "fin.tax.1" is level 0.
std::vector<std::string> chainIds(const std::string& prefix, int count)
{
    std::vector<std::string> ids;
    for (int level = 1; level <= count; ++level) {
        ids.push_back(prefix + std::to_string(level));
    }
    return ids;
}

// Row order is list order. build goes through the table twice, first to create the chains and then
// to configure them, and pairs row and chain by index, so both passes must see the same rows.
const std::vector<ChainRecipe>& financeChains()
{
    static const std::vector<ChainRecipe> chains = {
        {chainIds("fin.tax.", 4),
         "T_MOD_TAXES_TITLE",
         "",
         {"research_icon_taxes_00.png", "research_icon_taxes_01.png", "research_icon_taxes_02.png",
          "research_icon_taxes_03.png"},
         {2, 14, 25, 35},
         {300, 420, 540, 660},
         {"mod_taxes"},
         {1.25f, 1.5f, 1.75f, 2.0f},
         {}},
        {{"fin.merchant.1"},
         "T_MOD_MERCHANT_BUY_TRADEGOODS_TITLE",
         "",
         {"research_icon_trader_prices.png"},
         {6},
         {300},
         {"mod_merchant_buy_tradegoods_research"},
         {0.9f},
         {}},
        {{"fin.merchant.2"},
         "T_MOD_MERCHANT_SELL_TRADEGOODS_TITLE",
         "",
         {"research_icon_trader_prices.png"},
         {38},
         {420},
         {"mod_merchant_sell_tradegoods_research"},
         {1.1f},
         {}},
        {chainIds("fin.rewards.", 3),
         "T_MOD_QUEST_REWARDS_TRADEGOODS_TITLE",
         "",
         {"research_icon_quest_rewards.png"},
         {11, 18, 31},
         {300, 420, 540},
         {"mod_quest_rewards_tradegoods"},
         {1.1f, 1.2f, 1.3f},
         {}},
        {chainIds("fin.buildingcosts.", 4),
         "T_MOD_CONSTRUCTION_COSTS_TRADEGOODS_TITLE",
         "",
         {"research_icon_building.png"},
         {12, 19, 27, 39},
         {300, 420, 540, 660},
         {"mod_construction_costs_tradegoods"},
         {0.95f, 0.9f, 0.85f, 0.8f},
         {}},
        {chainIds("fin.decay.", 4),
         "T_MOD_REPAIR_COSTS_TRADEGOODS_TITLE",
         "",
         {"research_icon_repaircosts.png"},
         {8, 22, 33, 40},
         {300, 420, 540, 660},
         {"mod_repair_costs_tradegoods"},
         {0.95f, 0.9f, 0.85f, 0.8f},
         {}},
    };
    return chains;
}

// The six building-upgrade groups: name key, icon, group word, town levels and durations of the
// level 2 and level 3 items.
struct UpgradeGroup {
    const char* nameKey;
    const char* icon;
    // Last part of the unlock key made in build, as in "building_level_2_harvesting".
    const char* word;
    // Index 0 belongs to the level 2 item and index 1 to the level 3 item; durations uses the same
    // order.
    int townLevels[2];
    int durations[2];
};

// The position decides the id: infrastructure at index 0 becomes "build.upgrades2.1" and
// "build.upgrades3.1". Reordering the rows would therefore hand stored research to another group.
// The size 6 is repeated in the loops of build, which must change with it.
const UpgradeGroup kUpgradeGroups[6] = {
    {"T_RESEARCH_BUILDINGS_INFRASTRUCTURE",
     "research_icon_building_upgrade_infrastructure.png",
     "infrastructure",
     {9, 21},
     {300, 420}},
    {"T_RESEARCH_BUILDINGS_HARVESTING",
     "research_icon_building_upgrade_harvesting.png",
     "harvesting",
     {10, 24},
     {300, 420}},
    {"T_RESEARCH_BUILDINGS_PROCESSING",
     "research_icon_building_upgrade_processing.png",
     "processing",
     {12, 28},
     {300, 420}},
    {"T_RESEARCH_BUILDINGS_FOOD", "research_icon_building_upgrade_food.png", "food", {13, 29}, {300, 420}},
    {"T_RESEARCH_BUILDINGS_NEEDS",
     "research_icon_building_upgrade_happiness.png",
     "happiness",
     {15, 30},
     {300, 480}},
    {"T_RESEARCH_BUILDINGS_SPECIAL",
     "research_icon_building_upgrade_special.png",
     "special",
     {16, 32},
     {300, 420}},
};

// The chains of "buildings" after the warehouse and the upgrade groups.
const std::vector<ChainRecipe>& buildingChains()
{
    static const std::vector<ChainRecipe> chains = {
        {chainIds("build.firetower.", 3),
         "T_MOD_BUILDING_RANGE_BUILDING_FIREWATCH_TITLE",
         "",
         {"research_icon_firetower_coverage.png"},
         {17, 26, 38},
         {300, 420, 540},
         {"mod_building_range_building_firewatch"},
         {1.1f, 1.2f, 1.3f},
         {}},
        {chainIds("build.mine.", 3),
         "T_MOD_MINE_CAPACITY_TITLE",
         "",
         {"research_icon_mine_capacity.png"},
         {5, 19, 34},
         {300, 420, 540},
         {"mod_mine_capacity"},
         {1.25f, 1.5f, 1.75f},
         {}},
        {chainIds("build.firechance.", 2),
         "T_MOD_EVENT_FIRE_CHANCE_TITLE",
         "",
         {"research_icon_fire_chance.png"},
         {3, 40},
         {300, 420},
         {"mod_event_fire_chance"},
         {0.95f, 0.9f},
         {}},
    };
    return chains;
}

// Kept apart because it leads the buildings list, ahead of the upgrade groups. Unlike the chain
// tables, which are made on first use, it is constructed during static initialisation, so the tree
// must not be built from another file's static initialiser.
const ChainRecipe kWarehouse = {{"build.warehousestock.1"},
                                "T_MOD_WAREHOUSE_CAPACITY_TITLE",
                                "",
                                {"research_icon_warehouse_capacity.png"},
                                {7},
                                {300},
                                {"mod_warehouse_capacity"},
                                {1.25f},
                                {}};

const std::vector<ChainRecipe>& populationChains()
{
    static const std::vector<ChainRecipe> chains = {
        {chainIds("pop.public.", 2),
         "T_MOD_PUBLIC_BUILDINGS_CAPACITY_TITLE",
         "",
         {"research_icon_public_buildings_capacity.png"},
         {7, 23},
         {300, 420},
         {"mod_public_buildings_capacity"},
         {1.1f, 1.2f},
         {}},
        {chainIds("pop.carriers.", 2),
         "T_MOD_TRANSPORTER_CAPACITY_TITLE",
         "",
         {"research_icon_transporter_capacity.png"},
         {13, 39},
         {300, 660},
         {"mod_transporter_capacity"},
         {2.0f, 3.0f},
         {}},
        {{"pop.geologist"},
         "T_MOD_GEOLOGIST_TITLE_OLD",
         "T_MOD_GEOLOGIST_INFO",
         {"research_icon_mine_geologist.png"},
         {4},
         {300},
         {},
         {},
         {"mine.geologist"}},
        {chainIds("pop.walkspeed.", 2),
         "T_MOD_WALKING_SPEED_TITLE",
         "",
         {"research_icon_townies_walking_speed.png"},
         {20, 30},
         {420, 420},
         {"mod_walking_speed"},
         {1.05f, 1.1f},
         {}},
        {{"pop.families.1"},
         "T_MOD_TOWNHOUSE_FAMILIES_TITLE",
         "T_MOD_TOWNHOUSE_FAMILIES_INFO",
         {"research_icon_townhouses_families.png"},
         {37},
         {660},
         {},
         {},
         {"townhouse.extrafamily"}},
        {chainIds("pop.merchantgoods.", 3),
         "T_MOD_MERCHANT_BUY_VOLUME_TITLE",
         "",
         {"research_icon_trader_capacity.png"},
         {9, 31, 36},
         {300, 420, 540},
         {"mod_merchant_buy_volume", "mod_merchant_sell_volume"},
         {1.25f, 1.5f, 1.75f},
         {}},
        {chainIds("pop.strikechance.", 2),
         "T_MOD_STRIKE_CHANCE_TITLE",
         "",
         {"research_icon_townie_strike_chance.png"},
         {26, 33},
         {300, 450},
         {"mod_strike_chance"},
         {0.95f, 0.9f},
         {}},
    };
    return chains;
}

// The military chains, every one three levels of 300 / 420 / 540 seconds.
const std::vector<ChainRecipe>& militaryChains()
{
    // Must stand before chains, whose initialiser copies it into each row.
    static const std::vector<float> durations = {300, 420, 540};
    // Each chain here needs exactly three ids, because build loops over three levels: a shorter
    // chain would be indexed past its end, and a fourth item would be created but not added.
    static const std::vector<ChainRecipe> chains = {
        {chainIds("mil.guardtower.range.", 3),
         "T_MOD_BUILDING_RANGE_BUILDING_WATCHTOWER_TITLE",
         "",
         {"research_icon_guardtower_coverage.png"},
         {6, 18, 28},
         durations,
         {"mod_building_range_building_watchtower"},
         {1.25f, 1.4f, 1.6f},
         {}},
        {chainIds("mil.barracks.range.", 3),
         "T_MOD_BUILDING_RANGE_BUILDING_BARRACKS_TITLE",
         "",
         {"research_icon_barracks_coverage.png"},
         {8, 20, 29},
         durations,
         {"mod_building_range_building_barracks"},
         {1.1f, 1.2f, 1.3f},
         {}},
        {chainIds("mil.guards.speed.", 3),
         "T_MOD_GUARDS_CHARGE_SPEED_TITLE",
         "",
         {"research_icon_guards_chargespeed.png"},
         {10, 21, 32},
         durations,
         {"mod_guards_charge_speed"},
         {1.1f, 1.15f, 1.2f},
         {}},
        {chainIds("mil_bandit_raid_time.", 3),
         "T_MOD_EVENT_BANDIT_RAID_TIME_TITLE",
         "",
         {"research_icon_bandit_raidtime.png"},
         {11, 22, 34},
         durations,
         {"mod_event_bandit_raid_time"},
         {1.25f, 1.5f, 1.75f},
         {}},
        {chainIds("mil.bandit.smoulder.", 3),
         "T_MOD_EVENT_BANDIT_SMOULDER_CHANCE_TITLE",
         "",
         {"research_icon_bandit_smoulderchance.png"},
         {14, 23, 35},
         durations,
         {"mod_event_bandit_smoulder_chance"},
         {1.05f, 1.05f, 1.15f},
         {}},
        {chainIds("mil.guards.consumption.", 3),
         "T_MOD_GUARDS_CONSUMPTION_RATE_TITLE",
         "",
         {"research_icon_guards_consumption.png"},
         {15, 25, 36},
         durations,
         {"mod_guards_consumption_rate"},
         {0.9f, 0.8f, 0.7f},
         {}},
        {chainIds("mil.guards.recovery.", 3),
         "T_MOD_GUARDS_RECOVERY_TIME_TITLE",
         "",
         {"research_icon_guards_recovery.png"},
         {16, 24, 37},
         durations,
         {"mod_guards_recovery_time"},
         {1.1f, 1.2f, 1.3f},
         {}},
        {chainIds("mil.bandit.cooldown.", 3),
         "T_MOD_EVENT_BANDIT_COOLDOWN_TITLE",
         "",
         {"research_icon_bandit_inhouse.png", "research_icon_bandit_cooldown.png",
          "research_icon_bandit_cooldown.png"},
         {17, 27, 40},
         durations,
         {"mod_event_bandit_cooldown"},
         {1.5f, 2.0f, 2.5f},
         {}},
    };
    return chains;
}

// A chain's items, created with their ids.
using Chain = std::vector<game::Research*>;

// The new items carry only their ids, and the vector holds plain pointers. The tree owns an item
// once addResearch has taken it, so a chain created in build but not added would leak.
Chain createChain(const ChainRecipe& recipe)
{
    Chain chain;
    for (const std::string& id : recipe.ids) {
        chain.push_back(new game::Research(id));
    }
    return chain;
}

// Fills one level of a chain: texts, icon, town level, duration, the link to the next level, the
// requirement on the previous one, the effects and the unlock keys.
void configure(const ChainRecipe& recipe, const Chain& chain, size_t level)
{
    // Traced for "fin.tax.2" (level 1): town level 14, 420 seconds, next level "fin.tax.3",
    // requirement "fin.tax.1" and "mod_taxes" at 1.5. Call this once per item, since a second call
    // would append the requirement again.
    game::Research* item = chain[level];
    item->name.setText(recipe.nameKey);
    if (!recipe.descriptionKey.empty()) {
        item->description.setText(recipe.descriptionKey);
    }
    item->icon = levelValue(recipe.icons, level);
    item->requiredTownLevel = static_cast<std::uint16_t>(levelValue(recipe.townLevels, level));
    item->duration = levelValue(recipe.durations, level);
    if (level + 1 < chain.size()) {
        item->nextLevel = chain[level + 1];
    }
    // Only the direct predecessor is listed; earlier levels are demanded through that item's own
    // requirement.
    if (level > 0) {
        item->requirements.push_back(chain[level - 1]);
    }
    for (const std::string& modifier : recipe.modifiers) {
        item->addModifier(modifier, levelValue(recipe.factors, level));
    }
    for (const std::string& key : recipe.unlockKeys) {
        item->addUnlockKey(key);
    }
}

} // namespace

ResearchTree& ResearchTree::getInstance()
{
    static ResearchTree tree;
    return tree;
}

// Another tree made with this constructor would hold its own items under the same ids, so their
// pointers would not match those from getInstance.
ResearchTree::ResearchTree()
{
    build();
}

ResearchTree::~ResearchTree()
{
    // Only the lists are walked, not the links between items. An item listed twice, in one
    // category or in two, would be deleted twice.
    for (auto& [name, items] : categories) {
        for (game::Research* item : items) {
            delete item;
        }
    }
    categories.clear();
    populationName.clear();
    financesName.clear();
    buildingsName.clear();
    militaryName.clear();
}

// A null item is ignored and does not create the category. Duplicates are not detected, so the
// caller must pass an item once only.
void ResearchTree::addResearch(const std::string& category, game::Research* item)
{
    if (item) {
        categories[category].push_back(item);
    }
}

// Runs once per tree, from the constructor; a second run would append a second full set of items.
void ResearchTree::build()
{
    populationName = "population";
    financesName = "finances";
    buildingsName = "buildings";
    militaryName = "military";
    // Indexing alone creates an empty list, so the four categories exist before any item is added.
    for (const std::string* name : {&populationName, &financesName, &buildingsName, &militaryName}) {
        categories[*name];
    }

    // Every item is created before any is configured.
    std::vector<Chain> finances;
    // finances[i] belongs to financeChains()[i]. The chain lists below are paired with their
    // tables in the same way, and the configuring pass depends on it.
    for (const ChainRecipe& recipe : financeChains()) {
        finances.push_back(createChain(recipe));
    }
    Chain warehouse = createChain(kWarehouse);
    std::vector<ChainRecipe> upgradeSpecs;
    // Expands each group into a chain of two. Index 1 (harvesting) gets "build.upgrades2.2" and
    // "build.upgrades3.2": the digit before the dot is the building level, the one after it the
    // group number.
    for (int group = 0; group < 6; ++group) {
        const UpgradeGroup& upgrade = kUpgradeGroups[group];
        const std::string number = std::to_string(group + 1);
        ChainRecipe recipe;
        recipe.ids = {"build.upgrades2." + number, "build.upgrades3." + number};
        recipe.nameKey = upgrade.nameKey;
        recipe.descriptionKey = "T_MOD_UNLOCK_UPGRADE_DESC";
        recipe.icons = {upgrade.icon};
        recipe.townLevels = {upgrade.townLevels[0], upgrade.townLevels[1]};
        // The casts are required, since brace initialisation does not accept a run-time int where
        // a float is wanted.
        recipe.durations = {static_cast<float>(upgrade.durations[0]),
                            static_cast<float>(upgrade.durations[1])};
        // Modifiers, factors and unlock keys stay empty. The unlock key differs by level, which a
        // recipe cannot express, so it is added after configure below.
        upgradeSpecs.push_back(recipe);
    }
    std::vector<Chain> upgrades;
    for (const ChainRecipe& recipe : upgradeSpecs) {
        upgrades.push_back(createChain(recipe));
    }
    std::vector<Chain> buildings;
    for (const ChainRecipe& recipe : buildingChains()) {
        buildings.push_back(createChain(recipe));
    }
    std::vector<Chain> population;
    for (const ChainRecipe& recipe : populationChains()) {
        population.push_back(createChain(recipe));
    }
    std::vector<Chain> military;
    for (const ChainRecipe& recipe : militaryChains()) {
        military.push_back(createChain(recipe));
    }

    // Goes chain by chain, so the levels of one chain stand together in the list: "fin.tax.1" to
    // "fin.tax.4", then "fin.merchant.1". specs and chains must match in length and order.
    auto appendChains = [this](const std::string& category, const std::vector<ChainRecipe>& specs,
                               const std::vector<Chain>& chains) {
        for (size_t i = 0; i < specs.size(); ++i) {
            for (size_t level = 0; level < chains[i].size(); ++level) {
                configure(specs[i], chains[i], level);
                addResearch(category, chains[i][level]);
            }
        }
    };

    appendChains(financesName, financeChains(), finances);

    configure(kWarehouse, warehouse, 0);
    addResearch(buildingsName, warehouse[0]);
    // The level 2 items of all groups, then the level 3 items; level 3 unlocks its own key.
    for (size_t level = 0; level < 2; ++level) {
        for (int group = 0; group < 6; ++group) {
            configure(upgradeSpecs[group], upgrades[group], level);
            // Level 0 is building level 2, hence the + 2: group 0 yields
            // "building_level_2_infrastructure" and then, at level 1,
            // "building_level_3_infrastructure".
            upgrades[group][level]->addUnlockKey("building_level_" + std::to_string(level + 2) + "_" +
                                                 kUpgradeGroups[group].word);
            addResearch(buildingsName, upgrades[group][level]);
        }
    }
    appendChains(buildingsName, buildingChains(), buildings);

    appendChains(populationName, populationChains(), population);

    // Military level by level: the first level of every chain, then the second, then the third.
    for (size_t level = 0; level < 3; ++level) {
        // With eight chains, list positions 0 to 7 hold the first levels, and position 8 is
        // "mil.guardtower.range.2".
        for (size_t i = 0; i < military.size(); ++i) {
            configure(militaryChains()[i], military[i], level);
            addResearch(militaryName, military[i][level]);
        }
    }
}

} // namespace varnholt
