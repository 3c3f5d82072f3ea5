/*
 * Builds and combines the 4x4 matrices that place nodes and project them, and holds the two shared
 * matrix stacks. The builders start from the identity and overwrite only the entries they need,
 * with the translation in m[12], m[13] and m[14].
 */
#include "engine/core/Matrix.h"

#include <cmath>

namespace engine {

float Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// The 2-D transform fills only x and y terms, so z passes through unchanged.
Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
}

// Maps the box to -1..1 on each axis: with l = 0 and r = 480, x = 480 gives 2 / 480 * 480 - 1 = 1.
// Opposite bounds must differ, or a divisor is zero.
Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::perspective(float fovyDegrees, float aspect, float n, float f) {
    Mat4 p;
    float fy = 1.f / std::tan(degreesToRadians(fovyDegrees) / 2);
    p.m[0] = fy / aspect;
    p.m[5] = fy;
    p.m[10] = (f + n) / (n - f);
    // Makes w equal to -z, so the later division by w shrinks what is farther from the eye.
    p.m[11] = -1;
    p.m[14] = 2 * f * n / (n - f);
    p.m[15] = 0;
    return p;
}

Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& center, const Vec3& up) {
    Vec3 f = center - eye;
    float fl = f.length();
    // Written as a negation so that a NaN length returns the identity too.
    if (!(fl > 0)) return {};
    f = f * (1 / fl);
    Vec3 s = f.cross(up);
    float sl = s.length();
    if (!(sl > 0)) return {};
    s = s * (1 / sl);
    Vec3 u = s.cross(f);
    Mat4 r;
    r.m[0] = s.x;
    r.m[4] = s.y;
    r.m[8] = s.z;
    r.m[1] = u.x;
    r.m[5] = u.y;
    r.m[9] = u.z;
    r.m[2] = -f.x;
    r.m[6] = -f.y;
    r.m[10] = -f.z;
    // The last column moves the eye to the origin, measured along the rotated axes.
    r.m[12] = -s.dot(eye);
    r.m[13] = -u.dot(eye);
    r.m[14] = f.dot(eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

bool Mat4::operator==(const Mat4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A w of 0 cannot be divided by, so the coordinates are returned undivided.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

MatrixStack& MatrixStack::modelView() {
    // Allocated once and not destroyed at exit, so static destructors can still use it.
    static MatrixStack* s = new MatrixStack();
    return *s;
}

MatrixStack& MatrixStack::projection() {
    static MatrixStack* s = new MatrixStack();
    return *s;
}

}  // namespace engine
