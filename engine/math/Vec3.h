// A 3D vector: vertex positions and shader uniforms.
#pragma once

#include "engine/math/MathBase.h"

namespace cocos2d {

// A plain value of three floats that starts as the zero vector; the binary operators return a new
// vector, the compound ones change this one.
class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz)
    {
        x = xx;
        y = yy;
        z = zz;
    }
    // Exact test without tolerance: 1e-6 in one component already makes it false, while -0.0
    // counts as zero.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const;
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    // The operand order sets the sign: (1,0,0) cross (0,1,0) gives (0,0,1), swapped it gives
    // (0,0,-1). Parallel vectors give zero.
    Vec3 cross(const Vec3& v) const { return Vec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    void normalize();
    Vec3 getNormalized() const;

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // The factor is taken by value, so `v *= v.x` scales all three components by the old x:
    // (2,3,4) becomes (4,6,8).
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Compares exactly, so rounding differences count, and a vector holding a NaN is unequal even
    // to itself.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    // Only declared here, since Vec3 is still incomplete inside its own body.
    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

} // namespace cocos2d
