// "starter" continued from a save and left to run at the top speed, without input, for more than
// half an hour of game time, in the real executable on an X server of its own. The save the test
// prepares through the game model starts a thunderstorm with heavy rain (which the valley's weather
// then turns over: showers, a dry spell, the next storm) and is at the beginning of autumn: winter
// comes after 15 game minutes and spring after 30, each behind the theme switch's loading view,
// both while the storm flashes. The game stays alive throughout; closing the window then writes
// its autosave: spring, more than 30 game minutes on, with the prepared save kept as the previous
// autosave. The top speed is five game seconds to one of the game's real seconds (the save
// header's "map.realtime", which the save list shows): both clocks step with each frame, the real
// one by the frame's time up to a tenth of a second, so a loaded machine's slow frames hold both
// back alike and the ratio stays. From the autosave's two clocks, less the stretch at the normal
// speed before fast forward (taken from the frame log, from the Continue press, so never less than
// it was), the game seconds at fast forward come to 4.5 or more to a real second: a game at four
// fails.
// The wait for the season changes is bounded by the game's own clock, read from its frame log, so
// that a slow machine is given the frames the game needs. VH_SMOKE_SHOTS names a folder for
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
// A season lasts 900 game seconds; the test runs through two of them.
constexpr float SeasonLength = 900.0f;
constexpr int GameSeconds = 1800;
constexpr float TopSpeed = 5.0f;
// How far the game seconds to a real second at fast forward may fall below the top speed: a tenth,
// for the clocks' whole seconds and the frames around the speed's change.
constexpr float SpeedMargin = 0.5f;

struct SaveTimes {
    bool read = false;
    std::string season;
    int playtime = 0;
    // The game's real seconds: its frames' times, a tenth of a second each at most.
    int realtime = 0;
};

// The header of the save in the slot folder: its season, its game seconds and its real seconds
// (none in a game that has not run yet).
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
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(60))) << "no menu buttons";
    const auto continued = std::chrono::steady_clock::now();
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after the loading view";
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stayed over the map";
    keepShot(*this, "storm");

    // Space: fast forward, which the top bar's speed indicator shows. (The loading view's Spaces
    // may have left the speed at 5 already.)
    focusWindow();
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::shownSpeed(*this) != 0; }))
        << "no speed indicator";
    if (vhtest::shownSpeed(*this) != 5) {
        tap(XK_space);
    }
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::shownSpeed(*this) == 5; }))
        << "the speed indicator does not show fast forward";

    // No input from here on. Each season change shows the theme switch's loading view; after the
    // second one the game is 30 minutes on. The game must live through all of it. At the top speed
    // the game's clock needs a fifth of the game time for it; half as much again is the bound.
    const auto start = std::chrono::steady_clock::now();
    // The game's real seconds from the Continue press to fast forward: the loading view's, and the
    // map's at the normal speed.
    const double beforeFast = playedSince(continued) - playedSince(start);
    auto seconds = [&start]() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const double clockBound = GameSeconds / TopSpeed * 1.5;
    int switches = 0;
    bool loading = false;
    bool alive = true;
    bool inTime = true;
    bool drawing = true;
    const bool through = waitUntil(std::chrono::minutes(60), [&]() {
        alive = game.running();
        inTime = playedSince(start) < clockBound;
        drawing = secondsSinceLastFrame() < 120.0;
        if (!alive || !inTime || !drawing) {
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
    ASSERT_TRUE(drawing) << "the game drew no frame for two minutes";
    ASSERT_TRUE(through && inTime) << "only " << switches << " season changes in " << playedSince(start)
                                   << " s of the game's clock (" << seconds() << " s of wall time)";
    settle(std::chrono::seconds(3));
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
    // The stretch before fast forward counts one game second to a real one (more when the loading
    // view's Spaces left the speed at 5, which only raises the figure).
    const double fastReal = real - beforeFast;
    const double speed = (played - beforeFast) / fastReal;
    std::printf("%d game seconds in %d real seconds of the game, %.0f of them before fast forward: "
                "%.2f game seconds to a real one at fast forward; %lld s of wall time waiting for the "
                "seasons (%.0f s of the game's clock, %d frames)\n",
                played, real, beforeFast, speed, static_cast<long long>(seconds()), playedSince(start),
                framesDrawn());
    EXPECT_GE(played, GameSeconds);
    ASSERT_GT(fastReal, GameSeconds / TopSpeed / 2) << real << " real seconds of the game";
    EXPECT_GE(speed, TopSpeed - SpeedMargin)
        << "not at the top speed: " << played << " game seconds in " << real << " real seconds of the game, "
        << beforeFast << " of them before fast forward";
}

} // namespace
