#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine::gl {

class FontFace;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// Everything in pixels. A label of size s points asks for s * contentScale()
// pixels (see inPoints); the texture it gets measures pixels / contentScale()
// points again.
struct TextStyle {
    std::string fontName;
    float fontSize = 12;  // pixels
    // Width 0: one line per '\n'. Width w: wrapped at w. Height 0: as tall as
    // the lines; height h: a box of that height (lines beyond it are cut).
    Size dimensions;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;

    // The same style from sizes in points.
    static TextStyle inPoints(const std::string& fontName, float fontSizePoints, Size dimensionsPoints = {},
                              TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);
};

// Box coordinates: pixels, origin at the top-left, y downwards.
struct TextGlyph {
    char32_t codepoint = 0;
    FontFace* face = nullptr;
    unsigned glyph = 0;
    float x = 0;         // pen position
    float baseline = 0;  // y of the baseline
};

struct TextLine {
    size_t byteBegin = 0, byteEnd = 0;    // the line's text in TextLayout::text
    size_t glyphBegin = 0, glyphEnd = 0;  // its glyphs in TextLayout::glyphs
    float x = 0;                          // left edge after alignment
    float width = 0;
    float top = 0;
    float baseline = 0;
};

struct TextLayout {
    std::string text;
    float fontSize = 0;
    // The box: the style's dimensions, where they are 0 the text's extent
    // (whole pixels).
    Size size;
    // Widest line and the lines' total height.
    Size textSize;
    float ascent = 0, descent = 0, lineHeight = 0;
    std::vector<TextLine> lines;
    std::vector<TextGlyph> glyphs;

    std::string lineText(size_t i) const {
        return i < lines.size() ? text.substr(lines[i].byteBegin, lines[i].byteEnd - lines[i].byteBegin)
                                : std::string();
    }
};

// Lines break at '\n'; with a width, also after spaces (dropped at the
// break), before and after any CJK character, and inside a word wider than
// the box. Invalid UTF-8 reads as U+FFFD.
TextLayout layoutText(std::string_view utf8, const TextStyle& style);
// The box layoutText gives, without placing the glyphs.
Size measureText(std::string_view utf8, const TextStyle& style);

// 8-bit coverage of the laid-out text, drawn into a buffer of the given
// size (stride = width) with the box's top-left at (originX, originY);
// pixels outside the buffer are dropped.
void renderTextAlpha(const TextLayout& layout, uint8_t* alpha, int width, int height, int originX = 0,
                     int originY = 0);
// Coverage of exactly the layout's box.
std::vector<uint8_t> renderTextAlpha(const TextLayout& layout);
// Premultiplied white RGBA of the box: the vertex colour tints it.
std::vector<uint8_t> renderTextRGBA(const TextLayout& layout);

bool isCJK(char32_t cp);
// Next character of UTF-8 text from *pos (advanced); U+FFFD for bad bytes.
char32_t decodeUTF8(std::string_view s, size_t* pos);

}  // namespace engine::gl
