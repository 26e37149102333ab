/*
 * Answers questions about a tile from its four corner vertices, its street and its border record.
 * Directions run from 0 to 7: the odd ones cross one edge, whose two corners edgeCorners picks,
 * and the even ones are diagonals. The edge tests fall back to the whole tile for a diagonal, and
 * the cost and speed factors share one template, edgeFactor, that averages corners. The border
 * functions keep owners and flags in step as buildings come and go.
 */
#include "game/world/Tile.h"

#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Coordinate.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"

namespace game::map {

float TileVertex::getEffectiveHeight() const
{
    return (ground ? ground->getHeightOffset() : 0.0f) + height;
}

void TileBorder::merge(const TileBorder& entry)
{
    owners.insert(entry.owners.begin(), entry.owners.end());
    buildingAllowed = buildingAllowed && entry.buildingAllowed;
    streetAllowed = streetAllowed && entry.streetAllowed;
    accessRequired = accessRequired || entry.accessRequired;
}

// The flags are merged and cannot be split by owner again, so they stay as combined until the last
// owner leaves. If one of two owners forbids streets and goes, streets stay forbidden until the
// other goes too.
bool TileBorder::removeOwner(MapObject* owner)
{
    bool removed = owners.erase(owner) != 0;
    if (removed && owners.empty()) {
        reset();
    }
    return removed;
}

void TileBorder::reset()
{
    owners.clear();
    buildingAllowed = true;
    streetAllowed = true;
    accessRequired = false;
}

namespace {

char groundKey(const TileVertex* vertex)
{
    return vertex->ground ? vertex->ground->getKey() : 0;
}

std::uint32_t groundFlags(const TileVertex* vertex)
{
    return vertex->ground ? vertex->ground->getFlags() : 0;
}

} // namespace

// Direction 1 crosses the left edge, 3 the bottom, 5 the right and 7 the top. For other codes a
// and b stay untouched, so callers must check the answer before using them.
bool Tile::edgeCorners(int direction, const TileVertex*& a, const TileVertex*& b) const
{
    switch (direction) {
    case 1:
        a = corners[CornerTopLeft];
        b = corners[CornerBottomLeft];
        return true;
    case 3:
        a = corners[CornerBottomRight];
        b = corners[CornerBottomLeft];
        return true;
    case 5:
        a = corners[CornerBottomRight];
        b = corners[CornerTopRight];
        return true;
    case 7:
        a = corners[CornerTopLeft];
        b = corners[CornerTopRight];
        return true;
    default:
        return false;
    }
}

bool Tile::isFlat() const
{
    float h = corners[0]->getEffectiveHeight();
    return corners[1]->getEffectiveHeight() == h && corners[2]->getEffectiveHeight() == h &&
           corners[3]->getEffectiveHeight() == h;
}

bool Tile::isEdgeFlat(int direction) const
{
    // This test must come first, since edgeCorners also answers false for the diagonals, which
    // need the whole tile to be flat.
    if (direction < 0 || direction > 7) {
        return false;
    }
    const TileVertex* a = nullptr;
    const TileVertex* b = nullptr;
    if (!edgeCorners(direction, a, b)) {
        return isFlat();
    }
    return a->getEffectiveHeight() == b->getEffectiveHeight();
}

bool Tile::hasUniformGround() const
{
    char key = groundKey(corners[0]);
    return groundKey(corners[1]) == key && groundKey(corners[2]) == key && groundKey(corners[3]) == key;
}

bool Tile::hasUniformEdgeGround(int direction) const
{
    if (direction < 0 || direction > 7) {
        return false;
    }
    const TileVertex* a = nullptr;
    const TileVertex* b = nullptr;
    if (!edgeCorners(direction, a, b)) {
        return hasUniformGround();
    }
    return groundKey(a) == groundKey(b);
}

// Each corner needs at least one of the given flags, not all of them, and different corners may
// meet the test with different flags. A corner without ground has no flags and fails.
bool Tile::allCornersHave(std::uint32_t flags) const
{
    for (const TileVertex* corner : corners) {
        if ((groundFlags(corner) & flags) == 0) {
            return false;
        }
    }
    return true;
}

bool Tile::isBuildable() const
{
    return allCornersHave(GroundType::Buildable) && isFlat();
}

bool Tile::isStreetGround() const
{
    return allCornersHave(GroundType::StreetGround | GroundType::StreetGround2);
}

bool Tile::canCarryBridge(int direction) const
{
    if (!Coordinate::isStraight(direction)) {
        return false;
    }
    if (!isFlat() || !hasUniformEdgeGround(direction) ||
        !allCornersHave(GroundType::Walkable | GroundType::StreetGround)) {
        return false;
    }
    const Tile* sideA = nullptr;
    const Tile* sideB = nullptr;
    // The sides are the two neighbours across the direction of travel: for 1 and 5, which run
    // along x, the tiles above and below. Both must exist, so a tile lacking one of them at the
    // map's rim is refused.
    if (direction == 1 || direction == 5) {
        sideA = neighbours[NeighbourUp];
        sideB = neighbours[NeighbourDown];
    } else {
        sideA = neighbours[NeighbourLeft];
        sideB = neighbours[NeighbourRight];
    }
    return sideA && sideB && sideA->hasUniformEdgeGround(direction) && sideB->hasUniformEdgeGround(direction);
}

template <typename Factor> float Tile::edgeFactor(int direction, bool useStreet, Factor factor) const
{
    // A street counts only when it connects in this very direction; otherwise the ground decides.
    if (useStreet && street && hasStreetConnection(direction)) {
        return factor(*street);
    }
    const TileVertex* a = nullptr;
    const TileVertex* b = nullptr;
    if (edgeCorners(direction, a, b)) {
        // A corner without ground adds 0 but still counts in the mean, so factors of 1 and none
        // give 0.5.
        float fa = a->ground ? factor(*a->ground) : 0.0f;
        float fb = b->ground ? factor(*b->ground) : 0.0f;
        return (fa + fb) * 0.5f;
    }
    if (direction < 0 || direction > 7) {
        return 0.0f;
    }
    // A diagonal takes the mean of its two straight neighbours, without the street.
    int before = (direction + 7) % 8;
    // Only 0, 2, 4 and 6 get here, so this is at most 7 and the recursion ends in edgeCorners.
    // Direction 0 averages 7 and 1: factors of 1 and 2 give 1.5.
    int after = direction + 1;
    return (edgeFactor(before, false, factor) + edgeFactor(after, false, factor)) * 0.5f;
}

float Tile::getStepCostFactor(int direction, bool useStreet) const
{
    struct {
        float operator()(const GroundType& g) const { return g.getStepCostFactor(); }
        float operator()(const StreetType& s) const { return s.getStepCostFactor(); }
    } factor;
    return edgeFactor(direction, useStreet, factor);
}

float Tile::getSpeedFactor(int direction, bool useStreet) const
{
    struct {
        float operator()(const GroundType& g) const { return g.getSpeedFactor(); }
        float operator()(const StreetType& s) const { return s.getSpeedFactor(); }
    } factor;
    return edgeFactor(direction, useStreet, factor);
}

bool Tile::hasOnlyVolatileOwners() const
{
    for (MapObject* owner : border.owners) {
        auto* building = dynamic_cast<Building*>(owner);
        if (!building || !building->getBuildingClass()->hasFlag(BuildingClass::Volatile)) {
            return false;
        }
    }
    return true;
}

void Tile::releaseOwners()
{
    while (!border.owners.empty()) {
        // The first owner is fetched anew each time because removeObject takes a building out of
        // this same set, which would break an iterator held across the call.
        MapObject* owner = *border.owners.begin();
        // Read before the removal, which clears the owner's map pointer while releaseLater still
        // needs the map.
        TileMap* map = owner->getMap();
        if (map) {
            map->removeObject(owner);
            map->releaseLater(owner);
        }
        // An owner the map did not take out (it never joined this tile through the map) must
        // not keep the loop going.
        border.removeOwner(owner);
    }
}

} // namespace game::map
