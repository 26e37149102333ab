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
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using vhtest::keepShot;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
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
    // The map, neither the loading view nor a conversation nor a window over it.
    bool mapShown()
    {
        const vhtest::Picture picture = vhtest::grab(*this);
        return !picture.empty() && !vhtest::showsLoadingView(picture) &&
               vhtest::mapBareIn(picture.rgb, picture.width);
    }

    // Clicks through the loading view of a new map until its first save is newer than `after`,
    // then through its welcome conversation until the map lies bare.
    bool clickIntoMap(const fs::file_time_type& after)
    {
        const bool saved = waitUntil(std::chrono::seconds(180), [&]() {
            click(Width / 2, Height / 2);
            settle(500);
            return newestSaveAfter(after);
        });
        return saved && waitUntil(std::chrono::seconds(60), [&]() {
                   if (mapShown()) {
                       return true;
                   }
                   click(Width / 2, Height / 2);
                   settle(700);
                   return false;
               });
    }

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
    // The 1280 x 720 window shows the design space at one unit per pixel.
    ASSERT_TRUE(startGame(VH_GAME_EXE).empty()) << "the game did not start";
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, window, &attrs);
    auto iconShown = [&]() {
        return vhtest::readArea(*this, attrs.width / 2 - 60, 0, 120, attrs.height).blue;
    };
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), iconShown)) << "no disclaimer";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        click(640, 360);
        return waitUntil(std::chrono::seconds(3), [&]() { return !iconShown(); });
    })) << "a click did not pass the disclaimer";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200;
    })) << "no landscape";
    click(640, 360);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(30), [&]() { return vhtest::menuColumnTop(*this) >= 0; }))
        << "no main menu";
    settle(1500);

    // New game (the first button without saves), the "Sandbox" tab, its only map's start button:
    // the bandit question with its picture between the question and the answers.
    click(137, 414);
    settle(1500);
    click(448, 101);
    settle(1500);
    keepShot(*this, "sandbox_page");
    click(800, 605);
    settle(1500);
    keepShot(*this, "bandit_question");
    const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    click(answer.x, answer.y);
    ASSERT_TRUE(clickIntoMap(start)) << "no map after " << answer.name;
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
