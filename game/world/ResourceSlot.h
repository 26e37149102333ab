// Every building keeps its goods in resource slots, one per resource-slot definition of its
// class. A slot binds a stock to the building, adds its capacity to the stock's stockyard and
// reacts to every change of the stock: it tells the building's listeners, files or withdraws the
// transport pick-up request, posts or withdraws the stock-full tickets, starts the regrowth of
// harvest resources and can empty a building away.
#pragma once

#include "game/eco/StockListener.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace game::eco {
class Resource;
class Stock;
} // namespace game::eco

namespace game::map {

class Building;
class BuildingClass;
class TransportReservation;
class Unit;
class VisitorSlotInfo;

// A resource-slot definition, owned by its building class.
class ResourceSlotInfo {
public:
    static constexpr std::uint32_t Input = 0x1;
    static constexpr std::uint32_t Output = 0x2;
    static constexpr std::uint32_t ConstructionMaterial = 0x4;
    static constexpr std::uint32_t Consumable = 0x8;
    static constexpr std::uint32_t Harvest = 0x10;
    static constexpr std::uint32_t AutoRespawn = 0x20;
    static constexpr std::uint32_t RespawnAsGroup = 0x40;
    static constexpr std::uint32_t DestructWhenEmpty = 0x80;
    static constexpr std::uint32_t UseGlobalStock = 0x100;
    static constexpr std::uint32_t UseSharedStockyard = 0x200;
    static constexpr std::uint32_t HasTransportPriority = 0x400;

    ResourceSlotInfo() = default;
    // The starting range and the capacity all take `amount`.
    ResourceSlotInfo(float amount, const eco::Resource* resource, std::uint32_t flags)
        : resource(resource), initialMin(amount), initialMax(amount), capacity(amount), flags(flags)
    {
    }

    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    // Output and not input.
    bool isOutputOnly() const { return (flags & (Input | Output)) == Output; }

    std::string name;
    const eco::Resource* resource = nullptr;
    BuildingClass* owner = nullptr;
    // The visitor slot of the same building where a unit works while taking goods from here.
    VisitorSlotInfo* visitorSlot = nullptr;
    float initialMin = 0.0f;
    float initialMax = 0.0f;
    // Before the class's factor; may be +infinity.
    float capacity = 0.0f;
    // Added per 100 game seconds while the building regrows.
    float regrow = 0.0f;
    std::uint32_t flags = 0;
};

class ResourceSlot : public eco::StockListener, public eco::IStockyardProvider {
public:
    // A stock of its own in a stockyard of its own.
    ResourceSlot(Building* building, const ResourceSlotInfo* definition);
    // A shared stock (the global stock's), not owned.
    ResourceSlot(Building* building, const ResourceSlotInfo* definition, eco::Stock* sharedStock);
    ~ResourceSlot() override;
    ResourceSlot(const ResourceSlot&) = delete;
    ResourceSlot& operator=(const ResourceSlot&) = delete;

    const ResourceSlotInfo* getDefinition() const { return m_definition; }
    // A class change swaps the definition and nothing else.
    void setDefinition(const ResourceSlotInfo* definition) { m_definition = definition; }
    Building* getBuilding() const { return m_building; }
    eco::Stock* getStock() const { return m_stock; }
    bool ownsStock() const { return m_ownsStock; }

    // +infinity for an unlimited definition, else trunc(capacity * class factor + 0.5).
    float getCapacity() override;
    // The stock's amount minus the goods reserved for taking out of it; not below 0.
    float getUnreservedAmount() const;
    // The goods reserved for bringing into the stock.
    float getIncomingAmount() const;
    // Null when the building is not on a map.
    TransportReservation* reserveIncoming(float amount, Unit* unit);
    void withdrawPickupRequest();
    void updateStockFullTicket();
    // True when it started the regrowth.
    bool checkRegrow();
    // The stock's fill level as of its last notice; safe to read from the path-finder worker.
    float getCachedFillLevel() const { return m_cachedFill.load(std::memory_order_relaxed); }

    void stockChanged(eco::Stock* stock, float oldAmount, float newAmount) override;

private:
    void registerWithStock();
    void refreshCachedFill();

    const ResourceSlotInfo* m_definition;
    Building* m_building;
    eco::Stock* m_stock;
    bool m_ownsStock;
    std::atomic<float> m_cachedFill{0.0f};
};

} // namespace game::map
