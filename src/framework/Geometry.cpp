/*
 * Computes lines, distances, areas, polygon tests, hulls and circles from plain coordinates,
 * keeping no state between calls. The signed cross product of multiply carries the segment tests:
 * inter_SS and online rely on it, insidePolygon counts ray crossings with both, and segmentPolygon
 * builds on inter_SS and insidePolygon. The circle through three points comes from crossing two
 * perpendiculars made by ver_PL.
 */
#include "framework/Geometry.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// (0,1) and (2,3) give 2x - 2y + 2 = 0. Two equal points give a = b = 0, which is no line, and
// dis_PL would then divide by zero.
_XYline Geometry::makeLine(double x1, double y1, double x2, double y2) {
    return {y2 - y1, x1 - x2, y1 * (x2 - x1) + x1 * (y1 - y2)};
}

double Geometry::dis_PP(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double Geometry::dis_PL(double x, double y, const _XYline& l) {
    return std::fabs(l.a * x + l.b * y + l.c) / std::sqrt(l.a * l.a + l.b * l.b);
}

double Geometry::triangleArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    double a = dis_PP(x1, y1, x2, y2), b = dis_PP(x2, y2, x3, y3), c = dis_PP(x3, y3, x1, y1);
    double s = (a + b + c) / 2;
    double q = s * (s - a) * (s - b) * (s - c);
    return q > 0 ? std::sqrt(q) : 0;  // rounding can make a flat triangle's q slightly negative
}

double Geometry::tArea(const _XYpoint& p1, const _XYpoint& p2, const _XYpoint& p3) {
    return std::fabs(multiply(p2, p3, p1)) / 2;
}

// Solves the two equations by determinants. The parallel test is exact, without kEps, so nearly
// parallel lines still yield a far crossing point.
int Geometry::inter_LL(const _XYline& l1, const _XYline& l2, _XYpoint& p) {
    if (l1.a * l2.b == l2.a * l1.b) {
        if (l2.c * l1.a == l1.c * l2.a && l2.c * l1.b == l1.c * l2.b) return -1;
        return 0;
    }
    p.x = -(l1.c * l2.b - l2.c * l1.b) / (l1.a * l2.b - l2.a * l1.b);
    p.y = -(l1.c * l2.a - l2.c * l1.a) / (l1.b * l2.a - l1.a * l2.b);
    return 1;
}

double Geometry::angle_LL(const _XYline& l1, const _XYline& l2) {
    double den = l1.a * l2.a + l1.b * l2.b;
    // Perpendicular lines have no finite tangent; the arctangent of 1e100 is pi/2.
    if (den == 0) return std::atan(kInfinity);
    return std::atan(std::fabs((l1.a * l2.b - l2.a * l1.b) / den));
}

_XYline Geometry::ver_PL(const _XYpoint& p, const _XYline& l) {
    return {l.b, -l.a, l.a * p.y - l.b * p.x};
}

double Geometry::polygonArea(int n, _XYpoint* pts) {
    if (n < 3 || !pts) return 0;
    _XYpoint keep = pts[n];
    // Closes the polygon for the pts[i + 1] access below; the caller's element is put back
    // afterwards.
    pts[n] = pts[0];
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
    pts[n] = keep;
    return sum / 2;
}

double Geometry::multiply(const _XYpoint& p1, const _XYpoint& p2, const _XYpoint& p0) {
    return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
}

bool Geometry::inter_SS(const _XYsegment& s1, const _XYsegment& s2) {
    // Segments whose bounding boxes are apart cannot meet. The products below need this check: for
    // (0,0)-(1,0) and (2,0)-(3,0) they are all zero and would count as touching.
    if (max(s1.s.x, s1.e.x) < min(s2.s.x, s2.e.x) || max(s2.s.x, s2.e.x) < min(s1.s.x, s1.e.x) ||
        max(s1.s.y, s1.e.y) < min(s2.s.y, s2.e.y) || max(s2.s.y, s2.e.y) < min(s1.s.y, s1.e.y)) {
        return false;
    }
    // Each product is non-negative when the ends of one segment lie on opposite sides of the
    // other's line, or on it. The swapped arguments in the second factor turn "opposite signs"
    // into "same sign".
    return multiply(s2.s, s1.e, s1.s) * multiply(s1.e, s2.e, s1.s) >= 0 &&
           multiply(s1.s, s2.e, s2.s) * multiply(s2.e, s1.e, s2.s) >= 0;
}

bool Geometry::equal_PP(const _XYpoint& p1, const _XYpoint& p2) {
    return std::fabs(p1.x - p2.x) < kEps && std::fabs(p1.y - p2.y) < kEps;
}

bool Geometry::online(const _XYsegment& seg, const _XYpoint& p) {
    if (equal_PP(p, seg.s) || equal_PP(p, seg.e)) return true;
    if (multiply(seg.e, p, seg.s) != 0) return false;
    // On the line already, so p lies between the ends if either axis says so; a vertical segment
    // gives 0 for x and is decided by y.
    return (p.x - seg.s.x) * (p.x - seg.e.x) < 0 || (p.y - seg.s.y) * (p.y - seg.e.y) < 0;
}

int Geometry::insidePolygon(int n, _XYpoint* pts, const _XYpoint& p) {
    if (n < 1 || !pts) return 0;
    _XYpoint keep = pts[n];
    pts[n] = pts[0];
    // The ray runs level to the right; an odd number of crossings means inside.
    _XYsegment ray{p, {kInfinity, p.y}};
    int count = 0;
    int result = -1;
    for (int i = 0; i < n && result < 0; ++i) {
        _XYsegment edge{pts[i], pts[i + 1]};
        if (online(edge, p)) {
            // Recorded instead of returned, so that pts[n] is still restored after the loop.
            result = 1;
        } else if (edge.s.y == edge.e.y) {
            continue;  // horizontal edges never cross the ray
        } else {
            // An end point level with p is counted at the edge where it is the upper end.
            const _XYpoint& lower = edge.s.y < edge.e.y ? edge.s : edge.e;
            // A corner level with p on the polygon's side thus counts once, a bottom tip not at
            // all and a top tip twice, which keeps the parity right.
            if (lower.y == p.y) continue;
            if (inter_SS(edge, ray)) ++count;
        }
    }
    pts[n] = keep;
    if (result >= 0) return result;
    return count % 2 == 1 ? 1 : 0;
}

_XYpoint Geometry::middle(const _XYpoint& p1, const _XYpoint& p2) {
    return {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
}

int Geometry::segmentPolygon(int n, _XYpoint* pts, const _XYsegment& seg) {
    if (n < 1 || !pts) return 0;
    // This closing copy stays in pts[n] after the call.
    pts[n] = pts[0];
    for (int i = 0; i < n; ++i) {
        if (inter_SS(seg, {pts[i], pts[i + 1]})) return -1;
    }
    // With no edge touched, the whole segment lies on one side, so its midpoint answers for all of
    // it.
    return insidePolygon(n, pts, middle(seg.s, seg.e));
}

double Geometry::angle_PP(const _XYpoint& p1, const _XYpoint& p2) {
    if (equal_PP(p1, p2)) return -1;
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (dx == 0) return dy > 0 ? kPi / 2 : 3 * kPi / 2;
    if (dx > 0) return dy >= 0 ? std::atan(dy / dx) : std::atan(dy / dx) + 2 * kPi;
    // atan covers only the right half plane, so the left half is shifted by pi: from (0,0) to
    // (-1,-1), pi/4 becomes 5 pi/4.
    return std::atan(dy / dx) + kPi;
}

int Geometry::convexHull(int n, const _XYpoint* pts, _XYpoint* hull) {
    if (n < 1 || !pts || !hull) return 0;
    int start = 0;
    for (int i = 1; i < n; ++i) {
        // The lowest point, leftmost on a tie, is surely a hull corner, and no point lies below
        // it, so the walk can start with direction 0.
        if (pts[i].y < pts[start].y || (pts[i].y == pts[start].y && pts[i].x < pts[start].x)) start = i;
    }
    hull[0] = pts[start];
    int count = 1;
    int cur = start;
    double direction = 0;  // of the previous edge
    // Each step adds a distinct point, so at most n steps are needed.
    while (count <= n) {
        int best = -1;
        double bestTurn = 0, bestDist = 0;
        for (int i = 0; i < n; ++i) {
            if (equal_PP(pts[i], pts[cur])) continue;
            // The counter-clockwise turn from the previous edge, brought into [0, 2 pi); the
            // smallest turn leaves the other points on the left.
            double turn = std::fmod(angle_PP(pts[cur], pts[i]) - direction + 2 * kPi, 2 * kPi);
            double dist = dis_PP(pts[cur].x, pts[cur].y, pts[i].x, pts[i].y);
            // Among equal turns the farthest point wins, so points in the middle of a hull edge
            // are skipped.
            if (best < 0 || turn < bestTurn - kEps ||
                (std::fabs(turn - bestTurn) <= kEps && dist > bestDist)) {
                best = i;
                bestTurn = turn;
                bestDist = dist;
            }
        }
        if (best < 0) break;  // every point equals the start
        direction = angle_PP(pts[cur], pts[best]);
        hull[count] = pts[best];
        // Back at the start: hull[count] already holds the closing copy, which is not counted. A
        // square returns 4 with five elements written.
        if (equal_PP(pts[best], hull[0])) return count;
        ++count;
        cur = best;
    }
    hull[count < n + 1 ? count : n] = hull[0];
    return count < n + 1 ? count : n;
}

_XYround Geometry::makeRound2(const _XYpoint& p1, const _XYpoint& p2) {
    _XYpoint c = middle(p1, p2);
    return {c, dis_PP(p1.x, p1.y, c.x, c.y)};
}

_XYround Geometry::makeRound3(const _XYpoint& p1, const _XYpoint& p2, const _XYpoint& p3) {
    _XYround round;
    // Collinear when the cross product of the two sides is (about) zero.
    if (std::fabs(multiply(p2, p3, p1)) < kEps) {
        round.r = kInfinity;
        return round;
    }
    // The centre is where the perpendicular bisectors of two sides cross. For (0,0), (2,0), (0,2)
    // they are x = 1 and y = 1, so the centre is (1,1) and the radius the square root of 2.
    _XYline bis12 = ver_PL(middle(p1, p2), makeLine(p1.x, p1.y, p2.x, p2.y));
    _XYline bis13 = ver_PL(middle(p1, p3), makeLine(p1.x, p1.y, p3.x, p3.y));
    if (inter_LL(bis12, bis13, round.centre) != 1) {
        round.r = kInfinity;
        return round;
    }
    round.r = dis_PP(p1.x, p1.y, round.centre.x, round.centre.y);
    return round;
}

bool Geometry::insideRound(const _XYround& circle, const _XYpoint& p) {
    return circle.r >= dis_PP(circle.centre.x, circle.centre.y, p.x, p.y);
}
