// The achievement event sink: one process-wide listener of everything the achievements count
// (production, construction, repairs, streets, assignments, trade, game changes, rewards, quest
// flags, scenario ends, tickets, fires and plague, raids). The achievement counters fill in what
// each event counts; until then it only listens.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameEventListener.h"

namespace varnholt {

class EventHandler : public game::ProductionListener,
                     public game::ConstructionListener,
                     public game::BuildingRepairedListener,
                     public game::StreetConstructionListener,
                     public game::BuildingAssignListener,
                     public game::TradeListener,
                     public game::GameListener,
                     public game::GameRewardListener,
                     public game::QuestFlagListener,
                     public game::ScenarioListener,
                     public game::TicketListener,
                     public VarnholtGameEventListener,
                     public RaidListener {
public:
    // Created on first use, kept until the process ends.
    static EventHandler* getInstance()
    {
        static EventHandler instance;
        return &instance;
    }
};

} // namespace varnholt
