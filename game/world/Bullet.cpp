/*
 * Flies a projectile in a straight line and reports its arrival once. The constructor fixes
 * direction and flight length, and each update moves it by speed times dt until it is close enough
 * to the target. It then notifies its listeners and takes itself off the map.
 */
#include "game/world/Bullet.h"

#include "game/world/DrawableHooks.h"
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
    // A shot onto its own tile keeps a zero direction, which avoids dividing by zero.
    if (dist > 0.0f) {
        dirX = static_cast<float>(dx) / dist;
        dirY = static_cast<float>(dy) / dist;
    }
    if (dist > MinimumFlight) {
        // remaining is measured to the target itself. Over 3 tiles it starts at 2.5, and the hit
        // at 0.5 falls at the shortened end, 2.5 tiles from the launch tile.
        remaining = dist - HitDistance;
        startX += dirX * HitDistance;
        startY += dirY * HitDistance;
        endX -= dirX * HitDistance;
        endY -= dirY * HitDistance;
    } else {
        // With nothing remaining, the first update passes the hit test without moving.
        distance = remaining = 0.0f;
    }
    setPosition(startX, startY);
}

drawables::IDrawable* Bullet::createDrawable()
{
    DrawableHooks* hooks = getDrawableHooks();
    return hooks ? hooks->createBulletDrawable(this) : nullptr;
}

void Bullet::update(float dt)
{
    MapObject::update(dt);
    // Keeps a further update from notifying the listeners again.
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
        // The index is checked again because a call may have shortened the list by more than one
        // entry.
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
