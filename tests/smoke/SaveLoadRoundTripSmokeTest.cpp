// Saving and loading through the menus in the real executable, on an X server of its own with a
// fresh save root, driven with the keyboard: New game, "Scenario", "starter", start; half a minute
// of play; the options window's save page, its first row and yes write the map's "save00" with its
// header and thumbnail; "leave_game" and yes return to the main menu; Load, the group's tab, the
// manual save load the town again; leaving once more keeps "save00" byte for byte and every
// earlier save. A second test gives the game a save root whose newest manual save has a truncated
// header: the load page lists it as damaged, choosing it shows the reason, and the game keeps
// running with every file as it was; so does one whose files are named pipes in part (the "last"
// files, that header, a thumbnail, the profile, the lock and the other files of the data folder),
// which the game never waits on. A fourth test does it with the mouse alone: the intro, New
// game, "Scenario" and its start button, the loading view and the welcome conversation by clicks;
// the toolbar's options button; "Empty slot #1" and the question's Yes write "save00", while No
// and the question's close button on the next row write nothing and leave no question behind;
// "Load game", the manual save and Yes load it through the loading view back into the map.
// VH_SMOKE_SHOTS names a folder for screenshots (PPM files).
#include "game/instance/SaveGame.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"
#include "tests/support/NamedPipes.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

// The options window stands just below the HUD's top bar: its rows lie this much lower than the
// window's own layout puts them.
constexpr int WindowDrop = 36;

namespace fs = std::filesystem;
using vhtest::keepShot;
using vhtest::waitUntil;

class SaveLoadRoundTripSmokeTest : public vhtest::SmokeGameTest {
protected:
    // Saves of "starter" made by the headless runner: three autosaves and a manual save, "save00",
    // the newest. Returns their group's folder.
    fs::path savedByTheRunner()
    {
        const std::string command = std::string(VH_HEADLESS_EXE) +
                                    " --scenario starter --seconds 2 --slots " + gameRoot().string() +
                                    " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const fs::path group = lastGroup();
        EXPECT_TRUE(fs::exists(group / "save00" / game::SaveGame::SaveFileName)) << group;
        return group;
    }

    // From the main menu over the saves of savedByTheRunner whose "save00" is damaged: Continue
    // (from the autosave before the damaged save), then Load; the group's tab, named by its good
    // saves, and the damaged row, last. Choosing it shows the reason; the message closes, and the
    // window and the game stay.
    void chooseTheDamagedRow(const std::string& shots)
    {
        press(XK_Down, 500);
        press(XK_Return, 1200);
        keepShot(*this, shots + "_load_window");
        press(XK_Return, 1000);
        for (int i = 0; i < 3; ++i) {
            press(XK_Down, 400);
        }
        keepShot(*this, shots + "_row");
        const vhtest::Picture rows = vhtest::grab(*this);
        press(XK_Return, 0);
        EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
            return vhtest::changedPixels(rows, vhtest::grab(*this)) > 2000;
        })) << "choosing the damaged save showed nothing";
        settle(1500);
        keepShot(*this, shots + "_reason");
        press(XK_Return, 1500);
        settle(3000);
        EXPECT_TRUE(game.running());
    }

    // Waits until the newest slot's thumbnail is newer than `after`.
    bool waitForSave(const fs::file_time_type& after)
    {
        return waitUntil(std::chrono::seconds(240), [&]() { return newestSaveAfter(after); });
    }
};

TEST_F(SaveLoadRoundTripSmokeTest, SaveIntoTheFirstRowLeaveLoadItAndLeaveAgain)
{
    const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string failure =
        vhtest::startNewGame(*this, VH_GAME_EXE, {}, [&]() { return newestSaveAfter(start); });
    ASSERT_TRUE(failure.empty()) << failure;
    const fs::path group = lastGroup();
    // Half a minute of play by the game's clock.
    const auto mapCame = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(std::chrono::minutes(10), [&]() { return playedSince(mapCame) >= 30.0; }))
        << "the game's clock counted " << playedSince(mapCame) << " s in ten minutes";
    keepShot(*this, "played");

    // Options, the save page (its first row), yes.
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    keepShot(*this, "options");
    press(XK_Return, 700);
    press(XK_Return, 1000);
    keepShot(*this, "new_save_question");
    press(XK_Left, 500);
    press(XK_Return, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60),
                          [&]() {
                              return fs::exists(group / "save00" / game::SaveGame::SaveFileName) &&
                                     fs::exists(group / "save00" / game::SaveGame::ThumbnailFileName);
                          }))
        << "no save00 in " << group;
    settle(1500);
    keepShot(*this, "saved");
    const std::string manual = bytesOf(group / "save00" / game::SaveGame::SaveFileName);

    // Back to the strip, "leave_game", yes: the main menu.
    press(XK_Escape, 700);
    const fs::file_time_type saved = stamp(group / "save00" / game::SaveGame::ThumbnailFileName);
    vhtest::leaveThroughOptions(*this);
    ASSERT_TRUE(waitForSave(saved)) << "leaving wrote no save";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return vhtest::menuColumnTop(*this) >= 0; }))
        << "no main menu after leaving";
    settle(2500);
    const std::map<std::string, std::string> before = filesBelow(group);

    // Load (under Continue), the group's tab, then its rows: the leaving autosave, the manual save,
    // which loads at once (from the main menu no progress is lost, so nothing asks).
    press(XK_Down, 500);
    press(XK_Return, 1200);
    keepShot(*this, "load_window");
    press(XK_Return, 1000);
    press(XK_Down, 600);
    keepShot(*this, "load_rows");
    const fs::file_time_type left = stamp(lastSave() / game::SaveGame::ThumbnailFileName);
    press(XK_Return, 0);
    // Through the loading view into the loaded town, which runs: its next save is an autosave of
    // the same group and the same name.
    bool sawLoading = false;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(240), [&]() {
        const vhtest::Picture now = vhtest::grab(*this);
        const bool loading = !now.empty() && vhtest::showsLoadingView(now);
        sawLoading = sawLoading || loading;
        if (loading) {
            focusWindow();
            tap(XK_space);
        }
        // On a busy machine the loading view may come and go between two reads of the window,
        // and a white hare on the map passes for the menu's buttons: the map's top bar, read
        // twice, tells that the town came.
        return !loading && ((sawLoading && vhtest::menuColumnTop(now) < 0) || vhtest::mapShown(*this));
    })) << "no town after the loading view";
    keepShot(*this, "loaded");
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window over the loaded town";
    vhtest::leaveThroughOptions(*this);
    ASSERT_TRUE(waitForSave(left)) << "the loaded town wrote no save when left";
    EXPECT_EQ(lastGroup(), group);
    EXPECT_EQ(bytesOf(group / "save00" / game::SaveGame::SaveFileName), manual) << "save00 changed";
    const std::map<std::string, std::string> after = filesBelow(group);
    for (const auto& [file, bytes] : before) {
        if (file.rfind("save00", 0) == 0) {
            EXPECT_EQ(after.count(file), 1u) << file;
            EXPECT_TRUE(after.count(file) && after.at(file) == bytes) << file << " changed";
        }
    }
    // The rotation keeps two autosaves: the earlier ones moved down, none lost beyond that.
    EXPECT_TRUE(fs::exists(group / "autosave00" / game::SaveGame::SaveFileName));
    EXPECT_TRUE(fs::exists(group / "autosave01" / game::SaveGame::SaveFileName));
    EXPECT_TRUE(game.running());
}

TEST_F(SaveLoadRoundTripSmokeTest, ADamagedSaveShowsItsReasonAndLoadsNothing)
{
    const fs::path group = savedByTheRunner();
    ASSERT_FALSE(group.empty());
    fs::resize_file(group / "save00" / game::SaveGame::SaveFileName, 7);
    const std::map<std::string, std::string> before = filesBelow(group);

    ASSERT_TRUE(enterMenu(VH_GAME_EXE)) << "no main menu";
    chooseTheDamagedRow("damaged");
    EXPECT_EQ(filesBelow(group), before) << "the save files changed";
}

// Named pipes where the game's files belong: the save folder's and the group's "last", the
// manual save's header, an autosave's thumbnail, the profile, "framework.plist", the store's
// statistics and the lock. Each is a damaged file that the game never waits on: it comes to its
// main menu and opens the Load window, whose rows show the autosave without its picture and the
// manual save as damaged.
TEST_F(SaveLoadRoundTripSmokeTest, NamedPipesInTheDataFolderAreDamagedFilesTheGameNeverWaitsOn)
{
    const fs::path group = savedByTheRunner();
    ASSERT_FALSE(group.empty());
    for (const fs::path& file :
         {saveGames() / "last", group / "last", group / "save00" / game::SaveGame::SaveFileName,
          group / "autosave00" / game::SaveGame::ThumbnailFileName, saveGames() / "profile",
          gameRoot() / "framework.plist", gameRoot() / "offline_store_stats.txt",
          gameRoot() / "running.lock"}) {
        ASSERT_TRUE(vhtest::plantNamedPipe(file.string())) << file;
    }
    // The group's "last" is written anew when the game finds it unreadable.
    auto slotFiles = [&]() {
        std::map<std::string, std::string> files = filesBelow(group);
        files.erase("last");
        return files;
    };
    const std::map<std::string, std::string> before = slotFiles();

    ASSERT_TRUE(enterMenu(VH_GAME_EXE)) << "no main menu";
    chooseTheDamagedRow("pipes");
    EXPECT_EQ(slotFiles(), before) << "the save files changed";
}

// Red pixels (a close button's disc) in the rectangle [x0, x1) x [y0, y1).
int redIn(const vhtest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1 && y < picture.height; ++y) {
        for (int x = x0; x < x1 && x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            count += (p[0] > 150 && p[1] < 80 && p[2] < 80) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(SaveLoadRoundTripSmokeTest, SaveIntoASlotAndLoadItBackWithTheMouseAlone)
{
    // The 1280 x 720 window shows the design space at one unit per pixel: the options window spans
    // x 146..1134 and y 70..655, its save and load rows stand right of x 430 and a question popup
    // centres on (640, 360) with its close button's disc at its top right corner (x 880..1000).
    const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    vhtest::NewGame how;
    how.input = vhtest::Input::Mouse;
    const std::string failure =
        vhtest::startNewGame(*this, VH_GAME_EXE, how, [&]() { return newestSaveAfter(start); });
    ASSERT_TRUE(failure.empty()) << failure;
    const fs::path group = lastGroup();
    // The welcome conversation goes by clicks.
    ASSERT_TRUE(vhtest::closeConversations(*this, vhtest::Input::Mouse)) << "the conversation stays";
    keepShot(*this, "mouse_map");

    // The toolbar's options button opens the options window on its save page.
    click(1251, 347);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return !vhtest::mapBare(*this); }))
        << "no options window";
    settle(1000);
    keepShot(*this, "mouse_save_page");
    auto questionShown = [&]() { return redIn(vhtest::grab(*this), 860, 240, 1010, 295) > 40; };
    const fs::path save00 = group / "save00";
    const fs::path save01 = group / "save01";

    // "Empty slot #1", Yes: the slot is written.
    click(846, 276 + WindowDrop);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), questionShown)) << "no question for the first row";
    settle(500);
    keepShot(*this, "mouse_new_save_question");
    click(540, 393);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return fs::exists(save00 / game::SaveGame::SaveFileName) &&
               fs::exists(save00 / game::SaveGame::ThumbnailFileName);
    })) << "Yes wrote no save00";
    settle(1500);
    EXPECT_FALSE(questionShown()) << "a question is left after Yes";
    keepShot(*this, "mouse_saved");

    // "Empty slot #2", No: nothing written, no question left. The list then glides to the row,
    // whose middle stands at y 390 (below the bar); its question's close button writes nothing either.
    struct Answer {
        int rowY;
        const char* name;
    };
    for (const Answer& answer : {Answer{560 + WindowDrop, "no"}, Answer{390 + WindowDrop, "close"}}) {
        click(846, answer.rowY);
        ASSERT_TRUE(waitUntil(std::chrono::seconds(60), questionShown))
            << "no question before " << answer.name;
        settle(500);
        keepShot(*this, std::string("mouse_question_") + answer.name);
        if (std::string(answer.name) == "no") {
            click(740, 393);
        } else {
            // The close button's red disc.
            const vhtest::Picture picture = vhtest::grab(*this);
            int cx = -1;
            int cy = -1;
            for (int y = 240; y < 295 && cx < 0; ++y) {
                for (int x = 860; x < 1010 && cx < 0; ++x) {
                    if (redIn(picture, x, y, x + 1, y + 1) && redIn(picture, x, y, x + 10, y + 10) > 60) {
                        cx = x + 5;
                        cy = y + 5;
                    }
                }
            }
            ASSERT_GE(cx, 0) << "no close button";
            click(cx, cy);
        }
        EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() { return !questionShown(); }))
            << answer.name << " left the question";
        settle(1500);
        EXPECT_FALSE(questionShown()) << answer.name << " left another question behind";
        EXPECT_FALSE(fs::exists(save01)) << answer.name << " wrote a save";
        keepShot(*this, std::string("mouse_after_") + answer.name);
    }

    // "Load game", the manual save (newest first), Yes: the loading view, then the map again.
    const vhtest::Picture savePage = vhtest::grab(*this);
    click(267, 255 + WindowDrop);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return vhtest::changedIn(savePage, vhtest::grab(*this), 430, 200, 1130, 640) > 2000;
    })) << "no load page";
    settle(1500);
    keepShot(*this, "mouse_load_page");
    click(846, 300 + WindowDrop);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), questionShown)) << "no load question";
    settle(500);
    keepShot(*this, "mouse_load_question");
    click(541, 393);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return vhtest::showsLoadingView(vhtest::grab(*this));
    })) << "Yes did not load";
    keepShot(*this, "mouse_loading");
    EXPECT_TRUE(waitUntil(std::chrono::seconds(240), [&]() {
        // The map shows: no loading view, and the map's strip sharp (no conversation over it).
        if (!vhtest::showsLoadingView(vhtest::grab(*this)) && vhtest::mapBare(*this)) {
            return true;
        }
        click(640, 360);
        settle(700);
        return false;
    })) << "clicks did not get past the loading view into the map";
    keepShot(*this, "mouse_loaded");
    EXPECT_TRUE(game.running());
}

} // namespace
