// A 2D point or vector in points (y up). `Point` is the same type.
#pragma once

#include "engine/math/MathBase.h"

namespace cocos2d {

// Holds two floats as a plain value with no invariant, so any component values are accepted. Named
// operations such as add and scale and the compound operators change the object in place, while
// the binary operators and the get... methods leave it alone and return a result. Most of the
// arithmetic is inline and unchecked.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float xx, float yy) : x(xx), y(yy) {}

    // Exact test: -0.0 counts as zero, but a tiny leftover such as 1e-20 does not.
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    void setZero() { x = y = 0.0f; }

    void add(const Vec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
    }
    void negate()
    {
        x = -x;
        y = -y;
    }

    float distance(const Vec2& v) const;
    float distanceSquared(const Vec2& v) const;
    float length() const;
    // Saves the square root when only comparing: (3, 4) gives 25, to be held against a squared
    // radius.
    float lengthSquared() const { return x * x + y * y; }
    // Zero for perpendicular vectors, negative once they are more than 90 degrees apart.
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // The sign tells the turn from this vector to v: (1, 0) with (0, 1) gives 1,
    // counter-clockwise; swapping them gives -1.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    void normalize();
    Vec2 getNormalized() const;
    // Angle of this vector against the x axis, in radians.
    float getAngle() const;
    float getAngle(const Vec2& other) const;
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) * 0.5f, (y + other.y) * 0.5f); }
    // alpha is not clamped, so values outside 0..1 extrapolate. From (0, 0) to (10, 20), 0.25
    // gives (2.5, 5).
    Vec2 lerp(const Vec2& target, float alpha) const { return *this * (1.f - alpha) + target * alpha; }
    // Rotates this vector around `point` by `angle` radians (counter-clockwise).
    void rotate(const Vec2& point, float angle);
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    // A quarter turn counter-clockwise with the length kept: (1, 0) becomes (0, 1).
    Vec2 getPerp() const { return Vec2(-y, x); }
    bool equals(const Vec2& v) const;
    bool fuzzyEquals(const Vec2& v, float variance) const;

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Compares without tolerance; a NaN component makes a vector unequal even to itself.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    // Orders by x, then by y on equal x: (1, 5) < (2, 0) and (1, 2) < (1, 3). This suits ordered
    // containers, provided no component is NaN.
    bool operator<(const Vec2& v) const { return x < v.x || (x == v.x && y < v.y); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

typedef Vec2 Point;

} // namespace cocos2d
