#pragma once

struct _XYpoint {
    double x = 0, y = 0;
};

// The line a*x + b*y + c = 0.
struct _XYline {
    double a = 0, b = 0, c = 0;
};

struct _XYsegment {
    _XYpoint s, e;
};

struct _XYround {
    _XYpoint centre;
    double r = 0;
};

// Plane geometry on doubles. Coordinates within kEps are equal; kInfinity
// stands for "infinitely far" (a test ray's far end, the radius of a circle
// that does not exist). Routines that walk a polygon of n points use element
// n as the closing copy of the first point, so the array holds n + 1 points.
class Geometry {
public:
    static constexpr double kEps = 1e-6;
    static constexpr double kInfinity = 1e100;

    static double min(double a, double b) { return b > a ? a : b; }
    static double max(double a, double b) { return a > b ? a : b; }

    static _XYline makeLine(double x1, double y1, double x2, double y2);
    static double dis_PP(double x1, double y1, double x2, double y2);
    static double dis_PL(double x, double y, const _XYline& line);
    // Heron's formula.
    static double triangleArea(double x1, double y1, double x2, double y2, double x3, double y3);
    static double tArea(const _XYpoint& p1, const _XYpoint& p2, const _XYpoint& p3);
    // 1 with the crossing point, 0 for parallel lines, -1 for the same line
    // (p written only for 1).
    static int inter_LL(const _XYline& l1, const _XYline& l2, _XYpoint& p);
    // In [0, pi/2].
    static double angle_LL(const _XYline& l1, const _XYline& l2);
    // The perpendicular to line through p.
    static _XYline ver_PL(const _XYpoint& p, const _XYline& line);
    // Signed shoelace area, positive counter-clockwise; 0 for n < 3.
    static double polygonArea(int n, _XYpoint* pts);
    // (p1 - p0) x (p2 - p0).
    static double multiply(const _XYpoint& p1, const _XYpoint& p2, const _XYpoint& p0);
    // Touching counts.
    static bool inter_SS(const _XYsegment& s1, const _XYsegment& s2);
    static bool equal_PP(const _XYpoint& p1, const _XYpoint& p2);
    // End points included.
    static bool online(const _XYsegment& seg, const _XYpoint& p);
    // 1 inside or on an edge, 0 outside.
    static int insidePolygon(int n, _XYpoint* pts, const _XYpoint& p);
    static _XYpoint middle(const _XYpoint& p1, const _XYpoint& p2);
    // -1 when seg meets an edge, else whether its midpoint is inside.
    static int segmentPolygon(int n, _XYpoint* pts, const _XYsegment& seg);
    // Direction of p2 seen from p1 in [0, 2 pi); -1 for equal points.
    static double angle_PP(const _XYpoint& p1, const _XYpoint& p2);
    // Gift wrapping: writes the hull (and then the start again) to hull,
    // which holds n + 1 points; answers the number of hull points.
    static int convexHull(int n, const _XYpoint* pts, _XYpoint* hull);
    static _XYround makeRound2(const _XYpoint& p1, const _XYpoint& p2);
    // The circumscribed circle; radius kInfinity for collinear points.
    static _XYround makeRound3(const _XYpoint& p1, const _XYpoint& p2, const _XYpoint& p3);
    // The boundary counts as inside.
    static bool insideRound(const _XYround& circle, const _XYpoint& p);
};
