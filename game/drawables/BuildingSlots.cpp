/*
 * Routes the drawables' slot queries to a single shared object: the installed one if present,
 * otherwise a default picked at compile time. With both world slot headers available the default
 * comes from createWorldBuildingSlots; without them it is an object that reports no slots and no
 * visitors. getVisitorStatus works through the same access point and condenses a unit's state into
 * a small code.
 */
#include "game/drawables/BuildingSlots.h"

namespace game::drawables {

#if __has_include("game/world/ResourceSlot.h") && __has_include("game/world/VisitorSlot.h")
BuildingSlots* createWorldBuildingSlots();
#endif

namespace {

class NoSlots : public BuildingSlots {
public:
    std::vector<map::ResourceSlot*> getResourceSlots(map::Building*) override { return {}; }
    std::string getResourceSlotName(map::ResourceSlot*) override { return {}; }
    float getFillLevel(map::ResourceSlot*) override { return 0.0f; }
    float getStockAmount(map::ResourceSlot*) override { return 0.0f; }
    float getMeanFillLevel(map::Building*) override { return 0.0f; }
    std::vector<map::VisitorSlot*> getVisitorSlots(map::Building*) override { return {}; }
    std::string getVisitorSlotName(map::VisitorSlot*) override { return {}; }
    map::VisitorSlot* findVisitorSlot(map::Building*, const std::string&) override { return nullptr; }
    map::Unit* getVisitor(map::VisitorSlot*) override { return nullptr; }
    int getUnitState(map::Unit*) override { return 0; }
};

BuildingSlots* standIn()
{
#if __has_include("game/world/ResourceSlot.h") && __has_include("game/world/VisitorSlot.h")
    return createWorldBuildingSlots();
#else
    static NoSlots noSlots;
    return &noSlots;
#endif
}

// Not owned, so an installed object must stay alive until another install call replaces it.
BuildingSlots* installed = nullptr;

} // namespace

BuildingSlots& BuildingSlots::get()
{
    return installed ? *installed : *standIn();
}

void BuildingSlots::install(BuildingSlots* slots)
{
    installed = slots;
}

int getVisitorStatus(map::VisitorSlot* slot)
{
    BuildingSlots& slots = BuildingSlots::get();
    // A null slot takes the same path as an empty one and gives status 0.
    map::Unit* visitor = slot ? slots.getVisitor(slot) : nullptr;
    if (!visitor) {
        return 0;
    }
    int state = slots.getUnitState(visitor);
    if (state == 2) {
        return 2;
    }
    if (state == 8 || state == 9 || state == 10) {
        return 3;
    }
    return 1;
}

} // namespace game::drawables
