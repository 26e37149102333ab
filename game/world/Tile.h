// The cells of the tile map and the records they point to. Tile (x, y) lies between its corner
// vertices (x, y) and (x + 1, y + 1); the tile map owns both grids and precomputes each tile's
// corner and neighbour pointers, so the tests below read no indices. Flatness compares
// effective corner heights (ground height offset plus vertex height) with exact float equality.
#pragma once

#include "game/world/GroundType.h"

#include <array>
#include <cstdint>
#include <set>

namespace game::map {

class AmbientObject;
class Building;
class GroundType;
class MapObject;
class StreetType;

struct TileVertex {
    const GroundType* ground = nullptr;
    std::int32_t level = 0;
    float height = 0.0f;

    float getEffectiveHeight() const;
};

// The placement borders of the buildings around a tile (see BuildingClass::getPlacementBorders).
struct TileBorder {
    std::set<MapObject*> owners;
    bool buildingAllowed = true;
    bool streetAllowed = true;
    // Units must be able to reach the tile (an entrance lies beside it).
    bool accessRequired = false;

    // Adds the entry's owners and combines its flags: AND for the two allowances, OR for access.
    void merge(const TileBorder& entry);
    // Takes the owner out; the last owner leaving returns the flags to their defaults. Answers
    // whether the owner was present.
    bool removeOwner(MapObject* owner);
    void reset();
};

struct Tile {
    // Corner order: (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1).
    enum Corner { CornerTopLeft = 0, CornerTopRight = 1, CornerBottomRight = 2, CornerBottomLeft = 3 };
    // Neighbour order: (x, y - 1), (x + 1, y), (x, y + 1), (x - 1, y).
    enum Neighbour { NeighbourUp = 0, NeighbourRight = 1, NeighbourDown = 2, NeighbourLeft = 3 };

    std::int32_t x = 0;
    std::int32_t y = 0;
    const StreetType* street = nullptr;
    std::uint8_t streetConnections = 0;
    const AmbientObject* ambient = nullptr;
    Building* building = nullptr;
    TileBorder border;
    std::array<TileVertex*, 4> corners{};
    std::array<Tile*, 4> neighbours{};

    bool isFlat() const;
    bool isEdgeFlat(int direction) const;
    bool hasUniformGround() const;
    bool hasUniformEdgeGround(int direction) const;
    bool isWalkableGround() const;
    bool isBuildable() const;
    bool isStreetGround() const;
    bool canCarryBridge(int direction) const;
    float getStepCostFactor(int direction, bool useStreet) const;
    float getSpeedFactor(int direction, bool useStreet) const;
    bool hasStreetConnection(int direction) const
    {
        return direction >= 0 && direction <= 7 && (streetConnections & (1u << direction)) != 0;
    }

    // True when every border owner is a building of a volatile class (also for none).
    bool hasOnlyVolatileOwners() const;
    // Removes every border owner from its map and queues it for release.
    void releaseOwners();

private:
    // The two corners joined by the edge a straight step crosses; false for other codes.
    bool edgeCorners(int direction, const TileVertex*& a, const TileVertex*& b) const;
    bool allCornersHave(std::uint32_t flags) const;
    template <typename Factor> float edgeFactor(int direction, bool useStreet, Factor factor) const;
};

// Inline: the path finder's step test asks it for every step.
inline bool Tile::isWalkableGround() const
{
    for (const TileVertex* corner : corners) {
        if (!corner->ground || (corner->ground->getFlags() & GroundType::Walkable) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace game::map
