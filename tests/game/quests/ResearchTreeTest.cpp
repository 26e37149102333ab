/*
 * Compares the product's research tree with a hand-written table, so an accidental change to an
 * id, level, duration, effect or link shows up as a failing row. The first test walks both in list
 * order and then derives the requirements from the nextLevel links. The second covers
 * descriptions, which the table leaves out, and float precision; the third checks that the image
 * sheet holds the icons and that the sound files exist. All three read the one tree from
 * getInstance(), and effectsOf() turns an item's effects into the table's notation so that they
 * compare as text.
 */
#include "game/quests/ResearchTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using varnholt::ResearchTree;

// One item as the catalogue must hold it. The icon is written without "research_icon_" and
// ".png"; effects are "modifier=factor" pairs or "key:" unlock keys, separated by spaces.
struct Expected {
    // Unique across the four categories, since the first test also collects the items in one map
    // by id.
    const char* id;
    // The text key that getText() is expected to return, not a translated title.
    const char* name;
    const char* icon;
    // Independent of the list position: mil.guards.consumption.2 needs level 25 and stands before
    // mil.guards.recovery.2, which needs 24.
    int townLevel;
    // The whole numbers used below are exact as float, so EXPECT_EQ is enough.
    float duration;
    // Order counts, because the text is compared whole: modifiers come before keys, in the order
    // the item yields them.
    const char* effects;
    // Id of the item this one leads to, or empty at the end of a chain. The link need not follow
    // the last digit: build.upgrades2.1 leads to build.upgrades3.1.
    const char* next;
};

// The one description shared by all twelve build.upgrades items.
const char* kUpgrade = "T_MOD_UNLOCK_UPGRADE_DESC";

// The outer keys must equal the category names of the tree, and the rows must stand in the tree's
// list order, because they are matched by index. The values follow no single step, so don't derive
// one row from another: build.upgrades3.5 takes 480 where its siblings take 420, and
// mil.bandit.smoulder stays at 1.05 for two levels before 1.15. Adding an item also means raising
// the total of 75 in the first test.
const std::map<std::string, std::vector<Expected>> kCatalogue = {
    {"finances",
     {
         {"fin.tax.1", "T_MOD_TAXES_TITLE", "taxes_00", 2, 300, "mod_taxes=1.25", "fin.tax.2"},
         {"fin.tax.2", "T_MOD_TAXES_TITLE", "taxes_01", 14, 420, "mod_taxes=1.5", "fin.tax.3"},
         {"fin.tax.3", "T_MOD_TAXES_TITLE", "taxes_02", 25, 540, "mod_taxes=1.75", "fin.tax.4"},
         {"fin.tax.4", "T_MOD_TAXES_TITLE", "taxes_03", 35, 660, "mod_taxes=2", ""},
         {"fin.merchant.1", "T_MOD_MERCHANT_BUY_TRADEGOODS_TITLE", "trader_prices", 6, 300,
          "mod_merchant_buy_tradegoods_research=0.9", ""},
         {"fin.merchant.2", "T_MOD_MERCHANT_SELL_TRADEGOODS_TITLE", "trader_prices", 38, 420,
          "mod_merchant_sell_tradegoods_research=1.1", ""},
         {"fin.rewards.1", "T_MOD_QUEST_REWARDS_TRADEGOODS_TITLE", "quest_rewards", 11, 300,
          "mod_quest_rewards_tradegoods=1.1", "fin.rewards.2"},
         {"fin.rewards.2", "T_MOD_QUEST_REWARDS_TRADEGOODS_TITLE", "quest_rewards", 18, 420,
          "mod_quest_rewards_tradegoods=1.2", "fin.rewards.3"},
         {"fin.rewards.3", "T_MOD_QUEST_REWARDS_TRADEGOODS_TITLE", "quest_rewards", 31, 540,
          "mod_quest_rewards_tradegoods=1.3", ""},
         {"fin.buildingcosts.1", "T_MOD_CONSTRUCTION_COSTS_TRADEGOODS_TITLE", "building", 12, 300,
          "mod_construction_costs_tradegoods=0.95", "fin.buildingcosts.2"},
         {"fin.buildingcosts.2", "T_MOD_CONSTRUCTION_COSTS_TRADEGOODS_TITLE", "building", 19, 420,
          "mod_construction_costs_tradegoods=0.9", "fin.buildingcosts.3"},
         {"fin.buildingcosts.3", "T_MOD_CONSTRUCTION_COSTS_TRADEGOODS_TITLE", "building", 27, 540,
          "mod_construction_costs_tradegoods=0.85", "fin.buildingcosts.4"},
         {"fin.buildingcosts.4", "T_MOD_CONSTRUCTION_COSTS_TRADEGOODS_TITLE", "building", 39, 660,
          "mod_construction_costs_tradegoods=0.8", ""},
         {"fin.decay.1", "T_MOD_REPAIR_COSTS_TRADEGOODS_TITLE", "repaircosts", 8, 300,
          "mod_repair_costs_tradegoods=0.95", "fin.decay.2"},
         {"fin.decay.2", "T_MOD_REPAIR_COSTS_TRADEGOODS_TITLE", "repaircosts", 22, 420,
          "mod_repair_costs_tradegoods=0.9", "fin.decay.3"},
         {"fin.decay.3", "T_MOD_REPAIR_COSTS_TRADEGOODS_TITLE", "repaircosts", 33, 540,
          "mod_repair_costs_tradegoods=0.85", "fin.decay.4"},
         {"fin.decay.4", "T_MOD_REPAIR_COSTS_TRADEGOODS_TITLE", "repaircosts", 40, 660,
          "mod_repair_costs_tradegoods=0.8", ""},
     }},
    {"buildings",
     {
         {"build.warehousestock.1", "T_MOD_WAREHOUSE_CAPACITY_TITLE", "warehouse_capacity", 7, 300,
          "mod_warehouse_capacity=1.25", ""},
         {"build.upgrades2.1", "T_RESEARCH_BUILDINGS_INFRASTRUCTURE", "building_upgrade_infrastructure", 9,
          300, "key:building_level_2_infrastructure", "build.upgrades3.1"},
         {"build.upgrades2.2", "T_RESEARCH_BUILDINGS_HARVESTING", "building_upgrade_harvesting", 10, 300,
          "key:building_level_2_harvesting", "build.upgrades3.2"},
         {"build.upgrades2.3", "T_RESEARCH_BUILDINGS_PROCESSING", "building_upgrade_processing", 12, 300,
          "key:building_level_2_processing", "build.upgrades3.3"},
         {"build.upgrades2.4", "T_RESEARCH_BUILDINGS_FOOD", "building_upgrade_food", 13, 300,
          "key:building_level_2_food", "build.upgrades3.4"},
         {"build.upgrades2.5", "T_RESEARCH_BUILDINGS_NEEDS", "building_upgrade_happiness", 15, 300,
          "key:building_level_2_happiness", "build.upgrades3.5"},
         {"build.upgrades2.6", "T_RESEARCH_BUILDINGS_SPECIAL", "building_upgrade_special", 16, 300,
          "key:building_level_2_special", "build.upgrades3.6"},
         {"build.upgrades3.1", "T_RESEARCH_BUILDINGS_INFRASTRUCTURE", "building_upgrade_infrastructure", 21,
          420, "key:building_level_3_infrastructure", ""},
         {"build.upgrades3.2", "T_RESEARCH_BUILDINGS_HARVESTING", "building_upgrade_harvesting", 24, 420,
          "key:building_level_3_harvesting", ""},
         {"build.upgrades3.3", "T_RESEARCH_BUILDINGS_PROCESSING", "building_upgrade_processing", 28, 420,
          "key:building_level_3_processing", ""},
         {"build.upgrades3.4", "T_RESEARCH_BUILDINGS_FOOD", "building_upgrade_food", 29, 420,
          "key:building_level_3_food", ""},
         {"build.upgrades3.5", "T_RESEARCH_BUILDINGS_NEEDS", "building_upgrade_happiness", 30, 480,
          "key:building_level_3_happiness", ""},
         {"build.upgrades3.6", "T_RESEARCH_BUILDINGS_SPECIAL", "building_upgrade_special", 32, 420,
          "key:building_level_3_special", ""},
         {"build.firetower.1", "T_MOD_BUILDING_RANGE_BUILDING_FIREWATCH_TITLE", "firetower_coverage", 17, 300,
          "mod_building_range_building_firewatch=1.1", "build.firetower.2"},
         {"build.firetower.2", "T_MOD_BUILDING_RANGE_BUILDING_FIREWATCH_TITLE", "firetower_coverage", 26, 420,
          "mod_building_range_building_firewatch=1.2", "build.firetower.3"},
         {"build.firetower.3", "T_MOD_BUILDING_RANGE_BUILDING_FIREWATCH_TITLE", "firetower_coverage", 38, 540,
          "mod_building_range_building_firewatch=1.3", ""},
         {"build.mine.1", "T_MOD_MINE_CAPACITY_TITLE", "mine_capacity", 5, 300, "mod_mine_capacity=1.25",
          "build.mine.2"},
         {"build.mine.2", "T_MOD_MINE_CAPACITY_TITLE", "mine_capacity", 19, 420, "mod_mine_capacity=1.5",
          "build.mine.3"},
         {"build.mine.3", "T_MOD_MINE_CAPACITY_TITLE", "mine_capacity", 34, 540, "mod_mine_capacity=1.75",
          ""},
         {"build.firechance.1", "T_MOD_EVENT_FIRE_CHANCE_TITLE", "fire_chance", 3, 300,
          "mod_event_fire_chance=0.95", "build.firechance.2"},
         {"build.firechance.2", "T_MOD_EVENT_FIRE_CHANCE_TITLE", "fire_chance", 40, 420,
          "mod_event_fire_chance=0.9", ""},
     }},
    {"population",
     {
         {"pop.public.1", "T_MOD_PUBLIC_BUILDINGS_CAPACITY_TITLE", "public_buildings_capacity", 7, 300,
          "mod_public_buildings_capacity=1.1", "pop.public.2"},
         {"pop.public.2", "T_MOD_PUBLIC_BUILDINGS_CAPACITY_TITLE", "public_buildings_capacity", 23, 420,
          "mod_public_buildings_capacity=1.2", ""},
         {"pop.carriers.1", "T_MOD_TRANSPORTER_CAPACITY_TITLE", "transporter_capacity", 13, 300,
          "mod_transporter_capacity=2", "pop.carriers.2"},
         {"pop.carriers.2", "T_MOD_TRANSPORTER_CAPACITY_TITLE", "transporter_capacity", 39, 660,
          "mod_transporter_capacity=3", ""},
         {"pop.geologist", "T_MOD_GEOLOGIST_TITLE_OLD", "mine_geologist", 4, 300, "key:mine.geologist", ""},
         {"pop.walkspeed.1", "T_MOD_WALKING_SPEED_TITLE", "townies_walking_speed", 20, 420,
          "mod_walking_speed=1.05", "pop.walkspeed.2"},
         {"pop.walkspeed.2", "T_MOD_WALKING_SPEED_TITLE", "townies_walking_speed", 30, 420,
          "mod_walking_speed=1.1", ""},
         {"pop.families.1", "T_MOD_TOWNHOUSE_FAMILIES_TITLE", "townhouses_families", 37, 660,
          "key:townhouse.extrafamily", ""},
         {"pop.merchantgoods.1", "T_MOD_MERCHANT_BUY_VOLUME_TITLE", "trader_capacity", 9, 300,
          "mod_merchant_buy_volume=1.25 mod_merchant_sell_volume=1.25", "pop.merchantgoods.2"},
         {"pop.merchantgoods.2", "T_MOD_MERCHANT_BUY_VOLUME_TITLE", "trader_capacity", 31, 420,
          "mod_merchant_buy_volume=1.5 mod_merchant_sell_volume=1.5", "pop.merchantgoods.3"},
         {"pop.merchantgoods.3", "T_MOD_MERCHANT_BUY_VOLUME_TITLE", "trader_capacity", 36, 540,
          "mod_merchant_buy_volume=1.75 mod_merchant_sell_volume=1.75", ""},
         {"pop.strikechance.1", "T_MOD_STRIKE_CHANCE_TITLE", "townie_strike_chance", 26, 300,
          "mod_strike_chance=0.95", "pop.strikechance.2"},
         {"pop.strikechance.2", "T_MOD_STRIKE_CHANCE_TITLE", "townie_strike_chance", 33, 450,
          "mod_strike_chance=0.9", ""},
     }},
    {"military",
     {
         {"mil.guardtower.range.1", "T_MOD_BUILDING_RANGE_BUILDING_WATCHTOWER_TITLE", "guardtower_coverage",
          6, 300, "mod_building_range_building_watchtower=1.25", "mil.guardtower.range.2"},
         {"mil.barracks.range.1", "T_MOD_BUILDING_RANGE_BUILDING_BARRACKS_TITLE", "barracks_coverage", 8, 300,
          "mod_building_range_building_barracks=1.1", "mil.barracks.range.2"},
         {"mil.guards.speed.1", "T_MOD_GUARDS_CHARGE_SPEED_TITLE", "guards_chargespeed", 10, 300,
          "mod_guards_charge_speed=1.1", "mil.guards.speed.2"},
         {"mil_bandit_raid_time.1", "T_MOD_EVENT_BANDIT_RAID_TIME_TITLE", "bandit_raidtime", 11, 300,
          "mod_event_bandit_raid_time=1.25", "mil_bandit_raid_time.2"},
         {"mil.bandit.smoulder.1", "T_MOD_EVENT_BANDIT_SMOULDER_CHANCE_TITLE", "bandit_smoulderchance", 14,
          300, "mod_event_bandit_smoulder_chance=1.05", "mil.bandit.smoulder.2"},
         {"mil.guards.consumption.1", "T_MOD_GUARDS_CONSUMPTION_RATE_TITLE", "guards_consumption", 15, 300,
          "mod_guards_consumption_rate=0.9", "mil.guards.consumption.2"},
         {"mil.guards.recovery.1", "T_MOD_GUARDS_RECOVERY_TIME_TITLE", "guards_recovery", 16, 300,
          "mod_guards_recovery_time=1.1", "mil.guards.recovery.2"},
         {"mil.bandit.cooldown.1", "T_MOD_EVENT_BANDIT_COOLDOWN_TITLE", "bandit_inhouse", 17, 300,
          "mod_event_bandit_cooldown=1.5", "mil.bandit.cooldown.2"},
         {"mil.guardtower.range.2", "T_MOD_BUILDING_RANGE_BUILDING_WATCHTOWER_TITLE", "guardtower_coverage",
          18, 420, "mod_building_range_building_watchtower=1.4", "mil.guardtower.range.3"},
         {"mil.barracks.range.2", "T_MOD_BUILDING_RANGE_BUILDING_BARRACKS_TITLE", "barracks_coverage", 20,
          420, "mod_building_range_building_barracks=1.2", "mil.barracks.range.3"},
         {"mil.guards.speed.2", "T_MOD_GUARDS_CHARGE_SPEED_TITLE", "guards_chargespeed", 21, 420,
          "mod_guards_charge_speed=1.15", "mil.guards.speed.3"},
         {"mil_bandit_raid_time.2", "T_MOD_EVENT_BANDIT_RAID_TIME_TITLE", "bandit_raidtime", 22, 420,
          "mod_event_bandit_raid_time=1.5", "mil_bandit_raid_time.3"},
         {"mil.bandit.smoulder.2", "T_MOD_EVENT_BANDIT_SMOULDER_CHANCE_TITLE", "bandit_smoulderchance", 23,
          420, "mod_event_bandit_smoulder_chance=1.05", "mil.bandit.smoulder.3"},
         {"mil.guards.consumption.2", "T_MOD_GUARDS_CONSUMPTION_RATE_TITLE", "guards_consumption", 25, 420,
          "mod_guards_consumption_rate=0.8", "mil.guards.consumption.3"},
         {"mil.guards.recovery.2", "T_MOD_GUARDS_RECOVERY_TIME_TITLE", "guards_recovery", 24, 420,
          "mod_guards_recovery_time=1.2", "mil.guards.recovery.3"},
         {"mil.bandit.cooldown.2", "T_MOD_EVENT_BANDIT_COOLDOWN_TITLE", "bandit_cooldown", 27, 420,
          "mod_event_bandit_cooldown=2", "mil.bandit.cooldown.3"},
         {"mil.guardtower.range.3", "T_MOD_BUILDING_RANGE_BUILDING_WATCHTOWER_TITLE", "guardtower_coverage",
          28, 540, "mod_building_range_building_watchtower=1.6", ""},
         {"mil.barracks.range.3", "T_MOD_BUILDING_RANGE_BUILDING_BARRACKS_TITLE", "barracks_coverage", 29,
          540, "mod_building_range_building_barracks=1.3", ""},
         {"mil.guards.speed.3", "T_MOD_GUARDS_CHARGE_SPEED_TITLE", "guards_chargespeed", 32, 540,
          "mod_guards_charge_speed=1.2", ""},
         {"mil_bandit_raid_time.3", "T_MOD_EVENT_BANDIT_RAID_TIME_TITLE", "bandit_raidtime", 34, 540,
          "mod_event_bandit_raid_time=1.75", ""},
         {"mil.bandit.smoulder.3", "T_MOD_EVENT_BANDIT_SMOULDER_CHANCE_TITLE", "bandit_smoulderchance", 35,
          540, "mod_event_bandit_smoulder_chance=1.15", ""},
         {"mil.guards.consumption.3", "T_MOD_GUARDS_CONSUMPTION_RATE_TITLE", "guards_consumption", 36, 540,
          "mod_guards_consumption_rate=0.7", ""},
         {"mil.guards.recovery.3", "T_MOD_GUARDS_RECOVERY_TIME_TITLE", "guards_recovery", 37, 540,
          "mod_guards_recovery_time=1.3", ""},
         {"mil.bandit.cooldown.3", "T_MOD_EVENT_BANDIT_COOLDOWN_TITLE", "bandit_cooldown", 40, 540,
          "mod_event_bandit_cooldown=2.5", ""},
     }},
};

// The effects of an item written as the table writes them, factors as the float prints.
std::string effectsOf(const game::Research& item)
{
    std::string text;
    // The separator goes in front of each part but the first, so the text never ends in a space;
    // an item without effects gives an empty string.
    auto append = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    for (const auto& [name, factor] : item.modifiers) {
        // A fresh stream per factor, at the default six significant digits: 0.95f prints as 0.95,
        // although the stored float is slightly less, and 2.0f prints as 2, which is why the table
        // says mod_taxes=2.
        std::ostringstream value;
        value << factor;
        append(name + "=" + value.str());
    }
    // In the table an item has either modifiers or a key: fin.tax.1 gives mod_taxes=1.25,
    // pop.geologist gives key:mine.geologist.
    for (const std::string& key : item.unlockKeys) {
        append("key:" + key);
    }
    return text;
}

// Runs in two passes: the first compares each row and gathers the items by id, the second checks
// the requirements against the nextLevel links found in that map.
TEST(ResearchTreeTest, HoldsEveryItemOfTheCatalogueInListOrder)
{
    const ResearchTree& tree = ResearchTree::getInstance();
    // Compares addresses: both calls must give the one shared tree, not an equal copy.
    EXPECT_EQ(&tree, &ResearchTree::getInstance());
    EXPECT_EQ(tree.populationName, "population");
    EXPECT_EQ(tree.financesName, "finances");
    EXPECT_EQ(tree.buildingsName, "buildings");
    EXPECT_EQ(tree.militaryName, "military");
    // Together with at() in the loop below, which throws on a missing name, a size of four rules
    // out a category that the table does not know.
    ASSERT_EQ(tree.categories.size(), 4u);

    std::map<std::string, const game::Research*> byId;
    size_t total = 0;
    for (const auto& [category, expected] : kCatalogue) {
        const std::vector<game::Research*>& items = tree.categories.at(category);
        // Stops the test on a mismatch, because expected[i] below is indexed up to the size of
        // items.
        ASSERT_EQ(items.size(), expected.size()) << category;
        for (size_t i = 0; i < items.size(); ++i) {
            const game::Research& item = *items[i];
            const Expected& row = expected[i];
            // Adds the id to each failure message of this round, as the checks alone don't say
            // which item differed.
            SCOPED_TRACE(row.id);
            EXPECT_EQ(item.id, row.id);
            EXPECT_EQ(item.name.getText(), row.name);
            // The table's short form is expanded here: taxes_00 stands for
            // research_icon_taxes_00.png.
            EXPECT_EQ(item.icon, std::string("research_icon_") + row.icon + ".png");
            EXPECT_EQ(item.requiredTownLevel, row.townLevel);
            EXPECT_EQ(item.duration, row.duration);
            EXPECT_EQ(effectsOf(item), row.effects);
            // A null nextLevel becomes an empty string and so matches the empty next of the last
            // row in a chain.
            EXPECT_EQ(item.nextLevel ? item.nextLevel->id : std::string(), row.next);
            // A repeated id would overwrite the earlier item, leaving the map smaller than total.
            byId[item.id] = &item;
        }
        total += items.size();
    }
    // The sum of 17 finances, 21 buildings, 13 population and 24 military items.
    EXPECT_EQ(total, 75u);
    EXPECT_EQ(byId.size(), 75u) << "ids are unique";

    // Every level from 2 on requires exactly the level before it; every other item nothing.
    std::map<const game::Research*, const game::Research*> previous;
    // Turns the forward links round, from successor to predecessor: fin.tax.1 links to fin.tax.2,
    // so the entry for fin.tax.2 holds fin.tax.1. The map must be complete before the next loop
    // asks it which items have no predecessor.
    for (const auto& [id, item] : byId) {
        if (item->nextLevel) {
            previous[item->nextLevel] = item;
        }
    }
    for (const auto& [id, item] : byId) {
        SCOPED_TRACE(id);
        // Links decide here, not the number in the id: no item leads to fin.merchant.2, so it must
        // have no requirement.
        auto it = previous.find(item);
        if (it == previous.end()) {
            EXPECT_TRUE(item->requirements.empty());
        } else {
            // The vectors compare pointers, so the requirement must be the very item in the tree,
            // and there must be just one.
            EXPECT_EQ(item->requirements, std::vector<const game::Research*>{it->second});
        }
    }
}

TEST(ResearchTreeTest, DescriptionsAndIrregularValues)
{
    std::map<std::string, std::string> descriptions;
    for (const auto& [category, items] : ResearchTree::getInstance().categories) {
        for (const game::Research* item : items) {
            // Items without a description are left out, so an unexpected description fails as an
            // extra entry, just as a missing one fails.
            if (!item->description.getText().empty()) {
                descriptions[item->id] = item->description.getText();
            }
        }
    }
    std::map<std::string, std::string> expected = {{"pop.geologist", "T_MOD_GEOLOGIST_INFO"},
                                                   {"pop.families.1", "T_MOD_TOWNHOUSE_FAMILIES_INFO"}};
    // Adds twelve entries, six groups at levels 2 and 3, for fourteen in all; the other 61 items
    // must have no description.
    for (int group = 1; group <= 6; ++group) {
        expected["build.upgrades2." + std::to_string(group)] = kUpgrade;
        expected["build.upgrades3." + std::to_string(group)] = kUpgrade;
    }
    EXPECT_EQ(descriptions, expected);

    // Factors are single-precision floats: 0.95 reads back as the float nearest to it.
    const game::Research* fireChance = ResearchTree::getInstance().categories.at("buildings").back();
    // The row order checked by the first test puts this item last among the buildings. The
    // assertion must hold before requirements.at(0) can be taken as its first level.
    ASSERT_EQ(fireChance->id, "build.firechance.2");
    const game::Research* firstFireChance = fireChance->requirements.at(0);
    // The f matters: against the double 0.95 the same comparison would fail, as the next line
    // shows.
    EXPECT_EQ(firstFireChance->modifiers.at("mod_event_fire_chance"), 0.95f);
    // Widening to double keeps the float's value, about 0.94999999, which is not the double
    // nearest to 0.95.
    EXPECT_NE(static_cast<double>(firstFireChance->modifiers.at("mod_event_fire_chance")), 0.95);
}

TEST(ResearchArt, GeneratedSheetHoldsEveryIconAndTheNotificationFrames)
{
    // A sheet that can't be opened isn't reported here; it leaves the text empty and stops the
    // test at the assertion below.
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/images/hud/research.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string sheet = text.str();
    ASSERT_FALSE(sheet.empty());
    // These two frames belong to no research item, so they are listed by hand; the icons of the
    // tree follow.
    std::vector<std::string> frames = {"notification_ui_research_in_progress.png",
                                       "notification_ui_research_finished.png"};
    for (const auto& [category, items] : ResearchTree::getInstance().categories) {
        for (const game::Research* item : items) {
            // Levels that share an icon add it more than once, which only repeats a search: 75
            // icons and the two frames make 77 lookups.
            frames.push_back(item->icon);
        }
    }
    for (const std::string& frame : frames) {
        // Both quotes are part of the search, so a longer name that contains this one doesn't
        // count as a match.
        EXPECT_NE(sheet.find("n=\"" + frame + "\""), std::string::npos) << frame;
    }
    for (const char* sound : {"sfx_ui_research_started", "sfx_ui_research_finished"}) {
        // good() on a fresh stream shows that the file opens; its contents aren't read.
        EXPECT_TRUE(std::ifstream(std::string(VH_RESOURCE_DIR) + "/sounds/ui/" + sound + ".ogg").good())
            << sound;
    }
}

} // namespace
