// The events menu ("events_menu"): one tab, "ticket_list", showing its title until the event list
// is built. Closes with "menu.eventsmenu" too.
#pragma once

#include "ui/window/PageContext.h"

namespace vhui::window {

class WindowBaseWidget;

constexpr const char* EventsMenuId = "events_menu";
constexpr const char* TicketListTabId = "ticket_list";

WindowBaseWidget* createEventsMenu(game::scenes::mapscene::MapScene* scene);

} // namespace vhui::window
