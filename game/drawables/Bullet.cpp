#include "game/drawables/Bullet.h"

#include "engine/2d/Sprite.h"
#include "game/drawables/DrawableFrames.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace game::map {

namespace {
constexpr float HitDistance = 0.5f;
constexpr float MinimumFlight = 1.05f;
} // namespace

Bullet::Bullet(std::string imageName, int fromX, int fromY, int toX, int toY)
    : MapObject("bullet"), imageName(std::move(imageName)), fromX(fromX), fromY(fromY), toX(toX), toY(toY),
      startX(static_cast<float>(fromX)), startY(static_cast<float>(fromY)), endX(static_cast<float>(toX)),
      endY(static_cast<float>(toY))
{
    const int dx = toX - fromX;
    const int dy = toY - fromY;
    const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    distance = remaining = dist;
    if (dist > 0.0f) {
        dirX = static_cast<float>(dx) / dist;
        dirY = static_cast<float>(dy) / dist;
    }
    if (dist > MinimumFlight) {
        remaining = dist - HitDistance;
        startX += dirX * HitDistance;
        startY += dirY * HitDistance;
        endX -= dirX * HitDistance;
        endY -= dirY * HitDistance;
    } else {
        distance = remaining = 0.0f;
    }
    setPosition(startX, startY);
}

drawables::IDrawable* Bullet::createDrawable()
{
    return new drawables::BulletDrawable(this);
}

void Bullet::update(float dt)
{
    MapObject::update(dt);
    if (hit) {
        return;
    }
    const float step = std::min(remaining, speed * dt);
    setPosition(getX() + dirX * step, getY() + dirY * step);
    remaining -= step;
    if (remaining > HitDistance) {
        return;
    }
    hit = true;
    // Last registered first; a listener may leave during the call.
    for (std::size_t i = m_listeners.size(); i-- > 0;) {
        if (i < m_listeners.size()) {
            m_listeners[i]->onBulletHit(this);
        }
    }
    if (TileMap* map = getMap()) {
        map->releaseLater(this);
        map->removeObject(this);
    }
}

} // namespace game::map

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
    const float p = remaining > 0.0f ? 1.0f - remaining / distance : 1.0f;
    const float h = 2.0f * p - 1.0f;
    const float peak = distance < 5.0f ? 16.0f * distance / 5.0f : 16.0f;
    arcNode->setPosition(0.0f, (1.0f - h * h) * peak);
    if (sprite) {
        sprite->setRotation(angle - degrees(std::atan(-0.5f * h)) * std::sin(a));
    }
    bodyNode->setScaleY(
        std::cos(radians(degrees(std::atan(-0.5f * (0.25f * std::cos(a) + h))) * std::cos(a))));
}

} // namespace game::drawables
