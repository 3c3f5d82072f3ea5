/*
 * Checks a label that draws its text together with stroke copies and a shadow, first as a node
 * tree and then as pixels. The node tests look up single sprites by tag through the batch node
 * under the label and compare their strings, positions and colours. The order of calls matters: a
 * new stroke size reaches the sprites only when a text is set afterwards, while the shadow offset
 * and the colours act on the sprites already there. The render test draws a scene to an image and
 * compares the ink bounds of the white, blue and red pixels.
 */
#include <gtest/gtest.h>

#include "CCKit/CCLabelExtShadow.h"
#include "KitPixels.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

class CCLabelExtShadowTest : public KitTest {
protected:
    CCLabelExtShadow* label(const char* text) {
        CCLabelExtShadow* l = CCLabelExtShadow::create(text, "Arial", 14);
        scene_->addChild(l);
        return l;
    }
    // The sprites are grandchildren of the label: its first child is the batch and the tags belong
    // to the batch's children. Gives null when the label has no child or the batch has no such
    // tag.
    static Node* part(CCLabelExtShadow* l, int tag) {
        Node* batch =
            l->getChildren()->count() ? static_cast<Node*>(l->getChildren()->objectAtIndex(0)) : nullptr;
        return batch ? batch->getChildByTag(tag) : nullptr;
    }
};

TEST_F(CCLabelExtShadowTest, EmptyTextShowsOneBlankAndSetStringReplacesIt) {
    CCLabelExtShadow* l = label("");
    EXPECT_EQ(l->getString(), " ");
    const float blankWidth = l->getContentSize().width;
    EXPECT_GT(l->getContentSize().height, 0);

    l->setString("Longer text");
    EXPECT_EQ(l->getString(), "Longer text");
    EXPECT_GT(l->getContentSize().width, blankWidth);
    EXPECT_EQ(static_cast<LabelTTF*>(part(l, CCLabelExtShadow::kTagText))->getString(), "Longer text");
    // Unlike creation with an empty text, which reports one blank, setting an empty string reports
    // it as empty, yet the label keeps the width of a blank.
    l->setString("");
    EXPECT_EQ(l->getString(), "");
    EXPECT_FLOAT_EQ(l->getContentSize().width, blankWidth) << "shown as a blank";
}

TEST_F(CCLabelExtShadowTest, PartsHoldTextEightStrokeCopiesAndShadowOfOneText) {
    CCLabelExtShadow* l = label("Hi");
    auto* batch = static_cast<Node*>(l->getChildren()->objectAtIndex(0));
    // One text, eight stroke copies and one shadow make ten.
    ASSERT_EQ(batch->getChildrenCount(), 10u);
    auto* text = static_cast<LabelTTF*>(batch->getChildByTag(CCLabelExtShadow::kTagText));
    EXPECT_EQ(batch->getChildByTag(CCLabelExtShadow::kTagText)->getZOrder(), 22);
    EXPECT_EQ(batch->getChildByTag(CCLabelExtShadow::kTagShadow)->getZOrder(), 0);
    for (int tag = 1; tag <= 8; ++tag) {
        auto* copy = dynamic_cast<LabelTTF*>(batch->getChildByTag(tag));
        ASSERT_NE(copy, nullptr) << tag;
        EXPECT_EQ(copy->getZOrder(), tag);
        EXPECT_EQ(copy->getString(), "Hi");
        EXPECT_EQ(copy->getContentSize(), text->getContentSize());
        // Without a call to setStrokeSize the copies sit 0.1 away on each axis that their
        // direction uses.
        EXPECT_EQ(copy->getPosition(), CCLabelExtShadow::strokeDirection(tag) * 0.1f) << tag;
        EXPECT_EQ(copy->getColor(), kColorBlack);
    }
    EXPECT_EQ(l->getTextColor(), kColorWhite);
}

TEST_F(CCLabelExtShadowTest, ShadowFollowsTheStrokeCopyInTheOffsetsDirection) {
    struct Case {
        Size offset;
        Point expected;
    };
    // The shadow starts from the stroke copy lying in the offset's direction, so each non-zero
    // axis grows by the stroke size of 0.1: (-3, 0) gives (-3.1, 0), and the zero axis stays 0.
    const Case cases[] = {
        {{2, -2}, {2.1f, -2.1f}}, {{-3, 0}, {-3.1f, 0}},    {{0, 4}, {0, 4.1f}},
        {{1, 1}, {1.1f, 1.1f}},   {{-1, 2}, {-1.1f, 2.1f}},
    };
    for (const Case& c : cases) {
        CCLabelExtShadow* l = label("Go");
        l->setShadowOffset(c.offset);
        const Point p = part(l, CCLabelExtShadow::kTagShadow)->getPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.offset.width << "," << c.offset.height;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5) << c.offset.width << "," << c.offset.height;
    }
    CCLabelExtShadow* still = label("Go");
    // A zero offset has no direction, so no stroke distance is added and the shadow lies right
    // behind the text.
    still->setShadowOffset({0, 0});
    EXPECT_EQ(part(still, CCLabelExtShadow::kTagShadow)->getPosition(), Point(0, 0));
}

TEST_F(CCLabelExtShadowTest, StrokeSizeTakesEffectAtTheNextText) {
    CCLabelExtShadow* l = label("Go");
    l->setShadowOffset({2, -2});
    l->setStrokeSize(3);
    // Still the 0.1 placement, as setStrokeSize alone moves nothing.
    EXPECT_EQ(part(l, 8)->getPosition(), Point(0.1f, 0.1f));
    l->setString("Gone");
    EXPECT_EQ(part(l, 8)->getPosition(), Point(3, 3));
    EXPECT_EQ(part(l, 1)->getPosition(), Point(-3, -3));
    // Offset (2, -2) plus the stroke copy at (3, -3). The offset was set before the new text and
    // has to survive it.
    EXPECT_EQ(part(l, CCLabelExtShadow::kTagShadow)->getPosition(), Point(5, -5)) << "offset re-applied";
    auto* text = static_cast<Sprite*>(part(l, CCLabelExtShadow::kTagText));
    // Equal texture rects show that the copies use the same glyph image as the text after the
    // change.
    EXPECT_EQ(static_cast<Sprite*>(part(l, 8))->getTextureRect(), text->getTextureRect());
}

TEST_F(CCLabelExtShadowTest, ColoursTintTheirSprites) {
    CCLabelExtShadow* l = label("Go");
    l->setTextColor({10, 20, 30});
    l->setStrokeColor({40, 50, 60});
    l->setShadowColor({70, 80, 90, 100});
    EXPECT_EQ(static_cast<Sprite*>(part(l, CCLabelExtShadow::kTagText))->getColor(), (ccColor3B{10, 20, 30}));
    EXPECT_EQ(static_cast<Sprite*>(part(l, 5))->getColor(), (ccColor3B{40, 50, 60}));
    auto* shadow = static_cast<Sprite*>(part(l, CCLabelExtShadow::kTagShadow));
    // The fourth component of the shadow colour goes to the sprite's opacity, the first three to
    // its colour.
    EXPECT_EQ(shadow->getColor(), (ccColor3B{70, 80, 90}));
    EXPECT_EQ(shadow->getOpacity(), 100);
}

// Frame 960 x 640 for 480 x 320 points: two pixels per point.
class CCLabelExtShadowRenderTest : public render_test::GLRenderTest {};

TEST_F(CCLabelExtShadowRenderTest, StrokeCopiesSurroundTheTextAndTheShadowIsOffset) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({128, 128, 128, 255}));
    CCLabelExtShadow* l = CCLabelExtShadow::create("H", "Arial", 40);
    l->setStrokeSize(2);
    // Has to come after setStrokeSize, or the copies would stay at their old distance and the
    // bounds below would not match.
    l->setString("HH");
    l->setStrokeColor({0, 0, 255});
    l->setShadowColor({255, 0, 0, 255});
    l->setShadowOffset({6, -6});
    l->setPosition(240, 160);
    scene->addChild(l);

    gl::Screenshot shot;
    gl::resetDrawCallCount();
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_EQ(gl::drawCallCount(), 2u) << "the background, then the text with its stroke and shadow";
    const Ink text = inkOf(shot, isWhite), stroke = inkOf(shot, isBlue), shadow = inkOf(shot, isRed);
    ASSERT_GT(text.count, 200);
    ASSERT_GT(stroke.count, 50);
    ASSERT_GT(shadow.count, 50);
    // Stroke: 2 points (4 pixels) on every side of the text.
    EXPECT_NEAR(stroke.minX, text.minX - 4, 2);
    EXPECT_NEAR(stroke.maxX, text.maxX + 4, 2);
    EXPECT_NEAR(stroke.minY, text.minY - 4, 2);
    EXPECT_NEAR(stroke.maxY, text.maxY + 4, 2);
    // Shadow: the (+1, -1) copy plus (6, -6), 8 points right and down.
    EXPECT_NEAR(shadow.maxX, text.maxX + 16, 2);
    // The offset is -8 points in the scene, but image rows count downwards, so the shadow's
    // largest row is 16 pixels greater.
    EXPECT_NEAR(shadow.maxY, text.maxY + 16, 2);
    // Centred on the origin at (480, 320) pixels.
    EXPECT_NEAR((text.minX + text.maxX) / 2.0, 480, 6);
}

}  // namespace
}  // namespace kit_test
