/*
 * Shows a projectile as a sprite whose height, tilt and squash follow from how much of its flight
 * remains. The base class handles the map position, while the arc node carries the height, the
 * body node the squash and the sprite the rotation. createNode has to run first, since
 * setMapPosition shapes nothing without the arc node. The drawable listens to its bullet until
 * detach or destruction and then forgets it.
 */
#include "game/drawables/Bullet.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace game::drawables {

namespace {

constexpr float Pi = 3.14159265358979f;

float degrees(float radians)
{
    return radians * 180.0f / Pi;
}

float radians(float degrees)
{
    return degrees * Pi / 180.0f;
}

} // namespace

BulletDrawable::BulletDrawable(map::Bullet* bullet) : IDrawable(bullet), bullet(bullet)
{
    // The heading in tile coordinates plus a fixed turn: a shot along +x gives 0 + 135 = 135
    // degrees, one along +y gives 90 + 135 = 225.
    angle = degrees(std::atan2(static_cast<float>(bullet->getToY() - bullet->getFromY()),
                               static_cast<float>(bullet->getToX() - bullet->getFromX()))) +
            135.0f;
    if (!bullet->hasListener(this)) {
        bullet->addListener(this);
    }
}

BulletDrawable::~BulletDrawable()
{
    leaveBullet();
    if (sprite) {
        sprite->release();
    }
    if (bodyNode) {
        bodyNode->release();
    }
    if (arcNode) {
        arcNode->release();
    }
}

void BulletDrawable::leaveBullet()
{
    if (bullet) {
        bullet->removeListener(this);
        bullet = nullptr;
    }
}

void BulletDrawable::detach()
{
    leaveBullet();
    IDrawable::detach();
}

cocos2d::Node* BulletDrawable::createNode()
{
    cocos2d::Node* root = cocos2d::Node::create();
    arcNode = cocos2d::Node::create();
    arcNode->retain();
    root->addChild(arcNode);
    bodyNode = cocos2d::Node::create();
    bodyNode->retain();
    bodyNode->setPosition(0.0f, 36.0f);
    arcNode->addChild(bodyNode);
    const std::string frame = (bullet ? bullet->getImageName() : std::string()) + "_0.png";
    sprite = createSpriteOfFrame(frame);
    if (sprite) {
        sprite->retain();
        sprite->setRotation(angle);
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        bodyNode->addChild(sprite);
    }
    return root;
}

void BulletDrawable::setMapPosition(float x, float y)
{
    IDrawable::setMapPosition(x, y);
    if (!bullet || !arcNode) {
        return;
    }
    const float distance = bullet->getDistance();
    const float remaining = bullet->getRemaining();
    const float a = radians(angle);
    // p runs from 0 to 1 and h from -1 to 1; with distance 10 and remaining 5, p is 0.5, h is 0
    // and the lift is at its peak. Nothing remaining skips the division, so a zero distance does
    // no harm there.
    const float p = remaining > 0.0f ? 1.0f - remaining / distance : 1.0f;
    const float h = 2.0f * p - 1.0f;
    // Shots shorter than 5 fly lower: distance 2 peaks at 16 * 2 / 5 = 6.4.
    const float peak = distance < 5.0f ? 16.0f * distance / 5.0f : 16.0f;
    arcNode->setPosition(0.0f, (1.0f - h * h) * peak);
    if (sprite) {
        sprite->setRotation(angle - degrees(std::atan(-0.5f * h)) * std::sin(a));
    }
    bodyNode->setScaleY(
        std::cos(radians(degrees(std::atan(-0.5f * (0.25f * std::cos(a) + h))) * std::cos(a))));
}

} // namespace game::drawables
