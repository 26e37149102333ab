// The carpenter's repairs: a repair visit walks to the "carpenter" slot of the most damaged
// building it can reach and repairs it a fifth of full durability per 3 s step, paying each
// step's costs from the town's stock, until the building is whole or the goods run out.
#pragma once

#include "content/townsfolk/CarpenterSlotGoal.h"
#include "game/world/UnitTask.h"

#include <vector>

// The repair search: the base slot test; an accepted slot costs 0 more when its building has an
// active fire (an early fire is repaired first), else durability x 100 more.
class FindDefectBuilding : public FindCostedBuildingSlot {
public:
    FindDefectBuilding(std::vector<game::map::VisitorSlot*> candidates, int pathFlags);
};

namespace varnholt {

class VisitCarpenterTask : public game::map::UnitTask {
public:
    static constexpr const char* TypeName = "visit_carpenter";
    // The save's slot index of no slot.
    static constexpr std::uint16_t NoSlot = 0xFFFF;
    static constexpr float MaxShare = 0.2f;

    // For the loader.
    VisitCarpenterTask();
    explicit VisitCarpenterTask(game::map::Unit* unit);

    int update(float dt) override;
    bool canVisit(const game::map::Building* building) const override;
    int onObjectRemoved(game::map::MapObject* object) override;
    // Serial type name, f32 priority, u16 target building reference, u16 slot index.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    // An index beyond the building's slots (0xFFFF included) reads as no target.
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    game::map::VisitorSlot* getTarget() const { return m_target; }
    void setTarget(game::map::VisitorSlot* slot) { m_target = slot; }
    bool isSearched() const { return m_searched; }
    bool isFinished() const { return m_finished; }
    bool isGoingHomeShort() const { return m_homeShort; }
    bool isGoingHomeRepaired() const { return m_homeRepaired; }

    // One repair step on the target's building; public for the repair rules' own tests.
    void repairStep();

private:
    void search();
    void goHome(int state);

    game::map::VisitorSlot* m_target = nullptr;
    bool m_searched = false;
    bool m_atTarget = false;
    bool m_finished = false;
    bool m_homeShort = false;
    bool m_homeRepaired = false;
    int m_failures = 0;
    bool m_searching = false;
};

} // namespace varnholt
