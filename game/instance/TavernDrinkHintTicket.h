// The hint that the town's taverns lack a drink (juice or brew) that the townsfolk ask for. One
// ticket per resource for the whole process, created on first use.
#pragma once

#include "game/instance/TicketCenter.h"

#include <memory>
#include <string>

namespace game::eco {
class Resource;
}

namespace varnholt {

class TavernDrinkHintTicket : public game::TicketInfo {
public:
    explicit TavernDrinkHintTicket(const game::eco::Resource* resource);
    const void* getSubject() const override { return m_resource; }
    std::string getKey() const override;
    // "T_GAME_TICKET_BUILDINGREQUIRESRESSOURCE" naming the tavern and the resource.
    std::string getTitle() const override;
    std::string getButtonIcon() const override;

    // The process's ticket of the resource.
    static std::shared_ptr<game::TicketInfo> get(const game::eco::Resource* resource);

private:
    const game::eco::Resource* m_resource;
};

} // namespace varnholt
