/*
 * Implements 4x4 matrix construction, multiplication, inversion and point transforms on a flat
 * array where element (row, col) sits at m[col * 4 + row]. Vectors are columns on the right, so in
 * a product the right-hand matrix acts first. The translate, scale and rotateZ members each build
 * a small matrix and multiply it on the right, which makes the step act in local space. The
 * determinant and the inverse both start from the Minors helper. Points go through transformVector
 * with w = 1, which is what lets the translation take part.
 */
#include "engine/math/Mat4.h"

#include <array>
#include <cmath>
#include <cstring>

namespace cocos2d {

namespace {

// The 2x2 minors of the upper and lower column pairs, shared by the determinant and the inverse.
struct Minors {
    // The a values come from columns 0 and 1, the b values from columns 2 and 3. In both sets the
    // indices 0 to 5 stand for the row pairs 01, 02, 03, 12, 13 and 23.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14])
    {
    }

    // Laplace expansion over the first two columns: each a is multiplied by the b of the two
    // remaining rows, so a0 (rows 0, 1) meets b5 (rows 2, 3). The signs depend on this index
    // order.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

// Constant data, so Mat4 objects built during static initialisation can already copy it.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

Mat4::Mat4()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

// Arguments in row-major reading order, stored column-major.
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    m[0] = m11;
    m[1] = m21;
    m[2] = m31;
    m[3] = m41;
    m[4] = m12;
    m[5] = m22;
    m[6] = m32;
    m[7] = m42;
    m[8] = m13;
    m[9] = m23;
    m[10] = m33;
    m[11] = m43;
    m[12] = m14;
    m[13] = m24;
    m[14] = m34;
    m[15] = m44;
}

Mat4::Mat4(const float* values)
{
    set(values);
}

// Reads 16 floats in column-major order, unlike the 16-argument constructor, which takes them row
// by row.
void Mat4::set(const float* values)
{
    std::memcpy(m, values, sizeof(m));
}

void Mat4::setIdentity()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

// Compares bytes, so a -0.0 or a rounding residue makes this false.
bool Mat4::isIdentity() const
{
    return std::memcmp(m, kIdentity, sizeof(m)) == 0;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

// The angle is in radians; a quarter turn takes (1, 0) to (0, 1).
void Mat4::createRotationZ(float angle, Mat4* dst)
{
    dst->setIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

// Rodrigues' rotation formula, with the angle in radians. It needs a unit axis, hence the
// normalising; the axis must have a direction, so do not pass a zero vector.
void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    Vec3 n = axis.getNormalized();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float tx = t * n.x, ty = t * n.y, tz = t * n.z;
    const float txy = tx * n.y, txz = tx * n.z, tyz = ty * n.z;
    const float sx = s * n.x, sy = s * n.y, sz = s * n.z;
    dst->m[0] = c + tx * n.x;
    dst->m[1] = txy + sz;
    dst->m[2] = txz - sy;
    dst->m[3] = 0;
    dst->m[4] = txy - sz;
    dst->m[5] = c + ty * n.y;
    dst->m[6] = tyz + sx;
    dst->m[7] = 0;
    dst->m[8] = txz + sy;
    dst->m[9] = tyz - sx;
    dst->m[10] = c + tz * n.z;
    dst->m[11] = 0;
    dst->m[12] = 0;
    dst->m[13] = 0;
    dst->m[14] = 0;
    dst->m[15] = 1;
}

// Maps the box to -1..1 on each axis. With left = 0 and right = 800, m[0] is 0.0025 and m[12] is
// -1, so x = 0 lands on -1 and x = 800 on 1. Each pair of bounds must differ, or the divisions
// break down.
void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                       float zFar, Mat4* dst)
{
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst)
{
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    createOrthographicOffCenter(-hw, hw, -hh, hh, zNear, zFar, dst);
}

// The field of view is vertical and in degrees, unlike the rotation angles. At 90 degrees f is 1.
// The aspect must not be zero, and zNear and zFar must differ.
void Mat4::createPerspective(float fieldOfView, float aspect, float zNear, float zFar, Mat4* dst)
{
    const float f = 1.0f / std::tan(MATH_DEG_TO_RAD(fieldOfView) * 0.5f);
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = f / aspect;
    dst->m[5] = f;
    dst->m[10] = (zFar + zNear) / (zNear - zFar);
    // Puts -z into w, so GL's divide shrinks distant points. With zNear = 1 and zFar = 3, z = -1
    // gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    dst->m[11] = -1.0f;
    dst->m[14] = 2.0f * zFar * zNear / (zNear - zFar);
}

// Builds a view matrix that moves the eye to the origin, looking down -z. The eye must differ from
// the target and up must not be parallel to the view direction, or an axis has no direction.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    Vec3 zaxis = (eye - target).getNormalized();
    Vec3 xaxis = up.cross(zaxis).getNormalized();
    Vec3 yaxis = zaxis.cross(xaxis).getNormalized();
    // The axes fill the rows, not the columns: this is the inverse of the camera's rotation, which
    // for a rotation is its transpose.
    dst->m[0] = xaxis.x;
    dst->m[1] = yaxis.x;
    dst->m[2] = zaxis.x;
    dst->m[3] = 0;
    dst->m[4] = xaxis.y;
    dst->m[5] = yaxis.y;
    dst->m[6] = zaxis.y;
    dst->m[7] = 0;
    dst->m[8] = xaxis.z;
    dst->m[9] = yaxis.z;
    dst->m[10] = zaxis.z;
    dst->m[11] = 0;
    dst->m[12] = -xaxis.dot(eye);
    dst->m[13] = -yaxis.dot(eye);
    dst->m[14] = -zaxis.dot(eye);
    dst->m[15] = 1;
}

void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst)
{
    // Collected in a local array because dst may be a or b, as in operator*= and translate;
    // writing directly would overwrite inputs still to be read.
    float r[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r[col * 4 + row] = a.m[0 * 4 + row] * b.m[col * 4 + 0] + a.m[1 * 4 + row] * b.m[col * 4 + 1] +
                               a.m[2 * 4 + row] * b.m[col * 4 + 2] + a.m[3 * 4 + row] * b.m[col * 4 + 3];
        }
    }
    std::memcpy(dst->m, r, sizeof(r));
}

float Mat4::determinant() const
{
    return Minors(m).determinant();
}

// Divides the adjugate by the determinant. For a uniform scale of 2, m[5] and b5 are both 2 and
// det is 8, so m[0] becomes 4 / 8 = 0.5.
bool Mat4::inverse()
{
    const Minors n(m);
    const auto [a0, a1, a2, a3, a4, a5] = std::array<float, 6>{n.a0, n.a1, n.a2, n.a3, n.a4, n.a5};
    const auto [b0, b1, b2, b3, b4, b5] = std::array<float, 6>{n.b0, n.b1, n.b2, n.b3, n.b4, n.b5};
    const float det = n.determinant();
    // The tolerance is tiny, so it rejects a determinant of zero or nearly so, not a matrix that
    // is merely badly conditioned.
    if (std::fabs(det) <= MATH_TOLERANCE) {
        return false;
    }
    // A separate result is needed, since each entry reads several of the old values.
    Mat4 inv;
    inv.m[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv.m[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv.m[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv.m[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv.m[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv.m[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv.m[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv.m[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv.m[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv.m[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv.m[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv.m[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv.m[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv.m[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv.m[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv.m[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;
    const float invDet = 1.0f / det;
    for (float& v : inv.m) {
        v *= invDet;
    }
    *this = inv;
    return true;
}

// The result of inverse() is not passed on: a singular matrix comes back as a plain copy. Call
// inverse() directly where that matters.
Mat4 Mat4::getInversed() const
{
    Mat4 r(*this);
    r.inverse();
    return r;
}

void Mat4::transpose()
{
    const float t[16] = {m[0], m[4], m[8],  m[12], m[1], m[5], m[9],  m[13],
                         m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]};
    std::memcpy(m, t, sizeof(m));
}

Mat4 Mat4::getTransposed() const
{
    Mat4 r(*this);
    r.transpose();
    return r;
}

// Multiplies on the right, so the offset is in local units: after a scale of 2, translate(3, 0, 0)
// adds 6 to m[12].
void Mat4::translate(float x, float y, float z)
{
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(*this, t, this);
}

void Mat4::scale(float x, float y, float z)
{
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(*this, s, this);
}

void Mat4::rotateZ(float angle)
{
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(*this, r, this);
}

// The coordinates are passed by value, so the point can also be the destination.
void Mat4::transformPoint(Vec3* point) const
{
    transformVector(point->x, point->y, point->z, 1.0f, point);
}

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const
{
    transformVector(point.x, point.y, point.z, 1.0f, dst);
}

void Mat4::transformVector(Vec4* vector) const
{
    transformVector(*vector, vector);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const
{
    // All four results are computed before dst is written, because v and *dst may be the same
    // object.
    const float x = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    const float y = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    const float z = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    const float w = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    dst->set(x, y, z, w);
}

// The resulting w is dropped and not divided by, so a perspective matrix does not give projected
// coordinates here. Pass w = 1 for points and w = 0 for directions.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst->set(rx, ry, rz);
}

// Takes the point at z = 0 and drops the resulting z.
Vec2 Mat4::transformPoint2(const Vec2& p) const
{
    Vec3 v(p.x, p.y, 0.0f);
    transformPoint(&v);
    return Vec2(v.x, v.y);
}

Mat4 Mat4::operator*(const Mat4& other) const
{
    Mat4 r;
    multiply(*this, other, &r);
    return r;
}

Mat4& Mat4::operator*=(const Mat4& other)
{
    multiply(*this, other, this);
    return *this;
}

Vec4 Mat4::operator*(const Vec4& v) const
{
    Vec4 r;
    transformVector(v, &r);
    return r;
}

// Compares bytes: 0.0 and -0.0 differ, and matrices that are equal up to rounding do not match.
bool Mat4::operator==(const Mat4& other) const
{
    return std::memcmp(m, other.m, sizeof(m)) == 0;
}

// The default constructor fills in the identity.
const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

} // namespace cocos2d
