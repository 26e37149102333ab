// The fixture of the trade and stock pages' tests: a game on a small map with the economy set up
// (the shipped price list, a stockyard of 200), its pages opened in a window on a UI stack, and
// the sounds the pages ask for recorded.
#pragma once

#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "platform/files/FileRoots.h"
#include "tests/game/world/WorldFixtures.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/window/WindowBaseWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace pagestest {

using game::eco::Resources;

class PagesTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        world = std::make_unique<worldtest::GameMap>(60, 60);
        game::setupEconomy(world->game);
        global()->getStockyard()->setBaseCapacity(200.0f);
        global()->getStockyard()->updateCapacity();
        vhui::UiSoundPlayer::setPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        closeWindows();
        vhui::UiSoundPlayer::setPlayer(nullptr);
        WindowTest::TearDown();
        world.reset();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    }

    game::GameInstance& game() { return world->game; }
    game::eco::GlobalStock* global() { return world->game.getGlobalStock(); }
    game::eco::Stock* stockOf(const game::eco::Resource* resource) { return global()->getStock(resource); }
    game::eco::Merchant* merchant() { return world->game.getMerchant(); }
    void setAmount(const game::eco::Resource* resource, float amount)
    {
        game::eco::Stock* stock = stockOf(resource);
        stock->take(stock->getAmount());
        stock->addUnclamped(amount);
    }
    // Places a building of the class at (x, y); null when the map refuses it.
    game::map::Building* place(game::map::BuildingClass& type, int x, int y)
    {
        game::map::Building* building = type.createBuilding(&world->game, "");
        if (!world->map->placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
    game::map::Building* placeMarket() { return place(varnholt::getStaticBuildings().markets[0], 20, 20); }

    // Opens a window of the one tab on the stack and answers its page.
    vhui::window::PageView* open(vhui::window::PageFactory factory, const std::string& id = "page")
    {
        vhui::window::Tab tab(id, "", "T_" + id, std::move(factory));
        auto* window = vhui::window::WindowBaseWidget::create(
            vhui::window::PageContext{nullptr, nullptr, 0, &world->game}, {tab});
        windows.push_back(window);
        stack->push(window);
        window->openTabPath({id});
        layoutStack();
        return window->getCurrentPage();
    }
    template <typename T> T* openPage(vhui::window::PageFactory factory)
    {
        return dynamic_cast<T*>(open(factory));
    }
    // The state on top of the stack.
    glimmerix::ui::UiState* top() const
    {
        return stack->getStates().empty() ? nullptr : stack->getStates().back().get();
    }
    void closeWindows()
    {
        stack->removeAll();
        for (int i = 0; i < 10; ++i) {
            step(0.2f);
        }
        windows.clear();
        qvutil::processMainThreadQueue();
        drainPool();
    }
    int soundCount(const std::string& id) const { return int(std::count(sounds.begin(), sounds.end(), id)); }

    std::string previousRoot;
    std::unique_ptr<worldtest::GameMap> world;
    std::vector<glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget>> windows;
    std::vector<std::string> sounds;
};

} // namespace pagestest
