#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::gl {

// Coverage bitmap of one glyph; left/top place it from the pen position on
// the baseline (top is upwards).
struct GlyphBitmap {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

// One FreeType face. Sizes are in pixels.
class FontFace {
public:
    struct Metrics {
        float ascent = 0;      // above the baseline
        float descent = 0;     // below the baseline, positive
        float lineHeight = 0;  // baseline to baseline
    };
    struct GlyphMetrics {
        float advance = 0;
        float inkLeft = 0, inkRight = 0;  // from the pen position
        float inkTop = 0, inkBottom = 0;  // from the baseline, upwards
    };

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& family() const { return family_; }
    const std::string& file() const { return file_; }
    // 0 when the face has no glyph for the character.
    unsigned glyphIndex(char32_t cp) const;
    Metrics metrics(float pixelSize);
    GlyphMetrics glyphMetrics(unsigned glyph, float pixelSize);
    bool renderGlyph(unsigned glyph, float pixelSize, GlyphBitmap* out);

private:
    friend class FontLibrary;
    FontFace() = default;
    bool setSize(float pixelSize);
    void* face_ = nullptr;  // FT_Face
    std::string family_, file_;
    int64_t size64_ = -1;
    std::unordered_map<int64_t, Metrics> metricsCache_;  // by size in 1/64 pixels
    std::unordered_map<uint64_t, GlyphMetrics> glyphCache_;
    // Rendered glyphs by size and index; emptied when it holds kBitmapCacheSize.
    static constexpr size_t kBitmapCacheSize = 4096;
    std::unordered_map<uint64_t, GlyphBitmap> bitmapCache_;
};

// Font names to faces through fontconfig. "Arial" is Liberation Sans (same
// metrics), "STLiti" the calligraphic AR PL UKai; other names are looked up
// as families and fall back to the default sans. Characters a face lacks
// come from the CJK fallback (WenQuanYi Zen Hei), so Chinese always shows.
// Main thread only.
class FontLibrary {
public:
    static FontLibrary& shared();

    // The face a font name stands for; never null while any font exists.
    FontFace* faceForName(const std::string& name);
    // The face that draws cp: the primary when it has the glyph, else the
    // fallback when it has it, else the primary (its missing-glyph box).
    FontFace* faceForChar(FontFace* primary, char32_t cp);
    FontFace* fallbackFace();

    // What draws cp in a text of the primary face: the face (faceForChar),
    // its glyph and the glyph's metrics at the size. ASCII answers from a
    // table per face and size, as layouts ask for every character.
    struct CharGlyph {
        FontFace* face = nullptr;
        unsigned glyph = 0;
        FontFace::GlyphMetrics metrics;
    };
    CharGlyph charGlyph(FontFace* primary, char32_t cp, float pixelSize);

    ~FontLibrary();

private:
    FontLibrary();
    FontFace* openFace(const std::string& file, int index, const std::string& family);
    // fontconfig match of a family; empty file when nothing matched it.
    bool match(const std::string& family, bool exact, std::string* file, int* index, std::string* matched);

    void* ft_ = nullptr;  // FT_Library
    std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;  // by file#index
    std::unordered_map<std::string, FontFace*> byName_;
    FontFace* fallback_ = nullptr;
    bool fallbackLooked_ = false;
    struct AsciiTable {
        CharGlyph chars[128];
        bool known[128] = {};
    };
    // By primary face and size in 1/64 pixels.
    std::unordered_map<FontFace*, std::unordered_map<int64_t, AsciiTable>> ascii_;
    FontFace* lastFace_ = nullptr;
    int64_t lastSize64_ = -1;
    AsciiTable* lastTable_ = nullptr;
};

}  // namespace engine::gl
