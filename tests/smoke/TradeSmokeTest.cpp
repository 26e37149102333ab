// Trade and stock in the real executable on an X server of its own, with a save the test prepares
// through the game model: "starter" with a marketplace, the merchant in town, 5,000 coins and 10
// tools, continued from the main menu. A click on the marketplace opens its context window; its
// "trade" tab lists the goods, and the keys buy 5 tools (the row's action, the slider moved by
// Right, the action command to the accept button and on it). The headquarters' "stock" tab then
// throws 3 tools away the same way, and the tools' row changes on screen. The save made on leaving
// through the options window holds 12 tools and fewer coins. VH_SMOKE_SHOTS names a folder for
// screenshots of each stage (PPM files).
#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/smoke/IntroScreens.h"
#include "tests/smoke/PreparedSave.h"
#include "tests/smoke/SaveFolderWalk.h"
#include "tests/smoke/ScreenPictures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/XTestInput.h"

// gtest comes before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vhtest::waitUntil;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr float StartCoins = 5000.0f;
constexpr float StartTools = 10.0f;

// The town's stock by resource index, as a save holds it; empty when it cannot be read.
std::map<int, float> savedStock(const fs::path& slot)
{
    std::map<int, float> amounts;
    qvutil::setLocationRoot(qvutil::SaveData, slot.parent_path().string());
    auto save = game::SaveGame::create(qvutil::Directory(slot.filename().string(), qvutil::SaveData));
    if (!save->readHeader() || !save->loadData() || !save->getDataChunk()) {
        return amounts;
    }
    std::vector<std::shared_ptr<game::DataChunk>> open = {save->getDataChunk()};
    while (!open.empty()) {
        std::shared_ptr<game::DataChunk> chunk = open.back();
        open.pop_back();
        if (chunk->getKind() == game::DataChunk::KindData &&
            chunk->getTag() == game::eco::GlobalStock::ChunkTag) {
            chunk->getPayload().clear();
            chunk->getPayload().seekg(0);
            std::uint16_t count = 0;
            chunk->read16(count);
            for (int i = 0; i < count; ++i) {
                std::uint8_t index = 0;
                float amount = 0.0f;
                chunk->read8(index);
                chunk->read32(amount);
                amounts[index] = amount;
            }
            return amounts;
        }
        for (const auto& child : chunk->getChildren()) {
            open.push_back(child);
        }
    }
    return amounts;
}

// "starter" started afresh with a marketplace near its headquarters, the merchant in town for ten
// minutes, 5,000 coins and 10 tools, saved as an autosave. Empty on success, else why not.
std::string prepareSave(const fs::path& root)
{
    return vhtest::prepareStarterSave(root, [](varnholt::VarnholtGameInstance& started) -> std::string {
        varnholt::VarnholtGameInstance* game = &started;
        // The first free place for a marketplace, from the map's middle outwards.
        game::map::TileMap* map = game->getMap();
        varnholt::Marketplace& market = varnholt::getStaticBuildings().markets[0];
        bool placed = false;
        const int cx = map->getWidth() / 2;
        const int cy = map->getHeight() / 2;
        for (int radius = 4; radius < 40 && !placed; ++radius) {
            for (int dy = -radius; dy <= radius && !placed; dy += 2) {
                for (int dx = -radius; dx <= radius && !placed; dx += 2) {
                    game::map::Building* building = market.createBuilding(game, "");
                    if (map->placeBuilding(cx + dx, cy + dy, building)) {
                        placed = true;
                    } else {
                        delete building;
                    }
                }
            }
        }
        if (!placed) {
            return "no place for a marketplace";
        }
        game->getMerchant()->setState(game::eco::Merchant::StateAvailable);
        game->getMerchant()->setDuration(600.0f);
        game->getMerchant()->setRemaining(600.0f);
        game::eco::GlobalStock* global = game->getGlobalStock();
        for (const auto& [resource, amount] : {std::pair{&game::eco::Resources::coins, StartCoins},
                                               std::pair{&game::eco::Resources::tools, StartTools}}) {
            game::eco::Stock* stock = global->getStock(resource);
            stock->take(stock->getAmount());
            stock->addUnclamped(amount);
        }

        return std::string();
    });
}

// The loading views leave the lower part of the window black around their bar and tip.
bool showsLoadingView(const vhtest::ScreenPicture& picture)
{
    auto at = [&](int x, int y) { return &picture.rgb[std::size_t(y * picture.width + x) * 3]; };
    int dark = 0;
    int all = 0;
    for (int y = 600; y < Height - 10; y += 2) {
        for (int x = 0; x < Width; x += 4) {
            const unsigned char* p = at(x, y);
            dark += (p[0] < 40 && p[1] < 40 && p[2] < 40) ? 1 : 0;
            ++all;
        }
    }
    return dark * 2 > all;
}

// The topmost row of the main menu's column of buttons; -1 without one.
int menuColumnTop(const vhtest::ScreenPicture& picture)
{
    for (int y = Height / 3; y < Height; ++y) {
        int light = 0;
        for (int x = 40; x < 420; ++x) {
            const unsigned char* p = &picture.rgb[std::size_t(y * picture.width + x) * 3];
            light += (p[0] > 200 && p[1] > 200 && p[2] > 180) ? 1 : 0;
        }
        if (light >= 3) {
            return y;
        }
    }
    return -1;
}

class TradeSmokeTest : public ::testing::Test, protected vhtest::XTestGame {
protected:
    void TearDown() override { game.stop(SIGKILL); }

    fs::path gameRoot() const { return fs::path(saveRoot.path()) / "Quellfield" / "com.qv.varnholt.renewed"; }

    fs::path lastSave() const { return vhtest::lastSave(gameRoot() / "savegames"); }

    vhtest::ScreenPicture shot(const std::string& name)
    {
        vhtest::ScreenPicture picture = vhtest::grabArea(*this, 0, 0, Width, Height);
        vhtest::keepPicture(picture, "trade_" + name);
        return picture;
    }

    // Each tap, then at least that long and a few of the game's frames.
    void press(KeySym key, int times = 1, int pauseMs = 350)
    {
        for (int i = 0; i < times; ++i) {
            focusWindow();
            tap(key);
            settle(pauseMs);
        }
    }
    // The window once it differs from `before` in more than `pixels`, within a minute, and a few
    // frames later.
    vhtest::ScreenPicture changedFrom(const vhtest::ScreenPicture& before, int pixels,
                                      const std::string& name)
    {
        waitUntil(std::chrono::seconds(60), [&]() {
            return changedInMiddle(before, vhtest::grabArea(*this, 0, 0, Width, Height)) > pixels;
        });
        settle(1000);
        return shot(name);
    }

    // The window's middle, where the in-game window's pages and popups are.
    int changedInMiddle(const vhtest::ScreenPicture& a, const vhtest::ScreenPicture& b)
    {
        return vhtest::changedPixels(a, b);
    }

    // Clicks a row; the click runs the row's action, else Return does.
    vhtest::ScreenPicture openRowPopup(const vhtest::ScreenPicture& page, int x, int y,
                                       const std::string& name)
    {
        click(x, y);
        settle(1200);
        vhtest::ScreenPicture now = shot(name);
        if (changedInMiddle(page, now) < 5000) {
            press(XK_Return, 1, 0);
            now = changedFrom(page, 5000, name);
        }
        return now;
    }

    // Escape until the window over the map is gone (the first may only leave the focused row).
    // The map itself changes meanwhile (light, animals, a quest's tooltip), so a window counts as
    // gone once an Escape changed most of the screen, not only once the map looks as before: one
    // Escape too many would open the options window.
    void closeWindows(const vhtest::ScreenPicture& map)
    {
        for (int i = 0; i < 4; ++i) {
            const vhtest::ScreenPicture before = shot("closing");
            if (changedInMiddle(map, before) <= 20000) {
                return;
            }
            press(XK_Escape, 1, 1500);
            if (changedInMiddle(before, shot("closing")) > WindowGoneChange) {
                return;
            }
        }
    }
    // Pixels an Escape changes when a window over the map goes (the trade window covers about
    // 390,000 of the 921,600).
    static constexpr int WindowGoneChange = 150000;

    // The pixels that differ inside a rectangle of two full-window pictures.
    static int cellChange(const vhtest::ScreenPicture& a, const vhtest::ScreenPicture& b, int x0, int y0,
                          int w, int h)
    {
        int count = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const unsigned char* p = &a.rgb[std::size_t(y * a.width + x) * 3];
                const unsigned char* q = &b.rgb[std::size_t(y * b.width + x) * 3];
                count += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ? 1 : 0;
            }
        }
        return count;
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(TradeSmokeTest, BuyFromTheMerchantThenDiscardFromTheStock)
{
    ASSERT_EQ(prepareSave(gameRoot()), "");
    const fs::path prepared = lastSave();
    ASSERT_FALSE(prepared.empty());
    const std::map<int, float> before = savedStock(prepared);
    const int tools = game::eco::Resources::tools.getIndex();
    const int coins = game::eco::Resources::coins.getIndex();
    ASSERT_EQ(before.count(tools), 1u);
    ASSERT_FLOAT_EQ(before.at(tools), StartTools);
    const fs::file_time_type preparedTime = fs::last_write_time(prepared);

    const std::string failure = startGame(VH_GAME_EXE);
    ASSERT_TRUE(failure.empty()) << failure;
    vhtest::passDisclaimer(*this, std::chrono::seconds(60));
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return vhtest::readArea(*this, 0, 0, Width, 60).brightest > 200;
    })) << "no main menu";
    focusWindow();
    tap(XK_Return);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [this]() {
        return menuColumnTop(vhtest::grabArea(*this, 0, 0, Width, Height)) >= 0;
    })) << "no menu buttons";
    settle(1500);
    // Continue (the first button with a save), then keys through the loading view until the map.
    press(XK_Return, 1, 500);
    bool sawLoading = false;
    ASSERT_TRUE(waitUntil(std::chrono::seconds(240), [&]() {
        const vhtest::ScreenPicture now = vhtest::grabArea(*this, 0, 0, Width, Height);
        const bool loading = showsLoadingView(now);
        sawLoading = sawLoading || loading;
        if (loading) {
            focusWindow();
            tap(XK_space);
        }
        // On a busy machine the loading view may come and go between two reads of the window,
        // and a white hare on the map passes for the menu's buttons: the map's top bar, read
        // twice, tells that the map came.
        return !loading && ((sawLoading && menuColumnTop(now) < 0) || vhtest::mapShown(*this));
    })) << "no map after the loading view";
    settle(3000);
    const vhtest::ScreenPicture map = shot("map");

    // The continued game opens on the view it was saved with. The marketplace's context window; its
    // next tab (E) is the merchant's.
    click(450, 285);
    const vhtest::ScreenPicture market = changedFrom(map, 20000, "market");
    ASSERT_GT(changedInMiddle(map, market), 20000) << "no context window of the marketplace";
    press(XK_e, 1, 0);
    const vhtest::ScreenPicture merchant = changedFrom(market, 5000, "merchant");
    EXPECT_GT(changedInMiddle(market, merchant), 5000) << "no trade tab";

    // The tools' row (the fourth), its action: the trade popup.
    const vhtest::ScreenPicture popup = openRowPopup(merchant, 380, 456, "trade_popup");
    EXPECT_GT(changedInMiddle(merchant, popup), 5000) << "no trade popup";
    // The slider has the focus: Right raises the stock after the trade; the action command moves
    // the focus to the accept button, the next one presses it.
    press(XK_Right, 5);
    shot("trade_popup_moved");
    press(XK_Return, 1, 600);
    press(XK_Return, 1, 1500);
    shot("traded");
    closeWindows(map);

    // The headquarters' context window and its stock tab (the third icon, after workers and
    // information): throw 3 tools away.
    const vhtest::ScreenPicture bare = shot("bare");
    click(760, 130);
    const vhtest::ScreenPicture headquarters = changedFrom(bare, 20000, "headquarters");
    click(499, 120);
    const vhtest::ScreenPicture stock = changedFrom(headquarters, 5000, "stock");
    // The tools' row lies below the top bar as the window does.
    openRowPopup(stock, 380, 484, "discard_popup");
    press(XK_Right, 3);
    press(XK_Return, 1, 600);
    press(XK_Return, 1, 1500);
    // The tools' amount cell.
    vhtest::ScreenPicture discarded;
    waitUntil(std::chrono::seconds(60), [&]() {
        discarded = vhtest::grabArea(*this, 0, 0, Width, Height);
        return cellChange(stock, discarded, 700, 470, 100, 30) > 20;
    });
    vhtest::keepPicture(discarded, "trade_discarded");
    EXPECT_GT(cellChange(stock, discarded, 700, 470, 100, 30), 20) << "the tools' row did not change";
    closeWindows(map);

    // Leave through the options window (Escape on the bare map): "leave_game", then yes.
    ASSERT_TRUE(vhtest::openOptionsOverMap(*this)) << "no options window";
    shot("options");
    vhtest::leaveThroughOptions(*this);
    ASSERT_TRUE(waitUntil(std::chrono::seconds(60), [&]() {
        const fs::path save = lastSave();
        std::error_code error;
        return !save.empty() && fs::last_write_time(save, error) > preparedTime;
    })) << "no save on leaving";
    // The save's data file is whole once its stock reads.
    std::map<int, float> after;
    waitUntil(std::chrono::seconds(60), [&]() {
        after = savedStock(lastSave());
        return after.count(tools) == 1;
    });
    ASSERT_EQ(after.count(tools), 1u);
    EXPECT_FLOAT_EQ(after.at(tools), StartTools + 5.0f - 3.0f);
    ASSERT_EQ(after.count(coins), 1u);
    EXPECT_LT(after.at(coins), StartCoins);
}

} // namespace
