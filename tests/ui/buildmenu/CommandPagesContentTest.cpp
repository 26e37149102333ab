// The texts of the instant-build, military and bandit-camp pages in every language, and their
// sounds in the sound list and the generated resource tree.
#include "ui/buildmenu/BuildingBanditCampPage.h"
#include "ui/buildmenu/BuildingMilitaryPage.h"
#include "ui/buildmenu/InstantBuildPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using vhui::BuildingBanditCampPage;

// The lookups read the shipped resource files directly as text, without loading them through the
// game, so what counts is the exact spelling in the file.
TEST(ContextMenuCommandPages, TheirTextsAndSoundsAreShipped)
{
    using vhui::BuildingMilitaryPage;
    using vhui::InstantBuildPage;
    // A set, so constants that share the same text are looked up once per language.
    const std::set<std::string> keys{
        InstantBuildPage::StorageTitle,        InstantBuildPage::ButtonText,
        InstantBuildPage::QuestionText,        InstantBuildPage::FailedText,
        BuildingMilitaryPage::OffenseText,     BuildingMilitaryPage::DefenseText,
        BuildingBanditCampPage::AvailableText, BuildingBanditCampPage::SoldiersText,
        BuildingBanditCampPage::DazedText,     BuildingBanditCampPage::SendTitle,
        BuildingBanditCampPage::AttackText,    BuildingBanditCampPage::SentTitle,
        BuildingBanditCampPage::RetreatText};
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        // A file that cannot be opened leaves the stream empty, and the string read from it is
        // empty too.
        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/l10n/" + language + ".strings", std::ios::binary);
        const std::string strings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Stops the whole test at the first missing language, instead of reporting every key as
        // absent from it.
        ASSERT_FALSE(strings.empty()) << language;
        for (const std::string& key : keys) {
            // The quotes and the equals sign are part of the search, so a key that is merely the
            // beginning of a longer key, or appears inside a translation, is not taken for an
            // entry.
            EXPECT_NE(strings.find("\"" + key + "\" = "), std::string::npos) << language << " " << key;
        }
    }
    std::ifstream list(std::string(VH_RESOURCE_DIR) + "/data/sounds/soundlist.csv");
    std::set<std::string> rows;
    for (std::string line; std::getline(list, line);) {
        // Keeps the first column: "a;1;2" gives "a". A line without a semicolon is kept whole,
        // because substr accepts npos as a length.
        rows.insert(line.substr(0, line.find(';')));
    }
    for (const char* sound : {BuildingBanditCampPage::BlockedSound, BuildingBanditCampPage::AttackSound,
                              BuildingBanditCampPage::RetreatSound}) {
        EXPECT_TRUE(rows.count(sound)) << sound;
        EXPECT_TRUE(std::filesystem::exists(std::string(VH_RESOURCE_DIR) + "/sounds/ui/" + sound + ".ogg"))
            << sound;
    }
}

} // namespace
