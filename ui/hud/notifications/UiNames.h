// The names of the images, texts, sounds and colours the UI shows for model objects: the icons of a
// unit class and of a unit's job, the list and building icons of a ticket ("notification_ui_" or
// "notification_building_" + its key), the alert sound of a severity, the colour of a ticket type
// from the text-style table, and an achievement's name text and icon. They fix the names the
// resource tree must follow.
#pragma once

#include "engine/base/Types.h"

#include <cstddef>
#include <string>

namespace game {
class TicketInfo;
struct TicketEntry;
namespace map {
class Unit;
class UnitClass;
} // namespace map
} // namespace game

namespace vhui {

// The part of an achievement id that names it: the id without the platform prefix, its first 17
// characters.
constexpr std::size_t AchievementPrefixLength = 17;

// "icon_unitclass_" + the class id + ".png", and the small one with "_s.png"; for a class without an
// id whose text key is "T_CONTEXT_MENU_WORKERS_JOB_" + a name, that name in lower case.
std::string getUnitClassIconName(const game::map::UnitClass* unitClass);
std::string getUnitClassSmallIconName(const game::map::UnitClass* unitClass);
// The small icon of the job the unit is about to take (its pending assignment), else of its job;
// empty with neither.
std::string getUnitIconName(const game::map::Unit* unit);
// "T_ACHIEVEMENT_" + the name in upper case + "_NAME", and "achievement_icon_" + the name in lower
// case + ".png".
std::string getAchievementNameTextId(const std::string& achievementId);
std::string getAchievementIconName(const std::string& achievementId);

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
