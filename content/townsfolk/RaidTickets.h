// The tickets of raids and duels and of a bandit that a guard spots. Each type is one shared
// instance behind its own accessor, made on first use. Several types share a key ("raid_battle",
// "raid_soldiers_won", "raid_bandits_won"), so the key never identifies a type.
#pragma once

#include "game/world/BuildingTickets.h"

#include <memory>
#include <string>

namespace varnholt {

// A raid ticket: kind 2, a key, a title text id and a sound; a notification ticket goes from
// the lists after 30 game seconds.
class RaidTicket : public game::map::BuildingTicket {
public:
    RaidTicket(std::string key, std::string titleKey, std::string sound, bool notification);
    std::string getSound() const override { return m_sound; }
    bool isNotification() const { return m_notification; }

private:
    std::string m_sound;
    bool m_notification;
};

#define VARNHOLT_RAID_TICKET(Name)                                                                           \
    class Name : public RaidTicket {                                                                         \
    public:                                                                                                  \
        Name();                                                                                              \
        static std::shared_ptr<game::TicketInfo> getInstance();                                              \
    };

// A bandit raid in progress on a building a guard tower covers.
VARNHOLT_RAID_TICKET(RaidBanditsInProgressTicket)
// A bandit raid in progress on a building no guard tower covers.
VARNHOLT_RAID_TICKET(RaidBanditsNoWatchTowerTicket)
VARNHOLT_RAID_TICKET(RaidBanditsWonTicket)
VARNHOLT_RAID_TICKET(RaidBanditsDefeatedTicket)
VARNHOLT_RAID_TICKET(RaidSoldiersInProgressTicket)
VARNHOLT_RAID_TICKET(RaidSoldiersWonTicket)
VARNHOLT_RAID_TICKET(RaidSoldiersLostTicket)
// A duel in progress.
VARNHOLT_RAID_TICKET(RaidBattleInProgressTicket)
// A guard spotted a bandit; posted with the bandit as sender.
VARNHOLT_RAID_TICKET(BanditDiscoveredTicket)

#undef VARNHOLT_RAID_TICKET

} // namespace varnholt
