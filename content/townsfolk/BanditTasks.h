// The bandits' tasks. A raid task draws a town building the bandit may raid, walks to it and
// starts or joins its raid; the loot task does the same at a building with goods and, once in the
// raid, reserves the goods it will carry off when the raid succeeds. The flight walks the bandit
// to its flee tile, where it leaves the map.
#pragma once

#include "content/townsfolk/RaidTask.h"
#include "game/world/WalkToTask.h"

#include <functional>

namespace game::eco {
class Resource;
}
namespace game::map {
class TransportReservation;
}

namespace varnholt {

class BanditController;

class BanditRaidTask : public RaidTask {
public:
    static constexpr const char* TypeName = "bandit_raid_task";
    static constexpr float WorkTime = 0.5f;

    // For loading.
    BanditRaidTask() : BanditRaidTask(TypeName, nullptr, 0) {}
    BanditRaidTask(game::map::Unit* unit, int kind) : BanditRaidTask(TypeName, unit, kind) {}
    // A raid of the building, at its visitor slot when one is given (the camps' attacks).
    BanditRaidTask(game::map::Unit* unit, int kind, game::map::Building* target,
                   game::map::VisitorSlot* slot);

    // Draws the target among the map's buildings that the task may raid (the C library's rand()
    // modulo their count) and takes its "bandit" visitor slot; false when there is none.
    bool chooseTargetBuilding();

    // Not when the building's raid is one the task does not accept, nor a building the bandit's
    // target filter leaves out; otherwise the bandit target test for the task's kind.
    bool canStartRaid(game::map::Building* building) const override;
    // A raid of the task's kind.
    bool accepts(game::map::Building* building, RaidAction* raid) const override;
    // The bandit won: state 1.
    void onWon() override;
    // Knocked out: state 2.
    void onLost() override;
    // As the raid task, then re-links to the building's raid when it still lists the unit.
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

protected:
    BanditRaidTask(std::string serialTypeName, game::map::Unit* unit, int kind);
    BanditController* controller() const;
};

class BanditLootBuildingTask : public BanditRaidTask {
public:
    static constexpr const char* TypeName = "bandit_loot_task";
    // A slot worth looting holds at least this much.
    static constexpr float LootMinimum = 10.0f;
    static constexpr int LootMaximum = 60;
    // Slot flags of the lootable slots: input, output and tax pay-out.
    static constexpr std::uint32_t LootSlotFlags = 0x2003;

    // For loading.
    BanditLootBuildingTask() : BanditLootBuildingTask(nullptr) {}
    explicit BanditLootBuildingTask(game::map::Unit* unit);

    // Whether some lootable slot of the building holds at least 10 units.
    static bool hasLoot(const game::map::Building* building);

    bool canStartRaid(game::map::Building* building) const override;
    bool accepts(game::map::Building* building, RaidAction* raid) const override;
    // In the raid: the goods are reserved.
    void onJoined(game::map::Building* building, RaidAction* raid, int party) override;
    // The reserved goods leave the slot and become the bandit's, shown over the building.
    void onWon() override;
    // The reservation is released.
    void onLost() override;
    // The raid task's record; in phase 1 the reserved goods: resource index (1 byte), amount
    // (f32), building reference and slot index (u16 each, 0xFFFF for no slot).
    void write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context) override;
    // Makes the reservation again only when building, slot index and resource all resolve.
    void read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context) override;

    // Reserves goods at a lootable slot of the building for the unit: the preferred resource's
    // last slot, else a drawn one; the controller's fixed amount or a drawn 10..60, either at
    // most the slot's unreserved amount. Null when there is nothing to take.
    game::map::TransportReservation* prepareLoot(game::map::Building* building);
    game::map::TransportReservation* getLoot() const { return m_loot; }

private:
    // The unit's reservation when it is still the loot's; else null.
    game::map::TransportReservation* heldLoot() const;
    void releaseLoot();

    game::map::TransportReservation* m_loot = nullptr;
};

class BanditFleeTask : public game::map::WalkToTask {
public:
    static constexpr const char* TypeName = "bandit_flee_task";

    // For loading.
    BanditFleeTask() : BanditFleeTask(nullptr, 0, 0) {}
    BanditFleeTask(game::map::Unit* unit, int x, int y);

    // The walk; at the flee tile the unit leaves the map and the task is done. No path: the task
    // gives up, and the bandit's next choice is the flight again.
    int update(float dt) override;
    void onArrived() override;

private:
    bool m_left = false;
};

// Shows goods that bandits carried off over the building; installed by the presentation.
using LootShownHook = std::function<void(game::map::Building*, const game::eco::Resource*, float)>;
void setLootShownHook(LootShownHook hook);

} // namespace varnholt
