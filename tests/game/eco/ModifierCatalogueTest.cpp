/*
 * Checks the catalogue that turns a game's modifiers and keys into labelled influences with icons,
 * grouped by tag. Fixed rows are there from the start, while production and merchant rows are made
 * later and depend on which sprite frames the look-up finds. Texts, late rows, frames and the
 * look-up are shared by the whole process, so the fixture clears them before and after each test;
 * within a test, frames have to be added before the rows that need them are made. The last test
 * uses no fixture and compares the icon names with the sheets on disk.
 */
#include "game/eco/ModifierCatalogue.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/l10n/Localization.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::eco::InfluenceEntry;
using game::eco::ModifierCatalogue;
using game::eco::ModifierDescriptor;

// A new frame starts with one reference and the cache takes its own. Releasing ours leaves the
// cache as the owner, so removeSpriteFrames in the fixture also frees it.
void addFrame(const std::string& name)
{
    auto* frame = new cocos2d::SpriteFrame();
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    frame->release();
}

bool engineHasFrame(const std::string& name)
{
    return cocos2d::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
}

struct CatalogueTest : ::testing::Test {
    CatalogueTest()
    {
        qvutil::Localization::clear();
        ModifierCatalogue::resetLazyDescriptors();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ModifierCatalogue::setFrameLookup(&engineHasFrame);
    }
    ~CatalogueTest() override
    {
        qvutil::Localization::clear();
        ModifierCatalogue::resetLazyDescriptors();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ModifierCatalogue::setFrameLookup(nullptr);
    }
    void modifier(const std::string& name, const std::string& tag, float value)
    {
        game.getModifiers()->add(game::Modifier(name, tag, value));
    }
    // Flattens the groups into one string for a single comparison, such as "[map]
    // a.png[weather_rain] b.png". The map sorts by tag, so the order is fixed. An entry without a
    // descriptor brings its own icon.
    std::string describe(const std::map<std::string, std::vector<InfluenceEntry>>& influences)
    {
        std::string text;
        for (const auto& [tag, entries] : influences) {
            text += "[" + tag + "]";
            for (const InfluenceEntry& entry : entries) {
                text += " " + (entry.descriptor ? entry.descriptor->icon : entry.icon);
            }
        }
        return text;
    }
    gametest::TestGameInstance game;
};

TEST_F(CatalogueTest, FixedTableAndLookUps)
{
    const auto& rows = ModifierCatalogue::getFixedDescriptors();
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows.front().name, "mod_consumption_rate_water");
    EXPECT_EQ(rows.back().name, "mod_event_bandit_cooldown");
    std::vector<std::size_t> stateRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are counted from 1 in these checks but indexed from 0, so row 34 is rows[33]. The
        // four state rows have no name, and row 34 alone has the reference 2.
        if (rows[i].name.empty()) {
            stateRows.push_back(i + 1);
            EXPECT_EQ(rows[i].kind, game::eco::StateFlag);
        }
        EXPECT_EQ(rows[i].reference, i + 1 == 34 ? 2.0f : 1.0f) << i + 1;
    }
    EXPECT_EQ(stateRows, (std::vector<std::size_t>{25, 32, 33, 34}));
    EXPECT_EQ(rows[31].tooltip, "T_MOD_MAP_MODIFIER_DRAUGHT_TOOLTIP");
    EXPECT_EQ(rows[31].label(&game), "T_MOD_MAP_MODIFIER_DROUGHT");

    // An empty name finds nothing, although four rows have one. Other names must match in full:
    // the row ending in "range_" is no prefix for "range_x".
    EXPECT_EQ(ModifierCatalogue::findDescriptor(""), nullptr);
    EXPECT_EQ(ModifierCatalogue::findDescriptor("mod_building_range_"), &rows[23]);
    EXPECT_EQ(ModifierCatalogue::findDescriptor("mod_building_range_x"), nullptr);
    EXPECT_EQ(ModifierCatalogue::findDescriptor("mod_taxes")->kind, game::eco::HigherIsBetter);

    ASSERT_EQ(ModifierCatalogue::getGroups().size(), 9u);
    EXPECT_EQ(&ModifierCatalogue::findGroup("map"), &ModifierCatalogue::getGroups()[0]);
    // A tag that is not in the table still gets a group: "quest_reward_7" the one with the quest
    // title, "weather_fog" one with an empty tag.
    EXPECT_EQ(ModifierCatalogue::findGroup("quest_reward_7").title, "T_INFLUENCES_QUEST");
    EXPECT_EQ(ModifierCatalogue::findGroup("weather_fog").tag, "");
    EXPECT_EQ(ModifierCatalogue::findGroup("weather_snow").icon, "modifier_icon_snow.png");
}

TEST_F(CatalogueTest, ValueRules)
{
    const ModifierDescriptor* summer = ModifierCatalogue::findDescriptor("season.summer.multiplier");
    EXPECT_EQ(summer->value(&game, "season_summer"), 1.0f);
    modifier("season.summer.multiplier", "season_summer", 0.5f);
    // The season's multiplier is shown inverted: 0.5 gives 1 / 0.5 = 2. It counts for its own tag,
    // so "map" stays at 1.
    EXPECT_EQ(summer->value(&game, "season_summer"), 2.0f);
    EXPECT_EQ(summer->value(&game, "map"), 1.0f);

    EXPECT_FALSE(ModifierCatalogue::isAnyHarvestGrowthDisabled(&game));
    game.setKeyAllowed("cornfield_1x1_growth", true);
    EXPECT_FALSE(ModifierCatalogue::isAnyHarvestGrowthDisabled(&game));
    // One key set to false is enough, whatever the others say. A key that was not set at all
    // counts as allowed, here and for the animal row below.
    game.setKeyAllowed("vinefield_1x1_growth", false);
    EXPECT_TRUE(ModifierCatalogue::isAnyHarvestGrowthDisabled(&game));

    const auto& rows = ModifierCatalogue::getFixedDescriptors();
    EXPECT_EQ(rows[32].value(&game, ""), 1.0f);
    game.setKeyAllowed("animal_spawn", true);
    EXPECT_EQ(rows[32].value(&game, ""), 1.0f);
    game.setKeyAllowed("animal_spawn", false);
    EXPECT_EQ(rows[32].value(&game, ""), -1.0f);

    EXPECT_EQ(rows[33].value(&game, ""), 1.0f);
    game.getProperties().set("mode", std::string("bandits"));
    EXPECT_EQ(rows[33].value(&game, ""), -1.0f);
}

TEST_F(CatalogueTest, LabelRules)
{
    const auto& rows = ModifierCatalogue::getFixedDescriptors();
    // Without texts: the template key unchanged.
    EXPECT_EQ(rows[0].label(&game), "T_MOD_MAP_MODIFIER_RESOURCE_CONSUMPTION");
    qvutil::Localization::addText("T_MOD_MAP_MODIFIER_RESOURCE_CONSUMPTION", "Use of {RESSOURCE}");
    // The placeholder is filled with the text of a second key, and with that key itself as long as
    // it has no text. Both are looked up when the label is asked for, so texts added later take
    // effect.
    EXPECT_EQ(rows[0].label(&game), "Use of T_GAME_NEED_NAME_WATER");
    qvutil::Localization::addText("T_GAME_NEED_NAME_WATER", "water");
    EXPECT_EQ(rows[0].label(&game), "Use of water");
    EXPECT_EQ(rows[12].label(&game), "T_MOD_TAXES");

    qvutil::Localization::addText("T_MOD_MAP_MODIFIER_MERCHANT_BUYPRICES", "Buy {RESOURCE}prices{RESOURCE}");
    // This row stands for no single resource, so both placeholders are replaced by nothing.
    EXPECT_EQ(ModifierCatalogue::findDescriptor("mod_merchant_buy_tradegoods")->label(&game), "Buy prices");
    qvutil::Localization::addText("T_MOD_MAP_MODIFIER_SEASON", "Season: {SEASON}");
    qvutil::Localization::addText("T_GAME_MAP_SEASON_WINTER", "Winter");
    EXPECT_EQ(ModifierCatalogue::findDescriptor("season.winter.multiplier")->label(&game), "Season: Winter");
}

TEST_F(CatalogueTest, InfluencesOfModifiersGroupedByTag)
{
    game::setupEconomy(game);
    EXPECT_TRUE(ModifierCatalogue::buildInfluences(&game).empty());

    modifier("mod_happiness", "map", 1.0f);
    // A value equal to the row's reference of 1 has no influence and is left out.
    EXPECT_TRUE(ModifierCatalogue::buildInfluences(&game).empty());
    modifier("mod_happiness", "map", 1.1f);
    modifier("mod_happiness", "season_winter", 0.8f);
    // The nearest float to 1.0000001 is about 1.00000012, the next one above 1, so it differs from
    // the reference by the smallest step possible.
    modifier("mod_decay", "weather_rain", 1.0000001f); // exact comparison: shown
    auto influences = ModifierCatalogue::buildInfluences(&game);
    EXPECT_EQ(describe(influences), "[map] modifier_icon_happiness_overview.png"
                                    "[season_winter] modifier_icon_happiness_overview.png"
                                    "[weather_rain] modifier_icon_decayspeed.png");
    EXPECT_FLOAT_EQ(influences["map"][0].value, 1.1f);
    EXPECT_FLOAT_EQ(influences["season_winter"][0].value, 0.8f);
    EXPECT_EQ(influences["map"][0].label, "T_MOD_MAP_MODIFIER_HAPPINESS");

    // A quest reward's tag lands in the quest group, before the state rows and the locks.
    modifier("mod_taxes", "reward_festival", 1.5f);
    game.getMerchant()->setState(game::eco::Merchant::StateDisabled);
    // Of these two keys only one gives an entry. Lock entries belong to no row of the tables, so
    // they carry their icon and label themselves and have a null descriptor.
    game.setKeyAllowed("mod_merchant_lock_resource_wood", true);
    game.setKeyAllowed("mod_merchant_lock_resource_stone", false);
    influences = ModifierCatalogue::buildInfluences(&game);
    // The empty tag sorts before every other one, so its group comes first in the map.
    ASSERT_EQ(influences.begin()->first, "");
    const auto& quest = influences[""];
    ASSERT_EQ(quest.size(), 3u);
    EXPECT_EQ(quest[0].icon, "modifier_icon_coins.png");
    EXPECT_EQ(quest[1].icon, "modifier_icon_merchant.png");
    EXPECT_EQ(quest[1].value, -1.0f);
    EXPECT_EQ(quest[2].icon, "modifier_icon_stock_merchant.png");
    EXPECT_EQ(quest[2].value, -1.0f);
    EXPECT_EQ(quest[2].descriptor, nullptr);
    EXPECT_EQ(quest[2].label, "T_MOD_MAP_MODIFIER_MERCHANT_RESOURCE_UNAVAILABLE");
}

TEST_F(CatalogueTest, ProductionRowsAreMadeOnFirstNeedForLevelOneClassesWithTheirFrame)
{
    game::map::BuildingClass bakery("bakery", 1, 2, 2, 0);
    game::map::BuildingClass bakery2("bakery", 2, 2, 2, 0);
    bakery.setNameTextId("T_BAKERY");
    // Both classes live on the stack, so the package must not own them.
    game.getTypes()->addPackage("test", game::TypesList::makeUnownedPackage("test", {&bakery, &bakery2}));
    modifier("mod_production_bakery", "map", 1.25f);
    modifier("mod_production_" + bakery2.getId(), "map", 1.25f);

    // Without the frame nothing is made, and the empty list is tried again next time.
    EXPECT_TRUE(ModifierCatalogue::buildInfluences(&game).empty());
    EXPECT_TRUE(ModifierCatalogue::getProductionDescriptors().empty());

    addFrame("modifier_icon_house.png");
    qvutil::Localization::addText("T_MOD_MAP_MODIFIER_PRODUCTIVITY", "{BUILDING} output");
    qvutil::Localization::addText("T_BAKERY", "Bakery");
    auto influences = ModifierCatalogue::buildInfluences(&game);
    ASSERT_EQ(ModifierCatalogue::getProductionDescriptors().size(), 1u);
    ASSERT_EQ(influences["map"].size(), 1u);
    EXPECT_EQ(influences["map"][0].label, "Bakery output");
    // The level-2 name still has no row, so the merchant list was tried (no frames: empty).
    EXPECT_TRUE(ModifierCatalogue::getMerchantDescriptors().empty());
    EXPECT_EQ(ModifierCatalogue::findDescriptor("mod_production_" + bakery2.getId()), nullptr);

    // The label keeps the language of the moment it was made.
    qvutil::Localization::clear();
    EXPECT_EQ(ModifierCatalogue::buildInfluences(&game)["map"][0].label, "Bakery output");
}

// Both frames are in the cache, yet without a look-up no row is made. Once it is set again, a
// second call fills the list that the first one left empty.
TEST_F(CatalogueTest, WithoutAFrameLookUpNoFrameCounts)
{
    addFrame("modifier_icon_buy_price.png");
    addFrame("res_wood.png");
    ModifierCatalogue::setFrameLookup(nullptr);
    ModifierCatalogue::createMerchantDescriptors();
    EXPECT_TRUE(ModifierCatalogue::getMerchantDescriptors().empty());

    ModifierCatalogue::setFrameLookup(&engineHasFrame);
    ModifierCatalogue::createMerchantDescriptors();
    EXPECT_EQ(ModifierCatalogue::getMerchantDescriptors().size(), 8u);
}

TEST_F(CatalogueTest, MerchantRowsForGroupsThenResourcesWithTheirFrames)
{
    addFrame("modifier_icon_buy_price.png");
    addFrame("res_wood.png");
    // Has a frame like wood does, which shows that "none" is left out for another reason than a
    // missing frame. Wood gets its sell row although there is no sell price frame, since the
    // resource rows go by the resource's own frame.
    addFrame("res_none.png");
    // These texts must be there before the rows are made, because a tooltip is a plain string
    // filled at that time. Names without a text stay as keys.
    qvutil::Localization::addText("T_MOD_MERCHANT_AFFECTS_RESOURCE_GROUP_TOOLTIP", "Affects:");
    qvutil::Localization::addText("T_GAME_RESSOURCE_WOOD", "Wood");
    ModifierCatalogue::createMerchantDescriptors();
    const auto& rows = ModifierCatalogue::getMerchantDescriptors();
    // Six group buy rows (no sell frame), then wood's buy and sell rows; "none" gets none.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].name, "mod_merchant_buy_resource_group_food_resources");
    EXPECT_EQ(rows[1].tooltip, "Affects:\nWood\nT_GAME_RESSOURCE_PLANKS\nT_GAME_RESSOURCE_STONE\n"
                               "T_GAME_RESSOURCE_TOOLS");
    EXPECT_EQ(rows[6].name, "mod_merchant_buy_resource_wood");
    EXPECT_EQ(rows[6].kind, game::eco::LowerIsBetter);
    EXPECT_EQ(rows[7].name, "mod_merchant_sell_resource_wood");
    EXPECT_EQ(rows[7].tooltip, "T_MOD_MERCHANT_SELL_TRADEGOODS_MODIFIED");

    qvutil::Localization::addText("T_MOD_MERCHANT_SELLPRICE_RESOURCE", "Sell {RESOURCE}");
    EXPECT_EQ(rows[7].label(&game), "Sell Wood");
    qvutil::Localization::clear();
    // Unlike the production labels, these are put together on each call, so clearing the texts
    // brings the key back.
    EXPECT_EQ(rows[7].label(&game), "T_MOD_MERCHANT_SELLPRICE_RESOURCE");
}

} // namespace

namespace {

// A file that cannot be opened gives an empty string, not an error. The caller asserts on that
// first, or a missing sheet would be reported once for each icon.
std::string readGenerated(const std::string& relative)
{
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EconomyArt, GeneratedSheetsHoldEveryIconTheTablesName)
{
    const std::string modifiers = readGenerated("images/hud/modifier_icons.xml");
    ASSERT_FALSE(modifiers.empty());
    // These are used outside the fixed rows, by the lock entries and the rows made later, so they
    // are listed by hand.
    std::vector<std::string> icons = {"modifier_icon_stock_merchant.png", "modifier_icon_house.png",
                                      "modifier_icon_buy_price.png", "modifier_icon_sell_price.png"};
    for (const ModifierDescriptor& row : ModifierCatalogue::getFixedDescriptors()) {
        icons.push_back(row.icon);
    }
    for (const game::eco::ModifierGroup& group : ModifierCatalogue::getGroups()) {
        icons.push_back(group.icon);
    }
    for (const std::string& icon : icons) {
        // The quotes are part of the search, so a longer name that merely contains this one does
        // not count as a match.
        EXPECT_NE(modifiers.find("n=\"" + icon + "\""), std::string::npos) << icon;
    }
    const std::string resources = readGenerated("images/hud/resources.xml");
    for (const game::eco::Resource* resource : game::eco::Resource::getAll()) {
        EXPECT_NE(resources.find("n=\"" + resource->getIconFile() + "\""), std::string::npos)
            << resource->getId();
    }
}

} // namespace
