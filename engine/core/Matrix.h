#pragma once
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const;
};

// 4x4 matrix, column-major as GL expects: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    static Mat4 fromAffine(const AffineTransform& t);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 perspective(float fovyDegrees, float aspect, float nearZ, float farZ);
    // View matrix looking from eye to center; identity when eye == center or
    // up is parallel to the view direction.
    static Mat4 lookAt(const Vec3& eye, const Vec3& center, const Vec3& up);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    // this * o: o applies first.
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4& o) const;
    // (x, y, z, 1) through the matrix, divided by w.
    Vec3 transformPoint(const Vec3& p) const;
};

// A matrix stack as the fixed-function pipeline had; the top is current.
class MatrixStack {
public:
    MatrixStack() : stack_(1) {}
    void push() { stack_.push_back(stack_.back()); }
    // Never pops the last matrix.
    void pop() {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void loadIdentity() { stack_.back() = Mat4(); }
    void load(const Mat4& mat) { stack_.back() = mat; }
    // top = top * mat
    void multiply(const Mat4& mat) { stack_.back() = stack_.back() * mat; }
    const Mat4& top() const { return stack_.back(); }
    std::size_t depth() const { return stack_.size(); }
    void reset() { stack_.assign(1, Mat4()); }

    // The stacks visit() and the renderer share.
    static MatrixStack& modelView();
    static MatrixStack& projection();
    // projection top * model-view top: what a draw call uses.
    static Mat4 currentMVP() { return projection().top() * modelView().top(); }

private:
    std::vector<Mat4> stack_;
};

}  // namespace engine
