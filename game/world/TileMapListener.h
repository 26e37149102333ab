// Views, trackers and caches follow the tile map through this interface; every operation has an
// empty default.
#pragma once

#include <string>

namespace game::map {

class Building;
class MapObject;
struct Tile;
class TileMap;

class TileMapListener {
public:
    virtual ~TileMapListener() = default;
    // A tile's street or street-connection mask changed.
    virtual void onTileChanged(Tile* tile) {}
    virtual void onObjectAdded(MapObject* object) {}
    virtual void onObjectRemoved(MapObject* object) {}
    // The object was queued for deletion: drop every pointer to it.
    virtual void onObjectReleased(MapObject* object) {}
    virtual void onObjectMoved(MapObject* object, int oldTileX, int oldTileY, int newTileX, int newTileY) {}
    // The object's drawable changed its draw order.
    virtual void onDrawOrderChanged(MapObject* object, int drawOrder) {}
    virtual void onBuildingDemolished(Building* building, const std::string& cause) {}
    // The map is going (its objects were released before): drop every pointer to it. A listener
    // may outlive the map, as a tooltip that fades out after its scene has gone.
    virtual void onMapDestroyed(TileMap* map) {}
};

// The rules a placement check names when it refuses a spot, in the order in which the player hears
// of them: the class's own rule (which its placement text describes: the shore, the cliff, a
// building it needs nearby), the ground under or beside the footprint, the edge of the land that
// may be built on, another building of the same kind too near, and tiles that something stands on
// or keeps free.
enum class PlacementRule { ClassRule, Ground, OutsideMap, TooClose, TilesTaken };

// The rules one check found broken.
class PlacementRules {
public:
    void add(PlacementRule rule) { bits |= 1u << static_cast<unsigned>(rule); }
    bool has(PlacementRule rule) const { return (bits & (1u << static_cast<unsigned>(rule))) != 0; }
    bool empty() const { return bits == 0; }
    void clear() { bits = 0; }
    // The first broken rule in the order above; the class's own rule when none is.
    PlacementRule first() const;

private:
    unsigned bits = 0;
};

// One placement result per tile, for the building placement preview, and the rules that refused
// the spot.
class IPlacementFeedbackReceiver {
public:
    virtual ~IPlacementFeedbackReceiver() = default;
    virtual void report(int x, int y, bool ok) = 0;
    // A rule that refused a tile or the spot, beside the tile reports; a check may name several.
    virtual void refuse(PlacementRule rule) {}
};

// Reports the same result for every tile of a w x h area, x offset descending outer and y
// offset descending inner; nothing without a receiver.
void reportPlacementArea(IPlacementFeedbackReceiver* receiver, int x, int y, int w, int h, bool ok);

} // namespace game::map
