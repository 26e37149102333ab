// The placement rules of the base building class: the border tiles around a footprint that must
// stay free, the border check and its application, and the footprint test, which name to a
// feedback receiver the rule that refused each tile.
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapListener.h"

namespace game::map {

namespace {

// How far a side turns for an orientation; -1 for an orientation that has no sides.
int sideTurn(int orientation)
{
    // Each result is the orientation plus one, modulo 8: orientation 7 leaves the sides where they
    // are, orientation 1 moves them two steps on. The turns are even, so an odd side number stays
    // odd after one is added.
    switch (orientation) {
    case 1:
        return 2;
    case 3:
        return 4;
    case 5:
        return 6;
    case 7:
        return 0;
    default:
        return -1;
    }
}

// The rule that keeps a tile free of buildings: the border of another building of the same kind is
// the distance between the two, anybody else's border a tile taken.
PlacementRule keptFreeRule(const Tile& tile, const std::string& kind)
{
    // One building of the same kind among the owners is enough to decide. A tile without owners,
    // or with owners that are not buildings, falls through to the general answer.
    for (const MapObject* owner : tile.border.owners) {
        const auto* building = dynamic_cast<const Building*>(owner);
        if (building && building->getBuildingClass()->getBaseId() == kind) {
            return PlacementRule::TooClose;
        }
    }
    return PlacementRule::TilesTaken;
}

} // namespace

// A rule without a fixed text here, such as Ground, gets the class's own placement text. That
// result refers to a member, so it must not be used after the class object is gone.
const std::string& BuildingClass::getRefusalTextId(PlacementRule rule) const
{
    static const std::string outside = "T_GAME_CONSTRUCT_OUTSIDE_MAP";
    static const std::string tooClose = "T_GAME_CONSTRUCT_TOO_CLOSE";
    static const std::string taken = "T_GAME_CONSTRUCT_TILES_TAKEN";
    switch (rule) {
    case PlacementRule::OutsideMap:
        return outside;
    case PlacementRule::TooClose:
        return tooClose;
    case PlacementRule::TilesTaken:
        return taken;
    default:
        return m_placementTextId;
    }
}

// The keys are the reserved tiles; the map is empty when the orientation has no sides. Tiles
// diagonal to the footprint's corners are left out, and checkPlacementBorders depends on that to
// tell from a coordinate which side a tile lies on.
std::map<Coordinate, TileBorder> BuildingClass::getPlacementBorders(Building* building, TileMap* map, int x,
                                                                    int y) const
{
    std::map<Coordinate, TileBorder> borders;
    // Without a building: the orientation a new building of the class has.
    int turn = sideTurn(building ? building->getOrientation() : Building::DefaultOrientation);
    if (turn < 0) {
        return borders;
    }
    TileBorder entry;
    if (building) {
        entry.owners.insert(building);
    }
    entry.buildingAllowed = false;
    entry.streetAllowed = true;
    entry.accessRequired = true;
    const int w = building ? building->getWidth() : m_width;
    const int h = building ? building->getHeight() : m_height;
    for (int d = 0; d < 8; ++d) {
        if ((m_sideMask & (1u << d)) == 0) {
            continue;
        }
        // The mask names sides before rotation, and the turn maps them to map directions. For a
        // building 2 wide and 3 high at (10, 20) with orientation 1, bit 7 gives (7 + 2) % 8 = 1
        // and reserves (9, 20) to (9, 22). Even bits stay even and reserve nothing.
        switch ((d + turn) % 8) {
        case 1:
            for (int j = h - 1; j >= 0; --j) {
                borders.emplace(Coordinate(x - 1, y + j), entry);
            }
            break;
        case 3:
            for (int i = w - 1; i >= 0; --i) {
                borders.emplace(Coordinate(x + i, y + h), entry);
            }
            break;
        case 5:
            for (int j = h - 1; j >= 0; --j) {
                borders.emplace(Coordinate(x + w, y + j), entry);
            }
            break;
        case 7:
            for (int i = w - 1; i >= 0; --i) {
                borders.emplace(Coordinate(x + i, y - 1), entry);
            }
            break;
        default:
            break;
        }
    }
    return borders;
}

// Without a receiver the first failing tile ends the check. With one, every border tile is
// reported, so the receiver gets a verdict for the whole border, and the result is gathered in
// allPassed.
bool BuildingClass::checkPlacementBorders(Building* building, TileMap* map, int x, int y,
                                          IPlacementFeedbackReceiver* feedback) const
{
    const std::string kind = feedback ? getBaseId() : std::string();
    bool allPassed = true;
    for (const auto& [at, entry] : getPlacementBorders(building, map, x, y)) {
        const int tx = at.x;
        const int ty = at.y;
        const Tile* tile = map->getTile(tx, ty);
        bool passed = tile != nullptr && map->isInPlayArea(tx, ty);
        PlacementRule rule = PlacementRule::OutsideMap;
        if (passed && tile->building && !entry.buildingAllowed) {
            const BuildingClass* occupant = tile->building->getBuildingClass();
            // A volatile or walkable occupant does not block the border. The rule set next has an
            // effect only if the tile fails.
            passed = occupant->hasFlag(Volatile) || occupant->hasFlag(Walkable);
            rule = feedback && occupant->getBaseId() == kind ? PlacementRule::TooClose
                                                             : PlacementRule::TilesTaken;
        }
        if (passed && entry.accessRequired) {
            passed = tile->isWalkableGround();
            if (passed) {
                // The step tested enters the border tile from the side facing away from the
                // footprint. With x = 10 and a border tile at tx = 9, the first case matches and
                // the step goes from (8, ty) to (9, ty). Since corner tiles are not in the
                // borders, exactly one case fits a tile.
                Coordinate from(tx, ty);
                if (x == tx + 1) {
                    from = Coordinate(tx - 1, ty);
                } else if (y == ty + 1) {
                    from = Coordinate(tx, ty - 1);
                } else if (x + (building ? building->getWidth() : m_width) == tx) {
                    from = Coordinate(tx + 1, ty);
                } else if (y + (building ? building->getHeight() : m_height) == ty) {
                    from = Coordinate(tx, ty + 1);
                }
                // A step cost of zero means that the border tile cannot be entered from outside,
                // which fails the tile under the Ground rule.
                passed = map->getStepCost(from.x, from.y, tx, ty, false, PathFlags::Default);
            }
            rule = PlacementRule::Ground;
        }
        if (passed && tile->street && tile->streetConnections != 0 && !entry.streetAllowed) {
            const GroundType* ground = tile->corners[Tile::CornerTopLeft]->ground;
            passed = ground && ground->hasFlag(GroundType::Walkable);
            rule = PlacementRule::TilesTaken;
        }
        if (feedback) {
            feedback->report(tx, ty, passed);
            if (!passed) {
                feedback->refuse(rule);
            }
            allPassed = allPassed && passed;
        } else if (!passed) {
            return false;
        }
    }
    return allPassed;
}

// Clears the border tiles instead of judging them. The borders are computed into a map of their
// own before the loop, so demolishing buildings does not disturb the iteration.
void BuildingClass::applyPlacementBorders(Building* building, TileMap* map, int x, int y)
{
    for (const auto& [at, entry] : getPlacementBorders(building, map, x, y)) {
        Tile* tile = map->getTile(at.x, at.y);
        if (!tile) {
            continue;
        }
        if (tile->building && !entry.buildingAllowed) {
            const BuildingClass* occupant = tile->building->getBuildingClass();
            // The test differs from the one in checkPlacementBorders: a volatile occupant passes
            // there, but is demolished here unless it is also walkable, with or without penalty.
            if (!occupant->hasFlag(Walkable) && !occupant->hasFlag(WalkableWithPenalty)) {
                tile->building->demolish("other");
            }
        }
        if (tile->street && !entry.streetAllowed) {
            map->removeStreet(at.x, at.y);
        }
    }
}

// Tests the footprint first and the border after it. A null building stands for a new one of this
// class, with the class's own size. As in checkPlacementBorders, a receiver turns off the early
// exits.
bool BuildingClass::canPlaceAt(Building* building, TileMap* map, int x, int y,
                               IPlacementFeedbackReceiver* feedback) const
{
    // The building's own footprint: a construction site carries its target's.
    const int w = building ? building->getWidth() : m_width;
    const int h = building ? building->getHeight() : m_height;
    const std::string kind = feedback ? getBaseId() : std::string();
    bool result = map->isAreaInPlayArea(x, y, w, h, feedback);
    if (!result && !feedback) {
        return false;
    }
    for (int i = x + w - 1; i >= x; --i) {
        for (int j = y + h - 1; j >= y; --j) {
            const Tile* tile = map->getTile(i, j);
            bool passed = tile != nullptr && map->isInPlayArea(i, j);
            PlacementRule rule = PlacementRule::OutsideMap;
            if (passed && !tile->isBuildable()) {
                passed = false;
                rule = PlacementRule::Ground;
            }
            if (passed) {
                // A street without connections counts as absent, so it does not keep a building
                // off the tile.
                const bool streetFree = tile->street == nullptr || tile->streetConnections == 0;
                rule = PlacementRule::TilesTaken;
                if (tile->building) {
                    const BuildingClass* occupant = tile->building->getBuildingClass();
                    // An occupant gives way if its class accepts the replacement, whatever the
                    // street or border says. Otherwise it must be volatile, and the tile must then
                    // meet the same two conditions as an empty one.
                    passed = occupant->canBeReplacedBy(tile->building, building) ||
                             (occupant->hasFlag(Volatile) && streetFree && tile->border.buildingAllowed);
                    // With a volatile occupant and no street in the way, the reserved border is
                    // the one cause left, so its owners decide which rule is named.
                    if (!passed && feedback && occupant->hasFlag(Volatile) && streetFree) {
                        rule = keptFreeRule(*tile, kind);
                    }
                } else {
                    passed = streetFree && tile->border.buildingAllowed;
                    if (!passed && feedback && streetFree) {
                        rule = keptFreeRule(*tile, kind);
                    }
                }
            }
            if (feedback) {
                feedback->report(i, j, passed);
                if (!passed) {
                    feedback->refuse(rule);
                }
                result = result && passed;
            } else if (!passed) {
                return false;
            }
        }
    }
    // Calling this before combining the results keeps a failed footprint from short-circuiting the
    // border check, whose tiles the receiver would then miss.
    const bool bordersPass = checkPlacementBorders(building, map, x, y, feedback);
    return result && bordersPass;
}

} // namespace game::map
