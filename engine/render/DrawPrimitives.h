#pragma once
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace engine {

// Lines and filled dots in node space, under the model-view matrix on top of
// the stack (call them from a node's draw()). Straight alpha.
void drawLine(const Point& from, const Point& to, const ccColor4B& color);
void drawLine(const Point& from, const Point& to, const ccColor4F& color);
void drawDot(const Point& centre, float radius, const ccColor4F& color);

// A node that keeps the lines and dots given to it and draws them each frame
// in its own space.
class DrawNode : public Node {
public:
    ENGINE_CREATE_FUNC(DrawNode)
    // A filled circle; the colour's alpha is its opacity.
    void drawDot(const Point& centre, float radius, const ccColor4F& color);
    void drawLine(const Point& from, const Point& to, const ccColor4F& color);
    void clear() { shapes_.clear(); }
    size_t shapeCount() const { return shapes_.size(); }

    void draw() override;

private:
    struct Shape {
        bool dot;
        Point a, b;
        float radius;
        ccColor4F color;
    };
    std::vector<Shape> shapes_;
};

}  // namespace engine
