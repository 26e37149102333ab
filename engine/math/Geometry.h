// Sizes and axis-aligned rectangles in points.
#pragma once

#include "engine/math/Vec2.h"

namespace cocos2d {

// A width and height with no check on sign. It turns into a Vec2 implicitly, but a Vec2 becomes a
// Size only through the explicit constructor.
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}
    operator Vec2() const { return Vec2(width, height); }

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    // Allows a difference of MATH_EPSILON in each dimension, whereas operator== is exact. From 16
    // upwards neighbouring floats lie further apart than that, so there the two agree.
    bool equals(const Size& s) const;

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }

    static const Size ZERO;
};

// Stores the origin and size; the far edges are computed on request. Negative sizes are not
// normalised: with a width of -5, getMaxX is less than getMinX and containsPoint is false for
// every point.
class Rect {
public:
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}

    void setRect(float x, float y, float w, float h);
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Origin and size are compared separately, so the far edges of equal rectangles can differ by
    // about twice the tolerance.
    bool equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const;
    // Rectangles that only touch do not intersect.
    bool intersectsRect(const Rect& r) const;
    bool intersectsCircle(const Vec2& center, float radius) const;
    Rect unionWithRect(const Rect& r) const;
    // Grows this rectangle to cover r as well. The union is built as a new value first, so r may
    // be this rectangle.
    void merge(const Rect& r);

    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const Rect& r) const { return !(*this == r); }

    static const Rect ZERO;
};

} // namespace cocos2d
