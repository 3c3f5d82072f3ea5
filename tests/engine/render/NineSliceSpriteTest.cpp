#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/render/NineSliceSprite.h"

using namespace engine;

namespace render_test {
namespace {

constexpr Pixel kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255}, kCyan{0, 255, 255, 255};

// 30 x 30 points in 10-point cells: corners red (bottom-left), yellow
// (bottom-right), magenta (top-left), cyan (top-right); edges green; centre
// blue.
Pixel cell(int x, int y) {
    const int col = x / 20, row = y / 20;  // row 0 is the picture's top
    if (col == 1 && row == 1) return kBlue;
    if (row == 0 && col == 0) return kMagenta;
    if (row == 0 && col == 2) return kCyan;
    if (row == 2 && col == 0) return kRed;
    if (row == 2 && col == 2) return kYellow;
    return kGreen;
}

class NineSliceNullTest : public RenderTest {};

TEST_F(NineSliceNullTest, DefaultCutIsTheMiddleThirdAndBordersShrinkToFit) {
    writePicture("box@2x.png", 60, 30, Pixel{255, 255, 255, 255});
    EXPECT_EQ(NineSliceSprite::create("absent.png", Size(10, 10)), nullptr);
    NineSliceSprite* box = NineSliceSprite::create("box@2x.png", Size(100, 40));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCapInsets(), Rect(10, 5, 10, 5));
    EXPECT_EQ(box->getContentSize(), Size(100, 40));
    EXPECT_EQ(box->getAnchorPoint(), Point(0.5f, 0.5f));
    ASSERT_EQ(box->getQuadCount(), 9u);
    // Bottom-left corner: 10 x 5 points from the picture's bottom-left third.
    const gl::Quad& bl = box->getQuads()[0];
    EXPECT_FLOAT_EQ(bl.tr.vertices.x, 10);
    EXPECT_FLOAT_EQ(bl.tr.vertices.y, 5);
    EXPECT_FLOAT_EQ(bl.tr.texCoords.u, 1.f / 3);
    EXPECT_FLOAT_EQ(bl.tr.texCoords.v, 2.f / 3);
    EXPECT_FLOAT_EQ(bl.bl.texCoords.v, 1);
    // Top-right corner ends at the box's size.
    EXPECT_FLOAT_EQ(box->getQuads()[8].tr.vertices.x, 100);
    EXPECT_FLOAT_EQ(box->getQuads()[8].tr.vertices.y, 40);

    // Narrower than two borders: they share the width, no middle column.
    box->setContentSize(Size(10, 40));
    EXPECT_EQ(box->getQuadCount(), 6u);
    EXPECT_FLOAT_EQ(box->getQuads()[0].tr.vertices.x, 5);

    // A given centre rectangle.
    box->setContentSize(Size(100, 40));
    box->setCapInsets(Rect(2, 1, 26, 13));
    EXPECT_FLOAT_EQ(box->getQuads()[0].tr.vertices.x, 2);
    EXPECT_FLOAT_EQ(box->getQuads()[0].tr.vertices.y, 1);
}

class NineSliceRenderTest : public GLRenderTest {
protected:
    NineSliceSprite* boxAt(const Size& size) {
        Scene* scene = runScene();
        NineSliceSprite* box = NineSliceSprite::create(writePicture("cells@2x.png", 60, 60, cell), size);
        EXPECT_NE(box, nullptr);
        box->setPosition(240, 160);
        scene->addChild(box);
        return box;
    }
};

TEST_F(NineSliceRenderTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    boxAt(Size(200, 100));
    gl::resetDrawCallCount();
    drawFrame();
    EXPECT_EQ(gl::drawCallCount(), 1u);
    // The box spans pixels 280..680 x 220..420; corners are 20 pixels.
    EXPECT_EQ(pixel(280, 220), kRed);
    EXPECT_EQ(pixel(299, 239), kRed);
    EXPECT_EQ(pixel(660, 220), kYellow);
    EXPECT_EQ(pixel(679, 239), kYellow);
    EXPECT_EQ(pixel(280, 400), kMagenta);
    EXPECT_EQ(pixel(299, 419), kMagenta);
    EXPECT_EQ(pixel(679, 419), kCyan);
    EXPECT_EQ(pixel(660, 400), kCyan);
    // Past the corners' edges (beyond the filter's blend): edges and centre.
    EXPECT_EQ(pixel(320, 230), kGreen);
    EXPECT_EQ(pixel(290, 260), kGreen);
    EXPECT_EQ(pixel(480, 410), kGreen);
    EXPECT_EQ(pixel(480, 320), kBlue);
    EXPECT_EQ(pixel(279, 230)[1], 0);
    EXPECT_EQ(pixel(681, 230)[0], 0);
}

TEST_F(NineSliceRenderTest, MirroredByNegativeScaleAndTurnedByRotation) {
    NineSliceSprite* box = boxAt(Size(200, 100));
    box->setScaleX(-1);
    drawFrame();
    EXPECT_EQ(pixel(290, 230), kYellow);
    EXPECT_EQ(pixel(670, 230), kRed);
    EXPECT_EQ(pixel(290, 410), kCyan);

    // A quarter turn clockwise: 100 x 200 points, its old bottom-left at the
    // top-left (pixels 380..580 x 120..520).
    box->setScaleX(1);
    box->setRotation(90);
    drawFrame();
    EXPECT_EQ(pixel(390, 510), kRed);
    EXPECT_EQ(pixel(570, 510), kMagenta);
    EXPECT_EQ(pixel(390, 130), kYellow);
    EXPECT_EQ(pixel(480, 320), kBlue);
}

TEST_F(NineSliceRenderTest, SmallBoxColourAndOpacity) {
    // 10 x 10 points: four 5-point corners, nothing else.
    NineSliceSprite* box = boxAt(Size(10, 10));
    drawFrame();
    EXPECT_EQ(pixel(475, 315), kRed);
    EXPECT_EQ(pixel(485, 315), kYellow);
    EXPECT_EQ(pixel(485, 325), kCyan);
    EXPECT_EQ(pixel(492, 320)[0], 0);

    box->setContentSize(Size(200, 100));
    box->setColor({165, 165, 165});
    drawFrame();
    EXPECT_EQ(pixel(480, 320), (Pixel{0, 0, 165, 255}));
    EXPECT_EQ(pixel(290, 230), (Pixel{165, 0, 0, 255}));
    box->setColor({255, 255, 255});
    box->setOpacity(128);
    drawFrame();
    EXPECT_EQ(pixel(480, 320), (Pixel{0, 0, 128, 255}));
}

}  // namespace
}  // namespace render_test
