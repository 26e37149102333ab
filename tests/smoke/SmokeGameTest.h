// The fixture of the smoke tests that start the game over a save root of their own: the game's
// folders and its newest save under that root, a key press with a pause for the game to act on
// it, and the game killed at the end of every test.
#pragma once

#include "tests/smoke/IntroScreens.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vhtest {

class SmokeGameTest : public ::testing::Test, protected XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    std::filesystem::path gameRoot() const { return vhtest::gameRoot(saveRoot.path()); }
    std::filesystem::path saveGames() const { return saveGamesFolder(saveRoot.path()); }
    // The slot folder of the newest save: the save folder's "last" group and that group's "last" slot.
    std::filesystem::path lastSave() const { return vhtest::lastSave(saveGames()); }

    // Focuses the window, taps the key and waits.
    void press(KeySym key, int pauseMs = 600)
    {
        focusWindow();
        tap(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }

    TempSaveRoot saveRoot;
};

} // namespace vhtest
