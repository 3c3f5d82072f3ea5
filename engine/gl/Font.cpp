/*
 * Turns font names and characters into FreeType faces, glyph metrics and coverage bitmaps. A name
 * passes through the alias table and fontconfig to a file, which is opened once and shared by the
 * names that lead to it; a character then picks between that face and the CJK fallback. A face has
 * one current FreeType size, so measuring and rendering set it first, and their caches are keyed
 * by size to skip that step. The library owns the faces and hands out raw pointers that last as
 * long as it does.
 */
#include "engine/gl/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "engine/base/Log.h"

namespace engine::gl {

namespace {

FT_Face ftFace(void* p) { return static_cast<FT_Face>(p); }

// Measuring and rendering share these flags, so a glyph's advance and ink box come from the same
// hinted outline as its pixels.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

struct Alias {
    const char* name;
    const char* family;
};
// Names the game asks for and the families installed for them.
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"STLiti", "AR PL UKai CN"},
};
constexpr const char* kDefaultFamily = "sans-serif";
constexpr const char* kFallbackFamily = "WenQuanYi Zen Hei";

}  // namespace

FontFace::~FontFace() {
    if (face_) FT_Done_Face(ftFace(face_));
}

unsigned FontFace::glyphIndex(char32_t cp) const { return FT_Get_Char_Index(ftFace(face_), cp); }

namespace {

// Size in 1/64 pixels, at least one pixel: 12.5 gives 800, while 0.5 would give 32 and is raised
// to 64, as are zero and negative sizes.
int64_t size64Of(float pixelSize) {
    const auto size64 = static_cast<int64_t>(std::lround(pixelSize * 64));
    return size64 < 64 ? 64 : size64;
}

// Size in the upper half, glyph index in the lower, so glyph 5 at 12 pixels (768) and at 13 pixels
// (832) get separate entries.
uint64_t glyphKey(int64_t size64, unsigned glyph) {
    return (static_cast<uint64_t>(size64) << 32) | glyph;
}

}  // namespace

bool FontFace::setSize(float pixelSize) {
    const int64_t size64 = size64Of(pixelSize);
    if (size64 == size64_) return true;
    // At 72 dpi a point is a pixel, so the value goes in unscaled. On failure size64_ keeps its
    // old value and the next call tries again.
    if (FT_Set_Char_Size(ftFace(face_), 0, static_cast<FT_F26Dot6>(size64), 72, 72) != 0) return false;
    size64_ = size64;
    return true;
}

FontFace::Metrics FontFace::metrics(float pixelSize) {
    // Asked for every text: known sizes answer without resizing the face.
    const int64_t size64 = size64Of(pixelSize);
    if (auto it = metricsCache_.find(size64); it != metricsCache_.end()) return it->second;
    Metrics m;
    // A failed size returns zeros without caching them, so a later call can still succeed.
    if (!setSize(pixelSize)) return m;
    const FT_Size_Metrics& s = ftFace(face_)->size->metrics;
    // FreeType gives 1/64 pixels with the descender negative. An ascender of 700, descender of
    // -180 and height of 800 become 11, 3 and 13, and the line height is then raised to 14 so that
    // lines do not overlap.
    m.ascent = std::ceil(s.ascender / 64.0f);
    m.descent = std::ceil(-s.descender / 64.0f);
    m.lineHeight = std::max(std::ceil(s.height / 64.0f), m.ascent + m.descent);
    metricsCache_.emplace(size64, m);
    return m;
}

FontFace::GlyphMetrics FontFace::glyphMetrics(unsigned glyph, float pixelSize) {
    // Texts of two sizes in turn keep their glyphs' metrics without resizing
    // the face for each.
    const uint64_t key = glyphKey(size64Of(pixelSize), glyph);
    if (auto it = glyphCache_.find(key); it != glyphCache_.end()) return it->second;
    if (!setSize(pixelSize)) return {};
    GlyphMetrics gm;
    FT_Face f = ftFace(face_);
    // A glyph that does not load keeps zero metrics, and those are cached too. For one that does,
    // a top bearing of 640 and a height of 704 give inkTop 10 and inkBottom -1, one pixel below
    // the baseline.
    if (FT_Load_Glyph(f, glyph, kLoadFlags) == 0) {
        gm.advance = f->glyph->advance.x / 64.0f;
        gm.inkLeft = f->glyph->metrics.horiBearingX / 64.0f;
        gm.inkRight = gm.inkLeft + f->glyph->metrics.width / 64.0f;
        gm.inkTop = f->glyph->metrics.horiBearingY / 64.0f;
        gm.inkBottom = gm.inkTop - f->glyph->metrics.height / 64.0f;
    }
    glyphCache_.emplace(key, gm);
    return gm;
}

bool FontFace::renderGlyph(unsigned glyph, float pixelSize, GlyphBitmap* out) {
    *out = GlyphBitmap();
    const uint64_t key = glyphKey(size64Of(pixelSize), glyph);
    if (auto it = bitmapCache_.find(key); it != bitmapCache_.end()) {
        *out = it->second;
        return true;
    }
    if (!setSize(pixelSize)) return false;
    FT_Face f = ftFace(face_);
    if (FT_Load_Glyph(f, glyph, kLoadFlags | FT_LOAD_RENDER) != 0) return false;
    const FT_Bitmap& bm = f->glyph->bitmap;
    // The copy below assumes one byte of coverage per pixel. Every failure leaves out as the empty
    // bitmap set at the start.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out->left = f->glyph->bitmap_left;
    out->top = f->glyph->bitmap_top;
    out->width = static_cast<int>(bm.width);
    out->height = static_cast<int>(bm.rows);
    out->alpha.resize(static_cast<size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y) {
        // Source rows are pitch bytes apart, the copy is packed. With width 5 and pitch 8, row 2
        // is read from byte 16 and written at byte 10.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + out->width, out->alpha.begin() + static_cast<ptrdiff_t>(y) * out->width);
    }
    // Emptying the whole cache is harmless to callers, since they hold copies of the bitmaps.
    if (bitmapCache_.size() >= kBitmapCacheSize) bitmapCache_.clear();
    bitmapCache_.emplace(key, *out);
    return true;
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) logError("font: FreeType did not start");
    ft_ = lib;
    FcInit();
}

FontLibrary::~FontLibrary() {
    // Faces must be closed before FT_Done_FreeType, which destroys those still open. The two maps
    // cleared first hold only raw pointers to them.
    ascii_.clear();
    byName_.clear();
    faces_.clear();
    if (ft_) FT_Done_FreeType(static_cast<FT_Library>(ft_));
}

// Fontconfig offers its closest font even for an unknown family, so exact accepts the result only
// if one of its family names equals the request, ignoring case. On failure file and index stay
// untouched, though matched may already be set.
bool FontLibrary::match(const std::string& family, bool exact, std::string* file, int* index,
                        std::string* matched) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch: they bring in the configured aliases and
    // fill in the defaults it compares.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!font) return false;
    bool ok = false;
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) {
        FcChar8* fam = nullptr;
        bool familyMatches = !exact;
        // A font can carry several family names. The first is reported unless a later one is the
        // name asked for.
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &fam) == FcResultMatch; ++n) {
            if (n == 0) *matched = reinterpret_cast<const char*>(fam);
            if (strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0) {
                *matched = reinterpret_cast<const char*>(fam);
                familyMatches = true;
            }
        }
        int idx = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &idx);
        if (familyMatches) {
            *file = reinterpret_cast<const char*>(path);
            *index = idx;
            ok = true;
        }
    }
    // The strings read above belong to this pattern, so they were copied out before it goes.
    FcPatternDestroy(font);
    return ok;
}

FontFace* FontLibrary::openFace(const std::string& file, int index, const std::string& family) {
    const std::string key = file + "#" + std::to_string(index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    FT_Face f = nullptr;
    if (!ft_ || FT_New_Face(static_cast<FT_Library>(ft_), file.c_str(), index, &f) != 0) {
        logWarn("font: cannot open %s", file.c_str());
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. The raw pointer is taken before the
    // move and stays good when the map grows.
    std::unique_ptr<FontFace> face(new FontFace());
    face->face_ = f;
    face->family_ = family;
    face->file_ = file;
    FontFace* raw = face.get();
    faces_.emplace(key, std::move(face));
    return raw;
}

// Tries the alias or name itself, then the default family, then the CJK fallback. The outcome is
// stored even when null, so each spelling of a name is looked up once; an empty name goes straight
// to the default.
FontFace* FontLibrary::faceForName(const std::string& name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    std::string family = name;
    for (const Alias& a : kAliases) {
        if (strcasecmp(a.name, name.c_str()) == 0) family = a.family;
    }
    std::string file, matched;
    int index = 0;
    FontFace* face = nullptr;
    if (!family.empty() && match(family, true, &file, &index, &matched)) face = openFace(file, index, matched);
    if (!face && match(kDefaultFamily, false, &file, &index, &matched)) face = openFace(file, index, matched);
    if (!face) face = fallbackFace();
    if (!face) logError("font: no font for \"%s\"", name.c_str());
    byName_[name] = face;
    return face;
}

FontFace* FontLibrary::fallbackFace() {
    if (!fallbackLooked_) {
        // Set before the lookup, so a missing fallback is searched for and logged only once.
        fallbackLooked_ = true;
        std::string file, matched;
        int index = 0;
        if (match(kFallbackFamily, true, &file, &index, &matched)) fallback_ = openFace(file, index, matched);
        if (!fallback_) logWarn("font: CJK fallback \"%s\" missing", kFallbackFamily);
    }
    return fallback_;
}

FontLibrary::CharGlyph FontLibrary::charGlyph(FontFace* primary, char32_t cp, float pixelSize) {
    auto look = [&] {
        CharGlyph c;
        c.face = faceForChar(primary, cp);
        if (c.face) {
            c.glyph = c.face->glyphIndex(cp);
            c.metrics = c.face->glyphMetrics(c.glyph, pixelSize);
        }
        return c;
    };
    // Besides limiting the table to ASCII, this keeps cp within the 128 entries indexed below.
    if (cp >= 128) return look();
    const int64_t size64 = size64Of(pixelSize);
    // A run of text in one face and size skips both map lookups. The kept pointer survives later
    // inserts, because unordered_map does not move its elements.
    if (primary != lastFace_ || size64 != lastSize64_ || !lastTable_) {
        lastTable_ = &ascii_[primary][size64];
        lastFace_ = primary;
        lastSize64_ = size64;
    }
    AsciiTable& t = *lastTable_;
    if (!t.known[cp]) {
        t.chars[cp] = look();
        t.known[cp] = true;
    }
    return t.chars[cp];
}

// With neither face holding cp, the primary still wins and draws glyph 0. The result is null only
// when both faces are.
FontFace* FontLibrary::faceForChar(FontFace* primary, char32_t cp) {
    if (primary && primary->glyphIndex(cp) != 0) return primary;
    FontFace* fb = fallbackFace();
    if (fb && fb->glyphIndex(cp) != 0) return fb;
    return primary ? primary : fb;
}

}  // namespace engine::gl
