// The encyclopedia, the credits and the legal information in the real game on an X server of its
// own, driven with the keyboard and the mouse: the main menu's Credits scroll (two pictures two
// seconds apart differ; the game's frame log, VH_FRAME_LOG, gives the frame rate of eight seconds
// of the scroll, printed) until a click closes them; Options, "tab.previous" (Q) shows the legal
// information, its last tab; over a running game O opens the options window, E its encyclopedia, and Down
// walks the ten topics, each picture differing from the one before. VH_SMOKE_SHOTS names a folder for
// screenshots of each step (PPM files).
#include "tests/smoke/IntroScreens.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vhtest::Rgb;
using vhtest::ScreenPicture;
using vhtest::waitUntil;

// The options window's gold frame crosses row 400 a few pixels left of x = 150.
const Rgb WindowBorder{196, 150, 70};
constexpr int BorderRow = 400;
// The window's page area (980 x 520, centred in 1280 x 720, below its tab bar).
constexpr int PageX = 170;
constexpr int PageY = 140;
constexpr int PageW = 940;
constexpr int PageH = 440;

class HelpAndCreditsSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void SetUp() override
    {
        // The run loop records its frames in the save root's scratch folder.
        frameLog = (fs::path(saveRoot.path()) / "frames.txt").string();
        setenv("VH_FRAME_LOG", frameLog.c_str(), 1);
        const std::string failure = startGame(VH_GAME_EXE);
        unsetenv("VH_FRAME_LOG");
        ASSERT_TRUE(failure.empty()) << failure;
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
            return vhtest::readArea(*this, 0, 0, 1280, 60).brightest > 200;
        })) << "no landscape";
        focusWindow();
        tap(XK_Return);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return menuShown(); })) << "no menu";
        // The buttons fade in one after another.
        settle(1500);
    }
    void TearDown() override { game.stop(SIGKILL); }

    bool windowShown()
    {
        for (int x = 100; x < 200; ++x) {
            if (at(x, BorderRow).near(WindowBorder, 14)) {
                return true;
            }
        }
        return false;
    }
    // The menu's light button texts over the dark shading at the bottom left.
    bool menuShown() { return vhtest::readArea(*this, 40, 420, 200, 200).brightest > 215; }
    ScreenPicture page(const std::string& name)
    {
        ScreenPicture picture = vhtest::grabArea(*this, PageX, PageY, PageW, PageH);
        vhtest::keepPicture(picture, name);
        return picture;
    }
    void press(KeySym key, int settleMs = 700)
    {
        focusWindow();
        tap(key);
        settle(settleMs);
    }
    // The page once it differs clearly from `before`, within a minute, and a few frames later.
    ScreenPicture changedPage(const ScreenPicture& before, int pixels, const std::string& name)
    {
        waitUntil(std::chrono::seconds(60), [&]() {
            return vhtest::changedPixels(before, vhtest::grabArea(*this, PageX, PageY, PageW, PageH)) >
                   pixels;
        });
        settle(900);
        return page(name);
    }

    vhtest::TempSaveRoot saveRoot;
    std::string frameLog;
};

// The frames the game's log recorded as ending between two moments of the monotonic clock:
// their intervals, their own work and the process's processor time of each, in milliseconds.
struct FrameFigures {
    std::vector<double> intervals;
    std::vector<double> work;
    std::vector<double> cpu;
};
FrameFigures framesBetween(const std::string& log, std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to)
{
    const auto ms = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
    };
    FrameFigures figures;
    std::ifstream in(log);
    double end = 0.0;
    double interval = 0.0;
    double work = 0.0;
    double cpu = 0.0;
    while (in >> end >> interval >> work >> cpu) {
        if (end >= ms(from) && end <= ms(to) && interval > 0.0) {
            figures.intervals.push_back(interval);
            figures.work.push_back(work);
            figures.cpu.push_back(cpu);
        }
    }
    return figures;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

TEST_F(HelpAndCreditsSmokeTest, TheCreditsScrollUntilAClickAndTheOptionsShowTheLegalInformation)
{
    // Without saves: New game (focused), Options, Credits.
    press(XK_Down, 200);
    press(XK_Down, 200);
    press(XK_Return, 1500);
    const auto scrollFrom = std::chrono::steady_clock::now();
    const ScreenPicture first = vhtest::grabArea(*this, 0, 0, 1280, 720);
    vhtest::keepPicture(first, "credits_1");
    ScreenPicture second;
    waitUntil(std::chrono::seconds(60), [&]() {
        second = vhtest::grabArea(*this, 0, 0, 1280, 720);
        return vhtest::changedPixels(first, second) > 2000;
    });
    vhtest::keepPicture(second, "credits_2");
    EXPECT_GT(vhtest::changedPixels(first, second), 2000) << "the credits stand still";
    EXPECT_FALSE(menuShown()) << "the credits do not cover the menu";
    // Eight seconds of the scroll (and a few frames at least) as the frame log recorded them (a
    // figure for the record: the frame rate is a target of measuring runs, not a condition of
    // this test).
    settle(std::chrono::milliseconds(
               std::max<long long>(0, 8000 - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - scrollFrom)
                                                 .count())),
           5);
    const auto scrollTo = std::chrono::steady_clock::now();
    const FrameFigures frames = framesBetween(frameLog, scrollFrom, scrollTo);
    EXPECT_FALSE(frames.intervals.empty()) << "the frame log recorded nothing while the credits scrolled";
    const double seconds = std::chrono::duration<double>(scrollTo - scrollFrom).count();
    const double fps = double(frames.intervals.size()) / seconds;
    std::printf("credits: %zu frames in %.1f s (%.1f per second); interval median %.2f ms, 95th percentile "
                "%.2f ms, slowest %.2f ms; work median %.2f ms, 95th percentile %.2f ms; processor time "
                "per frame median %.2f ms\n",
                frames.intervals.size(), seconds, fps, percentile(frames.intervals, 0.5),
                percentile(frames.intervals, 0.95), percentile(frames.intervals, 1.0),
                percentile(frames.work, 0.5), percentile(frames.work, 0.95), percentile(frames.cpu, 0.5));
    RecordProperty("credits_fps", std::to_string(fps));

    focusWindow();
    click(640, 360);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return menuShown(); }))
        << "a click left the credits";
    settle(500);

    // Options is the button above Credits, which keeps the focus.
    press(XK_Up, 300);
    press(XK_Return, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return windowShown(); }))
        << "no options window";
    settle(800);
    // Settings, keyboard, controller, legal information: Q ("tab.previous") wraps from the first
    // tab to the legal information.
    const ScreenPicture settings = page("options_settings");
    press(XK_q, 0);
    const ScreenPicture legal = changedPage(settings, 5000, "options_legal");
    EXPECT_GT(vhtest::changedPixels(settings, legal), 5000);
    // The header's light name and version line at the page's top left.
    EXPECT_GT(vhtest::readArea(*this, PageX + 20, PageY + 10, 300, 60).brightest, 200);
    press(XK_Escape);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !windowShown() && menuShown(); }));
}

TEST_F(HelpAndCreditsSmokeTest, OverARunningGameTheEncyclopediaShowsItsTenTopics)
{
    // New game, the first scenario, then keys through the loading view until the map's first save.
    press(XK_Return, 800);
    vhtest::startFirstScenario(*this);
    settle(1500);
    const fs::path saves = fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(240), [&]() {
        focusWindow();
        tap(XK_Return);
        std::error_code error;
        return fs::exists(saves / "last", error);
    })) << "the map never saved";
    settle(1500);
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stays over the map";
    vhtest::keepPicture(vhtest::grabArea(*this, 0, 0, 1280, 720), "map");

    press(XK_o, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return windowShown(); }))
        << "O opened nothing";
    settle(800);
    const ScreenPicture options = page("ingame_options");
    // Over a running game the encyclopedia is the second category.
    press(XK_e, 0);
    ScreenPicture previous = changedPage(options, 3000, "help_topic_01");
    for (int topic = 2; topic <= 10; ++topic) {
        press(XK_Down, 0);
        const ScreenPicture shown = changedPage(
            previous, 3000, "help_topic_" + std::string(topic < 10 ? "0" : "") + std::to_string(topic));
        EXPECT_GT(vhtest::changedPixels(previous, shown), 3000)
            << "topic " << topic << " looks like the one before";
        previous = shown;
    }
    // The same key closes the window.
    press(XK_o, 0);
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !windowShown(); }));
}

} // namespace
