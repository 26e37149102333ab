// What every page of a window is told when it is made: the window that hosts it, the running map
// scene (null in menus outside a game), its nesting level (0 a window's own page, 1 a sub-page of
// a tabbed page) and the running game (null outside a game). Four words, copied freely, owning
// nothing; valid while the window lives. Beside it the path of tab ids that names a page inside
// a window, outermost first: the window's tab, then the sub-tab inside that tab's page, and so on.
#pragma once

#include <deque>
#include <string>

namespace game {
class GameInstance;
namespace scenes::mapscene {
class MapSceneView;
}
} // namespace game

namespace vhui::window {

class WindowBaseWidget;

struct PageContext {
    WindowBaseWidget* window = nullptr;
    game::scenes::mapscene::MapSceneView* scene = nullptr;
    int level = 0;
    game::GameInstance* gameInstance = nullptr;
};

// Outermost first; empty names no page.
using PageReference = std::deque<std::string>;

} // namespace vhui::window
