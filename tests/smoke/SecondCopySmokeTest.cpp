// A second copy of the game on the data folder of a running one, on an X server of its own: it
// says on stderr that the game runs already (naming the first copy's process) and ends with exit
// code 1 before it opens a window, and every file below the data folder stays as the first copy
// left it; the first copy goes on and closes cleanly.
#include "tests/smoke/ScreenPictures.h"
#include "tests/smoke/SmokeGameTest.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

class SecondCopySmokeTest : public vhtest::SmokeGameTest {};

TEST_F(SecondCopySmokeTest, ASecondCopySaysTheGameRunsAndEndsWithoutWriting)
{
    ASSERT_EQ(startGame(VH_GAME_EXE), "");
    vhtest::passDisclaimer(*this, std::chrono::seconds(60));
    ASSERT_TRUE(vhtest::enterMainMenu(*this, std::chrono::seconds(60))) << "no main menu";
    const std::map<std::string, std::string> before = filesBelow(saveRoot.path());
    ASSERT_FALSE(before.empty());

    // Bounded, should it open a window of its own and run.
    const std::string command =
        "DISPLAY=" + server.name() + " timeout 60 " + std::string(VH_GAME_EXE) + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> second(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(second, nullptr);
    std::string said;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), second.get())) {
        said += buffer.data();
    }
    const int status = pclose(second.release());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << said;
    EXPECT_NE(said.find("already running (process " + std::to_string(game.pid()) + ")"), std::string::npos)
        << said;
    EXPECT_NE(said.find(saveRoot.path()), std::string::npos) << said;
    EXPECT_EQ(filesBelow(saveRoot.path()), before);

    EXPECT_TRUE(game.running());
    EXPECT_TRUE(vhtest::closeWindowAndWait(*this, std::chrono::seconds(60)));
}

} // namespace
