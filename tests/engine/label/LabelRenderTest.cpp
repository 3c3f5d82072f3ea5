// Labels drawn by the director on a real offscreen GLES2 context (frame
// 960 x 640, design 480 x 320: two pixels per point).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/Texture2D.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Clipping.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"

using namespace engine;
using render_test::Pixel;

namespace {

// Reads labels back from the rendered frame: ink() measures the lit pixels against an expected
// box, and bands() counts lines of text from the rows it recorded.
class LabelRenderTest : public render_test::GLRenderTest {
protected:
    // Lit pixels of the frame (rows top-down) and their bounds.
    struct Ink {
        // The bounds start inverted so that the first lit pixel sets all four. With no ink they
        // keep these values, so count should be checked before they are used.
        int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        int outside = 0;
        std::vector<int> rows;  // lit pixels per row
    };
    // The box is in frame pixels with rows counted from the top, and x1 and y1 lie just outside
    // it.
    static Ink ink(const gl::Screenshot& shot, int x0, int y0, int x1, int y1) {
        Ink k;
        k.rows.assign(shot.height, 0);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const uint8_t* p = shot.at(x, y);
                // The three channels together must reach 60, which leaves out the black background
                // and the faintest edge pixels: (20, 20, 19) adds up to 59 and is skipped.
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
        // A band starts at a lit row whose upper neighbour is dark, so rows 0, 3, 5, 0, 2 make two
        // bands. Lines of text whose ink touches or shares a row would count as one.
        int n = 0;
        for (size_t y = 0; y < k.rows.size(); ++y)
            if (k.rows[y] > 0 && (y == 0 || k.rows[y - 1] == 0)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(LabelRenderTest, TextRendersInsideItsBoxAndWrapsAtTheWidth) {
    Scene* scene = runScene();
    // A box height of 0 leaves the height to the wrapped text; only the width of 100 is fixed.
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
    // The label starts at (50, 100) points, so its left edge is pixel 100 and its bottom edge is
    // row 640 - 200 = 440. A box 54 points high would begin at row 440 - 108 = 332.
    const Ink k = ink(shot, x0, y0, x1, y1);
    EXPECT_GT(k.count, 500);
    EXPECT_EQ(k.outside, 0) << "ink from x " << k.minX << " to " << k.maxX << ", y " << k.minY << " to " << k.maxY;
    EXPECT_LT(k.minX, x0 + 10) << "left-aligned";
    EXPECT_GT(k.maxX, x0 + 120) << "lines fill most of the width";
    // Every laid-out line must show as a band of its own, which ties the layout to what was really
    // drawn.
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
    // The box in points doubled, with y turned over: 130..190 from the bottom becomes rows
    // 260..380 from the top.
    const Ink k = ink(shot, 280, 640 - 380, 680, 640 - 260);
    ASSERT_GT(k.count, 50);
    EXPECT_EQ(k.outside, 0);
    EXPECT_NEAR((k.minX + k.maxX) / 2, 480, 6) << "centred horizontally";
    // The vertical tolerance is wider because "Hi" has no descenders, so its ink sits above the
    // middle of the line.
    EXPECT_NEAR((k.minY + k.maxY) / 2, 320, 12) << "centred vertically";
    // The area holds the soft glyph edges and the black between letters; neither may carry any
    // green or blue.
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
    // The count is reset after the label is built, so it covers only the rendering of the scene.
    gl::resetDrawCallCount();
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_EQ(gl::drawCallCount(), 1u);
    const int cells[] = {3, 10, 0, 7};
    for (int i = 0; i < 4; ++i) {
        // Centre of character i: x = (10 + 18 i + 9) points, y = 20 + 15.5.
        const uint8_t* p = shot.at((10 + 18 * i + 9) * 2, 640 - (20 + 15) * 2);
        const int c = cells[i];
        // The sample comes from the middle of a cell, away from filtering at its borders, so exact
        // colours can be expected. Character 1 is ':', cell 10, and gives (200, 55, 60).
        EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), (Pixel{c * 20, 255 - c * 20, 60, 255})) << "character " << i;
    }
    // Two points past the end of the fourth cell: (10 + 72 + 2) * 2 = pixel 168.
    const uint8_t* after = shot.at((10 + 18 * 4 + 2) * 2, 640 - 35 * 2);
    EXPECT_EQ(after[0] + after[1] + after[2], 0) << "nothing past the last cell";
}

// A label rendered when seen has its size at once and draws the same pixels
// as one rendered at once; outside the frame or its clip it renders nothing
// until it moves into sight.
TEST_F(LabelRenderTest, ALabelRenderedWhenSeenLooksTheSameAndRendersOnlyInSight) {
    // Both kinds of label share text, font, box, colour and anchor, so a difference in the frame
    // can come only from when they were rendered.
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
    // The design is 480 points wide, so a label starting at x 500 is wholly outside it.
    LabelTTF* pastTheFrame = make(true, Point(500, 100));
    ClipNode* clip = ClipNode::create(Rect(0, 0, 480, 60));
    LabelTTF* clipped = make(true, Point(300, 200));  // the clip ends at y 60
    clip->addChild(clipped);
    scene->addChild(seen);
    scene->addChild(pastTheFrame);
    scene->addChild(clip);
    // The size comes from laying out the text alone, so parents can place the label before it has
    // a texture.
    EXPECT_EQ(seen->getContentSize(), atOnce->getContentSize());
    EXPECT_EQ(seen->getTexture(), nullptr);
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    // Drawing the scene is what renders the label; the two out of sight still have no texture
    // after the same pass.
    EXPECT_NE(seen->getTexture(), nullptr);
    EXPECT_EQ(seen->getContentSize(), atOnce->getContentSize());
    EXPECT_EQ(pastTheFrame->getTexture(), nullptr);
    EXPECT_EQ(clipped->getTexture(), nullptr);
    // The whole frame is compared, so this also shows that the two hidden labels left no pixels
    // behind.
    EXPECT_TRUE(shot.pixels == expected.pixels) << "the same pixels";

    // Both labels move into sight: one to y 10 inside the clip's 60 points, the other to x 300
    // inside the frame. The next pass has to render them without being asked.
    clipped->setPosition(300, 10);
    pastTheFrame->setPosition(300, 250);
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_NE(clipped->getTexture(), nullptr);
    EXPECT_NE(pastTheFrame->getTexture(), nullptr);
}

// Labels drawn from the glyph atlas give the pixels their own textures give:
// wrapped, aligned in odd-sized boxes (half-pixel positions), Chinese,
// flipped, tinted and faded, scaled, cut by their box, with glyphs whose
// ink touches or overlaps (tight pairs, a combining accent) - all in one
// draw call.
TEST_F(LabelRenderTest, GlyphAtlasDrawsTheSamePixelsAsTheLabelsOwnTextures) {
    struct Case {
        const char* text;
        const char* font;
        float size;
        Size box;
        TextHAlign h;
        TextVAlign v;
        Point at;
    };
    const Case cases[] = {
        {"Wrap these words at the width", "Arial", 16, {100, 0}, TextHAlign::Left, TextVAlign::Top, {10, 200}},
        {"Centred in an odd box", "Arial", 13, {151.5f, 41.5f}, TextHAlign::Center, TextVAlign::Center, {240, 290}},
        {"Right", "Arial", 11, {77, 0}, TextHAlign::Right, TextVAlign::Top, {400, 250}},
        {"\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c 42", "Arial", 14, {}, TextHAlign::Center,
         TextVAlign::Top, {120, 120}},
        {"Calligraphy", "STLiti", 20, {}, TextHAlign::Center, TextVAlign::Top, {330, 160}},
        {"Cut by its box of two lines only, the rest is gone", "Arial", 12, {90, 30}, TextHAlign::Left,
         TextVAlign::Top, {360, 60}},
        {"Cafe\xcc\x81 e\xcc\x81te\xcc\x81", "Arial", 18, {}, TextHAlign::Center, TextVAlign::Top, {100, 40}},
    };
    // Fills a scene with the same labels each time, so the two frames differ only in the atlas
    // switch. The labels come back in the order of the cases.
    auto build = [&](Scene* scene) {
        std::vector<LabelTTF*> labels;
        int i = 0;
        for (const Case& c : cases) {
            LabelTTF* l = LabelTTF::create(c.text, c.font, c.size, c.box, c.h, c.v);
            l->setPosition(c.at);
            // Each label has its own tint, so a colour taken from a neighbour in the shared batch
            // would show. For the last one, i = 6, the values are 75 and 210, still within a byte.
            l->setColor({static_cast<uint8_t>(255 - 30 * i), static_cast<uint8_t>(90 + 20 * i), 200});
            // The special treatment goes by place in the table: 1 is faded, 2 is flipped and 4 is
            // scaled. A case inserted before them would shift it to other texts.
            if (i == 1) l->setOpacity(140);
            if (i == 2) l->setFlipX(true);
            if (i == 4) l->setScale(1.5f);
            scene->addChild(l);
            labels.push_back(l);
            ++i;
        }
        return labels;
    };

    // The switch is set before the labels are built, and each of them shows its choice as soon as
    // it exists. This first frame is the reference.
    gl::GlyphAtlas::setEnabled(false);
    Scene* scene = runScene();
    // Against a coloured background, soft edges blended wrongly change the result in every
    // channel, which black could hide.
    scene->addChild(LayerColor::create({40, 60, 80, 255}));
    for (LabelTTF* l : build(scene)) EXPECT_FALSE(l->isDrawnFromAtlas());
    gl::Screenshot own;
    ASSERT_TRUE(renderSceneToImage(&own));
    gl::GlyphAtlas::setEnabled(true);

    scene = runScene();
    scene->addChild(LayerColor::create({40, 60, 80, 255}));
    const std::vector<LabelTTF*> labels = build(scene);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_TRUE(labels[i]->isDrawnFromAtlas()) << cases[i].text;
    gl::Screenshot atlas;
    gl::resetDrawCallCount();
    ASSERT_TRUE(renderSceneToImage(&atlas));
    // All seven labels share the atlas texture, so they go out as one run after the background.
    EXPECT_EQ(gl::drawCallCount(), 2u) << "the background and every label";
    ASSERT_EQ(atlas.pixels.size(), own.pixels.size());
    // Every differing pixel is counted, but only the first five are reported one by one, so a
    // frame that is wrong throughout doesn't flood the output.
    int differ = 0;
    for (int y = 0; y < own.height; ++y)
        for (int x = 0; x < own.width; ++x)
            if (std::memcmp(own.at(x, y), atlas.at(x, y), 4) != 0 && differ++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(differ, 0);

    // Its own texture on demand, and flipping back draws the same again.
    EXPECT_NE(labels[0]->getTexture(), nullptr);
    EXPECT_EQ(labels[0]->getTexture()->getContentSize(), labels[0]->getContentSize());
    // The flip ends where it began, so the label has to be laid out from the atlas again and match
    // the earlier frame.
    labels[2]->setFlipX(false);
    labels[2]->setFlipX(true);
    EXPECT_TRUE(labels[2]->isDrawnFromAtlas());
    gl::Screenshot again;
    ASSERT_TRUE(renderSceneToImage(&again));
    // This frame is drawn after label 0 was asked for its own texture, so it also shows that the
    // request changes nothing on screen.
    EXPECT_TRUE(again.pixels == atlas.pixels);
}
