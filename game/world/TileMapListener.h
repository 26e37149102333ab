// Views, trackers and caches follow the tile map through this interface; every operation has an
// empty default.
#pragma once

#include <string>

namespace game::map {

class Building;
class MapObject;
struct Tile;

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
};

// One placement result per tile, for the building placement preview.
class IPlacementFeedbackReceiver {
public:
    virtual ~IPlacementFeedbackReceiver() = default;
    virtual void report(int x, int y, bool ok) = 0;
};

// Reports the same result for every tile of a w x h area, x offset descending outer and y
// offset descending inner; nothing without a receiver.
void reportPlacementArea(IPlacementFeedbackReceiver* receiver, int x, int y, int w, int h, bool ok);

} // namespace game::map
