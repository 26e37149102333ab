// The plague's notices beside the illness's own: no medical centre while someone is ill, and a
// townie who died of the plague. Shared instances made on first use.
#pragma once

#include "game/world/BuildingTickets.h"

#include <memory>

namespace varnholt {

class NeedMedicTicket : public game::map::BuildingTicket {
public:
    NeedMedicTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
};

class UnitDiedTicket : public game::map::BuildingTicket {
public:
    UnitDiedTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
};

} // namespace varnholt
