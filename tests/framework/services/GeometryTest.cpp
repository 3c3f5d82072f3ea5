/*
 * Pins down the results of the plane geometry helpers in Geometry, from distances and line
 * crossings to polygons, convex hulls and circles. Most tests run a table of cases chosen at the
 * borders: shared end points, vertices level with the test ray, coinciding points, points on one
 * line. Special outcomes come back as marker values, such as -1 or a radius of 1e100, and the
 * polygon arrays have one slot more than they have corners.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/Geometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

_XYpoint P(double x, double y) {
    return {x, y};
}
_XYsegment S(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x2, y2}};
}

TEST(Geometry, DistancesAreasAndLines) {
    _XYline l = Geometry::makeLine(0, 0, 4, 0);  // y = 0
    EXPECT_DOUBLE_EQ(Geometry::dis_PL(1, 3, l), 3);
    EXPECT_DOUBLE_EQ(Geometry::dis_PP(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(Geometry::triangleArea(0, 0, 3, 0, 0, 4), 6);
    EXPECT_DOUBLE_EQ(Geometry::triangleArea(0, 0, 1, 1, 2, 2), 0);
    EXPECT_DOUBLE_EQ(Geometry::tArea(P(0, 0), P(3, 0), P(0, 4)), 6);
    // The cross product of the first two points as seen from the third: 1 * 1 - 0 * 0 = 1,
    // positive for a left turn.
    EXPECT_DOUBLE_EQ(Geometry::multiply(P(1, 0), P(0, 1), P(0, 0)), 1);
    EXPECT_EQ(Geometry::min(1, 2), 1);
    EXPECT_EQ(Geometry::max(1, 2), 2);

    _XYpoint p{7, 7};
    // The result tells three cases apart: 1 for lines that cross, 0 for parallel ones and -1 for
    // one and the same line.
    EXPECT_EQ(Geometry::inter_LL(l, Geometry::makeLine(2, -1, 2, 5), p), 1);
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.y, 0);
    p = {7, 7};
    EXPECT_EQ(Geometry::inter_LL(l, Geometry::makeLine(0, 1, 4, 1), p), 0);
    EXPECT_EQ(Geometry::inter_LL(l, Geometry::makeLine(1, 0, 9, 0), p), -1);
    EXPECT_DOUBLE_EQ(p.x, 7);  // untouched unless the lines cross

    EXPECT_DOUBLE_EQ(Geometry::angle_LL(l, Geometry::makeLine(0, 0, 1, 1)), kPi / 4);
    // At a right angle the slope formula has no finite value, so the expected angle is the arc
    // tangent of a huge number, practically pi / 2.
    EXPECT_DOUBLE_EQ(Geometry::angle_LL(l, Geometry::makeLine(0, 0, 0, 1)), std::atan(1e100));
    // The perpendicular to y = 0 through (2, 5) is x = 2.
    _XYline v = Geometry::ver_PL(P(2, 5), l);
    EXPECT_DOUBLE_EQ(Geometry::dis_PL(2, 100, v), 0);
    EXPECT_DOUBLE_EQ(Geometry::dis_PL(3, 0, v), 1);
}

TEST(Geometry, PolygonArea) {
    // The fifth point is not a corner. It fills the slot after the polygon, which polygonArea uses
    // for a copy of the first corner while it sums; the odd value 9 shows whether it was put back.
    _XYpoint cw[5] = {P(0, 0), P(0, 2), P(2, 2), P(2, 0), P(9, 9)};
    EXPECT_DOUBLE_EQ(Geometry::polygonArea(4, cw), -4);
    EXPECT_DOUBLE_EQ(cw[4].x, 9);  // the closing slot is restored
    _XYpoint ccw[5] = {P(0, 0), P(2, 0), P(2, 2), P(0, 2)};
    EXPECT_DOUBLE_EQ(Geometry::polygonArea(4, ccw), 4);
    EXPECT_DOUBLE_EQ(Geometry::polygonArea(2, ccw), 0);
}

TEST(Geometry, SegmentsAndPoints) {
    // The last pair lies on lines that cross at (0.5, 0.5), but the second segment stops at (0.4,
    // 0.6), so extending the segments to lines would give the wrong answer.
    struct Case {
        _XYsegment a, b;
        bool meet;
    } cases[] = {
        {S(0, 0, 2, 2), S(0, 2, 2, 0), true},
        {S(0, 0, 1, 1), S(1, 1, 2, 0), true},  // sharing only an end point
        {S(0, 0, 1, 0), S(2, 0, 3, 0), false},
        {S(0, 0, 2, 0), S(1, 0, 3, 0), true},  // overlapping on one line
        {S(0, 0, 1, 1), S(0, 1, 0.4, 0.6), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Geometry::inter_SS(c.a, c.b), c.meet);

    _XYsegment seg = S(0, 0, 4, 4);
    EXPECT_TRUE(Geometry::online(seg, P(0, 0)));
    EXPECT_TRUE(Geometry::online(seg, P(4, 4 + 1e-7)));
    EXPECT_TRUE(Geometry::online(seg, P(2, 2)));
    EXPECT_FALSE(Geometry::online(seg, P(5, 5)));
    EXPECT_FALSE(Geometry::online(seg, P(2, 3)));
    // Points count as equal within a tolerance for each coordinate: 5e-7 passes, 2e-6 does not.
    EXPECT_TRUE(Geometry::equal_PP(P(1, 1), P(1 + 5e-7, 1 - 5e-7)));
    EXPECT_FALSE(Geometry::equal_PP(P(1, 1), P(1 + 2e-6, 1)));
    _XYpoint m = Geometry::middle(P(0, 0), P(4, 2));
    EXPECT_DOUBLE_EQ(m.x, 2);
    EXPECT_DOUBLE_EQ(m.y, 1);
}

TEST(Geometry, InsidePolygonCountsEachVertexOnce) {
    // The arrays keep a spare slot after the last corner for the closing point.
    _XYpoint diamond[5] = {P(0, -2), P(2, 0), P(0, 2), P(-2, 0)};
    _XYpoint triangle[4] = {P(0, 0), P(4, 0), P(2, 2)};
    // A vertex belongs to two edges. Counted for both at (2, 0), the ray from (0, 0) would cross
    // twice and the centre would seem outside. Points on the border count as inside.
    struct Case {
        _XYpoint* pts;
        int n;
        _XYpoint p;
        int inside;
    } cases[] = {
        {diamond, 4, P(0, 0), 1},   // the ray passes the vertex (2, 0)
        {diamond, 4, P(-3, 0), 0},  // ... and both side vertices
        {diamond, 4, P(1, 1), 1},   // on an edge
        {diamond, 4, P(0, 2), 1},   // a vertex
        {diamond, 4, P(3, 0), 0},
        {triangle, 3, P(0, 2), 0},  // level with the apex, which the ray only touches
        {triangle, 3, P(1, 0.5), 1},
        {triangle, 3, P(2, 0), 1},  // on the horizontal edge
        {triangle, 3, P(-1, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Geometry::insidePolygon(c.n, c.pts, c.p), c.inside) << c.p.x << "," << c.p.y;
    }

    _XYpoint square[5] = {P(0, 0), P(4, 0), P(4, 4), P(0, 4)};
    // 1 means wholly inside, -1 that the segment crosses the border, 0 wholly outside.
    EXPECT_EQ(Geometry::segmentPolygon(4, square, S(1, 1, 3, 3)), 1);
    EXPECT_EQ(Geometry::segmentPolygon(4, square, S(1, 1, 5, 1)), -1);
    EXPECT_EQ(Geometry::segmentPolygon(4, square, S(5, 5, 6, 6)), 0);
    EXPECT_DOUBLE_EQ(square[4].x, 0);  // the closing copy stays
}

TEST(Geometry, DirectionAngles) {
    // Angles run counter-clockwise from the x axis, from 0 up to 2 * pi, so downward directions
    // give 3 * pi / 2 rather than a negative value. That leaves -1 free to mean that the points
    // coincide.
    struct Case {
        _XYpoint to;
        double angle;
    } cases[] = {
        {P(1, 0), 0},
        {P(1, 1), kPi / 4},
        {P(0, 1), kPi / 2},
        {P(-1, 0), kPi},
        {P(-1, -1), 5 * kPi / 4},
        {P(0, -1), 3 * kPi / 2},
        {P(1, -1), 7 * kPi / 4},
        {P(0, 0), -1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Geometry::angle_PP(P(0, 0), c.to), c.angle);
}

TEST(Geometry, ConvexHullWalksCounterClockwiseFromTheLowestPoint) {
    // Besides the four corners there are inner points, points in the middle of an edge and (4, 0)
    // twice; none of these may add a corner. Three different points share the lowest y, and the
    // walk starts at the leftmost.
    const _XYpoint pts[] = {P(2, 2), P(0, 4), P(4, 4), P(1, 1), P(2, 0), P(4, 0), P(0, 0), P(4, 0), P(0, 2)};
    _XYpoint hull[10];
    int n = Geometry::convexHull(9, pts, hull);
    ASSERT_EQ(n, 4);
    const _XYpoint want[] = {P(0, 0), P(4, 0), P(4, 4), P(0, 4), P(0, 0)};
    // Runs to n inclusive, because the hull is closed with a copy of its first point. Nine inputs
    // can therefore need ten slots.
    for (int i = 0; i <= n; ++i) {
        EXPECT_DOUBLE_EQ(hull[i].x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(hull[i].y, want[i].y) << i;
    }
}

TEST(Geometry, Circles) {
    _XYround r2 = Geometry::makeRound2(P(0, 0), P(4, 0));
    EXPECT_DOUBLE_EQ(r2.centre.x, 2);
    EXPECT_DOUBLE_EQ(r2.r, 2);

    // The first triangle has its right angle at (0, 0), so the centre is the middle of the
    // opposite side, (1, 1), and the radius is the square root of 2.
    struct Case {
        _XYpoint a, b, c;
        double x, y, r;
    } cases[] = {
        {P(0, 0), P(2, 0), P(0, 2), 1, 1, std::sqrt(2.0)},
        {P(0, 0), P(2, 0), P(1, 1), 1, 0, 1},  // two points level
        {P(0, 0), P(0, 2), P(1, 1), 0, 1, 1},  // two points one above the other
    };
    for (const Case& c : cases) {
        _XYround r = Geometry::makeRound3(c.a, c.b, c.c);
        EXPECT_NEAR(r.centre.x, c.x, 1e-9);
        EXPECT_NEAR(r.centre.y, c.y, 1e-9);
        EXPECT_NEAR(r.r, c.r, 1e-9);
    }
    // Three points on one line have no circle, however the line lies.
    const _XYpoint lines[][3] = {{P(0, 0), P(1, 0), P(2, 0)},
                                 {P(0, 0), P(0, 1), P(0, 3)},
                                 {P(0, 0), P(1, 1), P(3, 3)},
                                 {P(1, 1), P(1, 1), P(2, 5)}};
    for (const auto& l : lines) EXPECT_EQ(Geometry::makeRound3(l[0], l[1], l[2]).r, 1e100);

    _XYround unit{P(0, 0), 1};
    EXPECT_TRUE(Geometry::insideRound(unit, P(1, 0)));
    EXPECT_TRUE(Geometry::insideRound(unit, P(0.5, 0.5)));
    EXPECT_FALSE(Geometry::insideRound(unit, P(1, 1)));
}

}  // namespace
