// How the building drawables read a building's resource and visitor slots and the state of the
// units in them. The slots live in the world model; the drawables reach them through the
// BuildingSlots object, which reads the world's buildings unless another one is installed (tests
// stand in for buildings with slots of their own).
#pragma once

#include <string>
#include <vector>

namespace game::map {
class Building;
class ResourceSlot;
class Unit;
class VisitorSlot;
} // namespace game::map

namespace game::drawables {

class BuildingSlots {
public:
    virtual ~BuildingSlots() = default;

    virtual std::vector<map::ResourceSlot*> getResourceSlots(map::Building* building) = 0;
    // The name in the slot's definition.
    virtual std::string getResourceSlotName(map::ResourceSlot* slot) = 0;
    // The fill level of the slot's stock, in [0, 1].
    virtual float getFillLevel(map::ResourceSlot* slot) = 0;
    virtual float getStockAmount(map::ResourceSlot* slot) = 0;
    // The mean fill level over the building's slots; 0 without slots.
    virtual float getMeanFillLevel(map::Building* building) = 0;

    virtual std::vector<map::VisitorSlot*> getVisitorSlots(map::Building* building) = 0;
    virtual std::string getVisitorSlotName(map::VisitorSlot* slot) = 0;
    // The slot the building chooses by that name, or null.
    virtual map::VisitorSlot* findVisitorSlot(map::Building* building, const std::string& name) = 0;
    virtual map::Unit* getVisitor(map::VisitorSlot* slot) = 0;
    virtual int getUnitState(map::Unit* unit) = 0;
    // The unit's appearance key; empty where the slots know none.
    virtual std::string getUnitAppearance(map::Unit* unit) { return {}; }

    // The installed object, else the one reading the world's buildings.
    static BuildingSlots& get();
    // Installs slots (not owned); null restores the world's.
    static void install(BuildingSlots* slots);
};

// The visitor status of a slot: 0 no visitor, 2 an idle visitor (state 2), 3 a visitor at timed
// work (states 8, 9, 10), 1 any other.
int getVisitorStatus(map::VisitorSlot* slot);

} // namespace game::drawables
