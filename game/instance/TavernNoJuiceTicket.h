// The tavern's notice that it lacks a drink (juice or brew) that the townsfolk ask for: a
// building-requires-resource ticket whose title names the tavern and the missing resource, with
// the statistics button. One shared ticket per resource for the whole process, created on first
// use; the game's tavern-supply hints and the tavern post the same object.
#pragma once

#include "game/world/BuildingTickets.h"

#include <memory>
#include <string>

namespace varnholt {

class TavernNoJuiceTicket : public game::map::BuildingRequiresResourceTicket {
public:
    explicit TavernNoJuiceTicket(const game::eco::Resource* resource);
    // "T_GAME_TICKET_BUILDINGREQUIRESRESSOURCE" naming the tavern and the resource.
    std::string getTitle() const override;
    std::string getButtonIcon() const override { return "but_statistics.png"; }

    // The process's ticket of the resource.
    static std::shared_ptr<game::TicketInfo> getInstance(const game::eco::Resource* resource);
    static std::shared_ptr<game::TicketInfo> get(const game::eco::Resource* resource)
    {
        return getInstance(resource);
    }
};

} // namespace varnholt
