// "starter" continued from a save and left to run at the top speed, without input, for more than
// half an hour of game time, in the real executable on an X server of its own. The save the test
// prepares through the game model starts a thunderstorm with heavy rain (which the valley's weather
// then turns over: showers, a dry spell, the next storm) and is at the beginning of autumn: winter
// comes after 15 game minutes and spring after 30, each behind the theme switch's loading view,
// both while the storm flashes. The game stays alive throughout; closing the window then writes
// its autosave: spring, more than 30 game minutes on, at five game seconds to a second of real
// time, with the prepared save kept as the previous autosave. VH_SMOKE_SHOTS names a folder for
// screenshots of each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::grab;
using vhtest::keepShot;
using vhtest::Picture;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
// A season lasts 900 game seconds; the test runs through two of them.
constexpr float SeasonLength = 900.0f;
constexpr int GameSeconds = 1800;
constexpr float TopSpeed = 5.0f;

struct SaveTimes {
    bool read = false;
    std::string season;
    int playtime = 0;
    int realtime = 0;
};

// The header of the save in the slot folder: its season and its game and real seconds (none in a
// game that has not run yet).
SaveTimes readTimes(const fs::path& slot)
{
    SaveTimes times;
    qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
    auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
    if (save->readHeader()) {
        times.read = true;
        times.season = save->getProperties().get<std::string>("season", "");
        times.playtime = save->getProperties().get<int>("map.playtime", 0);
        times.realtime = save->getProperties().get<int>("map.realtime", 0);
    }
    return times;
}

// Near-white pixels at the centre, where "x5" shows when the speed goes up.
int whiteAtCentre(const Picture& picture)
{
    int white = 0;
    for (int y = Height / 2 - 40; y < Height / 2 + 40; ++y) {
        for (int x = Width / 2 - 60; x < Width / 2 + 60; ++x) {
            const unsigned char* p = picture.at(x, y);
            white += (p[0] > 225 && p[1] > 225 && p[2] > 225) ? 1 : 0;
        }
    }
    return white;
}

using LongFastForwardSmokeTest = vhtest::SmokeGameTest;

TEST_F(LongFastForwardSmokeTest, HalfAnHourOfStormsAndSeasonsAtTopSpeedThenTheAutosave)
{
    ASSERT_EQ(vhtest::prepareStarterSave(gameRoot(),
                                         [](varnholt::VarnholtGameInstance& game) {
                                             game.setSeasonById("autumn");
                                             game.setSeasonTimer(SeasonLength);
                                             game.setProperty("weather_cloudyness_intensity", "heavy");
                                             game.setProperty("weather_rain_intensity", "heavy");
                                             game.setProperty("weather_thunderstorm_intensity", "heavy");
                                             return std::string();
                                         }),
              "");
    const fs::path prepared = lastSave();
    ASSERT_FALSE(prepared.empty());
    const SaveTimes before = readTimes(prepared);
    ASSERT_TRUE(before.read);

    const std::string failure = vhtest::startToLandscape(*this, VH_GAME_EXE, Width);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(10))) << "no menu buttons";
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after the loading view";
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stayed over the map";
    keepShot(*this, "storm");

    // Space: "x5" at the centre. (The loading view's Spaces may have left the speed at 5 already:
    // the label shows only on a change to 5, and a second Space then brings it.)
    const int calm = whiteAtCentre(grab(*this));
    auto labelAppears = [&]() {
        return waitUntil(std::chrono::seconds(2), [&]() { return whiteAtCentre(grab(*this)) > calm + 150; });
    };
    focusWindow();
    tap(XK_space);
    bool fast = labelAppears();
    if (!fast) {
        tap(XK_space);
        fast = labelAppears();
    }
    ASSERT_TRUE(fast) << "no x5 at the centre";

    // No input from here on. Each season change shows the theme switch's loading view; after the
    // second one the game is 30 minutes on. The game must live through all of it.
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&start]() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    int switches = 0;
    bool loading = false;
    bool alive = true;
    const bool through = waitUntil(std::chrono::minutes(20), [&]() {
        alive = game.running();
        if (!alive) {
            return true;
        }
        const Picture now = grab(*this);
        if (now.empty()) {
            return false;
        }
        const bool shown = vhtest::showsLoadingView(now);
        if (shown && !loading) {
            ++switches;
            std::printf("season change %d after %lld s\n", switches, static_cast<long long>(seconds()));
            keepShot(now, "switch_" + std::to_string(switches));
        }
        loading = shown;
        return switches == 2 && !loading;
    });
    ASSERT_TRUE(alive) << "the game ended after " << seconds() << " s of fast forward";
    ASSERT_TRUE(through) << "only " << switches << " season changes in " << seconds() << " s";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    keepShot(*this, "spring");
    ASSERT_TRUE(game.running()) << "the game ended after the second season change";

    // Closing the window writes the autosave and ends the game by itself.
    ASSERT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(60)))
        << "the game did not end cleanly after the close";
    const fs::path saved = lastSave();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.filename(), "autosave00");
    EXPECT_TRUE(fs::exists(saved.parent_path() / "autosave01"))
        << "the prepared save is the previous autosave";
    EXPECT_GT(fs::last_write_time(saved), fs::last_write_time(saved.parent_path() / "autosave01"));
    const SaveTimes after = readTimes(saved);
    ASSERT_TRUE(after.read);
    EXPECT_EQ(after.season, "spring");
    const int played = after.playtime - before.playtime;
    const int real = after.realtime - before.realtime;
    std::printf("%d game seconds in %d s of real time, %lld s of wall time\n", played, real,
                static_cast<long long>(seconds()));
    EXPECT_GE(played, GameSeconds);
    ASSERT_GT(real, 0);
    EXPECT_GE(static_cast<float>(played) / static_cast<float>(real), TopSpeed * 0.8f)
        << "not at the top speed";
}

} // namespace
