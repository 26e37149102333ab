// The notice that some townsman of the town has no home. One shared ticket for the whole
// process; the game instance posts it while a homeless inhabitant exists.
#pragma once

#include "game/instance/TicketCenter.h"

#include <memory>
#include <string>

namespace game::map {

class UnitHomelessTicket : public TicketInfo {
public:
    UnitHomelessTicket() : TicketInfo(0, TicketTypes::Default) {}
    const void* getSubject() const override { return nullptr; }
    std::string getKey() const override { return "unit_no_home"; }
    std::string getTitle() const override { return "T_NOTIFICATION_UNIT_NOHOME"; }

    // The process's ticket, created on first use.
    static const std::shared_ptr<TicketInfo>& getShared()
    {
        static const std::shared_ptr<TicketInfo> ticket = std::make_shared<UnitHomelessTicket>();
        return ticket;
    }
};

} // namespace game::map
