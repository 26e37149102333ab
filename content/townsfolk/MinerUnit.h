// The worker of a mine: takes one cycle's amount from the building's deposit when the task is
// made and produces it into the mine's store. An empty deposit raises the no-deposit notice and
// idles him; a full store idles him without touching the deposit.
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

class MinerUnit : public TownieUnitClass {
public:
    MinerUnit(const game::eco::Resource* resource, float amountPerCycle);

    // The building has a deposit of the resource (a slot with the harvest flag).
    bool acceptsWorkplace(game::map::Building* building) override;
    std::string getAnimationPrefix() override;
    // The mine's two deposit notices.
    bool handlesTicket(const game::TicketEntry& entry) override;
    game::map::UnitTask* makeTask(game::map::Unit* unit) override;
    // The mine works (building state 4) while a miner works inside (unit state 10).
    void onStateChanged(game::map::Unit* unit, int newState, int oldState) override;
    bool producesResource(const void* context, const game::eco::Resource* resource) override;
    game::eco::ResourceList getOutputs() override;

    const game::eco::Resource* getResource() const { return m_resource; }
    float getAmountPerCycle() const { return m_amountPerCycle; }

private:
    const game::eco::Resource* m_resource;
    float m_amountPerCycle;
};

} // namespace varnholt
