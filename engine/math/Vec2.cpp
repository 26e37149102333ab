/*
 * Implements lengths, angles, rotation and tolerant comparison for 2D vectors, with all angles in
 * radians; the get and By forms work on a copy and leave the vector alone.
 */
#include "engine/math/Vec2.h"

#include <cmath>

namespace cocos2d {

float Vec2::distance(const Vec2& v) const
{
    return std::sqrt(distanceSquared(v));
}

float Vec2::distanceSquared(const Vec2& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    return dx * dx + dy * dy;
}

float Vec2::length() const
{
    return std::sqrt(x * x + y * y);
}

void Vec2::normalize()
{
    float n = x * x + y * y;
    // Skips the square root and the divisions for vectors that are already unit length.
    if (n == 1.0f) {
        return;
    }
    n = std::sqrt(n);
    // Avoids dividing by zero: a zero vector, or one so small that its square underflows, stays as
    // it was and is not unit length.
    if (n < MATH_TOLERANCE) {
        return;
    }
    x /= n;
    y /= n;
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

float Vec2::getAngle() const
{
    return std::atan2(y, x);
}

// Signed angle between the two directions, from -pi to pi. Using atan2 on cross and dot avoids
// acos, which fails when rounding pushes a cosine above 1.
float Vec2::getAngle(const Vec2& other) const
{
    Vec2 a = getNormalized();
    Vec2 b = other.getNormalized();
    float angle = std::atan2(a.cross(b), a.dot(b));
    if (std::fabs(angle) < MATH_EPSILON) {
        return 0.0f;
    }
    return angle;
}

void Vec2::rotate(const Vec2& point, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    if (point.isZero()) {
        // Kept in tx because the next line still needs the old x.
        const float tx = x * c - y * s;
        y = y * c + x * s;
        x = tx;
        return;
    }
    const float dx = x - point.x;
    const float dy = y - point.y;
    x = dx * c - dy * s + point.x;
    y = dy * c + dx * s + point.y;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    Vec2 v(*this);
    v.rotate(pivot, angle);
    return v;
}

// The tolerance is absolute and applies to each axis separately.
bool Vec2::equals(const Vec2& v) const
{
    return std::fabs(x - v.x) < MATH_EPSILON && std::fabs(y - v.y) < MATH_EPSILON;
}

// Tests a square of half-width variance, edges included, not a circle; a negative variance never
// matches.
bool Vec2::fuzzyEquals(const Vec2& v, float variance) const
{
    return x - variance <= v.x && v.x <= x + variance && y - variance <= v.y && v.y <= y + variance;
}

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
// Anchors are fractions of a size with y pointing up, so (0, 1) is the top left.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

} // namespace cocos2d
