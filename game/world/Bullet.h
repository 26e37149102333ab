// A projectile (a hunter's arrow) that flies from one tile to another over the map, tells its
// listeners when it arrives and leaves the map. Not saved. Its drawable comes from the drawable
// hooks.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/world/MapObject.h"

#include <string>

namespace game::map {

class Bullet;

class BulletListener {
public:
    virtual ~BulletListener() = default;
    virtual void onBulletHit(Bullet* bullet) {}
};

class Bullet : public MapObject, public glimmerix::ListenerSupport<BulletListener> {
public:
    static constexpr float Speed = 5.0f;

    // Flies from just beyond the launch tile to just before the target tile; a shot over 1.05
    // tiles or less has nothing to fly and hits on its first update.
    Bullet(std::string imageName, int fromX, int fromY, int toX, int toY);

    int getUpdateCategory() override { return EveryFrame; }
    drawables::IDrawable* createDrawable() override;
    void onGameStarted() override {}
    void onGameResumed() override {}
    // Moves on; within half a tile of the end it tells its listeners (last registered first) and
    // leaves the map.
    void update(float dt) override;
    DataChunk* save(TileMapSerializingContext& context) override { return nullptr; }
    bool load(DataChunk& chunk, TileMapDeSerializingContext& context) override { return true; }

    const std::string& getImageName() const { return imageName; }
    int getFromX() const { return fromX; }
    int getFromY() const { return fromY; }
    int getToX() const { return toX; }
    int getToY() const { return toY; }
    float getDistance() const { return distance; }
    float getRemaining() const { return remaining; }
    float getDirX() const { return dirX; }
    float getDirY() const { return dirY; }

private:
    std::string imageName;
    int fromX, fromY, toX, toY;
    float startX, startY;
    float endX, endY;
    float distance = 0.0f;
    float remaining = 0.0f;
    float dirX = 0.0f;
    float dirY = 0.0f;
    float speed = Speed;
    bool hit = false;
};

} // namespace game::map
