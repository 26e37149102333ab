// The workers of a mine. The miner takes one cycle's amount from the building's deposit when the
// task is made and produces it into the mine's store; an empty deposit raises the no-deposit
// notice and idles him, a full store idles him without touching the deposit. The geologist
// refills the deposit.
#pragma once

#include "content/townsfolk/TownieUnitClassT.h"
#include "game/world/BuildingTickets.h"

namespace game::eco {
class Resource;
}

namespace varnholt {

// The notices of a mine's deposit of one resource: exhausted, and full (no refill needed). One
// shared instance per resource and type.
class BuildingMineNoDepositTicket : public game::map::BuildingRequiresResourceTicketBase {
public:
    explicit BuildingMineNoDepositTicket(const game::eco::Resource* resource);
    static std::shared_ptr<game::TicketInfo> getInstance(const game::eco::Resource* resource);
    std::string getKey() const override;
    std::string getTitle() const override;
};

class BuildingMineRefilledTicket : public game::map::BuildingRequiresResourceTicketBase {
public:
    explicit BuildingMineRefilledTicket(const game::eco::Resource* resource);
    static std::shared_ptr<game::TicketInfo> getInstance(const game::eco::Resource* resource);
    std::string getKey() const override;
    std::string getTitle() const override;
};

// The geologist: refills his mine's deposit of one resource (the mine's harvest slot of it) by
// producing into it while it is below its capacity, working inside the mine, and raises the
// refilled notice when it is full. His state hooks (the mine works while he works inside) and his
// outputs serve the miners too.
class MineDiggerUnit : public TownieUnitClass {
public:
    // The unlock key without which a mine on a map takes no geologists.
    static constexpr const char* UnlockKey = "mine.geologist";
    // Seconds a geologist waits at a full deposit before asking again.
    static constexpr float FullDepositWait = 10.0f;

    MineDiggerUnit(const game::eco::Resource* resource, float amountPerCycle);

    static const char* getWorkerName() { return "geologist"; }

    // The building has a deposit of the resource; on a map the game must have unlocked
    // "mine.geologist" as well.
    bool acceptsWorkplace(game::map::Building* building) override;
    // A refill run into the deposit while it is below its capacity (withdrawing the no-deposit
    // notice once more than 4 units are available); at a full deposit the refilled notice and a
    // pause, and no task.
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // The building the unit stands on works (state 4) while the unit works inside it (unit state
    // 10) and turns idle when it stops.
    bool canChangeState(game::map::Unit* unit, int oldState, int newState) override;
    void onStateChanged(game::map::Unit* unit, int newState, int oldState) override;
    bool producesResource(const void* context, const game::eco::Resource* resource) override;
    game::eco::ResourceList getOutputs() override;
    // His runs go into the deposit.
    game::map::ResourceSlot* getProductionSlot(game::map::Unit* unit,
                                               const game::eco::Resource* resource) override;

    const game::eco::Resource* getResource() const { return m_resource; }
    float getAmountPerCycle() const { return m_amountPerCycle; }

protected:
    const game::eco::Resource* m_resource;
    float m_amountPerCycle;
};

class MinerUnit : public MineDiggerUnit {
public:
    MinerUnit(const game::eco::Resource* resource, float amountPerCycle);

    // The building has a deposit of the resource (a slot with the harvest flag).
    bool acceptsWorkplace(game::map::Building* building) override;
    std::string getAnimationPrefix() override;
    // The mine's two deposit notices.
    bool handlesTicket(const game::TicketEntry& entry) override;
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // His runs go into the mine's store, its output slot.
    game::map::ResourceSlot* getProductionSlot(game::map::Unit* unit,
                                               const game::eco::Resource* resource) override
    {
        return nullptr;
    }
};

} // namespace varnholt
