// The fixture of the smoke tests that start the game over a save root of their own: the game's
// folders and its newest save under that root, a key press with a pause for the game to take it
// (its time and three of the game's frames at least), and the game killed at the end of every test. The tests
// that save and load also read the save folder's files and stamps, run the headless runner over a save, and
// go from the intro to the menu and from the map out through the options window.
#pragma once

#include "game/instance/SaveGame.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

namespace vhtest {

class SmokeGameTest : public ::testing::Test, protected XTestGame {
protected:
    SmokeGameTest() = default;
    // A screen of that size ("1920x1080x24").
    explicit SmokeGameTest(const std::string& screen) : XTestGame(screen) {}

    void TearDown() override { game.stop(SIGKILL); }

    std::filesystem::path gameRoot() const { return vhtest::gameRoot(saveRoot.path()); }
    std::filesystem::path saveGames() const { return saveGamesFolder(saveRoot.path()); }
    // The slot folder of the newest save: the save folder's "last" group and that group's "last" slot.
    std::filesystem::path lastSave() const { return vhtest::lastSave(saveGames()); }

    static void pause(int milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    // Focuses the window, taps the key and waits at least that long and for a few of the game's
    // frames.
    void press(KeySym key, int pauseMs = 600)
    {
        focusWindow();
        tap(key);
        settle(pauseMs);
    }

    // --- The save folder, the headless runner, into the menu and out of the map ---

    // The newest save's group: the save folder's "last" group; empty when there is none.
    std::filesystem::path lastGroup() const
    {
        std::ifstream in(saveGames() / "last");
        std::string group;
        std::getline(in, group);
        return group.empty() ? std::filesystem::path() : saveGames() / group;
    }
    // Whether the newest save's thumbnail, its last file written, is newer than `after`.
    bool newestSaveAfter(const std::filesystem::file_time_type& after) const
    {
        const std::filesystem::path slot = lastSave();
        return !slot.empty() && stamp(slot / game::SaveGame::ThumbnailFileName) > after;
    }
    // A file's last write; the earliest time when it cannot be read.
    static std::filesystem::file_time_type stamp(const std::filesystem::path& file)
    {
        std::error_code error;
        const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
        return error ? std::filesystem::file_time_type::min() : time;
    }
    static std::string bytesOf(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    template <typename Visit>
    static void forEachFileBelow(const std::filesystem::path& folder, const Visit& visit)
    {
        vhtest::forEachFileBelow(folder, visit);
    }
    // Every file below the folder, by its path relative to the folder, with its bytes; a file that
    // goes before it is read is left out.
    static std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder)
    {
        std::map<std::string, std::string> files;
        forEachFileBelow(folder, [&](const std::filesystem::path& file) {
            std::ifstream in(file, std::ios::binary);
            if (in) {
                files[file.lexically_relative(folder).string()] =
                    std::string(std::istreambuf_iterator<char>(in), {});
            }
        });
        return files;
    }

    // The output of a shell command.
    static std::string run(const std::string& command)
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
    // A whole number right after the pattern in the text; -1 when it is not there.
    static long numberAfter(const std::string& text, const std::string& pattern)
    {
        std::smatch match;
        if (std::regex_search(text, match, std::regex(pattern + "([0-9]+)"))) {
            return std::stol(match[1].str());
        }
        return -1;
    }

    // The intro to the main menu, its buttons in; false when they never showed.
    bool enterMenu(const std::string& executable)
    {
        return startToLandscape(*this, executable).empty() && enterMainMenu(*this, std::chrono::seconds(60));
    }
    // Options over the map, "leave_game", yes; true when a save newer than `after` came.
    bool leaveAndSave(const std::filesystem::file_time_type& after)
    {
        if (!openOptionsOverMap(*this)) {
            return false;
        }
        leaveThroughOptions(*this);
        return waitUntil(std::chrono::seconds(30), [&]() { return newestSaveAfter(after); });
    }

    TempSaveRoot saveRoot;
};

} // namespace vhtest
