// The notices of the illness: one per ill townie ("plague", sent by the unit) and one for the
// workplace of an ill worker ("infected_building", sent by the workplace). Shared instances made
// on first use.
#pragma once

#include "game/world/BuildingTickets.h"

namespace varnholt {

class TowniesInfectedTicket : public game::map::BuildingTicket {
public:
    TowniesInfectedTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
};

class BuildingHasInfectedWorkerTicket : public game::map::BuildingTicket {
public:
    BuildingHasInfectedWorkerTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
};

} // namespace varnholt
