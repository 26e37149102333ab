// A 4x4 matrix in column-major order (m[12], m[13], m[14] hold the translation), as GL expects.
#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace cocos2d {

// A plain value type: copying it copies all sixteen floats. Angles are in radians, except the
// field of view of createPerspective, which is in degrees.
class Mat4 {
public:
    // Row r of column c is m[c * 4 + r].
    float m[16];

    Mat4();
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    explicit Mat4(const float* values);

    // The create functions overwrite all sixteen values of dst, so its earlier content does not
    // matter, but dst must point to a matrix.
    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }
    static void createScale(float x, float y, float z, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar, Mat4* dst);
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
    static void createPerspective(float fieldOfView, float aspect, float zNear, float zFar, Mat4* dst);
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    // Computes m1 * m2, which applies m2 to a vector first. dst may be one of the inputs.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);

    void set(const float* values);
    void setIdentity();
    bool isIdentity() const;
    float determinant() const;
    // False (and unchanged) when the matrix is singular.
    bool inverse();
    // Gives an unchanged copy when the matrix is singular.
    Mat4 getInversed() const;
    void transpose();
    Mat4 getTransposed() const;

    // Puts other on the right, so it acts before what this matrix already does.
    void multiply(const Mat4& other) { multiply(*this, other, this); }
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    // Scales z as well as x and y.
    void scale(float s) { scale(s, s, s); }
    void scale(float x, float y, float z);
    void rotateZ(float angle);

    // Points are taken with w = 1, so the translation applies; the Vec4 overloads of
    // transformVector use the vector's own w.
    void transformPoint(Vec3* point) const;
    void transformPoint(const Vec3& point, Vec3* dst) const;
    void transformVector(Vec4* vector) const;
    void transformVector(const Vec4& vector, Vec4* dst) const;
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    Vec2 transformPoint2(const Vec2& p) const;

    Vec3 getTranslation() const { return Vec3(m[12], m[13], m[14]); }

    Mat4 operator*(const Mat4& other) const;
    Mat4& operator*=(const Mat4& other);
    Vec4 operator*(const Vec4& v) const;
    // Bitwise comparison, with no tolerance.
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

} // namespace cocos2d
