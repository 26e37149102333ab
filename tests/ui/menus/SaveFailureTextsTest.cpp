// What the player reads about saves in each of the five languages: under "The game could not be
// saved." why (a full disk, a read-only data folder, a folder the game may not write to, the
// system's own words, no data folder), what became of the town's previous save, and on leaving the
// question whether to leave without saving; and a damaged newer save passed over by Continue, by its
// town, or by its date when no save of its group names the town.
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/SaveFailure.h"
#include "game/instance/SaveGame.h"
#include "platform/chunks/DataChunk.h"
#include "platform/device/Timestamp.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/menus/saves/SaveDescriptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Cause = varnholt::SaveFailure::Cause;
using vhui::SaveDescriptions;

varnholt::SaveFailure failure(Cause cause, bool previousSave, std::string folder = {},
                              std::string reason = {})
{
    varnholt::SaveFailure made;
    made.cause = cause;
    made.previousSave = previousSave;
    made.folder = std::move(folder);
    made.systemReason = std::move(reason);
    return made;
}

class SaveFailureTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousResources = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
        load("en");
    }
    void TearDown() override
    {
        qvutil::Localization::clear();
        qvutil::setLocationRoot(qvutil::Resources, previousResources);
        qvutil::initPlatformDirectories();
    }
    static void load(const char* language)
    {
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
    }

    vhtest::TempSaveRoot saveRoot;
    std::string previousResources;
};

TEST_F(SaveFailureTextsTest, AFailedSaveSaysWhyAndWhatBecameOfThePreviousSaveInEveryLanguage)
{
    const std::string folder = "/home/player/.local/share/Quellfield/com.qv.varnholt.renewed";
    const struct {
        varnholt::SaveFailure failure;
        bool leaving;
        std::string english;
        // What the text holds in every language.
        std::string named;
    } cases[] = {
        {failure(Cause::DiskFull, true), false,
         "The disk is full: free some space, then save again. Your previous save is unchanged.", ""},
        {failure(Cause::ReadOnly, true, folder), true,
         "The data folder " + folder +
             " is read-only. Your previous save is unchanged.\n"
             "Leave the game without saving?",
         folder},
        {failure(Cause::NotPermitted, false, folder + "/savegames"), false,
         "The game may not write to " + folder + "/savegames. This town has no earlier save.",
         folder + "/savegames"},
        {failure(Cause::SystemError, true, "", "Input/output error"), false,
         "The system reports: Input/output error. Your previous save is unchanged.", "Input/output error"},
        {failure(Cause::NoDataFolder, false, folder, folder + " is a file, not a folder"), true,
         "The data folder " + folder + " cannot be used (" + folder + " is a file, not a folder).\n" +
             "Leave the game without saving?",
         folder + " is a file, not a folder"},
        {failure(Cause::Unknown, false), true,
         "This town has no earlier save.\nLeave the game without saving?", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveDescriptions::saveFailureDetail(c.failure, c.leaving), c.english);
    }
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        SCOPED_TRACE(language);
        load(language);
        std::set<std::string> texts;
        for (const auto& c : cases) {
            const std::string text = SaveDescriptions::saveFailureDetail(c.failure, c.leaving);
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
            EXPECT_EQ(text.find("T_"), std::string::npos) << text;
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
            EXPECT_EQ(std::string(language) == "en", text == c.english) << text;
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), std::size(cases)) << "each cause reads differently";
        EXPECT_NE(qvutil::Localization::getTextRef("T_WARNING_FAILED_SAVING"), "T_WARNING_FAILED_SAVING");
    }
}

TEST_F(SaveFailureTextsTest, ADamagedNewerSaveGoesByItsTownOrByItsDate)
{
    const std::string uuid = "0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f";
    const qvutil::Directory group("savegames/" + uuid, qvutil::SaveData);
    auto writeSlot = [&group, &uuid](const std::string& slot, const std::string& town, std::int64_t time) {
        const qvutil::Directory folder = group.getSubDirectory(slot);
        game::SaveGame::createHeaderChunk(town, time, uuid, {})->writeFile(folder.getFile("save"));
        game::DataChunk(game::DataChunk::KindData, 0, 1, 0).writeFile(folder.getFile("map"));
        game::DataChunk(game::DataChunk::KindData, 0, 100, 0).writeFile(folder.getFile("data"));
        return game::SaveGame::create(folder);
    };
    const std::int64_t older = 1700000000;
    writeSlot("autosave01", "Greenmeadow", older);
    auto newer = writeSlot("autosave00", "Greenmeadow", older + 600);
    // The header is damaged; the intact files tell when the save was written.
    std::filesystem::resize_file(newer->getSavePath().getNativePath(), 7);
    ASSERT_FALSE(newer->readHeader());
    const std::string when = qvutil::formatDateTime(newer->getSavedTime() * 10000000LL);
    auto chosen = game::SaveGame::create(group.getSubDirectory("autosave01"));
    ASSERT_TRUE(chosen->readHeader());
    const std::string from = "Greenmeadow (" + qvutil::formatDateTime(older * 10000000LL) + ")";
    std::ostringstream reason;
    reason << newer->getSavePath() << ": damaged";
    const std::string rest =
        " could not be opened. A file of this save is damaged.\nThe game continues from " + from + ".";

    EXPECT_EQ(SaveDescriptions::skippedNotice(*newer, reason.str(), *chosen),
              "The newer save Greenmeadow (" + when + ")" + rest);

    // No save of the group reads any more: the notice goes by the date alone.
    std::filesystem::resize_file(chosen->getSavePath().getNativePath(), 7);
    EXPECT_EQ(SaveDescriptions::skippedNotice(*newer, reason.str(), *chosen),
              "A newer save of " + when + rest);
}

} // namespace
