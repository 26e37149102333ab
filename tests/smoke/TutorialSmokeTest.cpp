// The tutorial campaign in the real executable on an X server of its own, driven with XTest from
// the main menu: New game opens on the "Tutorial" tab, whose first mission's page Return enters and
// whose start button Return presses; the time from that press to the first frame on screen that
// the fade into the loading scene has darkened is printed (the fade's own first frame is not yet
// darker). Through the loading view, the mission's first conversation covers the map; once it is
// closed, B opens the build menu, which is what the first quest waits for, so the second quest
// starts with its own conversation. Leaving through the options window saves the game, whose
// summary (read by the headless runner) names the mission's map and its second quest. And the
// level end's way on: from a save of the first mission prepared at its last quest (the quest
// list), F1 opens the quest list, the mission ends with the level end, and its focused "next"
// loads the second mission. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM
// files).
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/Reward.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;

std::string run(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return output;
    }
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe.get())) {
        output += buffer.data();
    }
    return output;
}

// The pixels of two pictures of one area that differ by more than `tolerance` in a channel.
int differing(const vhtest::ScreenPicture& a, const vhtest::ScreenPicture& b, int tolerance)
{
    if (a.width == 0 || a.width != b.width || a.height != b.height) {
        return -1;
    }
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        count +=
            (std::abs(a.rgb[i] - b.rgb[i]) > tolerance || std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > tolerance ||
             std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > tolerance)
                ? 1
                : 0;
    }
    return count;
}

// The loading views leave the lower part of the window black around their bar and tip.
bool showsLoadingView(const vhtest::ScreenPicture& picture)
{
    if (picture.width != Width || picture.height != Height) {
        return false;
    }
    int dark = 0;
    int all = 0;
    for (int y = 600; y < Height - 10; y += 2) {
        for (int x = 0; x < Width; x += 4) {
            const unsigned char* p = &picture.rgb[std::size_t(y * Width + x) * 3];
            dark += (p[0] < 40 && p[1] < 40 && p[2] < 40) ? 1 : 0;
            ++all;
        }
    }
    return dark * 2 > all;
}

// The first mission with its first three quests met: the quest list is what is left. (The handler
// lists the waiting quests too, in state 0, until their start condition holds.)
std::string prepareLastQuestOfTheFirstMission(varnholt::VarnholtGameInstance& game)
{
    game::QuestHandler* quests = game.getQuestHandler();
    auto running = [&](const char* id) {
        for (int frame = 0; frame < 50; ++frame) {
            game::QuestTracker* tracker = quests->findActive(id);
            if (tracker && tracker->getState() == game::QuestTracker::InProgress) {
                return tracker;
            }
            game.update(0.1f, 0.1f);
        }
        return static_cast<game::QuestTracker*>(nullptr);
    };
    for (const char* id : {"TUT01_BUILDMENU", "TUT01_STREETS", "TUT01_LUMBERJACK"}) {
        game::QuestTracker* tracker = running(id);
        if (!tracker) {
            return std::string("the quest ") + id + " does not run";
        }
        // As the tracker does when its objectives are met: the quest's success rewards, then its state.
        for (const auto& reward : tracker->getQuest()->onSuccessRewards) {
            reward->apply(&game);
        }
        tracker->setState(game::QuestTracker::Successful);
    }
    return running("TUT01_QUESTS") ? "" : "the quest list's quest does not run";
}

class TutorialSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    fs::path saveGames() const
    {
        return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    }
    fs::path lastSave() const
    {
        std::ifstream groupFile(saveGames() / "last");
        std::string group;
        std::getline(groupFile, group);
        std::ifstream slotFile(saveGames() / group / "last");
        std::string slot;
        std::getline(slotFile, slot);
        return group.empty() || slot.empty() ? fs::path() : saveGames() / group / slot;
    }
    bool hasSave() const
    {
        const fs::path save = lastSave();
        std::error_code error;
        return !save.empty() && fs::exists(save / game::SaveGame::ThumbnailFileName, error);
    }

    // A conversation blurs the map beside its panel (the map shows sharp there otherwise).
    bool conversationShown() { return !vhtest::mapBare(*this); }

    void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    // The newest save's summary, read by the headless runner.
    std::string lastSummary() const
    {
        const fs::path save = lastSave();
        return save.empty() ? std::string()
                            : run(std::string(VH_HEADLESS_EXE) + " --load " + save.string() +
                                  " --seconds 0 2>/dev/null");
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(TutorialSmokeTest, TheTutorialTabStartsTheFirstMissionWhoseQuestsFollowThePlayer)
{
    const std::string failure = startGame(VH_GAME_EXE);
    ASSERT_TRUE(failure.empty()) << failure;
    vhtest::passDisclaimer(*this, std::chrono::seconds(60));
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200;
    })) << "no main menu";
    focusWindow();
    tap(XK_Return);
    pause(2500);
    // New game: the window opens on its tutorial tab, whose first mission's page lights the
    // window's right part (its title and banner).
    tap(XK_Return);
    const vhtest::Rgb border{196, 150, 70};
    ASSERT_TRUE(waitUntil(std::chrono::seconds(30), [&]() {
        for (int x = 100; x < 200; ++x) {
            if (at(x, 400).near(border, 14)) {
                return true;
            }
        }
        return false;
    })) << "no new-game window";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [&]() {
        return vhtest::readArea(*this, 480, 160, 600, 200, 4).brightest > 180;
    })) << "the tutorial tab shows no mission";
    pause(800);
    vhtest::keepShot(*this, "tutorial_tab");

    // Return into the first mission's page, Return on its start button.
    focusWindow();
    tap(XK_Return);
    pause(800);
    vhtest::keepShot(*this, "tutorial_page");
    // The banner stands still until the fade into the loading scene begins.
    const int bx = 700;
    const int by = 230;
    const vhtest::ScreenPicture still = vhtest::grabArea(*this, bx, by, 120, 60);
    const auto pressed = std::chrono::steady_clock::now();
    tap(XK_Return);
    double fadeMs = -1.0;
    while (std::chrono::steady_clock::now() - pressed < std::chrono::seconds(5)) {
        if (differing(still, vhtest::grabArea(*this, bx, by, 120, 60), 2) > 120 * 60 / 3) {
            fadeMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("first darkened frame of the fade into the loading scene: %.0f ms after the start press\n",
                fadeMs);
    EXPECT_GE(fadeMs, 0.0) << "the start press did not leave the window";

    // Through the loading view with Space (Return would also advance the conversation) until the
    // first autosave, two seconds into the map.
    ASSERT_TRUE(waitUntil(std::chrono::seconds(120), [&]() {
        focusWindow();
        tap(XK_space);
        pause(150);
        return hasSave();
    })) << "the mission did not start";
    pause(1500);
    vhtest::keepShot(*this, "tutorial_conversation");
    EXPECT_TRUE(conversationShown()) << "no conversation over the new map";
    const std::string started =
        run(std::string(VH_HEADLESS_EXE) + " --load " + lastSave().string() + " --seconds 0 2>/dev/null");
    EXPECT_NE(started.find("map: First streets"), std::string::npos) << started;
    EXPECT_NE(started.find("quests: TUT01_BUILDMENU:1 "), std::string::npos) << started;

    // Return types, advances and closes the conversation; the quest's tooltip points at the
    // headquarters.
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the conversation stays";
    pause(1000);
    vhtest::keepShot(*this, "tutorial_first_quest");

    // B opens the build menu: the first quest is met, and the second one's conversation comes.
    tap(XK_b);
    pause(1500);
    vhtest::keepShot(*this, "tutorial_build_menu");
    tap(XK_Escape);
    pause(2000);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(15), [&]() { return conversationShown(); }))
        << "the second quest's conversation did not come";
    vhtest::keepShot(*this, "tutorial_second_quest");

    // Out through the options window, which saves.
    const auto before = fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName);
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    vhtest::leaveThroughOptions(*this);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        std::error_code error;
        return fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName, error) > before;
    })) << "leaving saved nothing";
    const std::string left =
        run(std::string(VH_HEADLESS_EXE) + " --load " + lastSave().string() + " --seconds 0 2>/dev/null");
    EXPECT_NE(left.find("quests: TUT01_STREETS:1 "), std::string::npos) << left;
    EXPECT_NE(left.find("; 1 finished"), std::string::npos) << left;
    EXPECT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(30)));
}

TEST_F(TutorialSmokeTest, TheLevelEndOfTheFirstMissionLoadsTheSecond)
{
    const fs::path root = fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed";
    ASSERT_EQ(
        vhtest::prepareScenarioSave(root, "tutorial_campaign_mission01", prepareLastQuestOfTheFirstMission),
        "");
    const fs::path prepared = lastSave();
    ASSERT_FALSE(prepared.empty());

    const std::string failure = startGame(VH_GAME_EXE);
    ASSERT_TRUE(failure.empty()) << failure;
    vhtest::passDisclaimer(*this, std::chrono::seconds(60));
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200;
    })) << "no main menu";
    focusWindow();
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [this]() { return vhtest::menuColumnTop(*this) >= 0; }))
        << "no menu buttons";
    pause(1500);
    // Continue (the first button with a save), then Space through the loading view until the map.
    focusWindow();
    tap(XK_Return);
    bool sawLoading = false;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(120), [&]() {
        const vhtest::ScreenPicture now = vhtest::grabArea(*this, 0, 0, Width, Height);
        const bool loading = showsLoadingView(now);
        sawLoading = sawLoading || loading;
        if (loading) {
            focusWindow();
            tap(XK_space);
        }
        return sawLoading && !loading && vhtest::menuColumnTop(*this) < 0;
    })) << "no map after the loading view";
    pause(2000);
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stays over the map";
    vhtest::keepShot(*this, "tutorial_last_quest");

    // F1: the quest list, which is what the last quest waits for; the level end comes over it.
    const vhtest::ScreenPicture map = vhtest::grabArea(*this, 0, 0, Width, Height);
    tap(XK_F1);
    pause(4000);
    vhtest::keepShot(*this, "tutorial_levelend");
    EXPECT_GT(differing(map, vhtest::grabArea(*this, 0, 0, Width, Height), 30), Width * Height / 4)
        << "nothing came over the map";

    // Return on the focused "next": the second mission loads and starts (its first autosave).
    focusWindow();
    tap(XK_Return);
    std::string summary;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(150),
                          [&]() {
                              focusWindow();
                              tap(XK_space);
                              pause(700);
                              if (lastSave() == prepared || !hasSave()) {
                                  return false;
                              }
                              summary = lastSummary();
                              return summary.find("map: Workers and goods") != std::string::npos;
                          }))
        << "the second mission did not start: " << summary;
    pause(1500);
    vhtest::keepShot(*this, "tutorial_second_mission");
    EXPECT_NE(summary.find("quests: TUT02_WORKERS:1 "), std::string::npos) << summary;
    EXPECT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(30)));
}

// With the pointer: a click on the last mission of the tutorial strip shows its page, a click on
// its start button starts it.
TEST_F(TutorialSmokeTest, AClickedMissionStartsFromItsStartButton)
{
    const std::string failure = startGame(VH_GAME_EXE);
    ASSERT_TRUE(failure.empty()) << failure;
    vhtest::passDisclaimer(*this, std::chrono::seconds(60));
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200;
    })) << "no main menu";
    focusWindow();
    tap(XK_Return);
    pause(2500);
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(10), [&]() {
        return vhtest::readArea(*this, 480, 160, 600, 200, 4).brightest > 180;
    })) << "the tutorial tab shows no mission";
    pause(800);
    const vhtest::ScreenPicture first = vhtest::grabArea(*this, 480, 140, 640, 420);
    // The sixth button of the strip, the last mission's.
    click(290, 600);
    pause(1500);
    vhtest::keepShot(*this, "tutorial_clicked_mission");
    const vhtest::ScreenPicture sixth = vhtest::grabArea(*this, 480, 140, 640, 420);
    ASSERT_GT(differing(first, sixth, 30), 2000) << "the page did not change";
    // The start button on the page's bottom line.
    click(800, 604);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(120), [&]() {
        focusWindow();
        tap(XK_space);
        pause(150);
        return hasSave();
    })) << "the mission did not start";
    const std::string summary = lastSummary();
    EXPECT_NE(summary.find("map: Soldiers"), std::string::npos) << summary;
    EXPECT_NE(summary.find("quests: TUT06_BARRACKS:1 "), std::string::npos) << summary;
    EXPECT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(30)));
}

} // namespace
