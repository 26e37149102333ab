// The events window and the town's statistics in the real game on an X server of its own, driven
// with the keyboard, on saves the test prepares and continues from the main menu:
// - "starter" with a decaying residence, whose warning the HUD shows in its colour: N opens the
//   events window with its list, L its filter, whose warnings row cleared drops the warning from
//   the HUD; F4 and Down reach the town information, where the town is renamed; the options
//   window's save page writes a save whose properties hold the cleared filter and whose name is
//   the new one.
// - "starter" running the test map's quests, one of which posts a ticket whose link names the
//   encyclopedia's section on daily life: the ticket's row in the events window jumps there, and
//   the options window shows its townsfolk page scrolled down to that section.
// VH_SMOKE_SHOTS names a folder for screenshots of each stage (PPM files).
#include "game/instance/GameInstance.h"
#include "game/instance/SaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::Picture;
using vhtest::showsLoadingView;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr const char* NewName = "Birchwater";

// Pixels of the warnings' orange (the ticket colour of severity 3, around the notification's
// icon) in the column at the left of the window, where the HUD lists its notifications.
int warningPixels(const Picture& picture)
{
    int count = 0;
    for (int y = 60; y < Height - 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            const vhtest::Rgb c = picture.rgbAt(x, y);
            count += (c.r > 200 && c.g > 60 && c.g < 140 && c.b < 60) ? 1 : 0;
        }
    }
    return count;
}

// The top of the scroll bar's light thumb beside the options window's page (its track, at
// x 1101); -1 without one.
int thumbTop(const Picture& picture)
{
    // The window stands just below the HUD's top bar: its track runs from y 221 to 631.
    for (int y = 221; y < 631; ++y) {
        if (picture.rgbAt(1101, y).near(vhtest::Rgb{246, 226, 170}, 20)) {
            return y;
        }
    }
    return -1;
}

class EventsSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    fs::path gameRoot() const { return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed"; }
    fs::path lastSave() const { return vhtest::lastSave(gameRoot() / "savegames"); }
    Picture shot(const std::string& name)
    {
        vhtest::keepShot(*this, "events_" + name);
        return vhtest::grab(*this);
    }
    // Each tap, then at least that long and a few of the game's frames.
    void press(KeySym key, int times = 1, int pauseMs = 500)
    {
        for (int i = 0; i < times; ++i) {
            focusWindow();
            tap(key);
            settle(pauseMs);
        }
    }
    // The window once it differs from `before` in more than `pixels`, within a minute, and a few
    // frames later.
    Picture changedFrom(const Picture& before, int pixels, const std::string& name)
    {
        waitUntil(std::chrono::seconds(60),
                  [&]() { return vhtest::changedPixels(before, vhtest::grab(*this)) > pixels; });
        settle(1000);
        return shot(name);
    }
    // Through the intro to the main menu, Continue (its first button with a save), and through
    // the loading view to the bare map. An empty text when the map came, else what failed.
    std::string continueIntoMap()
    {
        const std::string failure = startGame(VH_GAME_EXE);
        if (!failure.empty()) {
            return failure;
        }
        vhtest::passDisclaimer(*this, std::chrono::seconds(60));
        if (!waitUntil(std::chrono::seconds(60),
                       [this]() { return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200; })) {
            return "no main menu";
        }
        focusWindow();
        tap(XK_Return);
        if (!waitUntil(std::chrono::seconds(60), [this]() { return vhtest::menuColumnTop(*this) >= 0; })) {
            return "no menu buttons";
        }
        settle(1500);
        press(XK_Return);
        bool sawLoading = false;
        const bool arrived = waitUntil(std::chrono::seconds(240), [&]() {
            const Picture now = vhtest::grab(*this);
            const bool loading = !now.empty() && showsLoadingView(now);
            sawLoading = sawLoading || loading;
            if (loading) {
                focusWindow();
                tap(XK_space);
            }
            // On a busy machine the loading view may come and go between two reads of the
            // window, and a white hare on the map passes for the menu's buttons: the map's top
            // bar, read twice, tells that the map came.
            return !loading && ((sawLoading && vhtest::menuColumnTop(now) < 0) || vhtest::mapShown(*this));
        });
        if (!arrived) {
            return "no map after the loading view";
        }
        settle(3000);
        return vhtest::closeConversations(*this) ? "" : "a conversation stays over the map";
    }
    // The events window from its key (N), pressed again only if the map's first frames took it.
    bool openEventsWindow()
    {
        // N toggles the window: pressed again while a busy game still builds it, it would close
        // it again, and the keys that follow would walk the HUD instead. So N is pressed again
        // only when a long wait brought no window.
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(XK_n, 1, 300);
            if (waitUntil(std::chrono::seconds(45), [this]() { return !vhtest::mapBare(*this); })) {
                settle(800);
                return true;
            }
        }
        return false;
    }
    // Letters and capitals (with Shift held) as a player types them.
    void typeText(const std::string& text)
    {
        focusWindow();
        const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
        for (const char c : text) {
            const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
            const char letter[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(c))), 0};
            if (upper) {
                XTestFakeKeyEvent(dpy, shift, True, 0);
                XSync(dpy, False);
            }
            tap(XStringToKeysym(letter));
            if (upper) {
                XTestFakeKeyEvent(dpy, shift, False, 0);
                XSync(dpy, False);
            }
            settle(std::chrono::milliseconds(80), 1);
        }
    }
    // Escape until the map is bare again.
    bool closeWindows()
    {
        for (int attempt = 0; attempt < 5 && !vhtest::mapBare(*this); ++attempt) {
            press(XK_Escape, 1, 1200);
        }
        return vhtest::mapBare(*this);
    }
    // The save's header and data as the game's loader reads them; null when they do not read.
    static std::shared_ptr<game::SaveGame> readSave(const fs::path& slot)
    {
        qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
        auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
        return save->readHeader() && save->loadData() ? save : nullptr;
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(EventsSmokeTest, TheListTheFilterAndTheTownsNewNameReachTheHudAndTheSave)
{
    // A residence at its first durability level: its warning is posted when the save loads.
    const std::string prepared =
        vhtest::prepareStarterSave(gameRoot(), [](varnholt::VarnholtGameInstance& game) {
            for (game::map::Building* building : game.getMap()->getBuildings()) {
                const game::map::BuildingClass* kind = building->getBuildingClass();
                const std::vector<float>& levels = kind->getDurabilityLevels();
                if (kind->getDecayRate() > 0.0f && levels.size() >= 2) {
                    building->setDurability(0.5f * (levels[0] + levels[1]));
                    return std::string();
                }
            }
            return std::string("no building that decays");
        });
    ASSERT_EQ(prepared, "");
    const fs::path group = lastSave().parent_path();
    const std::string failure = continueIntoMap();
    ASSERT_EQ(failure, "") << failure;
    const Picture map = shot("map");
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        return warningPixels(vhtest::grab(*this)) > 40;
    })) << "the HUD shows no warning";
    const Picture warned = shot("warned");

    // N: the events window with its list (the warning's row among them).
    ASSERT_TRUE(openEventsWindow()) << "N opened no window";
    const Picture list = shot("list");
    EXPECT_GT(vhtest::changedPixels(warned, list), 50000) << "the events window shows nothing";

    // L: the filter popup over the list, on its first row (info); Down to the warnings (the
    // fourth row) and Return clears its box.
    press(XK_l, 1, 0);
    const Picture filter = changedFrom(list, 5000, "filter");
    EXPECT_GT(vhtest::changedPixels(list, filter), 5000) << "L opened no filter";
    press(XK_Down, 3, 400);
    press(XK_Return, 1, 800);
    shot("filter_cleared");
    ASSERT_TRUE(closeWindows()) << "the windows stay open";
    waitUntil(std::chrono::seconds(60), [&]() { return warningPixels(vhtest::grab(*this)) < 10; });
    settle(1500);
    const Picture cleared = shot("cleared");
    EXPECT_LT(warningPixels(cleared), 10) << "the HUD kept its warning";

    // F4: the statistics on their influences; Down to the town information, Right into the page
    // on the name, Return edits it, Backspace clears it, the new name is typed and Return keeps it.
    press(XK_F4, 1, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !vhtest::mapBare(*this); }))
        << "F4 opened no window";
    settle(1500);
    press(XK_Down, 1, 1200);
    shot("towninfo");
    press(XK_Right, 1, 600);
    press(XK_Return, 1, 600);
    press(XK_BackSpace, 30, 60);
    typeText(NewName);
    press(XK_Return, 1, 800);
    shot("renamed");
    ASSERT_TRUE(closeWindows()) << "the in-game window stays open";

    // The options window's save page (Escape), its first row and yes write save00.
    press(XK_Escape, 1, 0);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() { return !vhtest::mapBare(*this); }))
        << "Escape opened no options window";
    settle(1500);
    shot("options_save_page");
    press(XK_Return, 1, 700);
    press(XK_Return, 1, 1000);
    press(XK_Left, 1, 500);
    press(XK_Return, 1, 0);
    const fs::path manual = group / "save00";
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60),
                          [&]() {
                              return fs::exists(manual / game::SaveGame::SaveFileName) &&
                                     fs::exists(manual / game::SaveGame::ThumbnailFileName);
                          }))
        << "no save00 in " << group;
    // The save is whole once it reads.
    waitUntil(std::chrono::seconds(60), [&]() { return readSave(manual) != nullptr; });
    game.stop(SIGKILL);
    const std::shared_ptr<game::SaveGame> save = readSave(manual);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->getProperties().getString("tickets.show.warnings"), "0");
    for (const char* shown :
         {"tickets.show.info", "tickets.show.positives", "tickets.show.hints", "tickets.show.fatals"}) {
        EXPECT_TRUE(save->getProperties().get<bool>(shown, true)) << shown;
    }
    EXPECT_EQ(save->getName(), NewName);
}

TEST_F(EventsSmokeTest, ATicketsLinkOpensTheEncyclopediaAtItsSection)
{
    // The test map's quest database in place of the scenario's, with only its quest whose ticket
    // links "options/cat_helppage/help_townies/daily_Life" running (it never ends).
    const std::string prepared =
        vhtest::prepareStarterSave(gameRoot(), [](varnholt::VarnholtGameInstance& game) {
            const std::string database = "data/quests/test.xml";
            game.setProperty("questdb", database);
            game::QuestHandler* quests = game.getQuestHandler();
            if (!quests->loadDatabase(database)) {
                return std::string("the test quests do not load");
            }
            for (const auto& quest : quests->getDatabase()->getQuests()) {
                if (quest->id == "TEST_HELP_LINK") {
                    quests->startQuest(quest.get());
                }
            }
            for (int second = 0; second < 2; ++second) {
                game.update(1.0f, 1.0f);
            }
            return quests->findActive("TEST_HELP_LINK") ? std::string()
                                                        : std::string("the linked quest is not running");
        });
    ASSERT_EQ(prepared, "");
    const std::string failure = continueIntoMap();
    ASSERT_EQ(failure, "") << failure;
    shot("link_map");

    // N: the list by severity, the linked ticket (an information) at its end; Down walks there
    // and Return follows the row's link.
    ASSERT_TRUE(openEventsWindow()) << "N opened no window";
    const Picture list = shot("link_list");
    press(XK_Down, 20, 150);
    shot("link_row");
    press(XK_Return, 1, 0);
    waitUntil(std::chrono::seconds(60), [&]() {
        const Picture now = vhtest::grab(*this);
        return vhtest::changedPixels(list, now) > 50000 && thumbTop(now) > 300;
    });
    settle(2000);
    const Picture help = shot("link_help");
    EXPECT_GT(vhtest::changedPixels(list, help), 50000) << "the link opened nothing";
    EXPECT_FALSE(vhtest::mapBare(*this));
    // The townsfolk's page is long and the section lies in its middle: the page shows it at its
    // top, scrolled well down (at its own top the thumb starts at the track's top).
    EXPECT_GT(thumbTop(help), 300) << "the page is not scrolled to the section";
}

} // namespace
