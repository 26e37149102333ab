// A projectile (a hunter's arrow) that flies from one tile to another over the map, tells its
// listeners when it arrives and leaves the map. Not saved.
#pragma once

#include "framework/core/ListenerSupport.h"
#include "game/drawables/IDrawable.h"
#include "game/world/MapObject.h"

#include <string>

namespace cocos2d {
class Sprite;
}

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

namespace game::drawables {

// Draws the bullet's sprite on a parabola over its flight, tilted with the slope and squashed
// toward the ends.
class BulletDrawable : public IDrawable, public map::BulletListener {
public:
    explicit BulletDrawable(map::Bullet* bullet);
    ~BulletDrawable() override;

    void detach() override;
    cocos2d::Node* createNode() override;
    void setMapPosition(float x, float y) override;

    float getAngle() const { return angle; }
    cocos2d::Node* getArcNode() const { return arcNode; }
    cocos2d::Node* getBodyNode() const { return bodyNode; }
    cocos2d::Sprite* getSprite() const { return sprite; }

private:
    void leaveBullet();

    cocos2d::Node* arcNode = nullptr;
    cocos2d::Node* bodyNode = nullptr;
    cocos2d::Sprite* sprite = nullptr;
    float angle = 0.0f;
    map::Bullet* bullet;
};

} // namespace game::drawables
