// The context menu's tests: a UI stack in a running scene without a window (frames driven by
// hand) over the generated town with a building of every class, its game as the menu's game.
#pragma once

#include "content/buildings/StaticBuildings.h"
#include "engine/actions/ActionManager.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace contextmenutest {

class ContextMenuTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        vhtown::useBuiltResources();
        town = std::make_unique<vhtown::HeadlessGame>();
        vhtown::TownOptions options;
        options.size = 96;
        options.buildings = 0;
        options.units = 0;
        options.everyKind = true;
        options.seed = 7;
        vhtown::generateTown(*town, options);
    }

    void TearDown() override
    {
        // The windows, their pages and popups go before the town: their hide transitions end,
        // the main thread's queue and the pool let go of them.
        stack->clear();
        for (int i = 0; i < 10; ++i) {
            step(0.1f);
        }
        qvutil::processMainThreadQueue();
        drainPool();
        director->getActionManager()->removeAllActions();
        drainPool();
        town->getMap()->deleteReleased();
        town->destroySubsystems();
        town.reset();
        WindowTest::TearDown();
    }

    game::map::TileMap* map() const { return town->getMap(); }

    // The first building of the map that passes the test.
    game::map::Building* findBuilding(const std::function<bool(game::map::Building*)>& test) const
    {
        for (game::map::Building* building : map()->getBuildings()) {
            if (building->getBuildingClass() && test(building)) {
                return building;
            }
        }
        return nullptr;
    }
    // The first building of that class.
    game::map::Building* findOfClass(const game::map::BuildingClass* buildingClass) const
    {
        return findBuilding(
            [buildingClass](game::map::Building* b) { return b->getBuildingClass() == buildingClass; });
    }
    game::map::Building* findById(const std::string& id) const
    {
        return findBuilding([&id](game::map::Building* b) { return b->getBuildingClass()->getId() == id; });
    }

    // The menu of the building pushed on the stack and laid out (its first page shown).
    vhui::window::WindowBaseWidget* open(game::map::Building* building)
    {
        vhui::window::WindowBaseWidget* window = vhui::window::createContextMenu(building, nullptr);
        if (window) {
            stack->push(window);
            layoutStack();
        }
        return window;
    }

    static std::vector<std::string> tabIds(vhui::window::WindowBaseWidget* window)
    {
        std::vector<std::string> ids;
        for (const vhui::window::Tab& tab : window->getTabBar()->getTabs()) {
            ids.push_back(tab.getId());
        }
        return ids;
    }

    static vhui::BuildingContextInfoWidget* headerOf(vhui::window::WindowBaseWidget* window)
    {
        return dynamic_cast<vhui::BuildingContextInfoWidget*>(window->findById("building_context_header"));
    }

    glimmerix::ui::UiState* top() const
    {
        return stack->getStates().empty() ? nullptr : stack->getStates().back().get();
    }

    varnholt::StaticBuildingsScope classes;
    std::unique_ptr<vhtown::HeadlessGame> town;
};

} // namespace contextmenutest
