// Closing the window in the middle of a game, and Continue over a damaged save, in the real
// executable on an X server of its own with a fresh save root. First a new game of "starter": a
// street laid with the street command and two clicks, 20 s of play (by the game's clock, which a
// loaded machine's slow frames hold back; read from its frame log), then the window manager's
// close message (WM_DELETE_WINDOW), or SIGTERM: the game ends by itself, and the save it wrote on
// the way out holds the play time and the street at the close (read by the headless runner); after a restart
// Continue brings that game back, and its save on leaving has them still. Then three saves of one
// town made by the headless runner, the newest with a damaged map file: Continue names the save it
// passes over, its OK goes on from the one before into the map, and the damaged files stay as they
// were. VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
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
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using vhtest::keepShot;
using vhtest::waitUntil;

class CloseAndContinueSmokeTest : public vhtest::SmokeGameTest {
protected:
    // The play time in seconds in the slot's header; -1 when it does not read. A save made before
    // the game counted its first second has no play time yet, which the game reads as 0.
    static int playTime(const fs::path& slot)
    {
        qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
        auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
        return save->readHeader() ? save->getProperties().get<int>("map.realtime", 0) : -1;
    }
    // The street tiles (ambient objects) of a save, by the headless runner.
    static long streetsOf(const fs::path& slot)
    {
        const std::string summary =
            run(std::string(VH_HEADLESS_EXE) + " --load " + slot.string() + " --seconds 1 2>&1");
        return numberAfter(summary, "ambient objects, ");
    }

    // New game of "starter", a street, 20 s of play, then `end`, which must end the game by
    // itself: the save written on the way out holds the play time and the street; after a restart
    // Continue brings that game back, and its save on leaving has them still.
    void playEndAndContinue(const char* how, const std::function<bool()>& end)
    {
        const long freshStreets = numberAfter(
            run(std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 1 2>&1"), "ambient objects, ");
        ASSERT_GE(freshStreets, 0);

        // New game, the first scenario, through the loading view until its first autosave.
        const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
        const std::string failure =
            vhtest::startNewGame(*this, VH_GAME_EXE, {}, [&]() { return newestSaveAfter(start); });
        ASSERT_TRUE(failure.empty()) << failure;
        const auto firstSeen = std::chrono::steady_clock::now();
        // The newest slot as soon as its header reads: a busy game may still be writing it.
        int firstTime = -1;
        waitUntil(std::chrono::seconds(60), [&]() {
            firstTime = playTime(lastSave());
            return firstTime >= 0;
        });
        ASSERT_GE(firstTime, 0) << "the first save's header does not read";
        ASSERT_TRUE(vhtest::closeConversations(*this)) << "the welcome conversation stays";

        // A street of 15 tiles: T, a click at each end.
        const std::string street = vhtest::layStreet(*this, 500, 980, 620);
        ASSERT_TRUE(street.empty()) << street;
        tap(XK_Escape);
        settle(1000);
        keepShot(*this, std::string(how) + "_street");
        // 20 s of play since the first save by the game's clock.
        ASSERT_TRUE(waitUntil(std::chrono::minutes(10), [&]() { return playedSince(firstSeen) >= 20.0; }))
            << "the game's clock counted " << playedSince(firstSeen) << " s in ten minutes";
        keepShot(*this, std::string(how) + "_before");
        const fs::file_time_type beforeClose = stamp(lastSave() / game::SaveGame::ThumbnailFileName);

        ASSERT_TRUE(end()) << how << ": the game did not end by itself";
        const fs::path closed = lastSave();
        ASSERT_FALSE(closed.empty());
        EXPECT_GT(stamp(closed / game::SaveGame::ThumbnailFileName), beforeClose) << "no save at the close";
        const int closedTime = playTime(closed);
        // 20 s of play and more since the first save, counted in whole seconds. The last save
        // before the end holds the first save's time.
        EXPECT_GE(closedTime, firstTime + 15) << "the save holds the play time of " << firstTime << " s";
        const long closedStreets = streetsOf(closed);
        EXPECT_GE(closedStreets, freshStreets + 10) << "the street is not in the save of the close";

        // A restart's Continue brings that game back; leaving saves it again with the same street.
        ASSERT_TRUE(enterMenu(VH_GAME_EXE)) << "no main menu after the restart";
        const fs::file_time_type closedStamp = stamp(closed / game::SaveGame::ThumbnailFileName);
        ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "Continue brought no map";
        keepShot(*this, std::string(how) + "_continued");
        ASSERT_TRUE(leaveAndSave(closedStamp)) << "the continued game wrote no save on leaving";
        const fs::path continued = lastSave();
        EXPECT_EQ(continued.parent_path(), closed.parent_path()) << "another town was continued";
        EXPECT_GE(playTime(continued), closedTime);
        EXPECT_EQ(streetsOf(continued), closedStreets);
    }
};

TEST_F(CloseAndContinueSmokeTest, ClosingTheWindowSavesTheGameThatContinueBringsBack)
{
    // The window manager's close message.
    playEndAndContinue("close",
                       [this]() { return vhtest::closeWindowAndWait(*this, std::chrono::seconds(60)); });
}

TEST_F(CloseAndContinueSmokeTest, ATerminationSignalSavesTheGameAsClosingTheWindowDoes)
{
    // A logout or shut-down; the game ends with its own exit code, not killed by the signal.
    playEndAndContinue("sigterm", [this]() {
        kill(game.pid(), SIGTERM);
        int status = 0;
        return game.waitFor(std::chrono::seconds(60), status) && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    });
}

TEST_F(CloseAndContinueSmokeTest, ContinueGoesOnFromTheSaveBeforeADamagedNewestOne)
{
    // Three saves of "starter" by the headless runner: two autosaves and the manual save after
    // them, which the "last" files name. Its map file gets damaged in the middle.
    const std::string command = std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 2 --slots " +
                                gameRoot().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path group = lastGroup();
    const fs::path newest = lastSave();
    ASSERT_EQ(newest.filename(), "save00");
    for (const char* slot : {"autosave00", "autosave01"}) {
        ASSERT_TRUE(fs::exists(group / slot / game::SaveGame::SaveFileName)) << slot;
    }
    const fs::path map = newest / game::SaveGame::MapFileName;
    {
        std::fstream bytes(map, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(std::streamoff(fs::file_size(map) / 2));
        bytes.put('\x5a').put('\xa5').put('\x5a');
    }
    const std::map<std::string, std::string> damaged = filesBelow(newest);

    ASSERT_TRUE(enterMenu(VH_GAME_EXE)) << "no main menu";
    keepShot(*this, "damaged_menu");
    const vhtest::Picture menu = vhtest::grab(*this);
    const fs::file_time_type started = fs::file_time_type::clock::now();
    // Continue heads the menu: a notice names the save it passes over.
    focusWindow();
    tap(XK_Return);
    int notice = 0;
    waitUntil(std::chrono::seconds(60), [&]() {
        notice = vhtest::changedIn(menu, vhtest::grab(*this), 340, 200, 940, 520);
        return notice > 2000;
    });
    settle(1500);
    keepShot(*this, "damaged_notice");
    ASSERT_GT(notice, 2000) << "no notice";
    // Its OK (Return) goes on into the map, which runs: leaving writes a save of the same town.
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "the notice's OK brought no map";
    keepShot(*this, "damaged_continued");
    ASSERT_TRUE(leaveAndSave(started)) << "no map after Continue";
    EXPECT_EQ(lastGroup(), group);
    EXPECT_EQ(filesBelow(newest), damaged) << "the damaged save changed";
}

} // namespace
