/*
 * Sets up the corpse classes, one shared static object per animal made on first use, and finds a
 * place on the map for a corpse. The decay rate and the decay flag together limit how long a
 * corpse lies.
 */
#include "content/buildings/AnimalCorpse.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"

#include <algorithm>

namespace varnholt {

AnimalCorpse::AnimalCorpse(const std::string& animal)
    : BuildingClass(animal + "_corpse", 1, 1, 0), m_animal(animal)
{
    m_flags |= Volatile | IsResourceObject | UserErasable | DestructByDecay | NoRandomEvents;
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
    // The rate is the inverse of the lifetime in seconds, 1/60, so a longer Lifetime slows the
    // decay.
    setDecayRate(1.0f / Lifetime);
    addResourceSlot(game::map::ResourceSlotInfo(Meat, &game::eco::Resources::meat, MeatSlotFlags));
    updateOutputIcon();
}

AnimalCorpse& AnimalCorpse::deer()
{
    static AnimalCorpse corpse("deer");
    return corpse;
}

AnimalCorpse& AnimalCorpse::bunny()
{
    static AnimalCorpse corpse("bunny");
    return corpse;
}

AnimalCorpse& AnimalCorpse::forAppearance(const std::string& appearance)
{
    return appearance == "deer" ? deer() : bunny();
}

game::drawables::IDrawable* AnimalCorpse::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("DeerCorpseDrawable", building);
}

// Tries the square around the start with a growing radius: one tile for r = 0, then 3 x 3, then 5
// x 5. Tiles beyond the edge are tried too and rely on placeBuilding refusing them. On false the
// corpse is still the caller's to deal with.
bool AnimalCorpse::placeNear(game::map::TileMap* map, game::map::Building* corpse, int x0, int y0)
{
    const int width = map->getWidth();
    const int height = map->getHeight();
    for (int r = 0;; ++r) {
        // A ring wholly outside the map, and every ring after it, has no tile to try.
        if (x0 - r < 0 && y0 - r < 0 && x0 + r >= width && y0 + r >= height) {
            return false;
        }
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                if (map->placeBuilding(x0 + dx, y0 + dy, corpse)) {
                    return true;
                }
            }
        }
    }
}

} // namespace varnholt
