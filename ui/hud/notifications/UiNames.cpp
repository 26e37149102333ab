/*
 * Builds the names of images, texts and sounds by joining strings, and looks up ticket colours.
 * The functions do not check that a resource of the resulting name exists. Related functions share
 * one helper and differ in what they pass to it: a prefix for tickets, a case conversion for
 * achievements, an ending for unit classes. The unit lookup goes through the unit class lookup, so
 * a change to the job id rule reaches unit icons too.
 */
#include "ui/hud/notifications/UiNames.h"

#include "game/instance/TicketCenter.h"
#include "game/world/AssignToTask.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"

#include "ui/toolkit/TextStyles.h"
#include <cctype>

namespace vhui {

namespace {

// A null ticket counts as one with an empty key. The fallback image ignores the prefix, so the
// list and the building show the same one.
std::string iconName(const game::TicketInfo* ticket, const std::string& prefix)
{
    const std::string key = ticket ? ticket->getKey() : std::string();
    if (key.empty()) {
        return "icon_exclamation_mark.png";
    }
    const std::string suffix = ".png";
    // The size test must come first: for a two-character key the subtraction would wrap round and
    // compare would throw. A key "fire.png" keeps its ending, "fire" gets one.
    const bool hasSuffix =
        key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
    return prefix + key + (hasSuffix ? "" : suffix);
}

// An id no longer than the prefix gives an empty name, so the text id becomes
// "T_ACHIEVEMENT__NAME" instead of substr throwing.
std::string achievementName(const std::string& id, int (*convert)(int))
{
    std::string name =
        id.size() > AchievementPrefixLength ? id.substr(AchievementPrefixLength) : std::string();
    for (char& c : name) {
        // The cast to unsigned char is needed because toupper and tolower are undefined for
        // negative values other than EOF.
        c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    }
    return name;
}

// The job's id; a job without one that the workers tab names by a job text of its own (the guard
// tower's soldier) takes the id that text names, so that it shows its icon, not the plain worker's.
std::string jobIconId(const game::map::UnitClass* unitClass)
{
    static const std::string jobTextPrefix = "T_CONTEXT_MENU_WORKERS_JOB_";
    if (!unitClass) {
        return {};
    }
    const std::string& textKey = unitClass->getTextKey();
    // A text key shorter than the prefix compares unequal and leaves here, so the substr below
    // stays in range. A nameless class with "T_CONTEXT_MENU_WORKERS_JOB_GUARD" yields "guard".
    if (!unitClass->getName().empty() || textKey.compare(0, jobTextPrefix.size(), jobTextPrefix) != 0) {
        return unitClass->getName();
    }
    std::string id = textKey.substr(jobTextPrefix.size());
    for (char& c : id) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

} // namespace

std::string getUnitClassIconName(const game::map::UnitClass* unitClass)
{
    return "icon_unitclass_" + jobIconId(unitClass) + ".png";
}

std::string getUnitClassSmallIconName(const game::map::UnitClass* unitClass)
{
    return "icon_unitclass_" + jobIconId(unitClass) + "_s.png";
}

std::string getUnitIconName(const game::map::Unit* unit)
{
    if (!unit) {
        return {};
    }
    const game::map::AssignToTask* pending = game::map::AssignToTask::find(unit);
    // A pending assignment without a job falls back to the unit's present job.
    const game::map::UnitClass* job = pending && pending->getJob() ? pending->getJob() : unit->getJob();
    return job ? getUnitClassSmallIconName(job) : std::string();
}

std::string getAchievementNameTextId(const std::string& achievementId)
{
    return "T_ACHIEVEMENT_" + achievementName(achievementId, std::toupper) + "_NAME";
}

std::string getAchievementIconName(const std::string& achievementId)
{
    return "achievement_icon_" + achievementName(achievementId, std::tolower) + ".png";
}

std::string getTicketInfoIconName(const game::TicketInfo* ticket)
{
    return iconName(ticket, "notification_ui_");
}

std::string getTicketIconName(const game::TicketEntry& entry)
{
    return getTicketInfoIconName(entry.ticket.get());
}

std::string getTicketInfoBuildingIconName(const game::TicketInfo* ticket)
{
    return iconName(ticket, "notification_building_");
}

std::string getTicketBuildingIconName(const game::TicketEntry& entry)
{
    return getTicketInfoBuildingIconName(entry.ticket.get());
}

std::string getAlertSoundName(int severity)
{
    switch (severity) {
    case 2:
        return "sfx_ui_alert_hint";
    case 3:
        return "sfx_ui_alert_requirement";
    case 4:
        return "sfx_ui_alert_alert";
    default:
        return {};
    }
}

// For an unknown type the caller's colour is left untouched, so a default set beforehand survives.
bool getTicketColor(int type, cocos2d::Color4B& colour)
{
    if (type < 0 || type > 4) {
        return false;
    }
    const cocos2d::Color4B entry = TextStyles::getInstance()->getColor4(7 + type);
    // The table's own alpha is dropped; type 2, for example, takes red, green and blue from entry
    // 9 and is opaque.
    colour = cocos2d::Color4B(entry.r, entry.g, entry.b, 255);
    return true;
}

} // namespace vhui
