#include "ui/hud/notifications/UiNames.h"

#include "game/instance/TicketCenter.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace {

std::string iconName(const game::TicketInfo* ticket, const std::string& prefix)
{
    const std::string key = ticket ? ticket->getKey() : std::string();
    if (key.empty()) {
        return "icon_exclamation_mark.png";
    }
    const std::string suffix = ".png";
    const bool hasSuffix =
        key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
    return prefix + key + (hasSuffix ? "" : suffix);
}

} // namespace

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

bool getTicketColor(int type, cocos2d::Color4B& colour)
{
    if (type < 0 || type > 4) {
        return false;
    }
    const cocos2d::Color4B entry = TextStyles::getInstance()->getColor4(7 + type);
    colour = cocos2d::Color4B(entry.r, entry.g, entry.b, 255);
    return true;
}

} // namespace vhui
