/*
 * Draws lines and dots under the current model-view-projection matrix. DrawNode stores its shapes
 * and replays them in the order they were added through the free functions.
 */
#include "engine/render/DrawPrimitives.h"

#include "engine/core/Matrix.h"
#include "engine/gl/Draw.h"

namespace engine {

void drawLine(const Point& from, const Point& to, const ccColor4B& color) {
    gl::drawLine(from, to, color, MatrixStack::currentMVP().m);
}

void drawLine(const Point& from, const Point& to, const ccColor4F& color) {
    gl::drawLine(from, to, color, MatrixStack::currentMVP().m);
}

void drawDot(const Point& centre, float radius, const ccColor4F& color) {
    gl::drawDot(centre, radius, color, MatrixStack::currentMVP().m);
}

void DrawNode::drawDot(const Point& centre, float radius, const ccColor4F& color) {
    shapes_.push_back({true, centre, Point(), radius, color});
}

void DrawNode::drawLine(const Point& from, const Point& to, const ccColor4F& color) {
    shapes_.push_back({false, from, to, 0, color});
}

void DrawNode::draw() {
    for (const Shape& s : shapes_) {
        // The engine:: prefix is needed: the members of the same name hide the free functions, and
        // calling those would append to shapes_ during this loop.
        if (s.dot)
            engine::drawDot(s.a, s.radius, s.color);
        else
            engine::drawLine(s.a, s.b, s.color);
    }
}

}  // namespace engine
