// Research in the real executable on an X server of its own, driven with XTest from the main
// menu into "starter" by a player whose profile holds town level 3 (the town level is the
// player's): the research key opens the in-game window on its research category, Down shows the
// cards of the buildings branch, Return on the focused card opens its popup and Return again
// starts the research: the popup closes, the card shows its progress bar and, back on the map,
// the research badge shows at the top right. VH_SMOKE_SHOTS names a folder for screenshots of
// each stage (PPM files).
#include "game/instance/SaveGame.h"
#include "game/instance/TownLevel.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;

class ResearchSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    bool hasAutosave() const
    {
        const fs::path saves =
            fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed" / "savegames";
        return vhtest::hasFileNamedBelow(saves, game::SaveGame::ThumbnailFileName);
    }

    // The pixels that differ in a rectangle of two pictures.
    static int changedIn(const vhtest::Picture& a, const vhtest::Picture& b, int x0, int y0, int w, int h)
    {
        if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
            return -1;
        }
        int count = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const vhtest::Rgb p = a.rgbAt(x, y);
                const vhtest::Rgb q = b.rgbAt(x, y);
                count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30 ? 1 : 0;
            }
        }
        return count;
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(ResearchSmokeTest, AResearchStartedFromItsCardShowsItsProgressAndTheBadge)
{
    // The first research of the buildings branch asks for town level 3.
    qvutil::initPlatformDirectories();
    game::UserProfile::destroyInstance();
    game::UserProfile::getInstance()->getProperties().set("townlevel", "3");
    game::UserProfile::getInstance()->getProperties().set("townlevel.xp",
                                                          std::to_string(game::findTownLevel(3)->experience));
    game::UserProfile::getInstance()->save();
    game::UserProfile::destroyInstance();

    // Into "starter" until the first autosave, then past the welcome conversation.
    const std::string failure =
        vhtest::startNewGame(*this, VH_GAME_EXE, {}, [this]() { return hasAutosave(); });
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(vhtest::closeConversations(*this)) << "a conversation stays over the map";
    settle(1500);
    const vhtest::Picture map = vhtest::grab(*this);
    vhtest::keepShot(*this, "research_map");
    // The window once the rectangle differs from `before` in more than `pixels`, within a minute,
    // and a few frames later.
    const auto changedFrom = [&](const vhtest::Picture& before, int x0, int y0, int w, int h, int pixels) {
        waitUntil(std::chrono::seconds(60),
                  [&]() { return changedIn(before, vhtest::grab(*this), x0, y0, w, h) > pixels; });
        settle(1500);
        return vhtest::grab(*this);
    };

    // The research key: the in-game window on its research category (the overview).
    tap(XK_F3);
    const vhtest::Picture overview =
        changedFrom(map, 200, 150, Width - 400, Height - 300, (Width - 400) * (Height - 300) / 3);
    vhtest::keepShot(overview, "research_overview");
    ASSERT_GT(changedIn(map, overview, 200, 150, Width - 400, Height - 300),
              (Width - 400) * (Height - 300) / 3)
        << "no in-game window";

    // Down: the buildings branch and its cards; Return takes the focus to the first card.
    tap(XK_Down);
    const vhtest::Picture cards = changedFrom(overview, 420, 150, 660, 480, 20000);
    vhtest::keepShot(cards, "research_cards");
    EXPECT_GT(changedIn(overview, cards, 420, 150, 660, 480), 20000) << "no cards";
    tap(XK_Return);
    settle(1000);

    // Return on the focused card: its popup.
    tap(XK_Return);
    const vhtest::Picture popup = changedFrom(cards, 340, 210, 600, 300, 20000);
    vhtest::keepShot(popup, "research_popup");
    EXPECT_GT(changedIn(cards, popup, 340, 210, 600, 300), 20000) << "no popup";

    // Return again starts the research: the popup goes, the card shows its progress bar.
    tap(XK_Return);
    const vhtest::Picture started = changedFrom(popup, 340, 210, 600, 300, 20000);
    vhtest::keepShot(started, "research_started");
    EXPECT_GT(changedIn(popup, started, 340, 210, 600, 300), 20000) << "the popup stayed";
    EXPECT_GT(changedIn(cards, started, 420, 155, 660, 100), 500) << "the first card did not change";

    // Escape goes back out of the cards and closes the window, each once the game has taken the
    // one before: the research badge at the top right.
    bool closed = false;
    for (int i = 0; i < 4 && !closed; ++i) {
        tap(XK_Escape);
        settle(1200);
        closed = changedIn(map, vhtest::grab(*this), 200, 200, Width - 480, Height - 300) < 20000;
    }
    vhtest::keepShot(*this, "research_badge");
    ASSERT_TRUE(closed) << "the window stayed";
    EXPECT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return changedIn(map, vhtest::grab(*this), Width - 100, 80, 100, 80) > 200;
    })) << "no badge at the top right";
}

} // namespace
