// The building context menu ("context_menu"): a window with the building's header and one tab per
// page its class qualifies for (see BuildingKinds). Made anew at each opening; the header is not
// live. Pages bound to the building are made when their tab is first shown. When the building
// leaves the map or is demolished while the window is open, the window closes itself (on the next
// pass of the main-thread queue) and a tab opened in between shows only its title.
#pragma once

#include "ui/window/Tab.h"

#include <string>

namespace game::map {
class Building;
}
namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui {
class BuildingContextInfoWidget;
}

namespace vhui::window {

class WindowBaseWidget;

constexpr float ContextMenuWidth = 680.0f;
constexpr float ContextMenuHeight = 480.0f;

struct ContextMenuTabInfo {
    const char* id;
    const char* title;
    const char* icon;
};
// Every tab the context menu may show.
const ContextMenuTabInfo* findContextMenuTab(const std::string& id);

} // namespace vhui::window
