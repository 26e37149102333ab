// The load window: one tab, "load", listing the save groups (newest first) with their saves.
#pragma once

namespace vhui {
class SaveGamesOwner;
}

namespace vhui::window {

class WindowBaseWidget;

// `owner` (the main menu) hears when save groups are deleted.
WindowBaseWidget* createLoadGameMenu(SaveGamesOwner* owner);

} // namespace vhui::window
