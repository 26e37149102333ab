/*
 * Builds, combines, applies and inverts 2D affine transforms without changing its inputs.
 * Translate, rotate and scale put the new step before the existing transform, so it acts in local
 * coordinates, while AffineTransformConcat puts its second argument after the first. The two
 * rectangle functions map the corners and pass them to boundingBoxOf. The last two functions copy
 * the six values into and out of a column-major 4x4 array.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

// An aggregate of constants, so it is ready before any dynamic initialiser runs.
const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return AffineTransform{a, b, c, d, tx, ty};
}

Vec2 __CCPointApplyAffineTransform(const Vec2& p, const AffineTransform& t)
{
    return Vec2(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform)
{
    return transform.transformPoint2(point);
}

// The translation is left out because a size has no position. Results can be negative: a quarter
// turn (a=0, b=1, c=-1, d=0) maps 10 x 4 to -4 x 10.
Size __CCSizeApplyAffineTransform(const Size& s, const AffineTransform& t)
{
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

AffineTransform AffineTransformMakeIdentity()
{
    return AffineTransform::IDENTITY;
}

namespace {
Rect boundingBoxOf(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4)
{
    const float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    const float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    const float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    const float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

// After a rotation or flip any corner can be the extreme one, so all four are mapped. A unit
// square turned by 45 degrees gives a box about 1.414 wide.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();
    return boundingBoxOf(
        PointApplyAffineTransform(Vec2(left, top), t), PointApplyAffineTransform(Vec2(right, top), t),
        PointApplyAffineTransform(Vec2(left, bottom), t), PointApplyAffineTransform(Vec2(right, bottom), t));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();
    return boundingBoxOf(
        transform.transformPoint2(Vec2(left, top)), transform.transformPoint2(Vec2(right, top)),
        transform.transformPoint2(Vec2(left, bottom)), transform.transformPoint2(Vec2(right, bottom)));
}

// The offset goes through the linear part first: on a transform that scales by 2, tx = 3 moves the
// result by 6.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    return AffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

// The angle is in radians. tx and ty stay, since the rotation happens before the existing
// translation.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return AffineTransform{
        t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty};
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy)
{
    return AffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

// Order matters: a move by 5 followed by a scale of 2 gives tx = 10, the reverse gives tx = 5.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    return AffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// Exact comparison, so transforms that differ only by rounding are unequal.
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    // A transform that flattens the plane has no inverse; the input comes back unchanged, so
    // callers that care must test the determinant themselves.
    if (det == 0.0f) {
        return t;
    }
    // For a scale of 2 with tx = 6, det is 4 and inv 0.25, which gives a = 0.5 and tx = 0.25 * (0
    // - 2 * 6) = -3.
    const float inv = 1.0f / det;
    return AffineTransform{inv * t.d,
                           -inv * t.b,
                           -inv * t.c,
                           inv * t.a,
                           inv * (t.c * t.ty - t.d * t.tx),
                           inv * (t.b * t.tx - t.a * t.ty)};
}

// m must have room for 16 floats. The z row and column stay those of the identity, so z passes
// through unchanged.
void CGAffineToGL(const AffineTransform& t, float* m)
{
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t.a;
    m[4] = t.c;
    m[12] = t.tx;
    m[1] = t.b;
    m[5] = t.d;
    m[13] = t.ty;
}

// Reads only the six 2D entries; any z or perspective part of m is dropped.
void GLToCGAffine(const float* m, AffineTransform* t)
{
    t->a = m[0];
    t->c = m[4];
    t->tx = m[12];
    t->b = m[1];
    t->d = m[5];
    t->ty = m[13];
}

} // namespace cocos2d
