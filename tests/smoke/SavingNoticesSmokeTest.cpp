// What the real game says about its saving where the player or the terminal sees it. A file where
// the data folder or its "savegames" belongs: the game names the folder and why on stderr and in the
// main menu, plays a new game without saving and writes nothing beside its executable; Ctrl-C ends
// it with a line saying that nothing was saved and why. Ctrl-C over a game continued from a save:
// the game saves as a closing window does and ends with one line on stderr naming the town and the
// folder it saved into. A disk that fills up while the game runs, and a read-only data folder: the
// save on leaving and a save from the options' save page fail with the reason on screen, the
// system's words on stderr, and every save as it was; the timed autosave on the full disk shows
// its notice once, again only after a save succeeded in between (the game is told to autosave every
// few seconds of play through VH_AUTOSAVE_SECONDS). The game's stderr goes to a file through a
// script that replaces itself with the game, so that the window is still found by the process id;
// the full and the read-only disk are a small tmpfs in the data folder's place, in a mount namespace
// of the game's own.
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The lines of the body of the message box over the middle of the window, left of the toolbar:
// below the gold line atop the box, bands of rows with light text at least 80 pixels wide (the
// box's close button is narrower), above the first light line longer than 100 pixels, the frame of
// the focused button below the text. Rows a few pixels apart belong to one line, as a descender
// does. 0 without a box.
int bodyLines(const vhtest::Picture& picture)
{
    if (picture.empty()) {
        return 0;
    }
    int top = picture.height / 4;
    const auto gold = [](const vhtest::Rgb& c) {
        return c.r > 230 && c.g > 206 && c.g < 246 && c.b > 140 && c.b < 180;
    };
    while (top < picture.height / 2 && !gold(picture.rgbAt(picture.width / 2, top))) {
        ++top;
    }
    if (top >= picture.height / 2) {
        return 0;
    }
    int lines = 0;
    int lastRow = -100;
    int left = picture.width;
    int right = -1;
    auto closeLine = [&]() {
        lines += right - left >= 80 ? 1 : 0;
        left = picture.width;
        right = -1;
    };
    for (int y = top + 4; y < picture.height * 3 / 4; ++y) {
        int light = 0;
        int run = 0;
        int longest = 0;
        int first = picture.width;
        int last = -1;
        for (int x = 0; x < picture.width * 95 / 100; ++x) {
            const vhtest::Rgb c = picture.rgbAt(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                ++light;
                longest = std::max(longest, ++run);
                first = std::min(first, x);
                last = x;
            } else {
                run = 0;
            }
        }
        if (longest > 100) {
            break;
        }
        if (light < 3) {
            continue;
        }
        if (y - lastRow > 4) {
            closeLine();
        }
        lastRow = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    closeLine();
    return lines;
}

class SavingNoticesSmokeTest : public vhtest::SmokeGameTest {
protected:
    // A script that starts the game with its stderr going to errorLog().
    std::string gameWritingErrors()
    {
        const fs::path script = fs::path(saveRoot.path()) / "varnholt-with-log.sh";
        std::ofstream(script) << "#!/bin/sh\nexec '" << VH_GAME_EXE << "' 2>'" << errorLog().string()
                              << "'\n";
        chmod(script.c_str(), 0755);
        return script.string();
    }
    fs::path errorLog() const { return fs::path(saveRoot.path()) / "stderr.txt"; }
    // Two game seconds of "starter" saved by the headless runner into the data folder's slots;
    // the group of the saves, empty when the runner failed.
    fs::path prepareStarterSave()
    {
        const std::string prepare = std::string(VH_HEADLESS_EXE) +
                                    " --scenario starter --seconds 2 --slots " + gameRoot().string() +
                                    " > /dev/null";
        EXPECT_EQ(std::system(prepare.c_str()), 0) << prepare;
        return lastGroup();
    }
    std::string errors() const { return bytesOf(errorLog()); }

    // A script that starts the game, its stderr going to errorLog(), over a disk of its own: a
    // tmpfs of 16 MiB in the data folder's place holding a copy of what the data folder holds,
    // read-only when asked, in a mount namespace that ends with the game; with an autosave every
    // that many seconds of play when asked. Empty when this machine gives no such namespace.
    std::string gameOnItsOwnDisk(bool readOnly, int autosaveSeconds = 0)
    {
        if (std::system("unshare -rm true 2>/dev/null") != 0) {
            return std::string();
        }
        const fs::path copy = fs::path(saveRoot.path()) / "data-folder-copy";
        fs::copy(gameRoot(), copy, fs::copy_options::recursive);
        const fs::path script = fs::path(saveRoot.path()) / "varnholt-on-its-own-disk.sh";
        std::ofstream(script) << "#!/bin/sh\n"
                              << (autosaveSeconds > 0
                                      ? "export VH_AUTOSAVE_SECONDS=" + std::to_string(autosaveSeconds) + "\n"
                                      : "")
                              << "exec unshare -rm sh -c 'mount -t tmpfs -o size=16m tmpfs \"$1\" && "
                              << "cp -a \"$2/.\" \"$1/\" && "
                              << (readOnly ? "mount -o remount,ro \"$1\" && " : "") << "exec \"$3\"' sh '"
                              << gameRoot().string() << "' '" << copy.string() << "' '" << VH_GAME_EXE
                              << "' 2>'" << errorLog().string() << "'\n";
        chmod(script.c_str(), 0755);
        return script.string();
    }
    // The path as the running game sees it, through its mount namespace.
    fs::path inGame(const fs::path& path) const
    {
        return fs::path("/proc/" + std::to_string(game.pid()) + "/root") / path.relative_path();
    }
    // The bytes of every slot file and "last" file of the group the game sees: what a failed save
    // must leave as it was (its scratch folder is cleaned up by the next save).
    std::map<std::string, std::string> savesInGame(const fs::path& group) const
    {
        std::map<std::string, std::string> saves = filesBelow(inGame(group));
        for (auto it = saves.begin(); it != saves.end();) {
            it = it->first.rfind("tmp/", 0) == 0 ? saves.erase(it) : std::next(it);
        }
        saves["../last"] = bytesOf(inGame(group.parent_path() / "last"));
        return saves;
    }
    // Waits for the failure's line on stderr, then for the message box over the map; true when
    // both came. The box is kept as a screenshot under the name.
    bool failureShown(const std::string& systemReason, const std::string& name)
    {
        const bool said = vhtest::waitUntil(std::chrono::seconds(60), [&]() {
            return errors().find("The game could not be saved: ") != std::string::npos &&
                   errors().find(systemReason) != std::string::npos;
        });
        settle(2000);
        box = vhtest::grab(*this);
        vhtest::keepShot(box, name);
        return said;
    }

    // Waits for the main menu's notice in the bottom right corner: a dark red shade with light
    // text on it. Kept as a screenshot under the name.
    void expectNoDataFolderNotice(const std::string& name)
    {
        vhtest::Picture menu;
        int shade = 0;
        int light = 0;
        const bool shown = vhtest::waitUntil(std::chrono::seconds(30), [&]() {
            menu = vhtest::grab(*this);
            shade = 0;
            light = 0;
            for (int y = menu.height - 200; !menu.empty() && y < menu.height - 30; ++y) {
                for (int x = menu.width - 620; x < menu.width - 30; ++x) {
                    const vhtest::Rgb c = menu.rgbAt(x, y);
                    shade += c.r > c.g + 20 && c.g < 60 && c.b < 60 ? 1 : 0;
                    light += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
                }
            }
            return shade > 20000 && light > 500;
        });
        vhtest::keepShot(menu, name);
        EXPECT_TRUE(shown) << "waited for the notice's shade and text in the bottom right corner: " << shade
                           << " shaded, " << light << " light pixels";
    }

    // What the game could write beside its executable, with the time each was last written.
    static std::map<std::string, fs::file_time_type> besideTheProgram()
    {
        std::map<std::string, fs::file_time_type> found;
        const fs::path folder = fs::path(VH_GAME_EXE).parent_path();
        for (const char* name : {"framework.plist", "running.lock", "offline_store_stats.txt", "savegames"}) {
            std::error_code error;
            const fs::file_time_type time = fs::last_write_time(folder / name, error);
            if (!error) {
                found[name] = time;
            }
        }
        return found;
    }

    // The saves that failed so far, by the lines on stderr.
    int failedSaves() const
    {
        const std::string said = errors();
        int count = 0;
        for (std::size_t at = said.find(FailedLine); at != std::string::npos;
             at = said.find(FailedLine, at + 1)) {
            ++count;
        }
        return count;
    }
    // Fills the game's disk to its last byte with a file "filler" in the data folder.
    void fillTheDisk()
    {
        std::ofstream filler(inGame(gameRoot() / "filler"), std::ios::binary);
        const std::string block(1 << 12, 'x');
        while (filler.write(block.data(), std::streamsize(block.size()))) {
        }
    }

    static constexpr const char* FailedLine = "The game could not be saved: ";

    // The last message box that failureShown waited for.
    vhtest::Picture box;
};

TEST_F(SavingNoticesSmokeTest, ABlockedDataFolderIsNamedAndNothingIsWrittenBesideTheProgram)
{
    const fs::path company = fs::path(saveRoot.path()) / "Quellfield";
    const fs::path folder = company / "com.qv.varnholt.renewed";
    fs::create_directories(company);
    std::ofstream(folder) << "not a folder";
    const std::map<std::string, fs::file_time_type> before = besideTheProgram();

    ASSERT_TRUE(enterMenu(gameWritingErrors())) << "no main menu";
    const std::string said = "Varnholt cannot use its data folder " + folder.string() + " (" +
                             folder.string() + " is a file, not a folder): it runs without saving";
    EXPECT_NE(errors().find(said), std::string::npos) << errors();
    expectNoDataFolderNotice("no_data_folder_menu");

    // A new game plays without saving, and Ctrl-C ends it saying that it saved nothing and why.
    focusWindow();
    tap(XK_Return);
    vhtest::startFirstScenario(*this);
    // The loading view first, then the map; Return closes the map's opening conversations.
    bool sawLoading = false;
    ASSERT_TRUE(vhtest::waitUntil(std::chrono::seconds(180),
                                  [&]() {
                                      focusWindow();
                                      const vhtest::Picture now = vhtest::grab(*this);
                                      const bool loading = vhtest::showsLoadingView(now);
                                      sawLoading = sawLoading || loading;
                                      // A loading view may pass between two reads on a busy
                                      // machine: the map's top bar tells that the map came.
                                      if (!loading && vhtest::mapBare(*this) &&
                                          (sawLoading || vhtest::mapShown(*this))) {
                                          return true;
                                      }
                                      tap(XK_Return);
                                      pause(700);
                                      return false;
                                  }))
        << "waited for the loading view (" << (sawLoading ? "seen" : "not seen")
        << "), then the map without a conversation over it";
    vhtest::keepShot(*this, "no_data_folder_map");
    kill(game.pid(), SIGINT);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(60), status)) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(errors().find("Varnholt ended on SIGINT without saving the game: the data folder " +
                            folder.string() + " cannot be used: "),
              std::string::npos)
        << errors();
    EXPECT_EQ(besideTheProgram(), before) << "the game wrote beside its executable";
    EXPECT_EQ(bytesOf(folder), "not a folder");
}

TEST_F(SavingNoticesSmokeTest, CtrlCOverAGameEndsWithALineNamingTheSaveAndItsFolder)
{
    const fs::path group = prepareStarterSave();
    ASSERT_FALSE(group.empty());

    ASSERT_TRUE(enterMenu(gameWritingErrors())) << "no main menu";
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after Continue";
    vhtest::keepShot(*this, "ctrl_c_map");

    kill(game.pid(), SIGINT);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(60), status)) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string said = errors();
    const std::string line = "Varnholt ended on SIGINT after saving \"";
    const std::size_t at = said.find(line);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_NE(said.find("\" into " + (group / "autosave00").string() + "\n", at), std::string::npos) << said;
    EXPECT_EQ(lastSave(), group / "autosave00");
}

TEST_F(SavingNoticesSmokeTest, ASavegamesFileIsNamedAsABlockedDataFolder)
{
    const fs::path saves = gameRoot() / "savegames";
    fs::create_directories(gameRoot());
    std::ofstream(saves) << "not a folder";

    ASSERT_TRUE(enterMenu(gameWritingErrors())) << "no main menu";
    const std::string said = "Varnholt cannot use its data folder " + gameRoot().string() + " (" +
                             saves.string() + " is a file, not a folder): it runs without saving";
    EXPECT_NE(errors().find(said), std::string::npos) << errors();
    expectNoDataFolderNotice("savegames_file_menu");
    EXPECT_EQ(bytesOf(saves), "not a folder");
}

// The disk fills up while the game runs: leaving asks with the reason, and no keeps the game with
// every save as it was; Ctrl-C then ends the game with the system's words on stderr.
TEST_F(SavingNoticesSmokeTest, AFullDiskIsNamedWhenLeavingAndTheSavesStay)
{
    const fs::path group = prepareStarterSave();
    ASSERT_FALSE(group.empty());
    const std::string script = gameOnItsOwnDisk(false);
    if (script.empty()) {
        GTEST_SKIP() << "no mount namespace of its own for the game";
    }
    ASSERT_TRUE(enterMenu(script)) << "no main menu";
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after Continue";
    const std::map<std::string, std::string> before = savesInGame(group);
    ASSERT_GT(before.size(), 4u);
    {
        std::ofstream filler(inGame(gameRoot() / "filler"), std::ios::binary);
        const std::string block(1 << 16, 'x');
        while (filler.write(block.data(), std::streamsize(block.size()))) {
        }
    }

    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    vhtest::leaveThroughOptions(*this);
    EXPECT_TRUE(failureShown("No space left on device", "full_disk_leave")) << errors();
    EXPECT_TRUE(game.running()) << "the game left without asking";
    EXPECT_EQ(savesInGame(group), before);
    // "The game could not be saved.", why with the previous save, and the question.
    EXPECT_GE(bodyLines(box), 3) << "the question says why";

    kill(game.pid(), SIGINT);
    int status = 0;
    ASSERT_TRUE(game.waitFor(std::chrono::seconds(60), status)) << "the game did not end";
    EXPECT_NE(errors().find("Varnholt ended on SIGINT without saving the game: "), std::string::npos)
        << errors();
}

// A read-only data folder: a save from the options' save page says so.
TEST_F(SavingNoticesSmokeTest, AReadOnlyDataFolderIsNamedWhenSavingFromTheSavePage)
{
    const fs::path group = prepareStarterSave();
    ASSERT_FALSE(group.empty());
    const std::string script = gameOnItsOwnDisk(true);
    if (script.empty()) {
        GTEST_SKIP() << "no mount namespace of its own for the game";
    }
    ASSERT_TRUE(enterMenu(script)) << "no main menu";
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after Continue";
    const std::map<std::string, std::string> before = savesInGame(group);

    // Options, the save page (its first row), yes.
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    press(XK_Return, 700);
    press(XK_Return, 1000);
    press(XK_Left, 500);
    press(XK_Return, 0);
    EXPECT_TRUE(failureShown("Read-only file system", "read_only_save_page")) << errors();
    EXPECT_EQ(savesInGame(group), before);
    // "The game could not be saved.", then why (naming the folder) with the previous save.
    EXPECT_GE(bodyLines(box), 3) << "the message says why";
}

// The disk fills up while the game runs: the timed autosave that fails says why in its notice;
// the next one that fails for the same reason says nothing; once space is freed and an autosave
// has succeeded, the next failure on a full disk is told again.
TEST_F(SavingNoticesSmokeTest, ATimedAutosaveOnAFullDiskSaysWhyOncePerFailure)
{
    const fs::path group = prepareStarterSave();
    ASSERT_FALSE(group.empty());
    const std::string script = gameOnItsOwnDisk(false, 15);
    if (script.empty()) {
        GTEST_SKIP() << "no mount namespace of its own for the game";
    }
    ASSERT_TRUE(enterMenu(script)) << "no main menu";
    ASSERT_TRUE(vhtest::continueIntoMap(*this)) << "no map after Continue";
    fillTheDisk();

    // The autosaves come every 15 seconds of play; the game stands still while a notice is open.
    const auto nextFailure = [this](int count) {
        return vhtest::waitUntil(std::chrono::seconds(240), [&]() { return failedSaves() >= count; });
    };
    const auto noticeLines = [this](const std::string& name) {
        settle(2000);
        box = vhtest::grab(*this);
        vhtest::keepShot(box, name);
        return bodyLines(box);
    };
    ASSERT_TRUE(nextFailure(1)) << errors();
    EXPECT_NE(errors().find("No space left on device"), std::string::npos) << errors();
    // "The game could not be saved.", then that the disk is full and the previous save stands.
    EXPECT_GE(noticeLines("full_disk_autosave"), 2) << "the timed autosave's failure goes unsaid";
    press(XK_Return, 1000);
    EXPECT_TRUE(vhtest::waitUntil(std::chrono::seconds(30), [&]() {
        return bodyLines(vhtest::grab(*this)) == 0;
    })) << "the notice did not close";

    ASSERT_TRUE(nextFailure(2)) << errors();
    EXPECT_EQ(noticeLines("full_disk_autosave_again"), 0) << "the same failure told twice";

    // Space again: the next autosave succeeds; the disk full again: the failure is news.
    fs::remove(inGame(gameRoot() / "filler"));
    const std::map<std::string, std::string> before = savesInGame(group);
    ASSERT_TRUE(vhtest::waitUntil(std::chrono::seconds(240), [&]() { return savesInGame(group) != before; }))
        << "no autosave after the space came back";
    const int failed = failedSaves();
    fillTheDisk();
    const std::map<std::string, std::string> saved = savesInGame(group);
    ASSERT_TRUE(nextFailure(failed + 1)) << errors();
    EXPECT_GE(noticeLines("full_disk_autosave_after_a_save"), 2) << "a new failure after a save goes unsaid";
    EXPECT_EQ(savesInGame(group), saved);
}

} // namespace
