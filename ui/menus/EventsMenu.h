// The events menu ("events_menu"): the town's notification tickets in one window of one tab,
// 720 x 480, without tab bar or title, remembering nothing between openings and closed only by
// the back command, its close button or the HUD. Until the ticket list exists the tab shows the
// events' title.
#pragma once

#include "ui/window/PageContext.h"
#include "ui/window/Tab.h"
#include "ui/window/WindowBaseWidget.h"

namespace game::scenes::mapscene {
class MapSceneView;
}

namespace vhui::window {

constexpr const char* EventsMenuId = "events_menu";

// A new window for the running map. Autoreleased; null without a scene.
WindowBaseWidget* createEventsMenu(game::scenes::mapscene::MapSceneView* scene);
WindowBaseWidget* createEventsMenuFor(const PageContext& context);
Tab createTicketListTab();

} // namespace vhui::window
