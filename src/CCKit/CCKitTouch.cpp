/*
 * Works out a node's clip rectangle from two converted corners and its own whole-point size.
 */
#include "CCKit/CCKitTouch.h"

#include <cmath>

using namespace engine;

Rect scissorRectOf(const Node* node) { return scissorRectOf(node, Point()); }

Rect scissorRectOf(const Node* node, const Point& localOrigin) {
    const Size s = node->getContentSize();
    const float w = std::floor(s.width), h = std::floor(s.height);
    const Point origin = node->convertToWorldSpace(localOrigin);
    const Point far = node->convertToWorldSpace(localOrigin + Point(s.width, s.height));
    // Mirrored: origin 200, width 50.6 and far corner 149.4 give x = 150.
    const float x = far.x < origin.x ? origin.x - w : origin.x;
    const float y = far.y < origin.y ? origin.y - h : origin.y;
    return Rect(x, y, w, h);
}
