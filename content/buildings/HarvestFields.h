// The one-tile harvest fields that the farm and the hops farm plant around themselves: each holds
// one harvest slot that harvesters empty and that grows back by itself. Growth, withering and the
// fields' drawables come with the field catalogue; this is what planting needs.
#pragma once

#include "content/buildings/TownMenuBuildingClass.h"

namespace varnholt {

class AbstractHarvestResourceBuilding : public TownMenuBuildingClass {
public:
    AbstractHarvestResourceBuilding(const std::string& prefix, std::uint32_t extraFlags);

    // A field named after the class with variant 0 (the fields have one variant).
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using TownMenuBuildingClass::createBuilding;
    // A new game starts with every field grown: its harvest slots full and no regrowth pending.
    void onGameStarted(game::map::Building* building) override;

protected:
    // The one harvest slot: stock 10, a new field holds 5 to 10, regrowing 12 per 100 s, emptied
    // and regrown as a group with its neighbours.
    void addHarvestSlot(const game::eco::Resource* resource, game::map::VisitorSlotInfo* visitorSlot);
};

// "cornfield_1x1": the farm's corn.
class Cornfield : public AbstractHarvestResourceBuilding {
public:
    static constexpr const char* TypeId = "cornfield_1x1";
    Cornfield();
};

// "hopfield_1x1": the hops farm's hops; its harvesters work on the field itself.
class Hopsfield : public AbstractHarvestResourceBuilding {
public:
    static constexpr const char* TypeId = "hopfield_1x1";
    Hopsfield();
};

} // namespace varnholt
