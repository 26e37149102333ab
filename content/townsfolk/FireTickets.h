// The fire's notices, sent by the building: smouldering and burning. Both ring the fire bell.
// Shared instances made on first use; the collapse notice is the burned ground's.
#pragma once

#include "game/world/BuildingTickets.h"

#include <memory>

namespace varnholt {

class BuildingSmoulderingTicket : public game::map::BuildingTicket {
public:
    BuildingSmoulderingTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
    std::string getSound() const override { return "sfx_ui_notification_fire_bell"; }
};

class BuildingOnFireTicket : public game::map::BuildingTicket {
public:
    BuildingOnFireTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
    std::string getSound() const override { return "sfx_ui_notification_fire_bell"; }
};

} // namespace varnholt
