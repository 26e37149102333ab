// The slots of the world model's buildings, as the drawables read them. Built when the world
// library has resource and visitor slots.
#if __has_include("game/world/ResourceSlot.h") && __has_include("game/world/VisitorSlot.h")

#include "game/drawables/BuildingSlots.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

namespace game::drawables {

namespace {

// Answers each query by asking the building, slot or unit passed in and keeps no state of its own,
// so one instance can serve all callers. Slots and buildings are dereferenced without a check and
// must not be null.
class WorldBuildingSlots : public BuildingSlots {
public:
    std::vector<map::ResourceSlot*> getResourceSlots(map::Building* building) override
    {
        return building->getResourceSlots();
    }
    // A slot without a definition has an empty name.
    std::string getResourceSlotName(map::ResourceSlot* slot) override
    {
        return slot->getDefinition() ? slot->getDefinition()->name : std::string();
    }
    // A slot without a stock reads as 0, the same as an empty stock, so callers cannot tell the
    // two apart from this value.
    float getFillLevel(map::ResourceSlot* slot) override
    {
        return slot->getStock() ? slot->getStock()->getFillLevel() : 0.0f;
    }
    float getStockAmount(map::ResourceSlot* slot) override
    {
        return slot->getStock() ? slot->getStock()->getAmount() : 0.0f;
    }
    // The building supplies this mean itself; it is not computed from getFillLevel.
    float getMeanFillLevel(map::Building* building) override { return building->getAverageFill(); }
    std::vector<map::VisitorSlot*> getVisitorSlots(map::Building* building) override
    {
        return building->getVisitorSlots();
    }
    std::string getVisitorSlotName(map::VisitorSlot* slot) override
    {
        return slot->getDefinition() ? slot->getDefinition()->name : std::string();
    }
    // Which slot is returned for the name is the building's decision; nothing is searched here.
    map::VisitorSlot* findVisitorSlot(map::Building* building, const std::string& name) override
    {
        return building->chooseVisitorSlot(name);
    }
    map::Unit* getVisitor(map::VisitorSlot* slot) override { return slot->getVisitor(); }
    // Needs a unit, unlike getUnitAppearance below, which turns null into empty text.
    int getUnitState(map::Unit* unit) override { return unit->getState(); }
    std::string getUnitAppearance(map::Unit* unit) override
    {
        return unit ? unit->getAppearance() : std::string();
    }
};

} // namespace

// The instance is built on the first call and shared by all later ones. It has static storage, so
// callers must not delete it.
BuildingSlots* createWorldBuildingSlots()
{
    static WorldBuildingSlots slots;
    return &slots;
}

} // namespace game::drawables

#endif
