/*
 * Defines the raid tickets, which differ only in the four values handed to the RaidTicket
 * constructor. One macro writes both the constructor and the shared-instance accessor of each
 * type, so every ticket posted through getInstance is the same object and must not carry data
 * about a single raid.
 */
#include "content/townsfolk/RaidTickets.h"

namespace varnholt {

namespace {
constexpr int RaidTicketKind = 2;
} // namespace

RaidTicket::RaidTicket(std::string key, std::string titleKey, std::string sound, bool notification)
    : BuildingTicket(RaidTicketKind, std::move(key), std::move(titleKey)), m_sound(std::move(sound)),
      m_notification(notification)
{
    // Only notification tickets replace the types set up by BuildingTicket; the others keep them.
    if (notification) {
        types = TicketTypes::DefaultTransient;
    }
}

// Function-local statics are made once, thread-safely, on first use.
#define VARNHOLT_RAID_TICKET_DEF(Name, key, title, sound, notification)                                      \
    Name::Name() : RaidTicket(key, title, sound, notification) {}                                            \
    std::shared_ptr<game::TicketInfo> Name::getInstance()                                                    \
    {                                                                                                        \
        static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<Name>();                  \
        return instance;                                                                                     \
    }

// The arguments are key, title id, sound and the notification flag. The flag is true for the four
// outcomes (won, defeated or lost) and false for fights in progress, the missing tower and the
// discovered bandit. Tickets with the same key may still differ: the two "raid_bandits_won" types
// share their sound but not their title, while the two "raid_battle" types share their title but
// not their sound.
VARNHOLT_RAID_TICKET_DEF(RaidBanditsInProgressTicket, "raid_in_progress", "T_GAME_TICKET_BANDIT_RAID_STARTED",
                         "sfx_ui_bandit_bell", false)
VARNHOLT_RAID_TICKET_DEF(RaidBanditsNoWatchTowerTicket, "missing_watchtower",
                         "T_GAME_TICKET_BANDIT_RAID_NOTOWER", "", false)
VARNHOLT_RAID_TICKET_DEF(RaidBanditsWonTicket, "raid_bandits_won", "T_GAME_TICKET_BANDIT_RAID_SUCESSFULL",
                         "sfx_ui_alert_alert", true)
VARNHOLT_RAID_TICKET_DEF(RaidBanditsDefeatedTicket, "raid_soldiers_won", "T_GAME_TICKET_BANDIT_RAID_AVERTED",
                         "sfx_ui_notification_raid_battle_success", true)
VARNHOLT_RAID_TICKET_DEF(RaidSoldiersInProgressTicket, "raid_battle", "T_GAME_TICKET_BANDIT_FIGHTSTART", "",
                         false)
VARNHOLT_RAID_TICKET_DEF(RaidSoldiersWonTicket, "raid_soldiers_won",
                         "T_GAME_TICKET_GUARDS_DESTROYED_BUILDING", "sfx_ui_notification_raid_battle_success",
                         true)
VARNHOLT_RAID_TICKET_DEF(RaidSoldiersLostTicket, "raid_bandits_won", "T_GAME_TICKET_BANDIT_FIGHTLOST",
                         "sfx_ui_alert_alert", true)
VARNHOLT_RAID_TICKET_DEF(RaidBattleInProgressTicket, "raid_battle", "T_GAME_TICKET_BANDIT_FIGHTSTART",
                         "sfx_ui_notification_raid_battle_success", false)
VARNHOLT_RAID_TICKET_DEF(BanditDiscoveredTicket, "raid_bandit_discovered",
                         "T_GAME_TICKET_BANDIT_RAID_BANDITS_DETECTED", "sfx_ui_bandit_bell", false)

#undef VARNHOLT_RAID_TICKET_DEF

} // namespace varnholt
