// The shared vocabulary of the game's screens, the map scene, the key-binding table and the
// control scheme files: every identifier is defined once here and compared exactly, case
// included. The basic navigation commands are in Command.h.
#pragma once

#include "engine/math/Geometry.h"
#include "ui/framework/Command.h"

#include <cstdint>
#include <set>
#include <string>

namespace glimmerix::ui {

class Widget;

namespace Command {
extern const std::string TabPrevious;
extern const std::string TabNext;
extern const std::string EraseMode;
extern const std::string EraseModeSelect;
extern const std::string EraseModeDeselect;
extern const std::string EraseModeIncrease;
extern const std::string EraseModeDecrease;
extern const std::string Coverage;
extern const std::string FastForwardStart;
extern const std::string FastForwardStop;
extern const std::string FastForwardToggle;
extern const std::string CameraUp;
extern const std::string CameraDown;
extern const std::string CameraLeft;
extern const std::string CameraRight;
extern const std::string ZoomIn;
extern const std::string ZoomOut;
extern const std::string StreetBuild;
extern const std::string ContextMenuActionsDropdown;
extern const std::string QuickMenuUp;
extern const std::string QuickMenuDown;
extern const std::string QuickMenuLeft;
extern const std::string QuickMenuRight;
extern const std::string EventsMenuFilter;
extern const std::string EventsMenuSort;
extern const std::string BuildMenu;
extern const std::string EventsMenu;
extern const std::string IngameMenu;
extern const std::string OptionsMenu;
extern const std::string IngameMenuQuests;
extern const std::string IngameMenuTrade;
extern const std::string IngameMenuResearch;
extern const std::string IngameMenuTownInfo;
extern const std::string IngameMenuHappiness;
extern const std::string IngameMenuMilitary;
extern const std::string OptionsMenu;
extern const std::string OptionsSettings;
extern const std::string OptionsAchievements;
extern const std::string SaveGameDelete;
extern const std::string AutoTradeClear;
extern const std::string UiDisable;
extern const std::string Screenshot;
} // namespace Command

// The actions of the key-binding table: the ids of the keyboard scheme's rebindable mappings, but
// the options key's ("keyboard_options_menu"), which is no action of the table.
namespace KeyboardAction {
extern const std::string TabPrevious;
extern const std::string TabNext;
extern const std::string EraseMode;
extern const std::string CoverageView;
extern const std::string FastForwardToggle;
extern const std::string CameraUp;
extern const std::string CameraDown;
extern const std::string CameraLeft;
extern const std::string CameraRight;
extern const std::string ZoomIn;
extern const std::string ZoomOut;
extern const std::string StreetBuild;
extern const std::string BuildMenu;
extern const std::string EventsMenu;
extern const std::string IngameMenu;
extern const std::string IngameMenuQuests;
extern const std::string IngameMenuTrade;
extern const std::string IngameMenuResearch;
extern const std::string IngameMenuTownInfo;
extern const std::string IngameMenuHappiness;
extern const std::string IngameMenuMilitary;
extern const std::string UiDisable;
} // namespace KeyboardAction

namespace ButtonId {
extern const std::string Accept;
extern const std::string Decline;
extern const std::string Ok;
} // namespace ButtonId

// A tab that receives this badge key shows the pulsing quest icon.
extern const std::string QuestBadgeKey;

namespace ControlType {
extern const std::string Mouse;
extern const std::string Touch;
extern const std::string Gamepad;
} // namespace ControlType

// The shared empty id.
extern const std::string EmptyId;

// The notification area's icon size plus 12 in each dimension.
extern const cocos2d::Size NotificationSlotSize;
// The flag set the game's more-information widget gives its tooltip controller.
constexpr uint32_t MoreInfoTooltipFlags = 30u;

// The game's open windows, added and removed by the windows themselves.
std::set<Widget*>& windowRegistry();

} // namespace glimmerix::ui
