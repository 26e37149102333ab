// The firefighter's work: a fire task fetches one unit of water from a water source, carries it
// to the "carpenter" slot of a burning building in the station's range and throws it, until the
// fire is out. The path goal of the search prefers the fires that burnt least.
#pragma once

#include "content/townsfolk/CarpenterSlotGoal.h"
#include "game/world/PickUpTask.h"

#include <vector>

// The fire search: the base slot test, plus (1 - burn progress) x 50 on an accepted slot, the
// progress taken when the goal is made.
class FindFire : public FindCostedBuildingSlot {
public:
    FindFire(std::vector<game::map::VisitorSlot*> candidates, int pathFlags);
};

namespace varnholt {

class VisitFireTask : public game::map::PickUpTask {
public:
    static constexpr const char* TypeName = "visit_fire";
    // No slot: the save's index of a slot that left its building, read as no target.
    static constexpr std::uint16_t NoSlot = 0xFFFF;

    // For the loader.
    VisitFireTask();
    explicit VisitFireTask(game::map::Unit* unit);

    int update(float dt) override;
    bool canVisit(const game::map::Building* building) const override;
    bool isWorkingAt(const game::map::VisitorSlot*) const override { return true; }
    void abort() override;
    int onObjectRemoved(game::map::MapObject* object) override;
    int onPathNotFound(game::map::PathFinderResult result) override;
    // The water is taken and stays carried: the next stage looks for the fire.
    bool startDelivery() override;
    void onEnd() override { m_fireStage = 6; }
    // The pick-up record, then i32 stage, u16 target building reference, u16 slot index.
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    int getFireStage() const { return m_fireStage; }
    void setFireStage(int stage) { m_fireStage = stage; }
    game::map::VisitorSlot* getTargetSlot() const { return m_targetSlot; }
    void setTargetSlot(game::map::VisitorSlot* slot) { m_targetSlot = slot; }
    int getRetries() const { return m_retries; }

private:
    void fetchWater();
    void searchFire();
    void throwWater();

    int m_fireStage = 0;
    game::map::VisitorSlot* m_targetSlot = nullptr;
    int m_retries = 0;
    bool m_searching = false;
};

} // namespace varnholt
