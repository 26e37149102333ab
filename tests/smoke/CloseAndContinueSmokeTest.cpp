// Closing the window in the middle of a game, and Continue over a damaged save, in the real
// executable on an X server of its own with a fresh save root. First a new game of "starter": a
// street laid with the street command and two clicks, 40 s of play, then the window manager's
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
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::keepShot;
using vhtest::waitUntil;

constexpr int Width = 1280;

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string run(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe.get())) {
        out += buffer.data();
    }
    return out;
}

// A whole number after the pattern in the text; -1 when it is not there.
long numberAfter(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (std::regex_search(text, match, std::regex(pattern + "([0-9]+)"))) {
        return std::stol(match[1].str());
    }
    return -1;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = bytesOf(entry.path());
        }
    }
    return files;
}

fs::file_time_type stamp(const fs::path& file)
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    return error ? fs::file_time_type::min() : time;
}

class CloseAndContinueSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    fs::path saveGames() const
    {
        return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
    }
    fs::path lastGroup() const
    {
        std::ifstream in(saveGames() / "last");
        std::string group;
        std::getline(in, group);
        return group.empty() ? fs::path() : saveGames() / group;
    }
    fs::path lastSlot() const
    {
        const fs::path group = lastGroup();
        std::ifstream in(group / "last");
        std::string slot;
        std::getline(in, slot);
        return slot.empty() ? fs::path() : group / slot;
    }
    // The play time in seconds in the slot's header; -1 when it does not read.
    static int playTime(const fs::path& slot)
    {
        qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
        auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
        return save->readHeader() ? save->getProperties().get<int>("map.realtime", -1) : -1;
    }
    // The street tiles (ambient objects) of a save, by the headless runner.
    static long streetsOf(const fs::path& slot)
    {
        const std::string summary =
            run(std::string(VH_HEADLESS_EXE) + " --load " + slot.string() + " --seconds 1 2>&1");
        return numberAfter(summary, "ambient objects, ");
    }

    // Intro to the main menu, its buttons in.
    bool enterMenu()
    {
        if (!startGame(VH_GAME_EXE).empty()) {
            return false;
        }
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        if (!waitUntil(std::chrono::seconds(60),
                       [this]() { return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200; })) {
            return false;
        }
        focusWindow();
        tap(XK_Return);
        const bool shown =
            waitUntil(std::chrono::seconds(30), [&]() { return vhtest::menuColumnTop(*this) >= 0; });
        // The buttons fade in one after another.
        pause(1500);
        return shown;
    }
    // Through the loading view with a key, until the map has run for a while.
    void continueIntoMap()
    {
        waitUntil(std::chrono::seconds(25), [&]() {
            focusWindow();
            tap(XK_Return);
            pause(300);
            return false;
        });
    }
    // Options over the map, "leave_game", yes; true when a save newer than `after` came.
    bool leaveAndSave(const fs::file_time_type& after)
    {
        if (!vhtest::openOptionsOverMap(*this)) {
            return false;
        }
        vhtest::leaveThroughOptions(*this);
        return waitUntil(std::chrono::seconds(30), [&]() {
            const fs::path slot = lastSlot();
            return !slot.empty() && stamp(slot / game::SaveGame::ThumbnailFileName) > after;
        });
    }

    // New game of "starter", a street, 40 s of play, then `end`, which must end the game by
    // itself: the save written on the way out holds the play time and the street; after a restart
    // Continue brings that game back, and its save on leaving has them still.
    void playEndAndContinue(const char* how, const std::function<bool()>& end)
    {
        const long freshStreets = numberAfter(
            run(std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 1 2>&1"), "ambient objects, ");
        ASSERT_GE(freshStreets, 0);

        // New game, the first scenario, through the loading view until its first autosave.
        ASSERT_TRUE(enterMenu()) << "no main menu";
        const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
        focusWindow();
        tap(XK_Return);
        vhtest::startFirstScenario(*this);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(120), [&]() {
            focusWindow();
            tap(XK_Return);
            const fs::path slot = lastSlot();
            return !slot.empty() && stamp(slot / game::SaveGame::ThumbnailFileName) > start;
        })) << "the map did not come";
        const fs::path firstSave = lastSlot();
        const int firstTime = playTime(firstSave);
        ASSERT_GE(firstTime, 0);
        ASSERT_TRUE(vhtest::closeConversations(*this)) << "the welcome conversation stays";

        // A street of 15 tiles: T, a click at each end.
        focusWindow();
        moveTo(640, 600);
        pause(300);
        tap(XK_t);
        pause(1500);
        click(500, 620);
        pause(800);
        moveTo(760, 620);
        pause(300);
        moveTo(980, 620);
        pause(800);
        click(980, 620);
        pause(1000);
        tap(XK_Escape);
        pause(1000);
        keepShot(*this, std::string(how) + "_street");
        pause(40000);
        keepShot(*this, std::string(how) + "_before");
        const fs::file_time_type beforeClose = stamp(lastSlot() / game::SaveGame::ThumbnailFileName);

        ASSERT_TRUE(end()) << how << ": the game did not end by itself";
        const fs::path closed = lastSlot();
        ASSERT_FALSE(closed.empty());
        EXPECT_GT(stamp(closed / game::SaveGame::ThumbnailFileName), beforeClose) << "no save at the close";
        const int closedTime = playTime(closed);
        // 40 s of play and more since the first save; a busy machine's long frames count a little
        // less. The last save before the end holds the first save's time.
        EXPECT_GE(closedTime, firstTime + 30) << "the save holds the play time of " << firstTime << " s";
        const long closedStreets = streetsOf(closed);
        EXPECT_GE(closedStreets, freshStreets + 10) << "the street is not in the save of the close";

        // A restart's Continue brings that game back; leaving saves it again with the same street.
        ASSERT_TRUE(enterMenu()) << "no main menu after the restart";
        const fs::file_time_type closedStamp = stamp(closed / game::SaveGame::ThumbnailFileName);
        focusWindow();
        tap(XK_Return);
        continueIntoMap();
        keepShot(*this, std::string(how) + "_continued");
        ASSERT_TRUE(leaveAndSave(closedStamp)) << "the continued game wrote no save on leaving";
        const fs::path continued = lastSlot();
        EXPECT_EQ(continued.parent_path(), closed.parent_path()) << "another town was continued";
        EXPECT_GE(playTime(continued), closedTime);
        EXPECT_EQ(streetsOf(continued), closedStreets);
    }

    vhtest::TempSaveRoot saveRoot;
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
    const fs::path root = fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed";
    const std::string command = std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 2 --slots " +
                                root.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path group = lastGroup();
    const fs::path newest = lastSlot();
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

    ASSERT_TRUE(enterMenu()) << "no main menu";
    keepShot(*this, "damaged_menu");
    const vhtest::Picture menu = vhtest::grab(*this);
    const fs::file_time_type started = fs::file_time_type::clock::now();
    // Continue heads the menu: a notice names the save it passes over.
    focusWindow();
    tap(XK_Return);
    pause(1500);
    keepShot(*this, "damaged_notice");
    EXPECT_GT(vhtest::changedIn(menu, vhtest::grab(*this), 340, 200, 940, 520), 2000) << "no notice";
    // Its OK goes on into the map, which runs: leaving writes a save of the same town.
    tap(XK_Return);
    continueIntoMap();
    keepShot(*this, "damaged_continued");
    ASSERT_TRUE(leaveAndSave(started)) << "no map after Continue";
    EXPECT_EQ(lastGroup(), group);
    EXPECT_EQ(filesBelow(newest), damaged) << "the damaged save changed";
}

} // namespace
