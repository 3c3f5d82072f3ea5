#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawPrimitives.h"

using namespace engine;

namespace render_test {
namespace {

// Draws a line from its own draw(), as widgets do.
class UnderlineNode : public Node {
public:
    ENGINE_CREATE_FUNC(UnderlineNode)
    void draw() override {
        drawLine(Point(10, 10), Point(110, 10), ccColor4B{128, 128, 128, 255});
        drawLine(Point(10, 30), Point(110, 30), ccColor4F{0.5f, 0.5f, 1.0f, 1.0f});
    }
};

class DrawPrimitivesTest : public GLRenderTest {
protected:
    // The line's pixel in column x near row y (lines are one pixel thick).
    Pixel lineAt(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (pixel(x, y + dy) != Pixel{0, 0, 0, 255}) return pixel(x, y + dy);
        return {0, 0, 0, 255};
    }
};

TEST_F(DrawPrimitivesTest, LinesAreDrawnInNodeSpaceWithByteOrFloatColours) {
    Scene* scene = runScene();
    UnderlineNode* node = UnderlineNode::create();
    node->setPosition(100, 100);
    node->setScale(2);
    scene->addChild(node);
    drawFrame();
    // World x 120..320 points at y 120 and 160: pixels 240..640 at 240 and 320.
    EXPECT_EQ(lineAt(400, 240), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(lineAt(400, 320), (Pixel{128, 128, 255, 255}));
    EXPECT_EQ(lineAt(230, 240), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(lineAt(650, 240), (Pixel{0, 0, 0, 255}));
}

TEST_F(DrawPrimitivesTest, DotIsAFilledCircleAtItsOpacity) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    DrawNode* dot = DrawNode::create();
    dot->drawDot(Point(0, 0), 60, ccColor4F{0, 0, 0, 0.7f});
    dot->setPosition(240, 160);
    scene->addChild(dot);
    drawFrame();
    // White under 70 % black: 77. Radius 60 points = 120 pixels.
    for (auto [x, y] : {std::pair{480, 320}, {480 + 110, 320}, {480, 320 - 110}, {480 + 75, 320 + 75}}) {
        const Pixel p = pixel(x, y);
        EXPECT_LE(std::abs(p[0] - 77), 1) << x << "," << y << ": " << p[0];
    }
    for (auto [x, y] : {std::pair{480 + 130, 320}, {480 + 90, 320 + 90}}) EXPECT_EQ(pixel(x, y)[0], 255) << x << "," << y;
    dot->clear();
    drawFrame();
    EXPECT_EQ(pixel(480, 320)[0], 255);
}

}  // namespace
}  // namespace render_test
