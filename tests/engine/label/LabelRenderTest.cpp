// Labels drawn by the director on a real offscreen GLES2 context (frame
// 960 x 640, design 480 x 320: two pixels per point).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Clipping.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"

using namespace engine;
using render_test::Pixel;

namespace {

class LabelRenderTest : public render_test::GLRenderTest {
protected:
    // Lit pixels of the frame (rows top-down) and their bounds.
    struct Ink {
        int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        int outside = 0;
        std::vector<int> rows;  // lit pixels per row
    };
    static Ink ink(const gl::Screenshot& shot, int x0, int y0, int x1, int y1) {
        Ink k;
        k.rows.assign(shot.height, 0);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const uint8_t* p = shot.at(x, y);
                if (p[0] + p[1] + p[2] < 60) continue;
                ++k.count;
                ++k.rows[y];
                k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
                k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
                if (x < x0 || x >= x1 || y < y0 || y >= y1) ++k.outside;
            }
        return k;
    }
    // Bands of consecutive rows with ink.
    static int bands(const Ink& k) {
        int n = 0;
        for (size_t y = 0; y < k.rows.size(); ++y)
            if (k.rows[y] > 0 && (y == 0 || k.rows[y - 1] == 0)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(LabelRenderTest, TextRendersInsideItsBoxAndWrapsAtTheWidth) {
    Scene* scene = runScene();
    LabelTTF* label = LabelTTF::create("Wrap these words at the width", "Arial", 16, Size(100, 0), TextHAlign::Left);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(50, 100);
    scene->addChild(label);
    const Size box = label->getContentSize();
    ASSERT_EQ(box.width, 100);
    ASSERT_GE(box.height, 3 * 16) << "at least three lines";

    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    ASSERT_EQ(shot.width, 960);
    // The box in frame pixels, rows counted from the top.
    const int x0 = 100, x1 = 300, y1 = 640 - 200, y0 = y1 - static_cast<int>(box.height * 2);
    const Ink k = ink(shot, x0, y0, x1, y1);
    EXPECT_GT(k.count, 500);
    EXPECT_EQ(k.outside, 0) << "ink from x " << k.minX << " to " << k.maxX << ", y " << k.minY << " to " << k.maxY;
    EXPECT_LT(k.minX, x0 + 10) << "left-aligned";
    EXPECT_GT(k.maxX, x0 + 120) << "lines fill most of the width";
    EXPECT_EQ(bands(k), static_cast<int>(label->getTextLayout().lines.size()));
    EXPECT_GE(bands(k), 3);
}

TEST_F(LabelRenderTest, ColourTintsTheTextAndCentredTextSitsMidBox) {
    Scene* scene = runScene();
    LabelTTF* label = LabelTTF::create("Hi", "Arial", 20, Size(200, 60), TextHAlign::Center, TextVAlign::Center);
    label->setColor({255, 0, 0});
    label->setPosition(240, 160);  // anchor (0.5, 0.5): the box is 140..340 x 130..190
    scene->addChild(label);
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    const Ink k = ink(shot, 280, 640 - 380, 680, 640 - 260);
    ASSERT_GT(k.count, 50);
    EXPECT_EQ(k.outside, 0);
    EXPECT_NEAR((k.minX + k.maxX) / 2, 480, 6) << "centred horizontally";
    EXPECT_NEAR((k.minY + k.maxY) / 2, 320, 12) << "centred vertically";
    for (int y = k.minY; y <= k.maxY; ++y)
        for (int x = k.minX; x <= k.maxX; ++x) {
            const uint8_t* p = shot.at(x, y);
            ASSERT_EQ(p[1], 0) << "red only";
            ASSERT_EQ(p[2], 0);
        }
}

TEST_F(LabelRenderTest, AtlasCellsShowTheirPartOfThePicture) {
    // 11 cells of 18 x 31 points, cell i coloured (i * 20, 255 - i * 20, 60).
    writePicture("401001200@2x.png", 11 * 36, 62,
                 [](int x, int) { return Pixel{x / 36 * 20, 255 - x / 36 * 20, 60, 255}; });
    Scene* scene = runScene();
    LabelAtlas* label = LabelAtlas::create("3:07", "401001200@2x.png", 18, 31, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(10, 20);
    scene->addChild(label);
    gl::resetDrawCallCount();
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_EQ(gl::drawCallCount(), 1u);
    const int cells[] = {3, 10, 0, 7};
    for (int i = 0; i < 4; ++i) {
        // Centre of character i: x = (10 + 18 i + 9) points, y = 20 + 15.5.
        const uint8_t* p = shot.at((10 + 18 * i + 9) * 2, 640 - (20 + 15) * 2);
        const int c = cells[i];
        EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), (Pixel{c * 20, 255 - c * 20, 60, 255})) << "character " << i;
    }
    const uint8_t* after = shot.at((10 + 18 * 4 + 2) * 2, 640 - 35 * 2);
    EXPECT_EQ(after[0] + after[1] + after[2], 0) << "nothing past the last cell";
}

// A label rendered when seen has its size at once and draws the same pixels
// as one rendered at once; outside the frame or its clip it renders nothing
// until it moves into sight.
TEST_F(LabelRenderTest, ALabelRenderedWhenSeenLooksTheSameAndRendersOnlyInSight) {
    auto make = [](bool whenSeen, Point at) {
        const std::string text = "Wrap these words at the width";
        LabelTTF* l = whenSeen ? LabelTTF::createRenderedWhenSeen(text, "Arial", 16, Size(100, 0), TextHAlign::Left)
                               : LabelTTF::create(text, "Arial", 16, Size(100, 0), TextHAlign::Left);
        l->setColor({230, 120, 40});
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(at);
        return l;
    };
    Scene* scene = runScene();
    LabelTTF* atOnce = make(false, Point(50, 100));
    scene->addChild(atOnce);
    gl::Screenshot expected;
    ASSERT_TRUE(renderSceneToImage(&expected));
    atOnce->removeFromParent();

    LabelTTF* seen = make(true, Point(50, 100));
    LabelTTF* pastTheFrame = make(true, Point(500, 100));
    ClipNode* clip = ClipNode::create(Rect(0, 0, 480, 60));
    LabelTTF* clipped = make(true, Point(300, 200));  // the clip ends at y 60
    clip->addChild(clipped);
    scene->addChild(seen);
    scene->addChild(pastTheFrame);
    scene->addChild(clip);
    EXPECT_EQ(seen->getContentSize(), atOnce->getContentSize());
    EXPECT_EQ(seen->getTexture(), nullptr);
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_NE(seen->getTexture(), nullptr);
    EXPECT_EQ(seen->getContentSize(), atOnce->getContentSize());
    EXPECT_EQ(pastTheFrame->getTexture(), nullptr);
    EXPECT_EQ(clipped->getTexture(), nullptr);
    EXPECT_TRUE(shot.pixels == expected.pixels) << "the same pixels";

    clipped->setPosition(300, 10);
    pastTheFrame->setPosition(300, 250);
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_NE(clipped->getTexture(), nullptr);
    EXPECT_NE(pastTheFrame->getTexture(), nullptr);
}
