// A homeless townsperson leaves the town for good: half a second in the leaving pose (state 16),
// then the unit is taken off the map and released, its workplace misses a worker, and the player
// is told. The task takes its own unit off the map inside its update; the unit's task loop stops
// touching the unit once it has left.
#pragma once

#include "game/world/BuildingTickets.h"
#include "game/world/UnitTask.h"

namespace varnholt {

class LeaveTownTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "leave_town";
    static constexpr float Priority = -3.0f;
    static constexpr float LeaveWait = 0.5f;

    // For loading.
    LeaveTownTask();
    LeaveTownTask(game::map::Unit* unit, float wait);

    int update(float dt) override;
    // Serial type name and priority; the wait is not saved.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    float getWait() const { return m_wait; }

private:
    void leave(game::map::Unit* unit);

    float m_wait = LeaveWait;
};

// "A worker has left the town": one shared ticket, posted for the unit that left.
class UnitHomelessLeftTownTicket : public game::map::BuildingTicket {
public:
    UnitHomelessLeftTownTicket();
    static std::shared_ptr<game::TicketInfo> getInstance();
    std::string getIcon() const override { return "missing_worker.png"; }
    std::string getText() const override;
};

} // namespace varnholt
