// Fonts, text measuring and line breaking; no GL context needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gl/Font.h"
#include "engine/gl/GLState.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/Text.h"
#include "engine/gl/Texture2D.h"

using namespace engine;
using namespace engine::gl;

namespace {

// Sizes here are pixels and are not scaled, unlike those given to TextStyle::inPoints. A width or
// height of 0 means no box in that direction.
TextStyle style(float px, float width = 0, float height = 0, TextHAlign h = TextHAlign::Left,
                TextVAlign v = TextVAlign::Top, const char* font = "Arial") {
    TextStyle s;
    s.fontName = font;
    s.fontSize = px;
    s.dimensions = Size(width, height);
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

std::vector<std::string> lineTexts(const TextLayout& l) {
    std::vector<std::string> out;
    for (size_t i = 0; i < l.lines.size(); ++i) out.push_back(l.lineText(i));
    return out;
}

// Lets the cases state box widths relative to measured text, so they hold without fixed numbers
// for the font's metrics.
float widthOf(const std::string& text, float px = 24, const char* font = "Arial") {
    return measureText(text, style(px, 0, 0, TextHAlign::Left, TextVAlign::Top, font)).width;
}

}  // namespace

TEST(FontLibraryTest, NamesResolveToTheInstalledFamilies) {
    ASSERT_FALSE(hasContext());
    FontLibrary& lib = FontLibrary::shared();
    EXPECT_EQ(lib.faceForName("Arial")->family(), "Liberation Sans");
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(lib.faceForName("STLiti")->family().rfind("AR PL UKai", 0), 0u) << lib.faceForName("STLiti")->family();
    FontFace* unknown = lib.faceForName("No Such Font 123");
    // An unknown name still gives a usable face, the same one as an empty name.
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown, lib.faceForName("")) << "unknown names get the default sans";
    EXPECT_NE(unknown->family(), "AR PL UKai CN");
}

TEST(FontLibraryTest, CJKCharactersFallBackPerGlyph) {
    FontLibrary& lib = FontLibrary::shared();
    FontFace* arial = lib.faceForName("Arial");
    FontFace* kai = lib.faceForName("STLiti");
    ASSERT_NE(lib.fallbackFace(), nullptr);
    EXPECT_EQ(lib.fallbackFace()->family(), "WenQuanYi Zen Hei");
    EXPECT_EQ(lib.faceForChar(arial, U'A'), arial);
    // The face is chosen for each character: the requested one if it has the character, else the
    // fallback. One line can therefore mix faces.
    EXPECT_EQ(lib.faceForChar(arial, U'我'), lib.fallbackFace());
    EXPECT_EQ(lib.faceForChar(kai, U'我'), kai) << "the calligraphic font draws its own Chinese";

    const TextLayout l = layoutText("a我（1）：", style(24));
    ASSERT_EQ(l.glyphs.size(), 6u);
    // Glyph 0 is a font's picture for a missing character, so a value other than 0 shows that the
    // full-width brackets and colon were found as well.
    for (const TextGlyph& g : l.glyphs) EXPECT_NE(g.glyph, 0u) << "U+" << std::hex << static_cast<int>(g.codepoint);
    EXPECT_EQ(l.glyphs[0].face, arial);
    EXPECT_EQ(l.glyphs[1].face, lib.fallbackFace());
}

TEST(TextLayoutTest, WidthZeroIsOneLinePerNewline) {
    const TextLayout one = layoutText("Hello world", style(24));
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_GT(one.lineHeight, 24.f);
    // With no box, the size is that of the text itself: one line high and as wide as the longest
    // line.
    EXPECT_EQ(one.size.height, one.lineHeight);
    EXPECT_EQ(one.size.width, one.lines[0].width);
    EXPECT_GT(one.size.width, widthOf("Hello"));
    EXPECT_EQ(one.size.width, std::ceil(one.size.width)) << "whole pixels";

    const TextLayout three = layoutText("Hello\n\nworld, a long line", style(24));
    // The empty line between the two newlines is kept and takes full height, which puts the third
    // line's top at 2 * lineHeight.
    EXPECT_EQ(lineTexts(three), (std::vector<std::string>{"Hello", "", "world, a long line"}));
    EXPECT_EQ(three.size.height, 3 * three.lineHeight);
    EXPECT_EQ(three.size.width, widthOf("world, a long line"));
    EXPECT_EQ(three.lines[2].top, 2 * three.lineHeight);
    EXPECT_EQ(three.lines[2].baseline, three.lines[2].top + three.ascent);
}

TEST(TextLayoutTest, WrapsAtTheBoxWidthAndGrows) {
    // Measured with the same font and size as the cases, so this width fits exactly and one pixel
    // less forces a break.
    const float both = widthOf("Hello world");
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        // Fits exactly: one line.
        {"Hello world", both, {"Hello world"}},
        // One pixel short: the space is dropped at the break.
        {"Hello world", both - 1, {"Hello", "world"}},
        {"Hello   world", both - 1, {"Hello", "world"}},
        // A word wider than the box breaks between characters.
        {"aaaaaaaaaa", widthOf("aaaa") + 1, {"aaaa", "aaaa", "aa"}},
        // Chinese breaks between any two characters.
        {"我们是好朋友", widthOf("我们") + 2, {"我们", "是好", "朋友"}},
        {"ab我们", widthOf("ab我") + 1, {"ab我", "们"}},
        // Newlines still break inside a box.
        {"a b\nc", 1000, {"a b", "c"}},
        // A box narrower than one character keeps one per line.
        {"我们", 1, {"我", "们"}},
    };
    for (const auto& c : cases) {
        const TextLayout l = layoutText(c.text, style(24, c.width));
        // For ten letters in a box that holds four, the lines get 4, 4 and 2. Even a box of 1
        // pixel takes one character per line, so breaking always moves forward.
        EXPECT_EQ(lineTexts(l), c.lines) << c.text << " in " << c.width;
        // With a box, the width reported is the box's, rounded up, and not that of the lines, even
        // where a character is wider than the box.
        EXPECT_EQ(l.size.width, std::ceil(c.width)) << c.text;
        EXPECT_EQ(l.size.height, l.lineHeight * static_cast<float>(c.lines.size())) << c.text;
    }
}

TEST(TextLayoutTest, CalligraphicColumnHoldsOneCharacterPerRow) {
    // 22-point characters in a 22-point wide, 270-point tall box.
    const TextStyle s = TextStyle::inPoints("STLiti", 22, Size(22, 270), TextHAlign::Center, TextVAlign::Top);
    const TextLayout l = layoutText("江湖风云", s);
    EXPECT_EQ(lineTexts(l), (std::vector<std::string>{"江", "湖", "风", "云"}));
    // The sizes double at the content scale 2: 22 points become 44 pixels and 270 become 540. A
    // second character of about 44 pixels does not fit beside the first, and four rows leave the
    // box's height as it is.
    EXPECT_EQ(l.size, Size(44, 540));
}

TEST(TextLayoutTest, AlignsInsideTheBox) {
    const float w = 200, h = 120;
    const struct {
        TextHAlign h;
        TextVAlign v;
    } cases[] = {{TextHAlign::Left, TextVAlign::Top},     {TextHAlign::Center, TextVAlign::Center},
                 {TextHAlign::Right, TextVAlign::Bottom}, {TextHAlign::Right, TextVAlign::Top}};
    for (const auto& c : cases) {
        const TextLayout l = layoutText("ab\nlonger line", style(20, w, h, c.h, c.v));
        ASSERT_EQ(l.lines.size(), 2u);
        EXPECT_EQ(l.size, Size(w, h));
        for (const TextLine& line : l.lines) {
            const float expectX = c.h == TextHAlign::Left     ? 0
                                  : c.h == TextHAlign::Center ? std::floor((w - line.width) / 2)
                                                              : w - line.width;
            EXPECT_EQ(line.x, expectX);
            EXPECT_GE(l.glyphs[line.glyphBegin].x, line.x);
        }
        // The block of two lines is moved as a whole, so the first line's top is enough to check
        // the vertical alignment.
        const float textH = 2 * l.lineHeight;
        const float expectTop = c.v == TextVAlign::Top      ? 0
                                : c.v == TextVAlign::Center ? std::floor((h - textH) / 2)
                                                            : h - textH;
        EXPECT_EQ(l.lines[0].top, expectTop);
    }
    // Without a box the lines align among themselves.
    const TextLayout free = layoutText("ab\nlonger line", style(20, 0, 0, TextHAlign::Right));
    // The longest line sets the width, so it starts at 0 and the shorter one is pushed right until
    // both end together.
    EXPECT_EQ(free.lines[0].x + free.lines[0].width, free.size.width);
    EXPECT_EQ(free.lines[1].x, 0);
}

TEST(TextLayoutTest, OddInputNeverBreaksLayout) {
    const TextLayout empty = layoutText("", style(24));
    // Empty text still has one line, of width 0 and normal height.
    ASSERT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.size.width, 0);
    EXPECT_EQ(empty.size.height, empty.lineHeight);

    // Invalid UTF-8 reads as replacement characters, one per bad byte.
    const TextLayout bad = layoutText(std::string("a\xff\xc3(\xe6\x88"), style(24, 30));
    std::u32string cps;
    for (const TextGlyph& g : bad.glyphs) cps += g.codepoint;
    // 0xC3 opens a two-byte sequence, but the bracket after it cannot continue one, so only 0xC3
    // is replaced and the bracket survives. The last two bytes begin a three-byte sequence that
    // the end of the text cuts off, and each is replaced.
    EXPECT_EQ(cps, (std::u32string{U'a', 0xFFFD, 0xFFFD, U'(', 0xFFFD, 0xFFFD}));

    const TextLayout tiny = layoutText("abc", style(0));
    // A font size of 0 must not give lines of no height.
    EXPECT_GT(tiny.lineHeight, 0);
}

TEST(TextLayoutTest, MeasuringGivesTheLayoutsBox) {
    const struct {
        const char* text;
        TextStyle style;
    } cases[] = {
        {"Hello world", style(24)},
        {"two\nlines and a longer third\n", style(18)},
        {"A body of two or three lines that wraps inside the box", style(24, 240)},
        {"Wrapped, centred in a box taller than its lines", style(20, 200, 300, TextHAlign::Center)},
        {"\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c mixed", style(24, 60, 0, TextHAlign::Left,
                                                                         TextVAlign::Top, "STLiti")},
        {"jumping", style(12)},
        {"", style(24, 100)},
    };
    for (const auto& c : cases) {
        // Measuring and laying out have to agree exactly, since callers may reserve space from the
        // first and draw with the second. The cases cover wrapping, a trailing newline, a box
        // taller than its text and empty text.
        const Size measured = measureText(c.text, c.style);
        const Size laidOut = layoutText(c.text, c.style).size;
        EXPECT_EQ(measured.width, laidOut.width) << c.text;
        EXPECT_EQ(measured.height, laidOut.height) << c.text;
    }
}

TEST(TextLayoutTest, RenderedInkStaysInsideTheMeasuredBox) {
    const struct {
        const char* text;
        TextStyle style;
    } cases[] = {
        {"Hello", style(24)},
        {"jgpq|ÅÉ", style(24)},
        {"字 符串 测试", style(24, 70)},
        {"right side\nx", style(18, 0, 0, TextHAlign::Right)},
        {"我们（1）：好", style(22, 0, 0, TextHAlign::Left, TextVAlign::Top, "STLiti")},
        {"centre", style(16, 120, 60, TextHAlign::Center, TextVAlign::Center)},
    };
    for (const auto& c : cases) {
        const TextLayout l = layoutText(c.text, c.style);
        // The canvas is larger than the box on each side, so ink that leaves the box lands in the
        // margin and is counted instead of being cut off.
        const int margin = 16;
        const int w = static_cast<int>(l.size.width) + 2 * margin;
        const int h = static_cast<int>(l.size.height) + 2 * margin;
        std::vector<uint8_t> canvas(static_cast<size_t>(w) * h, 0);
        // The box starts at (margin, margin), the same offset the test below uses for its inner
        // edge.
        renderTextAlpha(l, canvas.data(), w, h, margin, margin);
        int inside = 0, outside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!canvas[static_cast<size_t>(y) * w + x]) continue;
                const bool in = x >= margin && x < w - margin && y >= margin && y < h - margin;
                (in ? inside : outside)++;
            }
        }
        // Guards against a blank canvas, which would have no ink outside either.
        EXPECT_GT(inside, 20) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
    }
}

TEST(TextLayoutTest, RGBAIsPremultipliedWhite) {
    const TextLayout l = layoutText("W", style(24));
    const std::vector<uint8_t> alpha = renderTextAlpha(l);
    const std::vector<uint8_t> rgba = renderTextRGBA(l);
    ASSERT_EQ(rgba.size(), alpha.size() * 4);
    // Requires a nearly solid pixel, as the comparison below would also hold for an empty picture.
    ASSERT_GT(*std::max_element(alpha.begin(), alpha.end()), 200);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White multiplied by its alpha is the alpha itself: a coverage of 200 is stored as 200 in
        // the colour and in the alpha.
        ASSERT_EQ(rgba[i * 4 + 0], alpha[i]);
        ASSERT_EQ(rgba[i * 4 + 3], alpha[i]);
    }
}

TEST(TextLayoutTest, StringTextureTakesPixelsAndReportsPoints) {
    ASSERT_FALSE(hasContext());
    ASSERT_EQ(contentScale(), 2.0f);
    // The rich label asks for 12-point glyphs as 24 pixels.
    Texture2D* glyph = Texture2D::createWithString("我", style(24));
    ASSERT_NE(glyph, nullptr);
    // The measured box is in pixels, and the texture reports half of it as its size in points at
    // the content scale 2.
    const Size px = measureText("我", style(24));
    EXPECT_EQ(glyph->getContentSizeInPixels(), px);
    EXPECT_EQ(glyph->getContentSize(), px / 2);
    EXPECT_EQ(glyph->getName(), 0u) << "nothing reaches GL in null mode";

    // The point style of a 12-point label is the same texture.
    const TextStyle pt = TextStyle::inPoints("Arial", 12, Size(100, 0));
    // Font size and box are both scaled: 12 points become 24 pixels and a width of 100 becomes
    // 200, while a height of 0 stays without limit.
    EXPECT_EQ(pt.fontSize, 24);
    EXPECT_EQ(pt.dimensions, Size(200, 0));
    EXPECT_EQ(measureText("我", TextStyle::inPoints("Arial", 12)), px);

    // Empty text has a line height but no width, so no texture is made and callers have to expect
    // null.
    EXPECT_EQ(Texture2D::createWithString("", style(24)), nullptr);
    AutoreleasePool::shared().drain();
}
