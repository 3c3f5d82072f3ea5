#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gl/Draw.h"
#include "engine/gl/Font.h"
#include "engine/gl/Text.h"

namespace engine::gl {

class Texture2D;

// One rendered glyph in an atlas page. The cell is the glyph's bitmap with
// a ring of one empty pixel (and one more between cells, so that linear
// filtering never reaches a neighbour); left/top place the cell's top-left
// corner from the pen position on the baseline (top upwards).
struct AtlasGlyph {
    Texture2D* page = nullptr;  // null: the glyph has no ink
    int x = 0, y = 0, width = 0, height = 0;  // the cell in page pixels
    int left = 0, top = 0;
    GlyphBitmap bitmap;  // its coverage, for the overlap test
    uint64_t key = 0;    // face, size and glyph
};

// Glyphs of every face and size rendered once into shared RGBA pages
// (premultiplied white, as rendered text textures are), filled shelf by
// shelf; a new page opens when one is full. Pages belong to the current GL
// context: a new context, or more pages than the limit, starts the atlas
// over (epoch() changes, so quads made before are made again). Main thread.
class GlyphAtlas {
public:
    static constexpr int kPageSide = 1024;
    static constexpr size_t kMaxPages = 8;

    static GlyphAtlas& shared();

    // Off: labels render their own textures (for comparison).
    static void setEnabled(bool on);
    static bool isEnabled();
    // Enabled and a GL context current.
    static bool isUsable();

    // The glyph at the pixel size, rendered into a page on first use; null
    // when it cannot be placed (no context, larger than a page).
    const AtlasGlyph* glyph(FontFace* face, unsigned glyphIndex, float pixelSize);
    // Glyphs whose ink touches, drawn together as one coverage bitmap (the
    // maximum of theirs, as a text's own texture has it); the key names the
    // glyphs and their places.
    // Edges (kEdge... bits) where the box cuts it: the ring there repeats
    // the bitmap's edge, as a texture's clamped edge does.
    static constexpr unsigned kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8;
    const AtlasGlyph* cluster(const std::string& key, GlyphBitmap&& bitmap, unsigned edges = 0);
    // Changes whenever the pages are dropped; checks the context first.
    unsigned epoch();
    size_t pageCount() const { return pages_.size(); }
    void clear();

    ~GlyphAtlas();

private:
    GlyphAtlas() = default;
    bool place(int w, int h, int* x, int* y);
    bool openPage();
    // Into a page; false when it does not fit.
    bool store(GlyphBitmap&& bitmap, AtlasGlyph* out, unsigned edges = 0);

    std::vector<Texture2D*> pages_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;  // by face, size and index
    std::unordered_map<std::string, AtlasGlyph> clusters_;
    std::unordered_map<const FontFace*, uint32_t> faceIds_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    unsigned epoch_ = 1;
    unsigned generation_ = 0;
};

// A laid-out text as quads on atlas pages: runs of consecutive quads of one
// page, in node space (points, y up, the box from (0, 0) to its size), the
// box clipping them. Glyphs whose ink touches or overlaps (tight pairs,
// italics, combining marks) go in as one cluster: a filtered sample that saw
// two separate quads would blend twice where the text's own texture blends
// once. False without an atlas or when a glyph cannot be placed.
struct GlyphRun {
    Texture2D* page = nullptr;
    size_t count = 0;
};
bool atlasQuads(const TextLayout& layout, float contentScale, bool flipX, bool flipY, std::vector<Quad>* quads,
                std::vector<GlyphRun>* runs);

}  // namespace engine::gl
