// The marker that lays streets: the first confirmation fixes a start point (a lock sprite), and
// while the marker moves a street path from the start to its tile is searched and shown as a row
// of points, red as a straight line when no path can take the street. The second confirmation
// hands the path to the build mode, which pays and lays it. A tile costs its street type's tile
// price (the bridge price over water); upgrading an existing street costs the difference.
#pragma once

#include "game/world/Path.h"
#include "scenes/mapscene/modes/PlacementMarker.h"

namespace cocos2d {
class Sprite;
class SpriteBatchNode;
} // namespace cocos2d

namespace game::map {
class StreetType;
}

namespace game::scenes::mapscene {

class PlacementMarkerStreet : public PlacementMarker {
public:
    static constexpr int SearchFlags = 0x1D;
    static constexpr int SearchStepLimit = 1500;
    static constexpr const char* CursorFrame = "map_street_cursor.png";
    static constexpr const char* LockFrame = "map_street_cursor_lock.png";
    static constexpr const char* PointFrame = "built_street_point.png";

    static PlacementMarkerStreet* create(TileMapLayer* layer, const game::map::StreetType* streetType);
    ~PlacementMarkerStreet() override;

    static constexpr const char* RefusalText = "T_GAME_CONSTRUCT_STREET";

    bool isPlaceable(const TileCoord& tile) override;
    // Why a street may not start or end on the marker's tile (a building's ground rules do not
    // apply to it); empty where it may.
    std::string getRefusalTextId() const override;
    void confirm() override;
    void cancel() override;
    bool isOnMarker(float dx, float dy) override;
    int getFootprintSize() override { return 1; }
    void onTileChanged(const TileCoord& oldTile, const TileCoord& newTile) override;
    TileCoord adjustTile(const TileCoord& tile) override;
    game::eco::ResourceList computeCosts(const game::eco::ResourceList& costs) override;

    // The coins the path costs with the street type.
    static float pathPrice(const game::map::TileMap& map, const game::map::Path& path,
                           const game::map::StreetType* streetType);
    bool hasStreet(int x, int y) const;

    game::map::Path getPath() const { return path; }
    int getStage() const { return streetStage; }
    bool isPathValid() const { return pathValid; }
    const game::map::StreetType* getStreetType() const { return streetType; }
    // Another street type keeps the stage and start point; the path is priced again.
    void setStreetType(const game::map::StreetType* type);
    const cocos2d::Vec2& getStartPosition() const { return startPosition; }
    TileCoord getStartTile() const { return start; }
    cocos2d::Sprite* getCursorSprite() const { return cursorSprite; }
    cocos2d::Sprite* getLockSprite() const { return lockSprite; }
    cocos2d::SpriteBatchNode* getPointBatch() const { return pointBatch; }
    cocos2d::Node* getLockHolder() const { return lockHolder; }

private:
    PlacementMarkerStreet(TileMapLayer* layer, const game::map::StreetType* type);
    bool init() override;
    void setCursorColour(bool ok);
    void rebuildPath();
    void showStartLock();
    void removeStartLock();
    void clearPath();
    TileCoord startTile() const;

    int streetStage = 0;
    const game::map::StreetType* streetType = nullptr;
    cocos2d::Vec2 startPosition;
    TileCoord start;
    game::map::Path path;
    cocos2d::Node* cursorHolder = nullptr;
    cocos2d::Node* lockHolder = nullptr;
    cocos2d::Sprite* cursorSprite = nullptr;
    cocos2d::Sprite* lockSprite = nullptr;
    cocos2d::SpriteBatchNode* pointBatch = nullptr;
    bool pathValid = false;
};

} // namespace game::scenes::mapscene
