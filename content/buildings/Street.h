// The roads the player lays, dirt and stone, as building classes so that the build menu, the
// placement modes and the costs treat them like the other buildings. A street class has no
// levels, slots or workers and no construction site: it is laid at once, for the cost of its
// street type.
#pragma once

#include "content/buildings/TownMenuBuildingClass.h"

namespace game::map {
class StreetType;
}

namespace varnholt {

class Street : public TownMenuBuildingClass {
public:
    // "build_street" over the dirt street type, "build_street_stone" over the stone one.
    static constexpr const char* DirtId = "build_street";
    static constexpr const char* StoneId = "build_street_stone";

    // A 1 x 1 class laying the street type, costing its ground cost in coins. Street types other
    // than dirt and stone leave the name and info texts empty.
    Street(const std::string& typeId, const game::map::StreetType* streetType);

    const game::map::StreetType* getStreetType() const { return m_streetType; }

    // Every street building is named with the type id followed by "_0".
    game::map::Building* createBuilding(game::GameInstance* game) override;
    using TownMenuBuildingClass::createBuilding;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

private:
    const game::map::StreetType* m_streetType;
};

} // namespace varnholt
