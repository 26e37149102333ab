/*
 * Defines the shared identifier strings for commands, keyboard actions, buttons and input kinds,
 * along with a few common UI values and one process-wide set of widgets. The strings and the size
 * are constants built during static initialisation, so another file's static initialisers cannot
 * count on them being ready. The widget set is the only mutable state here and is built on first
 * use instead.
 */
#include "ui/framework/UiIds.h"

namespace glimmerix::ui {

namespace Command {
// The text cannot be derived from the constant's name: SaveGameDelete is "menu.savegame.delete",
// while BuildMenu is "menu.buildmenu". Renaming a constant leaves its identifier as it was;
// editing the text changes the identifier for whatever stores or compares it.
const std::string TabPrevious = "tab.previous";
const std::string TabNext = "tab.next";
const std::string EraseMode = "ingame.erasemode";
const std::string EraseModeSelect = "ingame.erasemode.select";
const std::string EraseModeDeselect = "ingame.erasemode.deselect";
const std::string EraseModeIncrease = "ingame.erasemode.increase";
const std::string EraseModeDecrease = "ingame.erasemode.decrease";
const std::string Coverage = "ingame.coverage";
const std::string FastForwardStart = "ingame.ffwd.start";
const std::string FastForwardStop = "ingame.ffwd.stop";
const std::string FastForwardToggle = "ingame.ffwd.toggle";
const std::string CameraUp = "ingame.camera.up";
const std::string CameraDown = "ingame.camera.down";
const std::string CameraLeft = "ingame.camera.left";
const std::string CameraRight = "ingame.camera.right";
const std::string ZoomIn = "ingame.zoom.in";
const std::string ZoomOut = "ingame.zoom.out";
const std::string StreetBuild = "ingame.street.build";
const std::string ContextMenuActionsDropdown = "contextmenu.actions.dropdown";
const std::string QuickMenuUp = "quickmenu.up";
const std::string QuickMenuDown = "quickmenu.down";
const std::string QuickMenuLeft = "quickmenu.left";
const std::string QuickMenuRight = "quickmenu.right";
const std::string EventsMenuFilter = "eventsmenu.filter";
const std::string EventsMenuSort = "eventsmenu.sort";
const std::string BuildMenu = "menu.buildmenu";
const std::string EventsMenu = "menu.eventsmenu";
const std::string IngameMenu = "menu.ingame";
const std::string IngameMenuQuests = "menu.ingame.quests";
const std::string IngameMenuTrade = "menu.ingame.trade";
const std::string IngameMenuResearch = "menu.ingame.research";
const std::string IngameMenuTownInfo = "menu.ingame.towninfo";
const std::string IngameMenuHappiness = "menu.ingame.happiness";
const std::string IngameMenuMilitary = "menu.ingame.military";
const std::string OptionsMenu = "menu.options";
const std::string OptionsSettings = "menu.options.settings";
const std::string OptionsAchievements = "menu.options.achievements";
const std::string SaveGameDelete = "menu.savegame.delete";
const std::string AutoTradeClear = "menu.autotrade.clear";
const std::string UiDisable = "special.ui.disable";
const std::string Screenshot = "special.screenshot";
} // namespace Command

namespace KeyboardAction {
// Many names repeat those in Command with different text, so the namespace must be spelled out:
// Command::ZoomIn is "ingame.zoom.in", KeyboardAction::ZoomIn is "keyboard_ingame_zoom_in".
// Passing one where the other is expected compiles, since both are plain strings, but never
// compares equal.
const std::string TabPrevious = "keyboard_tab_previous";
const std::string TabNext = "keyboard_tab_next";
const std::string EraseMode = "keyboard_erase_mode";
const std::string CoverageView = "keyboard_coverage_view";
const std::string FastForwardToggle = "keyboard_ffwd_toggle";
const std::string CameraUp = "keyboard_camera_up";
const std::string CameraDown = "keyboard_camera_down";
const std::string CameraLeft = "keyboard_camera_left";
const std::string CameraRight = "keyboard_camera_right";
const std::string ZoomIn = "keyboard_ingame_zoom_in";
const std::string ZoomOut = "keyboard_ingame_zoom_out";
const std::string StreetBuild = "keyboard_street_build";
const std::string BuildMenu = "keyboard_build_menu";
const std::string EventsMenu = "keyboard_events_menu";
const std::string IngameMenu = "keyboard_ingame_menu";
const std::string IngameMenuQuests = "keyboard_ingame_menu_quests";
const std::string IngameMenuTrade = "keyboard_ingame_menu_trade";
const std::string IngameMenuResearch = "keyboard_ingame_menu_research";
const std::string IngameMenuTownInfo = "keyboard_ingame_menu_towninfo";
const std::string IngameMenuHappiness = "keyboard_ingame_menu_happiness";
const std::string IngameMenuMilitary = "keyboard_ingame_menu_military";
const std::string UiDisable = "keyboard_ui_disable";
} // namespace KeyboardAction

namespace ButtonId {
const std::string Accept = "bt.accept";
const std::string Decline = "bt.decline";
const std::string Ok = "bt.ok";
} // namespace ButtonId

const std::string QuestBadgeKey = "quest";

namespace ControlType {
// String comparison is exact, so "Mouse" would not match this lower-case value.
const std::string Mouse = "mouse";
const std::string Touch = "touch";
const std::string Gamepad = "gamepad";
} // namespace ControlType

// Lives as long as the program, so a function can return it by const reference where a temporary
// would dangle.
const std::string EmptyId;

const cocos2d::Size NotificationSlotSize(60.0f, 60.0f);

// Callers get the set itself and change it directly. It holds plain pointers and owns nothing, so
// a widget has to be erased before it is destroyed. Inserting one twice keeps a single entry, and
// iteration follows pointer order, not the order of insertion. Construction on first call is
// thread-safe by the language; later access is not locked.
std::set<Widget*>& windowRegistry()
{
    static std::set<Widget*> registry;
    return registry;
}

} // namespace glimmerix::ui
