#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/render/Clipping.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace render_test {
namespace {

// A white layer far larger than any clip, placed inside it.
LayerColor* flood() {
    LayerColor* l = LayerColor::create({255, 255, 255, 255}, 2000, 2000);
    l->setPosition(-1000, -1000);
    return l;
}

class ClipTest : public GLRenderTest {
protected:
    // Covered pixels are exactly [x0, x1) x [y0, y1).
    void expectCovered(int x0, int y0, int x1, int y1) {
        const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        for (auto [x, y] : {std::pair{x0, y0}, {x1 - 1, y1 - 1}, {x0, y1 - 1}, {x1 - 1, y0}, {mx, my}})
            EXPECT_EQ(pixel(x, y), kWhite) << "inside " << x << "," << y;
        for (auto [x, y] : {std::pair{x0 - 1, my}, {x1, my}, {mx, y0 - 1}, {mx, y1}})
            EXPECT_EQ(pixel(x, y), kBlack) << "outside " << x << "," << y;
    }
};

TEST_F(ClipTest, ChildIsCutAtTheClipRectangleUnderScaledAndMovedParents) {
    struct Case {
        const char* what;
        float scaleX, scaleY;
        Point parentPos;
        int x0, y0, x1, y1;  // frame pixels at 960 x 640
    };
    // The clip sits at (40, 20), 100 x 80, in its parent.
    const Case cases[] = {
        // World (120, 70) to (170, 110).
        {"scaled 0.5 and moved", 0.5f, 0.5f, Point(100, 60), 240, 140, 340, 220},
        {"unscaled", 1, 1, Point(0, 0), 80, 40, 280, 200},
        // Mirrored in x: world x from 300 - 140 to 300 - 40.
        {"scale x -1", -1, 1, Point(300, 0), 320, 40, 520, 200},
        // World y from 200 - 50 to 200 - 10.
        {"scale y -0.5", 1, -0.5f, Point(0, 200), 80, 300, 280, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runScene();
        Node* parent = Node::create();
        parent->setScaleX(c.scaleX);
        parent->setScaleY(c.scaleY);
        parent->setPosition(c.parentPos);
        ClipNode* clip = ClipNode::create(Rect(40, 20, 100, 80));
        clip->addChild(flood());
        parent->addChild(clip);
        scene->addChild(parent);
        drawFrame();
        expectCovered(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(clipDepth(), 0u);
        EXPECT_FALSE(gl::scissorEnabled());
        resetAll();
    }
}

TEST_F(ClipTest, ClipFollowsAParentMovedBetweenFrames) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setScale(0.5f);
    ClipNode* clip = ClipNode::create(Rect(40, 20, 100, 80));
    clip->addChild(flood());
    parent->addChild(clip);
    scene->addChild(parent);
    drawFrame();
    expectCovered(40, 20, 140, 100);
    parent->setPosition(100, 60);
    drawFrame();
    expectCovered(240, 140, 340, 220);
}

TEST_F(ClipTest, NestedClipsIntersectAndRestoreTheOuterOne) {
    Scene* scene = runScene();
    ClipNode* outer = ClipNode::create(Rect(50, 50, 100, 100));
    // Inner reaches past the outer's right and top edges.
    ClipNode* inner = ClipNode::create(Rect(80, 80, 200, 200));
    inner->addChild(flood());
    outer->addChild(inner);
    // Drawn after the inner clip ends: still inside the outer one.
    LayerColor* after = LayerColor::create({255, 255, 255, 255}, 30, 30);
    after->setPosition(-40, -40);  // (10, 10) in the world, half outside
    outer->addChild(after, 1);
    scene->addChild(outer);
    // Drawn after both: not clipped.
    LayerColor* free = LayerColor::create({255, 255, 255, 255}, 10, 10);
    free->setPosition(400, 300);
    scene->addChild(free);
    drawFrame();
    // Inner within outer: world (130, 130) to (150, 150).
    expectCovered(260, 260, 300, 300);
    // The late layer (10..40) cut by the outer clip (50..): nothing at all.
    EXPECT_EQ(pixel(60, 60), kBlack);
    EXPECT_EQ(pixel(805, 605), kWhite);
    EXPECT_EQ(clipDepth(), 0u);
}

TEST_F(ClipTest, SwitchedOffClipDrawsEverything) {
    Scene* scene = runScene();
    ClipNode* clip = ClipNode::create(Rect(40, 20, 100, 80));
    clip->setClipsToBounds(false);
    clip->addChild(flood());
    scene->addChild(clip);
    drawFrame();
    EXPECT_EQ(pixel(5, 5), kWhite);
    EXPECT_EQ(pixel(900, 600), kWhite);
}

// In null mode the scissor values are still recorded.
class ScissorNullTest : public RenderTest {};

TEST_F(ScissorNullTest, DirectorScissorInPointsGoesToFramePixelsScaledApart) {
    Renderer::install();
    Director* d = Director::instance();
    d->setFrameSize(800, 480);  // 5/3 and 3/2 pixels per point
    pushClipRect(Rect(30.2f, 19.8f, 60, 40));  // whole points: (30, 20, 60, 40)
    EXPECT_TRUE(gl::scissorEnabled());
    EXPECT_EQ(gl::scissorRect(), (gl::PixelRect{50, 30, 100, 60}));
    EXPECT_EQ(d->getScissorRect(), Rect(30, 20, 60, 40));
    pushClipRect(Rect(60, 0, 300, 30));  // intersected: (60, 20, 30, 10)
    EXPECT_EQ(gl::scissorRect(), (gl::PixelRect{100, 30, 50, 15}));
    popClipRect();
    EXPECT_EQ(gl::scissorRect(), (gl::PixelRect{50, 30, 100, 60}));
    popClipRect();
    EXPECT_FALSE(gl::scissorEnabled());
    popClipRect();  // unbalanced: nothing happens
    EXPECT_EQ(clipDepth(), 0u);
}

}  // namespace
}  // namespace render_test
