// The coast sandbox started with the mouse alone on a fresh save root: New game, the "Sandbox" tab,
// the start button and an answer to the bandit question, whose picture shows; then the map, left
// through the options window. After "No" the game saved a military game without the bandit mode,
// and the headless runner, playing that save on past the four game minutes after which a game in
// bandit mode gets its bandit camp, finds no bandit camp, no bandit, no raid and no defence quest;
// after "Yes", on the same way, the save is in the bandit mode and the camp is there. The town plays on
// in the headless runner, not in the window: the software renderer on a busy machine plays a game
// minute in several minutes of real time. VH_SMOKE_SHOTS names a folder for screenshots of each
// stage (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using vhtest::keepShot;

// The game seconds after which a game in bandit mode gets its camp (the coast's quest database),
// and a minute more.
constexpr int CampTime = 240;
constexpr int PlayedPastCamp = CampTime + 60;

// An answer to the question, where it lies under the picture, and what the saved game then holds.
struct Answer {
    const char* name;
    int x;
    int y;
    bool bandits;
};
// "Yes" left of "No".
const Answer Answers[] = {{"No", 739, 453, false}, {"Yes", 541, 453, true}};

void PrintTo(const Answer& answer, std::ostream* out)
{
    *out << answer.name;
}

class SandboxBanditsSmokeTest : public vhtest::SmokeGameTest, public ::testing::WithParamInterface<Answer> {
protected:
    // The header of the newest save.
    glimmerix::Properties newestHeader()
    {
        const fs::path slot = lastSave();
        qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
        auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
        return save->readHeader() ? save->getProperties() : glimmerix::Properties();
    }
};

TEST_P(SandboxBanditsSmokeTest, TheAnswerToTheBanditQuestionDecidesTheCamp)
{
    const Answer answer = GetParam();
    // The 1280 x 720 window shows the design space at one unit per pixel. New game, the "Sandbox"
    // tab, its only map's start button: the bandit question with its picture between the question
    // and the answers.
    vhtest::NewGame how;
    how.input = vhtest::Input::Mouse;
    how.tab = vhtest::NewGameTab::Sandbox;
    how.afterStart = [&]() {
        settle(1500);
        keepShot(*this, "bandit_question");
        click(answer.x, answer.y);
    };
    const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string failure =
        vhtest::startNewGame(*this, VH_GAME_EXE, how, [&]() { return newestSaveAfter(start); });
    ASSERT_TRUE(failure.empty()) << failure << " after " << answer.name;
    ASSERT_TRUE(vhtest::closeConversations(*this, vhtest::Input::Mouse)) << "the conversation stays";
    keepShot(*this, std::string("map_after_") + answer.name);

    ASSERT_TRUE(leaveAndSave(fs::file_time_type::clock::now() - std::chrono::seconds(1)))
        << "leaving through the options window wrote no save";

    // A military game, in the bandit mode only after Yes.
    const glimmerix::Properties header = newestHeader();
    EXPECT_EQ(header.get<std::string>("military", ""), "military.enabled");
    EXPECT_EQ(header.get<std::string>("mode", "") == "bandits", answer.bandits);
    // Played on past the camp's time: the camp after Yes; after No no camp, bandit, raid or
    // defence quest.
    const std::string summary = run(std::string(VH_HEADLESS_EXE) + " --load '" + lastSave().string() +
                                    "' --seconds " + std::to_string(PlayedPastCamp) + " 2>&1");
    EXPECT_NE(summary.find("buildings: "), std::string::npos) << summary;
    EXPECT_EQ(summary.find("building_banditcamp") != std::string::npos, answer.bandits) << summary;
    if (!answer.bandits) {
        EXPECT_NE(summary.find(" 0 bandits, 0 raids"), std::string::npos) << summary;
        EXPECT_FALSE(std::regex_search(summary, std::regex("SANDBOX_DEFENCE:[123]"))) << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SandboxBanditsSmokeTest, ::testing::ValuesIn(Answers),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
