/*
 * Holds the shared steps for random choices, for clearing animals off a footprint and for laying
 * out ruin piles. A pile is made by createRuinPile, which also finds its out slot so the caller
 * can fill it, and then goes to placePilesOnFootprint, which either puts it on the map or deletes
 * it. The tile choice there runs on randomIndex.
 */
#include "content/buildings/BuildingHelpers.h"

#include "content/buildings/Ruin.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/AnimalController.h"
#include "game/world/Building.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;

std::size_t randomIndex(std::size_t count)
{
    if (count == 0) {
        return 0;
    }
    const double r = static_cast<double>(game::map::nextRandomUInt32());
    // The largest r gives a quotient of exactly 1 and thus an index equal to count, which the min
    // below pulls back: with 4 choices, r = 4294967295 gives 4 and then 3.
    const auto index = static_cast<std::size_t>(r / 4294967295.0 * static_cast<double>(count));
    return std::min(index, count - 1);
}

double randomUnit()
{
    // Dividing by 2^32 and not by the largest 32-bit value keeps the result below 1.
    return static_cast<double>(game::map::nextRandomUInt32()) * (1.0 / 4294967296.0);
}

void removeAnimalsOnFootprint(Building* building, game::map::TileMap* map)
{
    if (!building || !map) {
        return;
    }
    // Adding 0.5 before the cast rounds a non-negative position to its nearest tile, so 6.7
    // becomes 7; the units below are rounded the same way.
    const int left = static_cast<int>(building->getX() + 0.5f);
    const int top = static_cast<int>(building->getY() + 0.5f);
    // Gathered first and removed afterwards, so that the map's units do not change while the loop
    // walks them.
    std::vector<game::map::Unit*> animals;
    for (game::map::Unit* unit : map->getUnits()) {
        if (!AnimalController::isAnimal(unit)) {
            continue;
        }
        const int ux = static_cast<int>(unit->getX() + 0.5f);
        const int uy = static_cast<int>(unit->getY() + 0.5f);
        if (ux >= left && ux < left + building->getWidth() && uy >= top && uy < top + building->getHeight()) {
            animals.push_back(unit);
        }
    }
    for (game::map::Unit* unit : animals) {
        map->removeObject(unit);
        map->releaseLater(unit);
    }
}

ResourceSlot* findPileSlot(Building* pile, const game::eco::Resource* resource)
{
    for (ResourceSlot* slot : pile->getResourceSlots()) {
        const ResourceSlotInfo* definition = slot->getDefinition();
        if (definition->resource == resource && definition->hasFlag(ResourceSlotInfo::Output)) {
            return slot;
        }
    }
    return nullptr;
}

Building* createRuinPile(game::GameInstance* game, const game::eco::Resource* resource, ResourceSlot** slot)
{
    Building* pile = getStaticBuildings().ruin.createBuilding(game);
    pile->setName("");
    ResourceSlot* found = findPileSlot(pile, resource);
    if (!found) {
        delete pile;
        return nullptr;
    }
    if (slot) {
        *slot = found;
    }
    return pile;
}

std::vector<Building*> placePilesOnFootprint(const std::vector<Building*>& piles, game::map::TileMap* map,
                                             int x, int y, int width, int height)
{
    std::vector<Building*> placed;
    for (Building* pile : piles) {
        // Each pile starts again with all tiles; the piles placed before it are already on the map
        // when canPlaceAt is asked.
        std::vector<std::pair<int, int>> untried;
        for (int dy = 0; dy < height; ++dy) {
            for (int dx = 0; dx < width; ++dx) {
                untried.emplace_back(x + dx, y + dy);
            }
        }
        bool done = false;
        while (!untried.empty() && !done) {
            const std::size_t i = randomIndex(untried.size());
            const auto [tx, ty] = untried[i];
            untried.erase(untried.begin() + static_cast<std::ptrdiff_t>(i));
            if (pile->getBuildingClass()->canPlaceAt(pile, map, tx, ty, nullptr)) {
                // The map can still refuse a tile the class accepted; the loop then goes on with
                // the remaining tiles.
                done = map->placeBuilding(tx, ty, pile);
            }
        }
        if (done) {
            placed.push_back(pile);
        } else {
            // The pointer in the caller's list dangles from here on, so after the call only the
            // returned piles may be used.
            delete pile;
        }
    }
    return placed;
}

} // namespace varnholt
