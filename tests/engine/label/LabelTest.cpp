// System-font labels without a GL context: metrics, line breaks, re-rendering
// and use inside a batch node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gl/GLState.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/Texture2D.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SpriteBatchNode.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Checks system-font labels against the text measuring functions, so the expected sizes follow
// whatever font is in use. The helpers turn layout results into strings and points; the tests
// create a label, change it through its setters and read back its layout, texture, size and quad.
// Layout values are in pixels and label sizes in points, with gl::contentScale() as the factor
// between them. Where drawing matters, a test resets the global draw counter, visits the node and
// flushes the batch, in that order, before it reads the count.
class LabelTest : public render_test::RenderTest {
protected:
    // Copies the text of each line as the layout broke it, in order, so a whole wrap can be
    // compared with one expected vector.
    static std::vector<std::string> lines(const LabelTTF* l) {
        std::vector<std::string> out;
        const gl::TextLayout& layout = l->getTextLayout();
        for (size_t i = 0; i < layout.lines.size(); ++i) out.push_back(layout.lineText(i));
        return out;
    }
    // Line height in points of a font at a size in points.
    static float lineHeight(const char* font, float points) {
        return gl::layoutText("x", gl::TextStyle::inPoints(font, points)).lineHeight / gl::contentScale();
    }
    // No maximum width is passed, so this is the room the text needs unwrapped. The defaults match
    // every row of the table below except the STLiti one.
    static float width(const char* text, const char* font = "Arial", float points = 12) {
        return gl::measureText(text, gl::TextStyle::inPoints(font, points)).width / gl::contentScale();
    }
};

}  // namespace

TEST_F(LabelTest, LinesBreakAtTheWidthAndTheBoxGrows) {
    ASSERT_FALSE(gl::hasContext());
    // Box widths are built from measured widths, not fixed numbers: 4 points less than the full
    // text forces a break, 2 points more keeps it on one line.
    const float hello = width("Hello");
    const float helloWorld = width("Hello world");
    const struct {
        const char* name;
        const char* text;
        const char* font;
        float size;
        // A zero width means no wrapping, a zero height lets the box grow with its rows; Size() is
        // both.
        Size dims;
        std::vector<std::string> want;
    } cases[] = {
        {"no width: one line", "Hello world, this is long", "Arial", 12, Size(), {"Hello world, this is long"}},
        {"two words wrap", "Hello world", "Arial", 12, Size(helloWorld - 4, 0), {"Hello", "world"}},
        {"both fit", "Hello world", "Arial", 12, Size(helloWorld + 2, 0), {"Hello world"}},
        {"newline without width", "Hello\nworld", "Arial", 12, Size(), {"Hello", "world"}},
        {"newline with width", "a\nb c", "Arial", 12, Size(hello * 3, 0), {"a", "b c"}},
        {"CJK between characters", "你好世界", "Arial", 12, Size(width("你好") + 1, 0), {"你好", "世界"}},
        {"one character per row", "江湖风云", "STLiti", 22, Size(22, 270), {"江", "湖", "风", "云"}},
        {"full-width punctuation", "（金币100）", "Arial", 12, Size(), {"（金币100）"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* l = LabelTTF::create(c.text, c.font, c.size, c.dims, TextHAlign::Left);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(lines(l), c.want);
        ASSERT_NE(l->getTexture(), nullptr) << "null-mode textures know their size";
        const Size s = l->getContentSize();
        EXPECT_EQ(s, l->getTexture()->getContentSize()) << "points, the texture's size / content scale";
        if (c.dims.width > 0) {
            // A given width is kept even where the lines are shorter, so the 22-point column is
            // exactly 22 wide.
            EXPECT_EQ(s.width, c.dims.width);
        } else {
            EXPECT_NEAR(s.width, width(c.text, c.font, c.size), 1);
        }
        if (c.dims.height > 0) {
            EXPECT_EQ(s.height, c.dims.height);
        } else {
            // Rows of CJK text may be taller than the font's own lines.
            const float row = gl::measureText(c.want[0], gl::TextStyle::inPoints(c.font, c.size)).height /
                              gl::contentScale();
            // One row is measured from the first expected line, so two wrapped lines must be twice
            // that high, within a point.
            EXPECT_NEAR(s.height, c.want.size() * row, 1) << "grows a row per line";
            EXPECT_GE(row, lineHeight(c.font, c.size) - 0.5f);
        }
    }
}

TEST_F(LabelTest, SettersRenderAgainOnlyOnChange) {
    LabelTTF* l = LabelTTF::create("12", "Arial", 12);
    // Kept for a pointer comparison: the same texture object after a setter means that the text
    // was not rendered again.
    gl::Texture2D* first = l->getTexture();
    ASSERT_NE(first, nullptr);
    const Size small = l->getContentSize();

    l->setString("12");
    l->setFontName("Arial");
    l->setFontSize(12);
    l->setDimensions(Size());
    // create was given no alignment, so Center and Top count as unchanged only because they are
    // its defaults.
    l->setHorizontalAlignment(TextHAlign::Center);
    l->setVerticalAlignment(TextVAlign::Top);
    EXPECT_EQ(l->getTexture(), first) << "nothing changed";

    l->setString("12345");
    EXPECT_EQ(l->getString(), "12345");
    // Five digits against two should be about 2.5 times as wide, so twice the old width is a lower
    // bound with slack.
    EXPECT_GT(l->getContentSize().width, small.width * 2);
    EXPECT_EQ(l->getTextureRect().size, l->getContentSize());

    const Size before = l->getContentSize();
    l->setFontSize(24);
    EXPECT_NEAR(l->getContentSize().height, 2 * before.height, 2);
    // With both sides given, the box no longer follows the text, so the font change below leaves
    // it at 200 x 50.
    l->setDimensions(Size(200, 50));
    EXPECT_EQ(l->getContentSize(), Size(200, 50));
    l->setFontName("STLiti");
    EXPECT_EQ(l->getFontName(), "STLiti");
    EXPECT_EQ(l->getContentSize(), Size(200, 50));
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
    const float w = 200;
    const struct {
        TextHAlign h;
        TextVAlign v;
    } cases[] = {{TextHAlign::Left, TextVAlign::Top},
                 {TextHAlign::Center, TextVAlign::Center},
                 {TextHAlign::Right, TextVAlign::Bottom}};
    for (const auto& c : cases) {
        LabelTTF* l = LabelTTF::create("Hi", "Arial", 12, Size(w, 60), c.h, c.v);
        const gl::TextLayout& layout = l->getTextLayout();
        ASSERT_EQ(layout.lines.size(), 1u);
        const float s = gl::contentScale();
        const gl::TextLine& line = layout.lines[0];
        const float lineW = line.width / s;
        const float expectX = c.h == TextHAlign::Left ? 0 : c.h == TextHAlign::Center ? (w - lineW) / 2 : w - lineW;
        EXPECT_NEAR(line.x / s, expectX, 1);
        const float lh = layout.lineHeight / s;
        // top counts down from the upper edge of the box: a 14-point line sits at 0, at (60 - 14)
        // / 2 = 23 or at 46.
        const float expectTop = c.v == TextVAlign::Top ? 0 : c.v == TextVAlign::Center ? (60 - lh) / 2 : 60 - lh;
        EXPECT_NEAR(line.top / s, expectTop, 1);
    }
}

TEST_F(LabelTest, EmptyTextAndBadValuesGiveAnEmptyLabel) {
    // Must exist before the table, because the labels are created while the table is filled and
    // the message for size 0 is logged then.
    testing_support::LogCapture log;
    const struct {
        const char* name;
        LabelTTF* label;
        Size size;
    } cases[] = {
        {"empty", LabelTTF::create("", "Arial", 12), Size()},
        {"empty in a box", LabelTTF::create("", "Arial", 12, Size(40, 20), TextHAlign::Left), Size(40, 20)},
        {"size 0", LabelTTF::create("abc", "Arial", 0), Size()},
        {"negative box", LabelTTF::create("", "Arial", 12, Size(-5, -5), TextHAlign::Left), Size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->getTexture(), nullptr);
        // An explicit box keeps its size without any text, while a negative one counts as no box.
        EXPECT_EQ(c.label->getContentSize(), c.size);
        gl::resetDrawCallCount();
        c.label->visit();
        // Quads may still wait in the batch after visit, so the count means something only after
        // the flush.
        gl::flushBatch();
        EXPECT_EQ(gl::drawCallCount(), 0u);
    }
    EXPECT_TRUE(log.contains("label")) << "size 0 is logged";

    LabelTTF* l = LabelTTF::create("abc", "No Such Font", 12);
    ASSERT_NE(l->getTexture(), nullptr) << "an unknown font falls back to the default sans";
    // A null string reads back as an empty one and drops the texture; the label stays usable and
    // gets a texture again with the next text.
    l->setString(static_cast<const char*>(nullptr));
    EXPECT_EQ(l->getString(), "");
    EXPECT_EQ(l->getTexture(), nullptr);
    l->setString("abc");
    EXPECT_NE(l->getTexture(), nullptr);
}

TEST_F(LabelTest, ColourAndOpacityTintTheQuad) {
    LabelTTF* l = LabelTTF::create("x", "Arial", 12);
    l->setColor({245, 229, 169});
    l->setOpacity(128);
    const ccColor4B c = l->getQuad().tl.colors;
    // The text texture is premultiplied: opacity scales the colour too.
    EXPECT_EQ(c.a, 128);
    // Integer division truncates: 245 * 128 / 255 is 122 and 169 * 128 / 255 is 84.
    EXPECT_EQ(c.r, 245 * 128 / 255);
    EXPECT_EQ(c.b, 169 * 128 / 255);
    l->setString("longer text");
    EXPECT_EQ(l->getQuad().tl.colors.a, 128) << "kept over a new texture";
}

TEST_F(LabelTest, InABatchNodeANewTextBecomesTheBatchsTexture) {
    LabelTTF* text = LabelTTF::create("Go", "Arial", 14);
    // The batch starts with the label's own texture, which the label replaces when its text
    // changes.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(text->getTexture(), 10);
    batch->addChild(text, 22, 22221);
    Sprite* copy = Sprite::createWithTexture(text->getTexture());
    batch->addChild(copy, 1, 1);
    ASSERT_EQ(batch->getChildrenCount(), 2u);

    // A batch draws its children with one texture, so the label's new one has to reach the batch
    // and the sibling sprite too, or they would disagree about what is drawn.
    text->setString("Go further");
    EXPECT_EQ(text->getBatchNode(), batch);
    EXPECT_EQ(batch->getTexture(), text->getTexture());
    EXPECT_EQ(copy->getTexture(), text->getTexture());
    EXPECT_EQ(text->getContentSize(), text->getTexture()->getContentSize());

    gl::resetDrawCallCount();
    batch->visit();
    gl::flushBatch();
    // Both quads share the texture and leave in a single call.
    EXPECT_EQ(gl::drawCallCount(), 1u);
    EXPECT_EQ(batch->getQuadCount(), 2u);
}
