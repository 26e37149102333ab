// The names of the images, sounds and colours the HUD shows for the game's tickets: the list and
// building icons of a ticket ("notification_ui_" or "notification_building_" + its key), the alert
// sound of a severity and the colour of a ticket type from the text-style table.
#pragma once

#include "engine/base/Types.h"

#include <string>

namespace game {
class TicketInfo;
struct TicketEntry;
} // namespace game

namespace vhui {

// "notification_ui_" + the key, ".png" added unless the key ends in it; "icon_exclamation_mark.png"
// for a ticket without a key.
std::string getTicketInfoIconName(const game::TicketInfo* ticket);
std::string getTicketIconName(const game::TicketEntry& entry);
// The same with "notification_building_".
std::string getTicketInfoBuildingIconName(const game::TicketInfo* ticket);
std::string getTicketBuildingIconName(const game::TicketEntry& entry);
// Severities 0 and 1 have none; 2 "sfx_ui_alert_hint", 3 "sfx_ui_alert_requirement", 4
// "sfx_ui_alert_alert".
std::string getAlertSoundName(int severity);
// The colour of ticket types 0 to 4 (entries 7 to 11 of the text-style table), alpha 255; false
// for any other type.
bool getTicketColor(int type, cocos2d::Color4B& colour);

} // namespace vhui
