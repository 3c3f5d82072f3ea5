/*
 * Provides the plain value types for 2-D positions, sizes, rectangles, transforms and colours.
 * They own nothing and copy freely. Equality operators compare exactly, and fuzzyEquals is there
 * for points that carry rounding error. A Rect stores an origin and a size and derives its edges
 * on demand; its edge tests assume non-negative sizes, and normalized() brings other rects into
 * that form.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    constexpr float dot(const Point& o) const { return x * o.x + y * o.y; }
    // Signed area of the parallelogram: (1, 0) cross (0, 1) is 1, and swapping the operands flips
    // the sign.
    constexpr float cross(const Point& o) const { return x * o.y - y * o.x; }
    bool fuzzyEquals(const Point& o, float eps) const {
        // Each axis is checked alone, so the tolerance is a square: with eps 1, (0, 0) equals
        // (0.9, 0.9) although they are about 1.27 apart.
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // Edges included.
    constexpr bool containsPoint(const Point& p) const {
        // With a negative width no x is both >= the min and <= the max, so such a rect contains
        // nothing until it is normalized.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis and negates the result. Touching edges count as meeting,
        // so spans 0..10 and 10..20 intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Intersection; a zero rect when they do not overlap.
    Rect intersection(const Rect& r) const;
    // Smallest rect that covers both, including the space between them when they are apart.
    Rect unionWith(const Rect& r) const;
    // Same rectangle with non-negative width and height.
    Rect normalized() const;
    // Compares the stored fields: (10, 0, -4, 2) and (6, 0, 4, 2) cover the same area but are
    // unequal.
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // These defaults form the identity, which identity() relies on by returning {}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotationDegreesClockwise(float deg);
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // tx and ty are left out because a size has no position. A rotation can make a side negative:
    // 90 degrees clockwise turns (10, 5) into about (5, -10).
    Size applyToSize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect applyToRect(const Rect& r) const;  // bounding box of the transformed rect
    // this then t (apply this first).
    AffineTransform concat(const AffineTransform& t) const;
    AffineTransform inverted() const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

struct ccColor3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const ccColor3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const ccColor3B& o) const { return !(*this == o); }
};
// Alpha defaults to 0, so an opaque colour needs an explicit 255.
struct ccColor4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const ccColor4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const ccColor4B& o) const { return !(*this == o); }
};
struct ccColor4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const ccColor4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

constexpr ccColor3B kColorWhite{255, 255, 255};
constexpr ccColor3B kColorBlack{0, 0, 0};

// 255 maps to 1 and 128 to about 0.502; the colour channels are not multiplied by alpha.
inline ccColor4F toColor4F(const ccColor4B& c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
// A three-byte colour carries no alpha, so it comes from the argument, opaque by default.
inline ccColor4F toColor4F(const ccColor3B& c, float a = 1.f) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, a}; }

// The factor is pi / 180, so 180 gives about 3.14159.
inline float degreesToRadians(float deg) { return deg * 0.01745329252f; }
inline float radiansToDegrees(float rad) { return rad * 57.29577951f; }

}  // namespace engine
