// The two tasks of an ill townie: the walk to a medical centre, where it waits in the slot
// "infected1" until a medicus cures it, and its death once the illness ran its course.
#pragma once

#include "game/world/VisitBuildingTask.h"

namespace varnholt {

class MedicHealthTask : public game::map::VisitBuildingTask {
public:
    static constexpr const char* TypeName = "get_cured";

    // For the loader.
    MedicHealthTask() : VisitBuildingTask(TypeName) {}
    explicit MedicHealthTask(game::map::Unit* unit) : VisitBuildingTask(TypeName, unit) {}

    // Done once the unit is well again; while ill, to a free "infected1" slot, waiting 2 s in
    // place when it stands there already.
    int chooseTarget() override;
    void onArrived(game::map::Building*, game::map::VisitorSlot*) override {}
    void onVisitDone(game::map::Building*, game::map::VisitorSlot*) override {}
    // While still ill the unit waits 10 s and tries again.
    void onVisitFailed(int result) override;

private:
    bool isStillIll() const;
};

class TownieDiesTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "plague_townie_dies";
    static constexpr float Priority = -3.0f;
    static constexpr float DyingTime = 0.5f;

    // For the loader.
    TownieDiesTask() : UnitTask(TypeName, nullptr, Priority) {}
    explicit TownieDiesTask(game::map::Unit* unit) : UnitTask(TypeName, unit, Priority) {}

    // Freezes the unit for half a second, then it dies: the plague of its home looks again, it
    // is cured with the reason "other", counted and released from the map. Not on a map it is
    // done at once.
    int update(float dt) override;
    // Serial type name, f32 priority.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

private:
    void die(game::map::Unit* unit);

    float m_dyingTimer = DyingTime;
};

} // namespace varnholt
