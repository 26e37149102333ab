// The body a wild animal leaves when it dies of age or is shot: a one-tile building holding meat
// that rots away within a minute. One static class per animal ("deer_corpse", "bunny_corpse").
#pragma once

#include "game/world/BuildingClass.h"

#include <string>

namespace game::map {
class Building;
class TileMap;
} // namespace game::map

namespace varnholt {

class AnimalCorpse : public game::map::BuildingClass {
public:
    static constexpr float Meat = 8.0f;
    static constexpr float Lifetime = 60.0f;
    // Meat to harvest, taken at once, the corpse leaving with the last piece.
    static constexpr std::uint32_t MeatSlotFlags = 0x4490;

    explicit AnimalCorpse(const std::string& animal);

    // The static classes for the whole program.
    static AnimalCorpse& deer();
    static AnimalCorpse& bunny();
    // The deer's class for the appearance "deer", the bunny's for any other.
    static AnimalCorpse& forAppearance(const std::string& appearance);

    const std::string& getAnimalName() const { return m_animal; }
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // Places the corpse on the unit's tile or the nearest free tile, ring by ring. A map where
    // no ring holds a free tile ends the search once a ring lies wholly outside the map: then
    // false, and the corpse is not placed.
    static bool placeNear(game::map::TileMap* map, game::map::Building* corpse, int x0, int y0);
    // The corpse orientation for a unit direction: its lowest bit set.
    static int orientationFor(int direction) { return (direction & 0xFE) | 1; }

private:
    std::string m_animal;
};

} // namespace varnholt
