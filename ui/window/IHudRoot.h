// The HUD root of a running map as its parts, the pages and the windows reach it: the operations
// that open the options and in-game menus at a page, push the follow mode and the building view,
// and the notification area of its overlay. The HUD root implements it; the game model's UI
// (game::IGameUi) of a running map is that root, which hudRootOf finds.
#pragma once

#include "ui/window/PageContext.h"

#include <vector>

namespace game {
class GameInstance;
namespace map {
class Building;
}
} // namespace game

namespace vhui {
class MainNotificationDisplayAreaWidget;
}

namespace vhui::window {

class IHudRoot {
public:
    virtual ~IHudRoot() = default;

    // Toggle the window: an open one closes and ignores the path.
    virtual void openOptionsMenu(PageReference path) = 0;
    virtual void openIngameMenu(PageReference path) = 0;
    // The follow view of the building's people, alone on the stack.
    virtual void pushFollowMode(game::map::Building* building) = 0;
    // The building view over the buildings, alone on the stack.
    virtual void pushBuildingView(const std::vector<game::map::Building*>& buildings) = 0;
    // Null without an overlay.
    virtual MainNotificationDisplayAreaWidget* getNotificationArea() const = 0;
};

// The game's UI when it is a HUD root; null without a game.
IHudRoot* hudRootOf(game::GameInstance* game);
// The HUD root of the page's running map; null outside a map.
IHudRoot* hudRootOf(const PageContext& context);

} // namespace vhui::window
