// Every text key the game names stands in each of the five languages: the "T_" keys written out in
// the code (string literals, not comments) and in the data files, and the keys the code builds from
// ids: the building classes' names and descriptions, their jobs' names, the resources and resource groups,
// the needs and desires with their tooltips on the happiness pages, the research items' names and
// descriptions, the achievements' names, the build menu's groups with their descriptions, and the
// military supplies' tooltips. A key that ends in "_" is the prefix of built keys; a data file's
// "{text}" template is expanded with the ids it is read with (its keys come with the building
// classes).
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/MilitaryHelper.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/eco/Economy.h"
#include "game/eco/Resource.h"
#include "game/eco/Satisfaction.h"
#include "game/instance/Research.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Achievement.h"
#include "game/quests/ResearchTree.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"
#include "game/world/UnitClass.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"
#include "ui/buildmenu/WorkerSlotsPage.h"
#include "ui/hud/notifications/UiNames.h"
#include "ui/pages/HappinessDesiresPage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each entry is the base name of a file in the l10n resource folder: languageKeys turns "de" into
// "de.strings". A language added here is checked by both tests.
const char* const Languages[] = {"en", "de", "es", "fr", "ja"};

// Returns the raw bytes. A file that cannot be opened gives an empty string and no error, so the
// tests check how many keys they found instead of trusting a silent read.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The cast matters: std::isalnum is undefined for negative values, which the bytes of non-ASCII
// UTF-8 text are where char is signed.
bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Every whole "T_..." word of the text (upper-case letters, digits and "_"), except the prefixes
// that end in "_" and the templates that go on with "{".
void collectKeys(const std::string& text, const std::string& where, std::map<std::string, std::string>& keys)
{
    // The search moves on by one character, so it also meets the "T_" inside a longer word. In
    // "T_NEXT_PAGE" the second hit has an "X" before it and is dropped as the middle of a word.
    for (std::size_t at = text.find("T_"); at != std::string::npos; at = text.find("T_", at + 1)) {
        if (at > 0 && isWordChar(text[at - 1])) {
            continue;
        }
        std::size_t end = at + 2;
        while (end < text.size() &&
               (std::isupper(static_cast<unsigned char>(text[end])) ||
                std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
            ++end;
        }
        // Three kinds of word are dropped: a bare "T_", a prefix such as "T_GAME_", and a word
        // that does not end where the upper-case run ends. "T_Game" stops before the "a" and
        // "T_GAME{" before the brace, so neither gives a shortened key.
        if (end == at + 2 || text[end - 1] == '_' ||
            (end < text.size() && (isWordChar(text[end]) || text[end] == '{'))) {
            continue;
        }
        // emplace keeps the first entry, so a key used in several files is reported with the first
        // place it was found.
        keys.emplace(text.substr(at, end - at), where);
    }
}

// The contents of the string literals of a C++ source: comments, character literals and the code
// around them are left out.
std::string stringLiterals(const std::string& source)
{
    // A single pass in which each branch moves i past a whole comment or literal. That way a quote
    // inside a comment opens no string, and "//" inside a string starts no comment. Where a
    // closing mark is missing, i becomes npos, which is beyond any size and ends the loop.
    std::string out;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            const std::size_t close = source.find("*/", i + 2);
            i = close == std::string::npos ? close : close + 2;
        } else if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"' &&
                   (i == 0 || !isWordChar(source[i - 1]))) {
            // The text between R" and the parenthesis is the delimiter, and only the same
            // delimiter closes the literal. For R"x(T_A)x" the closing mark is )x" and the
            // contents are T_A. Quotes and backslashes inside are plain text, so the escape
            // handling below must not see them.
            const std::size_t open = source.find('(', i + 2);
            if (open == std::string::npos) {
                break;
            }
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open + 1);
            out += source.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
            // The line break is no word character, so the end of one literal and the start of the
            // next cannot run together into one false key.
            out += '\n';
            i = end == std::string::npos ? end : end + close.size();
        } else if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < source.size() && source[j] != c && source[j] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal.
                j += source[j] == '\\' ? 2 : 1;
            }
            // Character literals are stepped over but not copied. Without this branch taking them,
            // the quote in '"' would open a string and swallow the code behind it.
            if (c == '"') {
                out += source.substr(i + 1, j - i - 1);
                out += '\n';
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// A key is the quoted text that starts in the first column of a line; indented lines, comments and
// values are passed over. A missing file gives an empty set, which expectInEveryLanguage turns
// into a failure.
std::set<std::string> languageKeys(const char* language)
{
    const std::string text =
        readFile(fs::path(VH_RESOURCE_DIR) / "l10n" / (std::string(language) + ".strings"));
    std::set<std::string> keys;
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t next = text.find('\n', line);
        if (next == std::string::npos) {
            next = text.size();
        }
        if (text[line] == '"') {
            const std::size_t close = text.find('"', line + 1);
            // The closing quote must stand on the same line, or an unclosed quote would take in
            // text from the lines below.
            if (close != std::string::npos && close < next) {
                keys.insert(text.substr(line + 1, close - line - 1));
            }
        }
        line = next + 1;
    }
    return keys;
}

std::string upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

class TextKeysTest : public ::testing::Test {
protected:
    // The resource root is shared by the whole process, so the old one is kept here before it is
    // replaced, and TearDown puts it back for the tests that follow.
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    }
    void TearDown() override { qvutil::setLocationRoot(qvutil::Resources, previousRoot); }

    // Fails for each key that a language lacks, naming where the key comes from.
    static void expectInEveryLanguage(const std::map<std::string, std::string>& keys)
    {
        // Without this check an empty map would pass, as the loops below would have nothing to
        // compare.
        ASSERT_FALSE(keys.empty());
        for (const char* language : Languages) {
            const std::set<std::string> known = languageKeys(language);
            // An unreadable language file stops the check here with one message, instead of
            // reporting each key as missing.
            ASSERT_FALSE(known.empty()) << language;
            for (const auto& [key, where] : keys) {
                // EXPECT rather than ASSERT, so one run lists all the missing keys.
                EXPECT_EQ(known.count(key), 1u) << language << " lacks " << key << " (" << where << ")";
            }
        }
    }

    vhtest::TempSaveRoot saveRoot;
    std::string previousRoot;
};

TEST_F(TextKeysTest, EveryKeyTheCodeAndTheDataFilesWriteOutStandsInEveryLanguage)
{
    std::map<std::string, std::string> keys;
    const fs::path source(VH_SOURCE_DIR);
    for (const char* folder :
         {"engine", "engine-ext", "platform", "framework", "game", "content", "ui", "scenes", "tools"}) {
        // The iterator throws when the folder does not exist, so a renamed folder fails the test
        // instead of going unread.
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
                collectKeys(stringLiterals(readFile(entry.path())),
                            fs::relative(entry.path(), source).string(), keys);
            }
        }
    }
    const std::size_t codeKeys = keys.size();
    EXPECT_GT(codeKeys, 500u) << "the code was read";
    const fs::path resources(VH_RESOURCE_DIR);
    for (const char* folder : {"data", "maps", "animations"}) {
        for (const auto& entry : fs::recursive_directory_iterator(resources / folder)) {
            const std::string extension = entry.path().extension().string();
            const bool text = extension == ".xml" || extension == ".csv" || extension == ".json" ||
                              extension == ".list" || extension == ".animation";
            if (entry.is_regular_file() && text) {
                // Data files are searched whole, without stringLiterals, so a key inside an XML
                // comment must have its texts too.
                collectKeys(readFile(entry.path()), fs::relative(entry.path(), resources).string(), keys);
            }
        }
    }
    // Both scans fill the same map, so this holds only if the data files name at least one key
    // that the code does not write out.
    EXPECT_GT(keys.size(), codeKeys) << "the data files were read";
    expectInEveryLanguage(keys);
}

TEST_F(TextKeysTest, EveryKeyBuiltFromAnIdStandsInEveryLanguage)
{
    std::map<std::string, std::string> keys;
    // Each family must give keys: an empty source would hide its texts from the test.
    std::map<std::string, int> families;
    // An empty key is skipped and not counted. A key that comes up twice is stored once, but
    // counts for its family each time.
    const auto add = [&keys, &families](const std::string& key, const std::string& family,
                                        const std::string& id) {
        if (!key.empty()) {
            keys.emplace(key, family + " " + id);
            ++families[family];
        }
    };
    varnholt::getStaticBuildings();
    gametest::TestGameInstance game;
    game.getTypes()->load("buildings/default.list");
    game.getTypes()->addPackage("global/buildings",
                                varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    for (const game::map::BuildingClass* buildingClass : game.getTypes()->getBuildingClasses()) {
        add(buildingClass->getNameTextId(), "building", buildingClass->getId());
        add(buildingClass->getInfoTextId(), "building", buildingClass->getId());
        // The workers tab names each job under its icon.
        for (const game::map::UnitClass* job : buildingClass->getJobs()) {
            add(vhui::WorkerSlotWidget::jobTextKey(job), "job", buildingClass->getId());
        }
    }
    add(vhui::WorkerSlotWidget::NoJobText, "job", "none");
    for (const game::eco::Resource* resource : game::eco::Resource::getAll()) {
        if (resource != &game::eco::Resources::none) {
            // The prefixes differ in spelling: "RESSOURCE" here, "RESOURCE" for the groups below.
            // The language files must match each as it stands.
            add("T_GAME_RESSOURCE_" + upper(resource->getId()), "resource", resource->getId());
        }
    }
    for (const game::eco::ResourceGroup* group : game::eco::ResourceGroup::getAll()) {
        add("T_GAME_RESOURCE_GROUP_" + upper(group->getId()), "resource group", group->getId());
    }
    game::setupEconomy(game);
    for (const auto* satisfactions : {&game.getEconomy()->getNeeds(), &game.getEconomy()->getDesires()}) {
        for (const auto& [name, satisfaction] : *satisfactions) {
            // Needs and desires share this one prefix, so a desire's name is also looked up under
            // "NEED_NAME".
            add("T_GAME_NEED_NAME_" + upper(name), "need", name);
        }
    }
    // The happiness pages' rows: the needs, and the desires that the desires page lists.
    for (const auto& [name, satisfaction] : game.getEconomy()->getNeeds()) {
        add("T_STATISTIC_MENU_" + upper(name) + "_TOOLTIP", "need", name);
    }
    for (const std::string& name : vhui::HappinessDesiresPage::getDesireNames()) {
        add("T_STATISTIC_MENU_" + upper(name) + "_TOOLTIP", "need", name);
    }
    for (const auto& [category, items] : varnholt::ResearchTree::getInstance().getCategories()) {
        for (const game::Research* item : items) {
            add(item->name.getText(), "research", item->id);
            add(item->description.getText(), "research", item->id);
        }
    }
    varnholt::achievements::initAchievements();
    for (const varnholt::Achievement& achievement : varnholt::achievements::getTable()) {
        add(vhui::getAchievementNameTextId(achievement.id), "achievement", achievement.id);
    }
    // The table is shared state: it is filled just above, read in the loop, and emptied here so
    // that later tests do not inherit it.
    varnholt::achievements::resetTable();
    for (const game::BuildMenuCategory& category : game::BuildMenuConfig::getInstance().getCategories()) {
        add(category.textId, "build menu", category.id);
        for (const game::BuildMenuEntry& entry : category.entries) {
            // Only groups are checked here, and groups of decorations need neither text. A group
            // with the text id "T_X" needs both "T_X" and "T_X_DESC".
            if (entry.isGroup() && entry.textId.find("_DECORATIONS_") == std::string::npos) {
                add(entry.textId, "build menu", entry.id);
                add(entry.textId + "_DESC", "build menu", entry.id);
            }
        }
    }
    for (const game::eco::Resource* supply : varnholt::MilitaryHelper::getMilitarySupplies()) {
        add("T_STATISTICS_MENU_SUBCATEGORY_SUPPLIES_" + upper(supply->getId()) + "_TOOLTIP",
            "military supply", supply->getId());
    }
    // These names must match the ones passed to add letter for letter: operator[] creates a
    // missing family with the count 0, which fails. A new family is guarded only once it is listed
    // here.
    for (const char* family : {"building", "job", "resource", "resource group", "need", "research",
                               "achievement", "build menu", "military supply"}) {
        EXPECT_GT(families[family], 0) << family;
    }
    expectInEveryLanguage(keys);
}

} // namespace
