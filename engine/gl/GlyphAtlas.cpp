/*
 * Packs glyph coverage into shared texture pages and turns a laid-out text into quads that sample
 * them. atlasQuads looks up the glyphs, joins those whose ink touches, cuts what meets the box,
 * then emits quads grouped by page; joined and cut bitmaps are cached as clusters beside the
 * single glyphs. Lookups that miss go through store and place, which may drop all the pages when
 * the limit is reached. That frees the entries callers still point to, so atlasQuads compares
 * epoch() after its lookups and gives up if it has changed.
 */
#include "engine/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/gl/Font.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Texture2D.h"

namespace engine::gl {

namespace {

bool gEnabled = true;

// Bitmap, its one-pixel ring, and one more pixel kept empty around that.
constexpr int kRing = 1;
constexpr int kGap = 1;

// The glyph pointer leads into the atlas's own maps. It survives later insertions, but not
// GlyphAtlas::clear().
struct InkRect {
    const AtlasGlyph* glyph;
    int x0, y0;      // the bitmap's top-left in box pixels
    std::string id;  // a cluster's key; empty for one glyph
};

// Bytes that identify the bitmap, used as the start of a cut piece's key. A lone glyph gives 8
// bytes and a joined cluster 24 per member; a cut adds 20 more, so the three kinds of cluster key
// differ in length and cannot be mistaken for one another.
std::string idOf(const InkRect& r) {
    if (!r.id.empty()) return r.id;
    const auto key = static_cast<int64_t>(r.glyph->key);
    return std::string(reinterpret_cast<const char*>(&key), sizeof(key));
}

// Takes box pixels and gives 0 outside the bitmap, so inkTouches can probe neighbours without
// bounds checks of its own.
uint8_t inkAt(const InkRect& r, int x, int y) {
    const GlyphBitmap& b = r.glyph->bitmap;
    const int bx = x - r.x0, by = y - r.y0;
    if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) return 0;
    return b.alpha[static_cast<size_t>(by) * b.width + bx];
}

// Some ink pixel of b lies within one pixel (across or diagonally) of ink
// of a: a filtered sample could then see both.
bool inkTouches(const InkRect& a, const InkRect& b) {
    const GlyphBitmap& ab = a.glyph->bitmap;
    const GlyphBitmap& bb = b.glyph->bitmap;
    // Scans just the part of b that lies in a's rectangle widened by one pixel. With a at 0 and 5
    // wide, b at 5 leaves column 5 to test, while b at 6 leaves none and cannot touch.
    const int x0 = std::max(a.x0 - 1, b.x0), x1 = std::min(a.x0 + ab.width + 1, b.x0 + bb.width);
    const int y0 = std::max(a.y0 - 1, b.y0), y1 = std::min(a.y0 + ab.height + 1, b.y0 + bb.height);
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!inkAt(b, x, y)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (inkAt(a, x + dx, y + dy)) return true;
        }
    return false;
}

}  // namespace

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::setEnabled(bool on) { gEnabled = on; }
bool GlyphAtlas::isEnabled() { return gEnabled; }
bool GlyphAtlas::isUsable() { return gEnabled && hasContext(); }

GlyphAtlas::~GlyphAtlas() { clear(); }

// Leaves AtlasGlyph pointers handed out earlier dangling, and quads made from them refer to
// dropped pages. The raised epoch is how callers notice.
void GlyphAtlas::clear() {
    for (Texture2D* page : pages_) page->release();
    pages_.clear();
    glyphs_.clear();
    clusters_.clear();  // face ids stay: faces live as long as the font library
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++epoch_;
}

// Not a plain getter: pages made under another context generation are dropped here, so calling it
// can itself invalidate entries.
unsigned GlyphAtlas::epoch() {
    if (!pages_.empty() && generation_ != contextGeneration()) clear();
    return epoch_;
}

bool GlyphAtlas::openPage() {
    if (pages_.size() >= kMaxPages) return false;
    // The page has to start out zeroed, because store never writes the gap pixels around a cell.
    const std::vector<uint8_t> zeros(static_cast<size_t>(kPageSide) * kPageSide * 4, 0);
    auto* page = new Texture2D();
    if (!page->initWithData(zeros.data(), kPageSide, kPageSide, true)) {
        page->release();
        return false;
    }
    pages_.push_back(page);
    generation_ = contextGeneration();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return true;
}

// Reserves a w x h cell at the pen of the last page; cells run left to right along a shelf as tall
// as its tallest cell. At shelfX_ 1015, a cell 14 wide would end at 1029, past 1024, so a new
// shelf starts below.
bool GlyphAtlas::place(int w, int h, int* x, int* y) {
    if (w > kPageSide || h > kPageSide) return false;
    if (!pages_.empty() && shelfX_ + w > kPageSide) {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    // A shelf that would run off the bottom closes the page for good, as earlier pages are not
    // searched for free room.
    if (pages_.empty() || shelfY_ + h > kPageSide) {
        if (pages_.size() >= kMaxPages) {
            // Full: start over; what was drawn from the old pages is made again.
            logInfo("glyph atlas: %zu pages full, starting over", pages_.size());
            // Empties the maps too, so the caller must not hold on to entries found before this
            // call.
            clear();
        }
        if (!openPage()) return false;
    }
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(FontFace* face, unsigned glyphIndex, float pixelSize) {
    if (!face || !isUsable()) return nullptr;
    // Called for its side effect: entries of a lost context must be gone before the lookup below.
    epoch();
    // Sizes are keyed in 64ths of a pixel, so 12.5 becomes 800 and sizes that round to the same
    // 64th share one entry.
    int64_t size64 = std::lround(pixelSize * 64);
    if (size64 < 64) size64 = 64;
    // A new face gets the number of faces seen so far as its id: 0, then 1, and so on. clear()
    // keeps the map, so these ids do not change.
    const auto idIt = faceIds_.try_emplace(face, static_cast<uint32_t>(faceIds_.size())).first;
    // The face takes the top 16 bits, the size the next 24 and the glyph index the low 24, so the
    // fields do not overlap.
    const uint64_t key = (static_cast<uint64_t>(idIt->second & 0xFFFF) << 48) |
                         (static_cast<uint64_t>(size64 & 0xFFFFFF) << 24) | (glyphIndex & 0xFFFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    AtlasGlyph g;
    g.key = key;
    GlyphBitmap bm;
    // A glyph that fails to render is still cached, with a null page, and so counts as having no
    // ink and is not tried again. One that cannot be placed returns null and is not cached.
    if (face->renderGlyph(glyphIndex, pixelSize, &bm) && !store(std::move(bm), &g)) return nullptr;
    return &glyphs_.emplace(key, std::move(g)).first->second;
}

// The key must determine both bitmap and edges, since on a hit neither is looked at.
const AtlasGlyph* GlyphAtlas::cluster(const std::string& key, GlyphBitmap&& bitmap, unsigned edges) {
    if (!isUsable()) return nullptr;
    epoch();
    if (auto it = clusters_.find(key); it != clusters_.end()) return &it->second;
    AtlasGlyph g;
    if (!store(std::move(bitmap), &g, edges)) return nullptr;
    return &clusters_.emplace(key, std::move(g)).first->second;
}

bool GlyphAtlas::store(GlyphBitmap&& bm, AtlasGlyph* g, unsigned edges) {
    if (bm.width <= 0 || bm.height <= 0 || bm.alpha.size() < static_cast<size_t>(bm.width) * bm.height)
        return true;  // no ink
    // A 10 x 12 bitmap reserves 14 x 16 pixels and uploads 12 x 14 of them. The outermost pixel
    // stays empty, so two neighbouring rings are two pixels apart.
    const int pad = kRing + kGap;
    int px = 0, py = 0;
    if (!place(bm.width + 2 * pad, bm.height + 2 * pad, &px, &py)) return false;
    // The bitmap with its ring: empty, or its edge repeated where the box cuts it.
    const int w = bm.width + 2 * kRing, h = bm.height + 2 * kRing;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int bx = x - kRing, by = y - kRing;
            // A ring pixel on a cut side takes the nearest bitmap pixel; on the other sides it
            // stays out of range and is skipped as empty. A corner is filled only when both of its
            // sides are cut.
            if (bx < 0 && (edges & kEdgeLeft)) bx = 0;
            if (by < 0 && (edges & kEdgeTop)) by = 0;
            if (bx >= bm.width && (edges & kEdgeRight)) bx = bm.width - 1;
            if (by >= bm.height && (edges & kEdgeBottom)) by = bm.height - 1;
            if (bx < 0 || by < 0 || bx >= bm.width || by >= bm.height) continue;
            // Coverage goes into all four channels, which is white premultiplied by its alpha.
            std::fill_n(rgba.begin() + (static_cast<ptrdiff_t>(y) * w + x) * 4, 4,
                        bm.alpha[static_cast<size_t>(by) * bm.width + bx]);
        }
    // place() reserves room on the last page, including one it has just opened.
    Texture2D* page = pages_.back();
    // The upload goes through bindTexture2D, which sends pending quads before the page changes.
    texSubImageRGBA(page->getName(), px + kGap, py + kGap, w, h, rgba.data());
    g->page = page;
    g->x = px + kGap;
    g->y = py + kGap;
    g->width = bm.width + 2 * kRing;
    g->height = bm.height + 2 * kRing;
    // The cell begins one ring pixel further left and up than the bitmap, so left 2 and top 9
    // become 1 and 10.
    g->left = bm.left - kRing;
    g->top = bm.top + kRing;
    g->bitmap = std::move(bm);
    return true;
}

// The false returns all come before the final loop, so both vectors are empty then and the caller
// never sees part of a text.
bool atlasQuads(const TextLayout& layout, float contentScale, bool flipX, bool flipY, std::vector<Quad>* quads,
                std::vector<GlyphRun>* runs) {
    quads->clear();
    runs->clear();
    if (!GlyphAtlas::isUsable()) return false;
    GlyphAtlas& atlas = GlyphAtlas::shared();
    const unsigned epoch = atlas.epoch();
    const float s = contentScale > 0 ? contentScale : 1;
    const float boxW = layout.size.width, boxH = layout.size.height;

    // Look every glyph up first: a page started over midway leaves the
    // earlier entries stale.
    std::vector<InkRect> inks;
    inks.reserve(layout.glyphs.size());
    for (const TextGlyph& tg : layout.glyphs) {
        if (!tg.face || tg.codepoint == ' ' || tg.codepoint == '\t') continue;
        const AtlasGlyph* g = atlas.glyph(tg.face, tg.glyph, layout.fontSize);
        if (!g) return false;
        // The pointers already in inks died with the old pages if the atlas started over.
        if (atlas.epoch() != epoch) return false;
        if (!g->page) continue;
        // Pens snap to whole pixels so that texels and box pixels line up. With x 10.4 and left 1
        // the bitmap starts at 11; with baseline 20.6 and top 9 it starts at row 12, as y runs
        // down here.
        const int x0 = static_cast<int>(std::lround(tg.x)) + g->bitmap.left;
        const int y0 = static_cast<int>(std::lround(tg.baseline)) - g->bitmap.top;
        inks.push_back({g, x0, y0, {}});
    }
    // Touching ink joins glyphs into clusters (union by the first member).
    std::vector<size_t> root(inks.size());
    for (size_t i = 0; i < root.size(); ++i) root[i] = i;
    auto find = [&](size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    // Only pairs whose boxes (one pixel wider) meet across can touch: swept
    // from the left, each glyph meets the ones that start before its right
    // edge. The clusters are the same in any order of the pairs.
    std::vector<size_t> byX(inks.size());
    for (size_t i = 0; i < byX.size(); ++i) byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return inks[a].x0 < inks[b].x0; });
    bool touching = false;
    for (size_t p = 0; p < byX.size(); ++p) {
        const InkRect& a = inks[byX[p]];
        const int right = a.x0 + a.glyph->bitmap.width + 1;
        // The list is sorted by left edge, so the first glyph starting at or past right ends the
        // search. The extra pixel in right matches the one that inkTouches allows.
        for (size_t q = p + 1; q < byX.size() && inks[byX[q]].x0 < right; ++q) {
            const size_t i = byX[p], j = byX[q];
            if (find(i) != find(j) && inkTouches(inks[i], inks[j])) {
                const size_t ri = find(i), rj = find(j);
                // The smaller index becomes the root, so a cluster's root is its first member. The
                // merge below needs this: it starts a cluster at c and looks for members from c
                // onwards.
                root[std::max(ri, rj)] = std::min(ri, rj);
                touching = true;
            }
        }
    }
    if (touching) {
        std::vector<InkRect> merged;
        // Going by first member keeps the clusters in text order.
        for (size_t c = 0; c < inks.size(); ++c) {
            if (find(c) != c) continue;
            std::vector<size_t> members;
            for (size_t i = c; i < inks.size(); ++i)
                if (find(i) == c) members.push_back(i);
            if (members.size() == 1) {
                merged.push_back(inks[c]);
                continue;
            }
            int x0 = inks[c].x0, y0 = inks[c].y0, x1 = x0, y1 = y0;
            for (size_t i : members) {
                const GlyphBitmap& b = inks[i].glyph->bitmap;
                x0 = std::min(x0, inks[i].x0), y0 = std::min(y0, inks[i].y0);
                x1 = std::max(x1, inks[i].x0 + b.width), y1 = std::max(y1, inks[i].y0 + b.height);
            }
            GlyphBitmap bm;
            bm.width = x1 - x0;
            bm.height = y1 - y0;
            bm.alpha.assign(static_cast<size_t>(bm.width) * bm.height, 0);
            std::string key;
            for (size_t i : members) {
                const InkRect& r = inks[i];
                const int dx = r.x0 - x0, dy = r.y0 - y0;
                // Places are relative to the cluster's corner, so a pair at 12 and 17 gives
                // offsets 0 and 5, and the same pair at 40 and 45 finds the same entry.
                const int64_t part[3] = {static_cast<int64_t>(r.glyph->key), dx, dy};
                key.append(reinterpret_cast<const char*>(part), sizeof(part));
                const GlyphBitmap& b = r.glyph->bitmap;
                for (int y = 0; y < b.height; ++y)
                    for (int x = 0; x < b.width; ++x) {
                        uint8_t& d = bm.alpha[static_cast<size_t>(y + dy) * bm.width + x + dx];
                        // The larger coverage wins, so overlapping strokes are not added up into a
                        // darker spot.
                        d = std::max(d, b.alpha[static_cast<size_t>(y) * b.width + x]);
                    }
            }
            // A cluster is placed by the x0 and y0 stored in its InkRect, not from a pen position.
            bm.left = 0;
            bm.top = 0;
            const AtlasGlyph* g = atlas.cluster(key, std::move(bm));
            if (!g || !g->page || atlas.epoch() != epoch) return false;
            merged.push_back({g, x0, y0, key});
        }
        inks = std::move(merged);
    }

    // Ink the box cuts or touches: cut it there and repeat its edge, as the
    // text's texture clamps at its edges.
    const int bw = static_cast<int>(boxW), bh = static_cast<int>(boxH);
    for (InkRect& r : inks) {
        const GlyphBitmap& b = r.glyph->bitmap;
        unsigned edges = 0;
        // Ink that just reaches the border counts as well, since its ring pixel would lie outside
        // the box and must repeat the edge instead of being empty.
        if (r.x0 <= 0) edges |= GlyphAtlas::kEdgeLeft;
        if (r.y0 <= 0) edges |= GlyphAtlas::kEdgeTop;
        if (r.x0 + b.width >= bw) edges |= GlyphAtlas::kEdgeRight;
        if (r.y0 + b.height >= bh) edges |= GlyphAtlas::kEdgeBottom;
        // Ink strictly inside the box keeps the entry it has, with an empty ring.
        if (!edges) continue;
        // A glyph 10 wide at -3 is cut to the span 0 to 7, and its pixels are copied from column 3
        // on.
        const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
        const int x1 = std::min(r.x0 + b.width, bw), y1 = std::min(r.y0 + b.height, bh);
        if (x1 <= x0 || y1 <= y0) {
            r.glyph = nullptr;  // wholly outside
            continue;
        }
        GlyphBitmap cut;
        cut.width = x1 - x0;
        cut.height = y1 - y0;
        cut.alpha.resize(static_cast<size_t>(cut.width) * cut.height);
        for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x)
                cut.alpha[static_cast<size_t>(y) * cut.width + x] =
                    b.alpha[static_cast<size_t>(y + y0 - r.y0) * b.width + x + x0 - r.x0];
        std::string key = idOf(r);
        // Cut offset, size and edges join the key, so one glyph cut in two ways gets two entries.
        const int32_t part[5] = {x0 - r.x0, y0 - r.y0, cut.width, cut.height, static_cast<int32_t>(edges) | 0x100};
        key.append(reinterpret_cast<const char*>(part), sizeof(part));
        const AtlasGlyph* g = atlas.cluster(key, std::move(cut), edges);
        if (!g || !g->page || atlas.epoch() != epoch) return false;
        r = {g, x0, y0, key};
    }

    quads->reserve(inks.size());
    for (const InkRect& r : inks) {
        if (!r.glyph) continue;
        const AtlasGlyph& g = *r.glyph;
        // The cell in box pixels (y down), cut to the box.
        float cx0 = static_cast<float>(r.x0 - kRing), cy0 = static_cast<float>(r.y0 - kRing);
        float cx1 = cx0 + static_cast<float>(g.width), cy1 = cy0 + static_cast<float>(g.height);
        float u0 = static_cast<float>(g.x), v0 = static_cast<float>(g.y);
        // Trimming the cell moves the texture origin by the same amount: a cell at -1 starts at 0
        // and samples one texel further in. The trimmed ring is not drawn, but linear filtering
        // can still reach it.
        if (cx0 < 0) u0 -= cx0, cx0 = 0;
        if (cy0 < 0) v0 -= cy0, cy0 = 0;
        cx1 = std::min(cx1, boxW);
        cy1 = std::min(cy1, boxH);
        if (cx1 <= cx0 || cy1 <= cy0) continue;
        const float side = static_cast<float>(GlyphAtlas::kPageSide);
        // Width and height come from the trimmed cell, so one texel still covers one box pixel.
        const Rect tex(u0 / side, v0 / side, (cx1 - cx0) / side, (cy1 - cy0) / side);
        // In a box 20 high, a cell from 4 to 12 has its bottom at 8 with y up. Flipped vertically
        // it sits at 4, and the swaps below mirror the image inside the quad to match.
        float nx = cx0, ny = boxH - cy1;  // bottom-left, y up
        if (flipX) nx = boxW - cx1;
        if (flipY) ny = cy0;
        // Dividing by the content scale turns pixels into points; texture coordinates are not
        // affected.
        Quad q = makeQuad(Rect(nx / s, ny / s, (cx1 - cx0) / s, (cy1 - cy0) / s), tex);
        if (flipX) {
            std::swap(q.tl.texCoords, q.tr.texCoords);
            std::swap(q.bl.texCoords, q.br.texCoords);
        }
        if (flipY) {
            std::swap(q.tl.texCoords, q.bl.texCoords);
            std::swap(q.tr.texCoords, q.br.texCoords);
        }
        // Quads stay in text order, so a page can come up again in a later run. The counts of the
        // runs add up to quads->size().
        if (runs->empty() || runs->back().page != g.page) runs->push_back({g.page, 0});
        ++runs->back().count;
        quads->push_back(q);
    }
    return true;
}

}  // namespace engine::gl
