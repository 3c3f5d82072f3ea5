/*
 * Computes rectangle overlap and bounds, and builds, joins and inverts affine transforms.
 * Intersection and union normalize both inputs first, so negative sizes work there; applyToRect
 * gets the same effect by taking the min and max of all four corners.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

Rect Rect::intersection(const Rect& r) const {
    Rect a = normalized(), b = r.normalized();
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    // Only a real gap gives the zero rect: spans 0..10 and 10..20 yield x0 = x1 = 10, a zero-width
    // rect at x 10.
    if (x1 < x0 || y1 < y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& r) const {
    Rect a = normalized(), b = r.normalized();
    float x0 = std::min(a.getMinX(), b.getMinX());
    float y0 = std::min(a.getMinY(), b.getMinY());
    float x1 = std::max(a.getMaxX(), b.getMaxX());
    float y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::normalized() const {
    Rect r = *this;
    if (r.size.width < 0) {
        // The origin moves to the other edge before the sign flips: x 10, width -4 becomes x 6,
        // width 4.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

AffineTransform AffineTransform::rotationDegreesClockwise(float deg) {
    // Negated because positive angles turn counterclockwise with y up: 90 sends (1, 0) to about
    // (0, -1).
    float rad = -degreesToRadians(deg);
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, 0, 0};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    Point p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                  apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // The offset goes through t as well: translation(10, 0) then scaling(2, 2) gives tx = 10 * 2 +
    // 0 = 20.
    return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
            tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A zero determinant, such as from scaling(0, 1), has no inverse, and identity comes back
    // instead.
    if (det == 0) return identity();
    float inv = 1.f / det;
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

}  // namespace engine
