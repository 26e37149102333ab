// The tavern's notice that it lacks a drink: a building-requires-resource ticket whose title names
// the tavern and the missing resource, with the statistics button. One shared ticket per resource.
#pragma once

#include "game/world/BuildingTickets.h"

#include <memory>

namespace varnholt {

class TavernNoJuiceTicket : public game::map::BuildingRequiresResourceTicket {
public:
    explicit TavernNoJuiceTicket(const game::eco::Resource* resource);
    static std::shared_ptr<game::TicketInfo> getInstance(const game::eco::Resource* resource);

    std::string getTitle() const override;
    std::string getButtonIcon() const override { return "but_statistics.png"; }
};

} // namespace varnholt
