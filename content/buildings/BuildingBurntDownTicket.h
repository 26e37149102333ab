// The notice that a building burnt down; posted with the burned ground it left as sender.
#pragma once

#include "game/world/BuildingTickets.h"

#include <memory>

namespace varnholt {

class BuildingBurntDownTicket : public game::map::BuildingTicket {
public:
    BuildingBurntDownTicket();
    // The one shared instance, made on first use.
    static std::shared_ptr<game::TicketInfo> getInstance();
    std::string getSound() const override { return "sfx_ui_notification_fire_bell"; }
};

} // namespace varnholt
