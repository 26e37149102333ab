/*
 * Implements the size and rectangle tests and the union, all built on the edges that Rect derives
 * from its origin and size.
 */
#include "engine/math/Geometry.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

bool Size::equals(const Size& s) const
{
    return std::fabs(width - s.width) <= MATH_EPSILON && std::fabs(height - s.height) <= MATH_EPSILON;
}

void Rect::setRect(float x, float y, float w, float h)
{
    origin.set(x, y);
    size.setSize(w, h);
}

bool Rect::containsPoint(const Vec2& p) const
{
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const
{
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

// Measures from the centre to the nearest point of the rectangle. For a 10 x 10 rectangle at the
// origin, centre (13, 14) and radius 5, that point is (10, 10) and 9 + 16 <= 25 holds.
bool Rect::intersectsCircle(const Vec2& center, float radius) const
{
    // std::clamp requires min <= max, so width and height must not be negative.
    const float cx = std::clamp(center.x, getMinX(), getMaxX());
    const float cy = std::clamp(center.y, getMinY(), getMaxY());
    return center.distanceSquared(Vec2(cx, cy)) <= radius * radius;
}

// An empty rectangle still counts: Rect::ZERO joined with (10, 10, 5, 5) gives (0, 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const
{
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Rect::merge(const Rect& r)
{
    *this = unionWithRect(r);
}

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

} // namespace cocos2d
