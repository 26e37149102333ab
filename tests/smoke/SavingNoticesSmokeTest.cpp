// What the real game says about its saving where the player or the terminal sees it. A file where
// the data folder or its "savegames" belongs: the game names the folder and why on stderr and in the
// main menu, plays a new game without saving and writes nothing beside its executable; Ctrl-C ends
// it with a line saying that nothing was saved and why. Ctrl-C over a game continued from a save:
// the game saves as a closing window does and ends with one line on stderr naming the town and the
// folder it saved into. The game's stderr goes to a file through a script that replaces itself with
// the game, so that the window is still found by the process id.
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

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
    std::string errors() const { return bytesOf(errorLog()); }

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
    const std::string prepare = std::string(VH_HEADLESS_EXE) + " --scenario starter --seconds 2 --slots " +
                                gameRoot().string() + " > /dev/null";
    ASSERT_EQ(std::system(prepare.c_str()), 0) << prepare;
    const fs::path group = lastGroup();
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

} // namespace
