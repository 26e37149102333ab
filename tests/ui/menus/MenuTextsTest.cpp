// The menus' texts stand in every language: the in-game menu's titles, the quest page's, the level
// end's, the leave question, the save failures' reasons and notice, and a name and a tooltip for every
// modifier and unlock key of the shipped research catalogue (the research overview lists them).
#include "game/instance/Research.h"
#include "game/quests/ResearchTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Gathers the text keys that the menus and the research catalogue need, then looks each of them up
// in the strings files of five languages. The keys come from a fixed list and from the research
// tree, whose modifier and unlock names become keys by upper-casing and prefixing. They all go
// into one set first, so a key shared by several researches is checked once per language. The
// files are read as raw text and searched directly, without loading them into the localization
// table.
std::string upper(std::string text)
{
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

TEST(MenuTexts, EveryMenuAndResearchKeyHasATextInEveryLanguage)
{
    std::set<std::string> keys{"T_STATISTIC_MENU_CATEGORY_QUESTS",
                               "T_STATISTIC_MENU_CATEGORY_STOCK",
                               "T_STATISTIC_MENU_CATEGORY_HAPPINESS_FINANCES",
                               "T_STATISTIC_MENU_CATEGORY_RESEARCH",
                               "T_STATISTIC_MENU_CATEGORY_STATISTICS",
                               "T_STATISTIC_MENU_CATEGORY_MILITARY",
                               "T_STATISTICS_MENU_SUBCATEGORY_WAREHOUSES",
                               "T_STATISTICS_MENU_SUBCATEGORY_MERCHANT",
                               "T_STATISTICS_MENU_SUBCATEGORY_TRADEGUILD",
                               "T_GAME_BUILDING_INFO_TRADEGUILD_AUTOTRADE",
                               "T_STATISTICS_MENU_SUBCATEGORY_OVERVIEW",
                               "T_STATISTICS_MENU_SUBCATEGORY_NEEDS",
                               "T_STATISTICS_MENU_SUBCATEGORY_DESIRES",
                               "T_STATISTICS_MENU_SUBCATEGORY_TAXES",
                               "T_STATISTICS_MENU_SUBCATEGORY_BUILDINGS",
                               "T_STATISTICS_MENU_SUBCATEGORY_FINANCES",
                               "T_STATISTICS_MENU_SUBCATEGORY_POPULATION",
                               "T_STATISTICS_MENU_SUBCATEGORY_INFLUENCES",
                               "T_STATISTICS_MENU_SUBCATEGORY_TOWN_INFO",
                               "T_STATISTICS_MENU_SUBCATEGORY_MILITARY_BUILDINGS",
                               "T_STATISTICS_MENU_SUBCATEGORY_SUPPLIES",
                               "T_STATISTICS_MENU_QUESTS_MAIN_QUEST",
                               "T_STATISTICS_MENU_QUESTS_SIDE_QUEST",
                               "T_STATISTICS_MENU_QUESTS_OBJECTIVE_DURATION",
                               "T_STATISTICS_MENU_QUESTS_OBJECTIVE_TIMELIMIT",
                               "T_STATISTICS_MENU_QUESTS_OBJECTIVE_OR",
                               "T_STATISTICS_MENU_QUESTS_OBJECTIVE_OBJECTIVES",
                               "T_STATISTICS_MENU_QUESTS_OBJECTIVE_FAIL_CONDITION",
                               "T_GAME_QUEST_REWARD",
                               "T_MENU_ACTIONS_CLAIM",
                               "T_GAME_QUEST_NOQUEST",
                               "T_LEVELENDSCENE_COMPLETE_TITLE",
                               "T_LEVELENDSCENE_COMPLETE_DESC",
                               "T_LEVELENDSCENE_FAILED_TITLE",
                               "T_LEVELENDSCENE_FAILED_DESC",
                               "T_LEVELENDSCENE_BUTTON_NEXT",
                               "T_GAME_SCENARIONEXT_PLAYON",
                               "T_GAME_SCENARIONEXT_MENU",
                               "T_STATISTICS_MENU_RESEARCH_LEVEL",
                               "T_STATISTICS_MENU_SUBCATEGORY_OPTIONS_EXIT",
                               "T_GAME_QUESTION_LEAVE",
                               "T_MENU_ACTIONS_EVENTS",
                               "T_SAVEGAMES_REASON_MISSING",
                               "T_SAVEGAMES_REASON_DAMAGED",
                               "T_SAVEGAMES_REASON_NOT_REBUILT",
                               "T_SAVEGAMES_REASON_UNREADABLE",
                               "T_SAVEGAMES_SKIPPED_NEWER",
                               "T_SAVEGAMES_NO_DATA_FOLDER"};
    for (const auto& [category, items] : varnholt::ResearchTree::getInstance().getCategories()) {
        for (const game::Research* item : items) {
            // Each modifier needs two keys, a name and a tooltip: "abc" gives T_ABC and
            // T_RESEARCH_TOOLTIP_ABC. Only the map key is used, not the modifier's value.
            for (const auto& modifier : item->modifiers) {
                keys.insert("T_" + upper(modifier.first));
                keys.insert("T_RESEARCH_TOOLTIP_" + upper(modifier.first));
            }
            // Taken by value, since the replacement below edits the string and must not touch the
            // catalogue's own copy.
            for (std::string key : item->unlockKeys) {
                // Unlock keys have their dots turned into underscores before upper-casing, so
                // "a.b" is looked up as T_A_B. Modifier names above go without this step.
                std::replace(key.begin(), key.end(), '.', '_');
                keys.insert("T_" + upper(key));
                keys.insert("T_RESEARCH_TOOLTIP_" + upper(key));
            }
        }
    }
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings", std::ios::binary);
        const std::string strings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that can't be opened also reads as empty. Stopping here gives one failure naming
        // the language instead of one for every key.
        ASSERT_FALSE(strings.empty()) << language;
        for (const std::string& key : keys) {
            // The quotes on both sides make the match exact: without the closing one, a longer key
            // that merely starts with this one would pass. The search also expects a single space
            // on either side of the equals sign, so the strings files have to keep that form. A
            // missing key doesn't stop the loop, so one run reports all the gaps.
            EXPECT_NE(strings.find("\"" + key + "\" = "), std::string::npos) << language << " " << key;
        }
    }
}

} // namespace
