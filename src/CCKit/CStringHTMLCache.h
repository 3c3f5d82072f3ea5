#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "CCKit/CStringHTML.h"

namespace engine {
class Dictionary;
namespace gl {
class Texture2D;
}
}  // namespace engine

// Parses rich-text markup into one record per character and caches one
// system-font texture per (character, font, size).
//
// Markup: plain runs and "<html>" ... "<html/>" segments; inside a segment
// "<K>value<K/>" for K in t (text), c ("r,g,b"), f (font), s (size),
// u (underline), I (integer), C (text), S (outline), F (picture: t is its
// base name). Attributes follow the t pair. In a text "&lt;" and "&amp;"
// stand for "<" and "&", so a text can hold them without making markup.
// Markup comes from server texts, so every value is checked: sizes are
// clamped to 1-64, only the system's fonts are kept, picture names with a
// folder part or ".." are dropped.
class CStringHTMLCache {
public:
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 64;

    static CStringHTMLCache* shareStringHTMLCache();
    static void purgeStringHTMLCache();

    // Stores the default size, then parses the whole markup.
    std::vector<CStringHTML> creatLabelExtHTML(const std::string& markup, int defaultFontSize);
    // Parses one segment and appends its records; answers a copy of them.
    std::vector<CStringHTML> getStringHTMLVector(const std::string& segment,
                                                 std::vector<CStringHTML>& records);
    // The text between the first "<K>" and the last "<K/>"; empty without
    // a pair, except for "t", which is then the whole segment.
    static std::string getValueByKeyString(const std::string& segment, const std::string& key);

    // "text<&>font<&>size".
    static std::string keyOf(const CStringHTML& record);
    engine::gl::Texture2D* getTexture2dByStringHTMLKey(const CStringHTML& record);
    // The cached texture, rendered on a miss; null when nothing renders.
    engine::gl::Texture2D* getTexture2dByKey(const std::string& key);
    void addTexture2dWithKey(engine::gl::Texture2D* texture, const std::string& key);
    void removeTexture2dByKey(const std::string& key);
    void removeTexture2dByStringHTMLKey(const CStringHTML& record);
    // Drops every texture only the cache holds.
    void removeUnuseTexture();
    unsigned cachedTextureCount() const;

    static int getUTF8Count(const std::string& text);
    // Height of the markup laid out in rows of the width (points).
    float getStringHeightByWidth(const std::string& markup, const std::string& fontName, int fontSize,
                                 float width);

    // Row breaking shared with the rich-text label: item i joins the row
    // when it is not a line feed and fits (x + w < width), or the row is
    // empty so far (x = 0), or the width is 0; x counts whole points.
    // wordPart: a glyph of a word (a letter, digit or sign of one byte
    // that is no space); a row that would cut a word ends after the
    // word's last space instead, and the word starts the next row.
    struct RowItem {
        float width = 0;
        bool lineFeed = false;
        bool wordPart = false;
    };
    static bool isWordPart(const std::string& text);
    static std::vector<std::vector<size_t>> breakIntoRows(const std::vector<RowItem>& items, float width);

    // The fonts a markup may name.
    static bool isKnownFont(const std::string& name);

    int getDefaultFontSize() const { return defaultFontSize_; }

private:
    CStringHTMLCache();
    ~CStringHTMLCache();
    engine::gl::Texture2D* render(const std::string& text, const std::string& fontName, int fontSize);

    engine::Dictionary* textures_;
    int defaultFontSize_ = 12;
};
