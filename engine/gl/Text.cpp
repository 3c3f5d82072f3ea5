/*
 * Turns UTF-8 text into positioned glyphs, and those into coverage or RGBA pixels. shape() decodes
 * the bytes, finds a face for each character, works out the line metrics and lets breakParagraph()
 * cut the items into lines. measureText() stops there, while layoutText() goes on to align the
 * lines and place their glyphs, so both give the same box. The renderers work from the finished
 * TextLayout alone. Items, lines and glyphs refer to one another by index, and byte offsets lead
 * back into the source text.
 */
#include "engine/gl/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/Font.h"
#include "engine/gl/RenderConfig.h"

namespace engine::gl {

namespace {

// Marks a line on which no break has been found yet; no item can have this index.
constexpr size_t kNone = static_cast<size_t>(-1);

// One decoded character with its source bytes and its metrics at the shaped size. A '\n' is kept
// as an item without a face or advance; a '\r' gets no item at all.
struct Item {
    char32_t cp;
    size_t byte, byteEnd;
    FontFace* face;
    unsigned glyph;
    float advance, inkLeft, inkRight;
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// [begin, end) lines of one paragraph.
void breakParagraph(const std::vector<Item>& items, size_t pb, size_t pe, float maxWidth,
                    std::vector<std::pair<size_t, size_t>>& lines) {
    // An empty paragraph still yields a line, so "a\n\nb" has three. Without a width limit the
    // whole paragraph is one line.
    if (pb == pe || maxWidth <= 0) {
        lines.emplace_back(pb, pe);
        return;
    }
    size_t start = pb;
    while (start < pe) {
        float width = 0;
        size_t end = pe, next = pe;
        // The last place to break: the line stops at breakEnd and the next one begins at
        // breakNext. They differ by the spaces dropped between them.
        size_t breakEnd = kNone, breakNext = kNone;
        for (size_t j = start; j < pe; ++j) {
            const char32_t c = items[j].cp;
            if (isSpace(c)) {
                // Spaces hang past the edge; the line may end before them.
                width += items[j].advance;
                continue;
            }
            if (j > start) {
                const char32_t p = items[j - 1].cp;
                if (isSpace(p)) {
                    // Goes back to the first space of the run: in "ab  cd" the item 'c' is 4 and s
                    // becomes 2, so the line is [0, 2) and the next starts at 4. A run that
                    // reaches the line's start is no break, since the line would be empty.
                    size_t s = j;
                    while (s > start && isSpace(items[s - 1].cp)) --s;
                    if (s > start) {
                        breakEnd = s;
                        breakNext = j;
                    }
                } else if (isCJK(c) || isCJK(p)) {
                    breakEnd = j;
                    breakNext = j;
                }
            }
            // The break just before j is recorded above, so it can serve this very overflow. The
            // test on j > start gives each line at least one item; without it a glyph wider than
            // the box would loop forever. With advances of 10 and a width of 25, "abc" overflows
            // at j = 2 and becomes [0, 2) and [2, 3).
            if (j > start && width + items[j].advance > maxWidth) {
                if (breakEnd != kNone) {
                    end = breakEnd;
                    next = breakNext;
                } else {
                    end = next = j;  // a word wider than the box
                }
                break;
            }
            width += items[j].advance;
        }
        lines.emplace_back(start, end);
        start = next;
    }
}

}  // namespace

TextStyle TextStyle::inPoints(const std::string& fontName, float fontSizePoints, Size dimensionsPoints,
                              TextHAlign h, TextVAlign v) {
    // The scale is read once, so a style made earlier keeps its pixel sizes if contentScale()
    // changes later.
    const float s = contentScale();
    TextStyle style;
    style.fontName = fontName;
    style.fontSize = fontSizePoints * s;
    style.dimensions = dimensionsPoints * s;
    style.hAlign = h;
    style.vAlign = v;
    return style;
}

// *pos must be below s.size(). Each call moves it by at least one byte, so a loop over the text
// ends. A bad sequence costs one byte only, and the bytes after it are decoded afresh.
char32_t decodeUTF8(std::string_view s, size_t* pos) {
    const size_t p = *pos;
    const auto b0 = static_cast<unsigned char>(s[p]);
    if (b0 < 0x80) {
        *pos = p + 1;
        return b0;
    }
    size_t len = 0;
    char32_t cp = 0;
    // The range allowed for the second byte. The tighter bounds after E0 and F0 refuse overlong
    // forms, and the one after F4 keeps the result at or below U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    }
    // A length of 0 means a stray continuation byte or a lead that UTF-8 does not use. The size
    // test comes before the loop so that it cannot read past the end.
    if (len == 0 || p + len > s.size()) {
        *pos = p + 1;
        return 0xFFFD;
    }
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[p + i]);
        const bool ok = i == 1 ? (b >= lo && b <= hi) : isContinuation(b);
        if (!ok) {
            *pos = p + 1;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    *pos = p + len;
    return cp;
}

bool isCJK(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||    // radicals, symbols, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

namespace {

// A text's characters, metrics and lines, before the glyphs are placed.
struct Shaped {
    std::vector<Item> items;
    std::vector<std::pair<size_t, size_t>> ranges;  // lines as item ranges
    std::vector<float> leads;                       // ink left of a line's start moves it right
    std::vector<float> widths;
    float fontSize = 0, ascent = 0, descent = 0, lineHeight = 0;
    float widest = 0;
    Size size;
};

// Expects a fresh Shaped: the lists are appended to and the metrics only ever grow from 0.
void shape(std::string_view utf8, const TextStyle& style, Shaped& out) {
    // Sizes below one pixel, and NaN, become 1.
    const float px = style.fontSize >= 1 ? style.fontSize : 1;
    out.fontSize = px;
    FontLibrary& lib = FontLibrary::shared();
    FontFace* primary = lib.faceForName(style.fontName);

    std::vector<Item>& items = out.items;
    // A character takes at least one byte, so this is enough for every item.
    items.reserve(utf8.size());
    std::vector<size_t> paragraphEnds;  // item index of each '\n'
    std::vector<FontFace*> used;
    // The primary face counts even if no character uses it, which gives an empty text the height
    // of a line.
    if (primary) used.push_back(primary);
    float inkAscent = 0, inkDescent = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t at = pos;
        const char32_t cp = decodeUTF8(utf8, &pos);
        Item it{cp, at, pos, nullptr, 0, 0, 0, 0};
        if (cp == '\n') {
            // Taken before the item is pushed, so it is the index the '\n' is about to get.
            paragraphEnds.push_back(items.size());
        } else if (cp != '\r') {
            // A tab is measured as one space, but its item keeps the tab as its character.
            const char32_t shown = cp == '\t' ? U' ' : cp;
            const FontLibrary::CharGlyph cg = lib.charGlyph(primary, shown, px);
            it.face = cg.face;
            if (it.face) {
                it.glyph = cg.glyph;
                const FontFace::GlyphMetrics& gm = cg.metrics;
                it.advance = gm.advance;
                it.inkLeft = gm.inkLeft;
                it.inkRight = gm.inkRight;
                // Lines are tall enough for every glyph they hold.
                inkAscent = std::max(inkAscent, std::ceil(gm.inkTop));
                // Ink below the baseline has a negative inkBottom, while descent is counted as
                // positive.
                inkDescent = std::max(inkDescent, std::ceil(-gm.inkBottom));
                if (std::find(used.begin(), used.end(), it.face) == used.end()) used.push_back(it.face);
            }
        } else {
            continue;
        }
        items.push_back(it);
    }
    for (FontFace* f : used) {
        const FontFace::Metrics m = f->metrics(px);
        out.ascent = std::max(out.ascent, m.ascent);
        out.descent = std::max(out.descent, m.descent);
        out.lineHeight = std::max(out.lineHeight, m.lineHeight);
    }
    // Ink may reach beyond what the faces declare. With ascent 12, descent 4, line height 18 and
    // ink of 15 and 3, extra is 3, the ascent 15 and the line height 21. The extra has to be
    // computed before ascent and descent are raised, or it would be 0.
    if (inkAscent > out.ascent || inkDescent > out.descent) {
        const float extra = std::max(inkAscent - out.ascent, 0.f) + std::max(inkDescent - out.descent, 0.f);
        out.ascent = std::max(out.ascent, inkAscent);
        out.descent = std::max(out.descent, inkDescent);
        out.lineHeight += extra;
    }
    out.lineHeight = std::max(out.lineHeight, out.ascent + out.descent);

    // Lines as item ranges; '\n' items belong to none.
    const float maxWidth = style.dimensions.width > 0 ? style.dimensions.width : 0;
    size_t pb = 0;
    for (size_t nl : paragraphEnds) {
        breakParagraph(items, pb, nl, maxWidth, out.ranges);
        pb = nl + 1;
    }
    // The text after the last '\n' is a paragraph even when empty: "a\n" gives two lines and ""
    // gives one, so ranges is never empty.
    breakParagraph(items, pb, items.size(), maxWidth, out.ranges);

    out.leads.reserve(out.ranges.size());
    out.widths.reserve(out.ranges.size());
    for (const auto& [b, e] : out.ranges) {
        float pen = 0, ink = 0, inkStart = 0;
        for (size_t i = b; i < e; ++i) {
            // Items without ink, such as spaces, only move the pen.
            if (items[i].inkRight > items[i].inkLeft) {
                ink = std::max(ink, pen + items[i].inkRight);
                inkStart = std::min(inkStart, pen + items[i].inkLeft);
            }
            pen += items[i].advance;
        }
        // If the ink starts at -1.5, the floor is -2 and the line moves right by 2 whole pixels.
        // Ink that starts at or after 0 moves nothing.
        const float lead = -std::floor(inkStart);
        out.leads.push_back(lead);
        // Takes whichever reaches further, since the last glyph's ink may overhang its advance.
        out.widths.push_back(std::ceil(std::max(pen, ink) + lead));
        out.widest = std::max(out.widest, out.widths.back());
    }
    out.size.width = maxWidth > 0 ? std::ceil(maxWidth) : out.widest;
    out.size.height = style.dimensions.height > 0 ? std::ceil(style.dimensions.height)
                                                  : out.lineHeight * static_cast<float>(out.ranges.size());
}

}  // namespace

TextLayout layoutText(std::string_view utf8, const TextStyle& style) {
    Shaped shaped;
    shape(utf8, style, shaped);
    const std::vector<Item>& items = shaped.items;
    TextLayout out;
    // The layout holds its own copy, so its byte offsets stay usable after the caller's view is
    // gone.
    out.text.assign(utf8);
    out.fontSize = shaped.fontSize;
    out.ascent = shaped.ascent;
    out.descent = shaped.descent;
    out.lineHeight = shaped.lineHeight;
    out.size = shaped.size;
    out.textSize = Size(shaped.widest, out.lineHeight * static_cast<float>(shaped.ranges.size()));
    out.lines.reserve(shaped.ranges.size());
    for (size_t li = 0; li < shaped.ranges.size(); ++li) {
        const auto& [b, e] = shaped.ranges[li];
        TextLine line;
        if (b < e) {
            line.byteBegin = items[b].byte;
            line.byteEnd = items[e - 1].byteEnd;
        } else {
            // An empty line sits at the byte of its '\n', or at the end of the text if it is the
            // last. In "a\n\nb" the second line is at byte 2.
            line.byteBegin = line.byteEnd = b < items.size() ? items[b].byte : utf8.size();
        }
        line.width = shaped.widths[li];
        out.lines.push_back(line);
    }

    float top = 0;
    // Negative when the lines are taller than the box: with 50 pixels of lines in a box of 20,
    // centring gives -15 and cuts both ends, while Bottom gives -30 and cuts the top.
    if (style.vAlign == TextVAlign::Center) top = std::floor((out.size.height - out.textSize.height) / 2);
    else if (style.vAlign == TextVAlign::Bottom) top = out.size.height - out.textSize.height;

    out.glyphs.reserve(items.size());
    for (size_t li = 0; li < out.lines.size(); ++li) {
        TextLine& line = out.lines[li];
        // Rounded down to a whole pixel: a line of 33 in a box of 100 starts at 33, not 33.5.
        if (style.hAlign == TextHAlign::Center) line.x = std::floor((out.size.width - line.width) / 2);
        else if (style.hAlign == TextHAlign::Right) line.x = out.size.width - line.width;
        line.top = top + out.lineHeight * static_cast<float>(li);
        line.baseline = line.top + out.ascent;
        line.glyphBegin = out.glyphs.size();
        // Starting at the lead keeps ink that reaches left of the first pen position inside the
        // line.
        float pen = line.x + shaped.leads[li];
        for (size_t i = shaped.ranges[li].first; i < shaped.ranges[li].second; ++i) {
            // Spaces and characters without a face get a glyph too, so a line has as many glyphs
            // as items.
            out.glyphs.push_back(TextGlyph{items[i].cp, items[i].face, items[i].glyph, pen, line.baseline});
            pen += items[i].advance;
        }
        line.glyphEnd = out.glyphs.size();
    }
    return out;
}

Size measureText(std::string_view utf8, const TextStyle& style) {
    Shaped shaped;
    shape(utf8, style, shaped);
    return shaped.size;
}

// The buffer must hold width * height bytes. It is not cleared first, so several layouts can be
// drawn into one buffer.
void renderTextAlpha(const TextLayout& layout, uint8_t* alpha, int width, int height, int originX, int originY) {
    if (!alpha || width <= 0 || height <= 0) return;
    GlyphBitmap bm;
    for (const TextGlyph& g : layout.glyphs) {
        if (!g.face || g.codepoint == ' ' || g.codepoint == '\t') continue;
        if (!g.face->renderGlyph(g.glyph, layout.fontSize, &bm)) continue;
        const int x0 = originX + static_cast<int>(std::lround(g.x)) + bm.left;
        // bm.top counts upwards from the baseline and y runs downwards, hence the minus: a
        // baseline of 15 and a top of 11 put the first row at 4.
        const int y0 = originY + static_cast<int>(std::lround(g.baseline)) - bm.top;
        for (int y = 0; y < bm.height; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= height) continue;
            for (int x = 0; x < bm.width; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= width) continue;
                uint8_t& dst = alpha[static_cast<size_t>(ty) * width + tx];
                // Where glyphs overlap the stronger coverage wins: 200 over 100 stays 200. A sum
                // could pass 255 and wrap around.
                dst = std::max(dst, bm.alpha[static_cast<size_t>(y) * bm.width + x]);
            }
        }
    }
}

std::vector<uint8_t> renderTextAlpha(const TextLayout& layout) {
    const int w = static_cast<int>(layout.size.width);
    const int h = static_cast<int>(layout.size.height);
    // A box without area gives an empty vector, and the call below then returns at once. The cast
    // makes the product a size_t, which a large box could overflow as an int.
    std::vector<uint8_t> alpha(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
    renderTextAlpha(layout, alpha.data(), w, h);
    return alpha;
}

std::vector<uint8_t> renderTextRGBA(const TextLayout& layout) {
    const std::vector<uint8_t> alpha = renderTextAlpha(layout);
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White multiplied by its alpha is the alpha itself, so all four channels are equal:
        // coverage 128 becomes 128, 128, 128, 128.
        std::fill_n(rgba.begin() + static_cast<ptrdiff_t>(i * 4), 4, alpha[i]);
    }
    return rgba;
}

}  // namespace engine::gl
