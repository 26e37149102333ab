// The drawable of a projectile (a hunter's arrow): its sprite on a parabola over the flight.
#pragma once

#include "game/drawables/IDrawable.h"
#include "game/world/Bullet.h"

#include <string>

namespace cocos2d {
class Sprite;
}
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
