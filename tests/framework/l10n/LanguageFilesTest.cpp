// Loading ".strings" files from the resources: the choice of file with its fall-backs, a missing
// file, and the language files the game ships: their common keys, the need names written as the
// goods' names are, and English spelt the British way.
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using qvutil::Locale;
using qvutil::Localization;

namespace {

class LanguageFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        Localization::clear();
    }
    void TearDown() override
    {
        Localization::clear();
        qvutil::initPlatformDirectories();
    }

    void writeLanguageFile(const std::string& name, const std::string& content)
    {
        const std::string folder = resources.path() + "/l10n";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name, std::ios::binary) << content;
    }

    static void load(const Locale& locale)
    {
        qvutil::LanguageParserOSXStrings parser;
        Localization::load(parser, "l10n", locale);
    }

    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
};

} // namespace

TEST_F(LanguageFilesTest, FileChoiceFallsBackByLanguageThenToEnglish)
{
    writeLanguageFile("en.strings", "\"T_WHICH\" = \"en\";");
    writeLanguageFile("zh.strings", "\"T_WHICH\" = \"zh\";");
    writeLanguageFile("de_AT.strings", "\"T_WHICH\" = \"de_AT\";");
    writeLanguageFile("fr.strings", ""); // an empty file counts as missing
    struct Case {
        Locale locale;
        const char* file;
    };
    const Case cases[] = {
        {{"zh", "TW"}, "zh"}, {{"zh", ""}, "zh"}, {{"de", "AT"}, "de_AT"},
        {{"de", ""}, "en"},   {{"fr", ""}, "en"}, {{"pt", "BR"}, "en"},
    };
    for (const Case& c : cases) {
        load(c.locale);
        EXPECT_EQ(Localization::getText("T_WHICH"), c.file) << c.locale.toString();
    }
}

TEST_F(LanguageFilesTest, LoadReplacesTheWholeTable)
{
    writeLanguageFile("en.strings", "\"T_A\" = \"a\";");
    writeLanguageFile("de.strings", "\"T_B\" = \"b\";");
    load({"en", ""});
    load({"de", ""});
    EXPECT_EQ(Localization::getText("T_A"), "T_A");
    EXPECT_EQ(Localization::getText("T_B"), "b");
}

TEST_F(LanguageFilesTest, MissingFilesLeaveKeysShowing)
{
    Localization::addText("T_OLD", "old");
    load({"de", "DE"});
    EXPECT_EQ(Localization::getText("T_OLD"), "T_OLD");
    EXPECT_EQ(Localization::getText("T_INFO_HEADER"), "T_INFO_HEADER");
    EXPECT_EQ(Localization::getTextRef("T_APPNAME"), "T_APPNAME");
    // A directory that cannot be named at all behaves the same.
    qvutil::LanguageParserOSXStrings parser;
    Localization::load(parser, "../outside", {"en", ""});
    EXPECT_EQ(Localization::getText("T_APPNAME"), "T_APPNAME");
}

TEST_F(LanguageFilesTest, LanguagesOfTheFolderWhenNoListIsConfigured)
{
    writeLanguageFile("en.strings", "\"T\" = \"x\";");
    writeLanguageFile("de.strings", "\"T\" = \"x\";");
    writeLanguageFile("zh_TW.strings", "\"T\" = \"x\";");
    writeLanguageFile("es.strings.bak", "\"T\" = \"x\";");
    writeLanguageFile("english.strings", "\"T\" = \"x\";");
    writeLanguageFile("readme.txt", "");
    const qvutil::Directory folder("l10n", qvutil::Resources);
    const auto locales = game::buildAvailableLocales("", folder);
    ASSERT_EQ(locales.size(), 3u);
    EXPECT_EQ(locales[0], Locale("de", ""));
    EXPECT_EQ(locales[1], Locale("en", ""));
    EXPECT_EQ(locales[2], Locale("zh", "TW"));
    // No folder at all: the built-in twelve.
    EXPECT_EQ(game::buildAvailableLocales("", qvutil::Directory("nowhere", qvutil::Resources)).size(), 12u);
}

TEST(ShippedLanguageFilesTest, EveryLanguageHasTheEnglishKeysAndItsSeparators)
{
    qvutil::initPlatformDirectories();
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    qvutil::LanguageParserOSXStrings parser;
    Localization::load(parser, "l10n", {"en", ""});
    std::set<std::string> english;
    for (const char* key :
         {"T_APPNAME", "T_INFO_HEADER", "T_INFO_OK", "T_INFO_PRIVACY_POLICY", "T_INFO_VENDOR",
          "T_INFO_SUPPORT_EMAIL", "T_GAME_TEXT_NRSEPERATOR", "T_GAME_TEXT_DECIMALSEPARATOR", "T_LANGUAGE_DE",
          "T_LANGUAGE_EN", "T_LANGUAGE_ES", "T_LANGUAGE_FR", "T_LANGUAGE_JA"}) {
        EXPECT_TRUE(Localization::hasText(key)) << key;
        english.insert(key);
    }
    EXPECT_EQ(Localization::getText("T_GAME_TEXT_NRSEPERATOR"), ",");
    for (const Locale& locale : game::getAvailableLocales()) {
        Localization::load(parser, "l10n", locale);
        for (const std::string& key : english)
            EXPECT_TRUE(Localization::hasText(key)) << locale.toString() << " lacks " << key;
        EXPECT_NE(Localization::getText("T_GAME_TEXT_NRSEPERATOR"),
                  Localization::getText("T_GAME_TEXT_DECIMALSEPARATOR"))
            << locale.toString();
    }
    Localization::load(parser, "l10n", {"de", ""});
    EXPECT_EQ(Localization::getText("T_INFO_HEADER"), "\xC3\x9C"
                                                      "ber Varnholt");
    Localization::clear();
    qvutil::initPlatformDirectories();
}

namespace {

// The texts of a shipped language file, as the game reads them.
qvutil::TextTable shippedTexts(const std::string& language)
{
    std::ifstream in(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qvutil::TextTable texts;
    qvutil::LanguageParserOSXStrings::scan(bytes.data(), bytes.size(), texts, &Localization::storeText);
    return texts;
}

// 1 when the text begins with a capital letter, -1 with a small one, 0 with neither (a script
// without letter case); Latin-1 letters (É, é) count.
int letterCase(const std::string& text)
{
    if (text.empty()) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) {
        return std::isupper(first) ? 1 : std::islower(first) ? -1 : 0;
    }
    if (first == 0xC3 && text.size() > 1) {
        const unsigned code = 0xC0u + (static_cast<unsigned char>(text[1]) & 0x3Fu);
        if (code == 0xD7 || code == 0xF7) {
            return 0;
        }
        return code < 0xE0 ? 1 : -1;
    }
    return 0;
}

} // namespace

// The needs and desires stand in lists beside the goods: their names begin as the goods' names do.
TEST(ShippedLanguageFilesTest, NeedNamesBeginAsTheGoodsNamesDo)
{
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        SCOPED_TRACE(language);
        const qvutil::TextTable texts = shippedTexts(language);
        ASSERT_FALSE(texts.empty());
        int goods = 0;
        for (const auto& [key, text] : texts) {
            if (key.rfind("T_GAME_RESSOURCE_", 0) == 0) {
                goods += letterCase(text);
            }
        }
        for (const auto& [key, text] : texts) {
            if (key.rfind("T_GAME_NEED_NAME_", 0) == 0 && goods > 0) {
                EXPECT_EQ(letterCase(text), 1) << key << " = " << text;
            }
        }
    }
}

// English writes British spellings in every text (centre, colour, travelling), where one label
// said "Defense" beside a tooltip's "defence", and the goods and buildings whose ids are American
// ("armor", "jewelry", "building_armory") were called so on screen too. The ids stay as they are.
TEST(ShippedLanguageFilesTest, EnglishSpellsTheBritishWay)
{
    struct Spelling {
        const char* american;
        const char* british;
    };
    const Spelling spellings[] = {
        {"defense", "defence"},      {"offense", "offence"},    {"armor", "armour"},
        {"jewelry", "jewellery"},    {"color", "colour"},       {"center", "centre"},
        {"traveling", "travelling"}, {"neighbor", "neighbour"}, {"favor", "favour"},
        {"honor", "honour"},         {"gray", "grey"},
    };
    std::set<std::string> britishSeen;
    for (const auto& [key, text] : shippedTexts("en")) {
        std::string lower = text;
        for (char& c : lower) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const Spelling& spelling : spellings) {
            EXPECT_EQ(lower.find(spelling.american), std::string::npos)
                << key << " = " << text << ": write " << spelling.british;
            if (lower.find(spelling.british) != std::string::npos) {
                britishSeen.insert(spelling.british);
            }
        }
    }
    // The texts do use the words: the check above reads what the game shows.
    for (const char* word : {"defence", "armour", "jewellery", "colour", "centre"}) {
        EXPECT_EQ(britishSeen.count(word), 1u) << word;
    }
}
