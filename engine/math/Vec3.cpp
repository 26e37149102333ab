/*
 * Implements the square-root operations of Vec3 and defines its shared constants.
 */
#include "engine/math/Vec3.h"

#include <cmath>

namespace cocos2d {

float Vec3::length() const
{
    return std::sqrt(lengthSquared());
}

float Vec3::distance(const Vec3& v) const
{
    return (*this - v).length();
}

void Vec3::normalize()
{
    float n = lengthSquared();
    // An exact unit length skips the root and the divisions.
    if (n == 1.0f) {
        return;
    }
    n = std::sqrt(n);
    // Vectors too short to divide by stay unchanged, so zero stays zero; (0, 3, 4) becomes (0,
    // 0.6, 0.8).
    if (n < MATH_TOLERANCE) {
        return;
    }
    x /= n;
    y /= n;
    z /= n;
}

Vec3 Vec3::getNormalized() const
{
    Vec3 v(*this);
    v.normalize();
    return v;
}

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

} // namespace cocos2d
