/*
 * Checks the size rules of a tiled box, a stretch bar, a clip layer and a progress bar, first as
 * node state and then as drawn pixels. The logic tests register pictures by pixel size and compare
 * sizes in points, at two pixels to a point for the @2x files. Caps and cells are a third of the
 * picture's side, so 60 pixels give 10 points. The render tests write coloured pictures, start a
 * scene through run(), fill it, and only then draw a frame and sample it.
 */
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCProgressIndicator.h"
#include "CCKit/CCStretchBox.h"
#include "CCKit/DecoratedBox.h"
#include "KitTest.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace kit_test {
namespace {

class BoxesTest : public KitTest {};

TEST_F(BoxesTest, DecoratedBoxTilesWholeCells) {
    picture("box@2x.png", 60, 60);  // cells of 10 points
    struct Case {
        float w, h;
        unsigned tiles;
        float boxW, boxH;
    };
    // Only whole cells are laid: 35 x 25 holds 3 x 2 = 6 tiles. The reported box is one cell
    // smaller than the tiled area each way, so 3 columns give (3 - 1) * 10 = 20 and a single tile
    // gives 0.
    for (const Case& c : {Case{100, 50, 50, 90, 40}, Case{35, 25, 6, 20, 10}, Case{10, 10, 1, 0, 0}}) {
        DecoratedBox* box = DecoratedBox::decoratedBoxWithFile("box@2x.png", c.w, c.h);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getChildrenCount(), c.tiles) << c.w;
        EXPECT_EQ(box->getBoxWidth(), c.boxW);
        EXPECT_EQ(box->getBoxHeight(), c.boxH);
        EXPECT_EQ(box->getContentSize(), Size(c.boxW, c.boxH));
    }
    DecoratedBox* box = DecoratedBox::decoratedBoxWithFile("box@2x.png", 30, 30);
    box->setOpacity(90);
    box->setColor({1, 2, 3});
    // Opacity and colour set on the box after creation must reach each tile.
    for (Sprite* tile : each<Sprite>(box->getChildren())) {
        EXPECT_EQ(tile->getOpacity(), 90);
        EXPECT_EQ(tile->getColor(), (ccColor3B{1, 2, 3}));
    }
    EXPECT_EQ(DecoratedBox::decoratedBoxWithFile("none@2x.png", 30, 30), nullptr);
}

TEST_F(BoxesTest, StretchBoxKeepsTwoCapsAtLeast) {
    picture("bar@2x.png", 60, 20);  // caps of 10 points
    struct Case {
        float asked, width;
        bool middle;
        float rightX;
    };
    // A width below two caps is raised to 20 and the middle is hidden. At exactly 20 the middle
    // stays visible although 20 - 10 - 10 leaves it no width. The right cap sits at width - 10,
    // hence 90 for 100.
    for (const Case& c : {Case{5, 20, false, 10}, Case{20, 20, true, 10}, Case{100, 100, true, 90}}) {
        CCStretchBox* bar = CCStretchBox::stretchBoxWithFile("bar@2x.png", c.asked);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getContentSize(), Size(c.width, 10)) << c.asked;
        EXPECT_EQ(bar->getMiddle()->isVisible(), c.middle);
        EXPECT_EQ(bar->getRightCap()->getPositionX(), c.rightX);
    }
    // A negative width is refused outright, unlike a small one, which is raised.
    EXPECT_EQ(CCStretchBox::stretchBoxWithFile("bar@2x.png", -1), nullptr);
    EXPECT_EQ(CCStretchBox::stretchBoxWithFile(nullptr, 10), nullptr);
}

TEST_F(BoxesTest, ClipLayerClaimsEveryTouchOnlyWhenEnabledAndShown) {
    CCClipLayer* clip = CCClipLayer::CCClipLayerWithFrame(Rect(10, 10, 50, 50));
    scene_->addChild(clip);
    EXPECT_EQ(clip->getPosition(), Point(10, 10));
    int claimed = 0;
    struct Behind : CCButtonDelegate {
        // A local struct cannot use the function's automatic variables, so the counter comes in by
        // pointer.
        int* n;
        void CCButtonTouchBegan(CCButton*) override { ++*n; }
    } behind;
    behind.n = &claimed;
    CCButton* b = CCButton::buttonWithFiles(nullptr, nullptr, nullptr, nullptr, nullptr, "Arial", 12, false, -100);
    b->setContentSize(Size(480, 320));
    b->setPosition(240, 160);
    b->setDelegate(&behind);
    scene_->addChild(b);
    struct Case {
        bool touch, dispatch, visible;
        int reached;  // presses that reach the button behind
    };
    // The layer stops the press only with touch on, dispatch off and itself visible. Each of the
    // other rows flips one of these three, and the press gets through.
    for (const Case& c : {Case{false, false, true, 1}, Case{true, false, true, 0}, Case{true, true, true, 1},
                          Case{true, false, false, 1}}) {
        clip->setTouchEnabled(c.touch);
        clip->setTouchDispatch(c.dispatch);
        clip->setVisible(c.visible);
        claimed = 0;
        tap(400, 300);  // far outside its rectangle
        // Lets the button's 222 ms repeat guard run out, or the next row's press could be
        // swallowed.
        wait(300);
        EXPECT_EQ(claimed, c.reached);
    }
}

TEST_F(BoxesTest, ProgressIndicatorBarFollowsTheRatio) {
    picture("bar@2x.png", 60, 20);
    picture("frame@2x.png", 60, 20);
    CCProgressIndicator* p =
        CCProgressIndicator::progressIndicator(nullptr, nullptr, "bar@2x.png", "frame@2x.png", 200, "50%", 0.5f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getBar()->getContentSize().width, 100);
    EXPECT_EQ(p->getContentSize(), Size(200, 10));
    EXPECT_STREQ(p->getButton()->titleForState(CCButton::kStateNormal), "50%");
    EXPECT_EQ(p->getButton()->getContentSize(), Size(200, 10));
    // 0.05 * 200 asks for 10 points, less than the two caps, so the bar stops at 20.
    p->setRatio(0.05f);
    EXPECT_EQ(p->getBar()->getContentSize().width, 20);  // two caps
    EXPECT_EQ(CCProgressIndicator::progressIndicator(nullptr, nullptr, "none@2x.png", nullptr, 200, "", 1), nullptr);
}

class BoxesRenderTest : public render_test::GLRenderTest {
protected:
    Scene* run() {
        Scene* scene = Scene::create();
        Director::instance()->runWithScene(scene);
        Director::instance()->mainLoop(0);
        return scene;
    }
};

TEST_F(BoxesRenderTest, StretchBoxBelowTwoCapsDrawsJustTheCaps) {
    // Red caps, a green middle column.
    writePicture("bar@2x.png", 60, 20, [](int x, int) {
        return x >= 20 && x < 40 ? render_test::Pixel{0, 255, 0, 255} : render_test::Pixel{255, 0, 0, 255};
    });
    Scene* scene = run();
    CCStretchBox* bar = CCStretchBox::stretchBoxWithFile("bar@2x.png", 4);
    // With the anchor at the corner the bar starts at point 100, frame pixel 200. Its 10 points of
    // height cover pixel rows 200 to 220, so row 210 runs through the middle.
    bar->setAnchorPoint(Point());
    bar->setPosition(100, 100);
    scene->addChild(bar);
    drawFrame();
    // 20 points of red (40 frame pixels from x 200), nothing after.
    EXPECT_EQ(pixel(202, 210), (render_test::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(237, 210), (render_test::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(242, 210)[0], 0);
    // Full green at any sampled column would mean that the middle piece was still drawn between
    // the caps.
    for (int x = 200; x < 240; x += 4) EXPECT_NE(pixel(x, 210)[1], 255) << x;
}

TEST_F(BoxesRenderTest, ClipLayerUnderAParentScaledByHalfClipsToHalfItsSize) {
    Scene* scene = run();
    Node* parent = Node::create();
    parent->setScale(0.5f);
    parent->setPosition(100, 100);
    CCClipLayer* clip = CCClipLayer::CCClipLayerWithFrame(Rect(0, 0, 100, 60));
    // The flood is far larger than the clip, so a black sample just outside the rectangle can only
    // come from clipping.
    LayerColor* flood = LayerColor::create({255, 255, 255, 255}, 1000, 1000);
    flood->setPosition(-500, -500);
    clip->addChild(flood);
    parent->addChild(clip);
    scene->addChild(parent);
    drawFrame();
    // World (100, 100) to (150, 130): frame pixels (200, 200) to (300, 260).
    EXPECT_EQ(pixel(201, 201), (render_test::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixel(298, 258), (render_test::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixel(302, 230)[0], 0);
    EXPECT_EQ(pixel(250, 262)[0], 0);
    EXPECT_EQ(pixel(198, 230)[0], 0);
}

}  // namespace
}  // namespace kit_test
