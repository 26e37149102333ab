// The tutorial campaign in the real executable on an X server of its own, driven with XTest from
// the main menu: New game opens on the "Tutorial" tab, whose first mission's page Return enters and
// whose start button Return presses; the time from that press to the first frame on screen that the
// fade into the loading scene has darkened is printed (the fade's own first frame is not yet
// darker). Through the loading view, the mission's first conversation covers the map; once it is
// closed, the first quest's tip stands beside the hammer at the bottom right, goes while the
// options window is open and comes back once it closes; B opens the build menu, which is what the
// first quest waits for, so the second quest starts; its words stand in a tooltip over the map, and
// no conversation waits behind the menu. Leaving through the options window saves the game, whose
// summary (read by the headless runner) names the mission's map and its second quest. Every other
// mission is started the same way from its place in the tutorial strip (Down to it), and its first
// step is done as the player does it: the second mission's context menu by a click on the castle,
// the third's stock, the fourth's happiness and the fifth's research by their keys (F2, F5, F3),
// the sixth's barracks from the build menu, placed with the pointer and built while the game runs
// fast. And the level end's way on: from a save of the first mission prepared at its last quest
// (the quest list), F1 opens the quest list, the mission ends with the level end, and its focused
// "next" loads the second mission. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM
// files).
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/Reward.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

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

// The pixels of the lower right part of the window, where the tip at the hammer stands, that
// show a tip's dark panel (grey, a touch of blue; a little of the map behind it mixed in), every
// second one in each direction; `only`, when given, limits them to those pixels.
std::vector<std::size_t> tipPanelPixels(const vhtest::Picture& picture, const std::vector<std::size_t>* only)
{
    std::vector<std::size_t> pixels;
    auto panel = [&](std::size_t i) {
        const unsigned char* p = &picture.rgb[i * 3];
        const int low = std::min({p[0], p[1], p[2]});
        const int high = std::max({p[0], p[1], p[2]});
        return low >= 12 && high <= 40 && high - low <= 12;
    };
    if (only) {
        for (std::size_t i : *only) {
            if (i * 3 + 2 < picture.rgb.size() && panel(i)) {
                pixels.push_back(i);
            }
        }
        return pixels;
    }
    for (int y = picture.height * 55 / 100; y < picture.height; y += 2) {
        for (int x = picture.width * 55 / 100; x < picture.width * 95 / 100; x += 2) {
            const std::size_t i = std::size_t(y) * std::size_t(picture.width) + std::size_t(x);
            if (panel(i)) {
                pixels.push_back(i);
            }
        }
    }
    return pixels;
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
    fs::path lastSave() const { return vhtest::lastSave(saveGames()); }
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

    // The game started, past its intro to the main menu, and New game opened on its tutorial
    // tab, whose first mission's page shows. Empty, or what did not come.
    std::string openTutorialTab()
    {
        const std::string failure = startGame(VH_GAME_EXE);
        if (!failure.empty()) {
            return failure;
        }
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        if (!waitUntil(std::chrono::seconds(60),
                       [this]() { return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200; })) {
            return "no main menu";
        }
        if (!vhtest::enterMainMenu(*this, std::chrono::seconds(60))) {
            return "no menu buttons";
        }
        settle(1000);
        // New game: the window opens on its tutorial tab, whose first mission's page lights the
        // window's right part (its title and banner).
        tap(XK_Return);
        const vhtest::Rgb border{196, 150, 70};
        if (!waitUntil(std::chrono::seconds(60), [&]() {
                for (int x = 100; x < 200; ++x) {
                    if (at(x, 400).near(border, 14)) {
                        return true;
                    }
                }
                return false;
            })) {
            return "no new-game window";
        }
        if (!waitUntil(std::chrono::seconds(60),
                       [&]() { return vhtest::readArea(*this, 480, 160, 600, 200, 4).brightest > 180; })) {
            return "the tutorial tab shows no mission";
        }
        settle(800);
        return "";
    }

    // Space through the loading view (Return would also advance the conversation) until the
    // mission's first autosave, two seconds into the map.
    bool enterMission()
    {
        return waitUntil(std::chrono::seconds(240), [&]() {
            focusWindow();
            tap(XK_space);
            pause(150);
            return hasSave();
        });
    }
    // Whether a window or a conversation covers the map within a minute.
    bool covered()
    {
        return waitUntil(std::chrono::seconds(60), [&]() { return conversationShown(); });
    }
    // Whether the map lies blurred behind a window within a minute, read left of where a step's tip
    // at the window's page list may reach out over the window's edge (x 120 and on).
    bool windowShown()
    {
        constexpr int x1 = 118;
        const int threshold =
            vhtest::BareMapSharpPairs * (x1 - vhtest::MapStripX0) / (vhtest::MapStripX1 - vhtest::MapStripX0);
        return waitUntil(std::chrono::seconds(60), [&]() {
            const vhtest::ScreenPicture strip =
                vhtest::grabArea(*this, vhtest::MapStripX0, vhtest::MapStripY0, x1 - vhtest::MapStripX0,
                                 vhtest::MapStripY1 - vhtest::MapStripY0);
            return strip.width > 0 &&
                   vhtest::sharpPairs(strip.rgb, strip.width, 0, 0, strip.width, strip.height) <= threshold;
        });
    }
    // Whether the map shows bare within a minute.
    bool bare()
    {
        return waitUntil(std::chrono::seconds(60), [&]() { return !conversationShown(); });
    }

    // Out through the options window, which saves; the summary of that save (empty when none came).
    std::string leaveAndReadSave()
    {
        const fs::path save = lastSave();
        std::error_code error;
        const auto before = fs::last_write_time(save / game::SaveGame::ThumbnailFileName, error);
        if (!vhtest::openOptionsOverMap(*this)) {
            return "";
        }
        vhtest::leaveThroughOptions(*this);
        if (!waitUntil(std::chrono::seconds(60), [&]() {
                std::error_code changed;
                return fs::last_write_time(lastSave() / game::SaveGame::ThumbnailFileName, changed) > before;
            })) {
            return "";
        }
        return lastSummary();
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(TutorialSmokeTest, TheTutorialTabStartsTheFirstMissionWhoseQuestsFollowThePlayer)
{
    const std::string failure = openTutorialTab();
    ASSERT_TRUE(failure.empty()) << failure;
    vhtest::keepShot(*this, "tutorial_tab");

    // Return into the first mission's page, Return on its start button.
    focusWindow();
    tap(XK_Return);
    settle(800);
    vhtest::keepShot(*this, "tutorial_page");
    // The banner stands still until the fade into the loading scene begins.
    const int bx = 700;
    const int by = 230;
    const vhtest::ScreenPicture still = vhtest::grabArea(*this, bx, by, 120, 60);
    const auto pressed = std::chrono::steady_clock::now();
    tap(XK_Return);
    double fadeMs = -1.0;
    while (std::chrono::steady_clock::now() - pressed < std::chrono::seconds(60)) {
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

    ASSERT_TRUE(enterMission()) << "the mission did not start";
    EXPECT_TRUE(covered()) << "no conversation over the new map";
    settle(1500);
    vhtest::keepShot(*this, "tutorial_conversation");
    const std::string started =
        run(std::string(VH_HEADLESS_EXE) + " --load " + lastSave().string() + " --seconds 0 2>/dev/null");
    EXPECT_NE(started.find("map: First streets"), std::string::npos) << started;
    EXPECT_NE(started.find("quests: TUT01_BUILDMENU:1 "), std::string::npos) << started;

    // Return types, advances and closes the conversation; the quest's tooltip points at the
    // headquarters.
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the conversation stays";
    settle(1000);
    vhtest::keepShot(*this, "tutorial_first_quest");

    // The first quest's tip at the hammer goes behind the options window and comes back after.
    const std::vector<std::size_t> tip = tipPanelPixels(vhtest::grab(*this), nullptr);
    ASSERT_GT(tip.size(), 3000u) << "no tip beside the hammer";
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    settle(1000);
    vhtest::keepShot(*this, "tutorial_first_quest_options");
    EXPECT_LT(tipPanelPixels(vhtest::grab(*this), &tip).size(), tip.size() / 10)
        << "the tip stays over the options window";
    tap(XK_Escape);
    EXPECT_TRUE(bare()) << "the options window stays";
    settle(1000);
    EXPECT_GT(tipPanelPixels(vhtest::grab(*this), &tip).size(), tip.size() * 8 / 10)
        << "the tip did not come back";

    // B opens the build menu: the first quest is met, and the second one speaks through its
    // tooltip at the headquarters; once the menu is closed nothing covers the map.
    tap(XK_b);
    ASSERT_TRUE(covered()) << "no build menu";
    settle(1500);
    vhtest::keepShot(*this, "tutorial_build_menu");
    tap(XK_Escape);
    settle(2000);
    EXPECT_TRUE(bare()) << "something waited behind the build menu";
    vhtest::keepShot(*this, "tutorial_second_quest");

    // Out through the options window, which saves.
    const std::string left = leaveAndReadSave();
    ASSERT_FALSE(left.empty()) << "leaving saved nothing";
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
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(60))) << "no menu buttons";
    // Continue (the first button with a save), then Space through the loading view until the map.
    focusWindow();
    tap(XK_Return);
    bool sawLoading = false;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(240), [&]() {
        const vhtest::ScreenPicture now = vhtest::grabArea(*this, 0, 0, Width, Height);
        const bool loading = showsLoadingView(now);
        sawLoading = sawLoading || loading;
        if (loading) {
            focusWindow();
            tap(XK_space);
        }
        // On a busy machine the loading view may come and go between two reads of the window,
        // and a white hare on the map passes for the menu's buttons: the map's top bar, read
        // twice, tells that the map came.
        return !loading && ((sawLoading && vhtest::menuColumnTop(*this) < 0) || vhtest::mapShown(*this));
    })) << "no map after the loading view";
    settle(2000);
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stays over the map";
    vhtest::keepShot(*this, "tutorial_last_quest");

    // F1: the quest list, which is what the last quest waits for; the level end comes over it.
    const vhtest::ScreenPicture map = vhtest::grabArea(*this, 0, 0, Width, Height);
    tap(XK_F1);
    int over = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        over = differing(map, vhtest::grabArea(*this, 0, 0, Width, Height), 30);
        return over > Width * Height / 4;
    });
    settle(4000);
    vhtest::keepShot(*this, "tutorial_levelend");
    EXPECT_GT(over, Width * Height / 4) << "nothing came over the map";

    // Return on the focused "next": the second mission loads and starts (its first autosave).
    focusWindow();
    tap(XK_Return);
    std::string summary;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(240),
                          [&]() {
                              focusWindow();
                              tap(XK_space);
                              settle(700);
                              if (lastSave() == prepared || !hasSave()) {
                                  return false;
                              }
                              summary = lastSummary();
                              return summary.find("map: Workers and goods") != std::string::npos;
                          }))
        << "the second mission did not start: " << summary;
    settle(1500);
    vhtest::keepShot(*this, "tutorial_second_mission");
    EXPECT_NE(summary.find("quests: TUT02_WORKERS:1 "), std::string::npos) << summary;
    EXPECT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(30)));
}

// With the pointer: a click on the last mission of the tutorial strip shows its page, a click on
// its start button starts it. Its first step, the barracks: B opens the build menu on the barracks
// the quest marks (the sixth category, protection, and its third entry, not its first, the fire
// station), Return on it and on its build button, a click on open grass east
// of the town's well places the site, and Space runs the game fast until the builders are done
// and the next quest's conversation covers the map.
TEST_F(TutorialSmokeTest, AClickedMissionStartsFromItsStartButtonAndItsBarracksAreBuilt)
{
    const std::string failure = openTutorialTab();
    ASSERT_TRUE(failure.empty()) << failure;
    const vhtest::ScreenPicture first = vhtest::grabArea(*this, 480, 140, 640, 420);
    // The sixth button of the strip, the last mission's.
    click(290, 600);
    int pageChange = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        pageChange = differing(first, vhtest::grabArea(*this, 480, 140, 640, 420), 30);
        return pageChange > 2000;
    });
    settle(1500);
    vhtest::keepShot(*this, "tutorial_clicked_mission");
    ASSERT_GT(pageChange, 2000) << "the page did not change";
    // The start button on the page's bottom line.
    click(800, 604);
    ASSERT_TRUE(enterMission()) << "the mission did not start";
    const std::string summary = lastSummary();
    EXPECT_NE(summary.find("map: Soldiers"), std::string::npos) << summary;
    EXPECT_NE(summary.find("quests: TUT06_BARRACKS:1 "), std::string::npos) << summary;

    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the conversation stays";
    settle(800);
    // The menu opens on the barracks the quest marks, in the sixth category.
    tap(XK_b);
    ASSERT_TRUE(covered()) << "no build menu";
    settle(2300);
    vhtest::keepShot(*this, "tutorial_barracks_page");
    tap(XK_Return);
    settle(1000);
    // The build button closes the menu: the barracks follow the pointer over the bare map. The
    // pointer goes east of the well first: the marker starts at the window's middle, and the tint
    // of the barracks' range round it, fading in, soon covers the strip on the left that tells the
    // bare map from the menu.
    tap(XK_Return);
    settle(1500);
    moveTo(960, 460);
    settle(600);
    moveTo(980, 470);
    ASSERT_TRUE(bare()) << "the build menu stays";
    settle(800);
    vhtest::keepShot(*this, "tutorial_barracks_marker");
    click(980, 470);
    settle(1500);
    vhtest::keepShot(*this, "tutorial_barracks_site");
    tap(XK_space);
    // The builders' work takes the game's time: bounded by the game's clock, not the wall's.
    const auto fast = std::chrono::steady_clock::now();
    const bool built = waitUntil(std::chrono::minutes(20),
                                 [&]() { return conversationShown() || playedSince(fast) > 150.0; }) &&
                       conversationShown();
    std::printf("the barracks stood after %lld s of fast forward\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - fast)
                        .count()));
    vhtest::keepShot(*this, "tutorial_barracks_built");
    ASSERT_TRUE(built) << "the barracks were not built";
    const std::string left = leaveAndReadSave();
    ASSERT_FALSE(left.empty()) << "leaving saved nothing";
    EXPECT_NE(left.find("building_barracks:1"), std::string::npos) << left;
    EXPECT_NE(left.find("quests: TUT06_MILITARY:1 "), std::string::npos) << left;
    EXPECT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(30)));
}

// The second to fifth missions from their places in the tutorial strip, each with its first step
// done as the quest asks: what the start's save runs, the step, and what the save of leaving runs.
struct MissionStep {
    const char* name;
    int position;
    const char* map;
    const char* started;
    // The key of the step; none (0) for a click on the castle, which opens its context menu.
    KeySym key;
    const char* met;
};

void PrintTo(const MissionStep& step, std::ostream* out)
{
    *out << step.name;
}

class TutorialMissionSmokeTest : public TutorialSmokeTest,
                                 public ::testing::WithParamInterface<MissionStep> {};

TEST_P(TutorialMissionSmokeTest, TheMissionStartsFromTheTutorialTabAndItsFirstStepIsMet)
{
    const MissionStep& mission = GetParam();
    const std::string failure = openTutorialTab();
    ASSERT_TRUE(failure.empty()) << failure;
    for (int i = 1; i < mission.position; ++i) {
        tap(XK_Down);
        settle(600);
    }
    settle(600);
    vhtest::keepShot(*this, std::string("tutorial_page_") + mission.name);
    tap(XK_Return);
    settle(800);
    tap(XK_Return);
    ASSERT_TRUE(enterMission()) << "the mission did not start";
    const std::string started = lastSummary();
    EXPECT_NE(started.find(mission.map), std::string::npos) << started;
    EXPECT_NE(started.find(mission.started), std::string::npos) << started;

    ASSERT_TRUE(vhtest::closeConversations(*this)) << "the conversation stays";
    settle(1000);
    if (mission.key) {
        tap(mission.key);
    } else {
        // The castle's keep, above its gate.
        moveTo(760, 170);
        settle(600);
        click(760, 170);
    }
    ASSERT_TRUE(windowShown()) << "the step opened no window";
    settle(2000);
    vhtest::keepShot(*this, std::string("tutorial_step_") + mission.name);
    const vhtest::ScreenPicture step = vhtest::grabArea(*this, 0, 0, Width, Height);
    tap(XK_Escape);
    // The step's window closes; the next step's conversation may come over the map at once.
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return differing(step, vhtest::grabArea(*this, 0, 0, Width, Height), 30) > Width * Height / 20;
    })) << "the step's window stays";
    settle(1500);
    const std::string left = leaveAndReadSave();
    ASSERT_FALSE(left.empty()) << "leaving saved nothing";
    EXPECT_NE(left.find(mission.met), std::string::npos) << left;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, TutorialMissionSmokeTest,
    ::testing::Values(
        MissionStep{"Workers", 2, "map: Workers and goods", "quests: TUT02_WORKERS:1 ", 0,
                    "quests: TUT02_SAWMILL:1 "},
        MissionStep{"Trade", 3, "map: Stock and trade", "quests: TUT03_STOCK:1 ", XK_F2,
                    "quests: TUT03_BUY:1 "},
        MissionStep{"Taxes", 4, "map: Happiness and taxes", "quests: TUT04_HAPPINESS:1 ", XK_F5,
                    "quests: TUT04_TAXES:1 "},
        // The fifth mission's first quest, a town level, is met by the experience it gives at once.
        MissionStep{"Research", 5, "map: Research", "quests: TUT05_OPEN:1 ", XK_F3,
                    "quests: TUT05_RESEARCH:1; 2 finished"}),
    [](const ::testing::TestParamInfo<MissionStep>& info) { return std::string(info.param.name); });

} // namespace
