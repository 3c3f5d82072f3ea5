// libFuzzer target: the formats that arrive from downloads or from other
// players. The first byte picks the reader (0 motion file, 1 rich-text
// markup, 2 LZARI stream), the rest is its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCKit/CStringHTMLCache.h"
#include "engine/base/Log.h"
#include "framework/CCBinData.h"
#include "framework/LZARI.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Every table entry through the accessors, and the cross-table indices the
// reader promises.
void motionFile(const uint8_t* data, size_t size) {
    CCBinData* d = CCBinData::getCCBinDataFromBytes(data, size);
    if (!d) return;
    for (int a = 0; a < d->getAnimationCount(); ++a) {
        const int first = d->getFirstStep(a), last = d->getLastStep(a);
        check(first >= 0 && first <= last && last < d->getStepCount());
    }
    for (int s = 0; s < d->getStepCount(); ++s) {
        const int frame = d->getStep(s).frame;
        check(frame >= 0 && frame < d->getFrameTableCount());
        for (int n = 0; n < d->getPlacementCount(frame); ++n) {
            const CCBinData::Placement p = d->getPlacement(frame, n);
            if (p.flags == CCBinData::kCollisionFlags)
                check(p.index >= 0 && p.index < d->getCollisionSizeCount());
            else if (!(p.flags & CCBinData::kHiddenFlag))
                check(p.index >= 0 && p.index < d->getClipCount());
            (void)d->getClip(p.index);
            (void)d->getCollisionSize(p.index);
        }
    }
    for (int list = 0; list < 4; ++list) (void)d->getReservedList(list).size();
    d->release();
}

// Parsing alone: no glyph is rendered.
void markup(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CStringHTMLCache* cache = CStringHTMLCache::shareStringHTMLCache();
    const std::vector<CStringHTML> records = cache->creatLabelExtHTML(text, 12);
    std::vector<CStringHTMLCache::RowItem> items;
    for (const CStringHTML& r : records) {
        check(r.fontSize >= 0 && r.fontSize <= CStringHTMLCache::kMaxFontSize);
        check(r.fontName.empty() || CStringHTMLCache::isKnownFont(r.fontName));
        items.push_back({static_cast<float>(r.text.size()), r.text == "\n"});
    }
    size_t placed = 0;
    for (const auto& row : CStringHTMLCache::breakIntoRows(items, 40)) placed += row.size();
    check(placed == items.size());
    (void)CStringHTMLCache::getUTF8Count(text);
    for (const char* key : {"t", "c", "F"}) (void)CStringHTMLCache::getValueByKeyString(text, key);
}

// A stream as it comes, then the input coded and decoded again.
void lzari(const uint8_t* data, size_t size) {
    LZARI z;
    const uint8_t* out = nullptr;
    size_t outSize = 0;
    if (z.UnCompress(data, size, out, outSize))
        check(out && out[outSize] == 0);
    else
        check(!out && outSize == 0);
    const uint8_t* packed = nullptr;
    size_t packedSize = 0;
    check(z.Compress(data, size, packed, packedSize));
    const std::vector<uint8_t> stream(packed, packed + packedSize);
    check(z.UnCompress(stream.data(), stream.size(), out, outSize));
    check(outSize == size && (size == 0 || std::memcmp(out, data, size) == 0));
}

}  // namespace

// Most inputs are refused with a warning; printing them is all the time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
        case 0:
            motionFile(data + 1, size - 1);
            break;
        case 1:
            markup(data + 1, size - 1);
            break;
        default:
            lzari(data + 1, size - 1);
            break;
    }
    return 0;
}
