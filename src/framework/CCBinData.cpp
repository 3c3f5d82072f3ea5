/*
 * Turns the bytes of a motion file into the flat tables of a CCBinData and answers lookups in
 * them. Loading by name reads the whole file and passes it to the loader for bytes, which runs one
 * BinDataReader over it. The reader appends to the object's private tables section by section,
 * then checks the indices that link them. If a step fails, the half-filled object is dropped, so a
 * caller gets a complete object or null. The record getters test the number first, then multiply
 * it by the record width to find the offset in the flat table.
 */
#include "framework/CCBinData.h"

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

// Reads the big-endian sections in file order. Every read is checked against
// the end of the data; a count must lie in 0..32767 and fit in what is left.
class BinDataReader {
public:
    // The bytes are borrowed, not copied, so they must outlive parse().
    BinDataReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Sections have no tags or offsets, so each one starts where the one before it ended and the
    // order of these reads is the format. Needs an empty object and a fresh reader, because the
    // tables are appended to. Bytes after the collision sizes are ignored.
    bool parse(CCBinData& out) {
        if (!skip(7)) return false;  // header, not interpreted
        uint8_t animationCount = 0;
        if (!u8(animationCount) || !table(out.animations_, animationCount, 2)) return false;
        int stepCount = 0;
        // A step takes 2 + 1 + 2 + 2 = 7 bytes, the delay being the single one.
        if (!count(stepCount, 7) || !steps(out.steps_, stepCount)) return false;
        int wordCount = 0, frameCount = 0;
        // wordCount is the total of 16-bit placement words over all frames, four per placement. A
        // frame holds at least its own 2-byte placement count, hence the record size of 2.
        if (!i16(wordCount) || wordCount < 0 || !count(frameCount, 2)) return false;
        if (!frames(out, frameCount, wordCount)) return false;
        int clipCount = 0;
        uint8_t imageCount = 0;
        if (!i16(clipCount) || clipCount < 0 || !u8(imageCount)) return false;
        for (int i = 0; i < imageCount; ++i) {
            int m = 0;
            if (!count(m, 8) || !table(out.clips_, m, 4)) return false;
            out.images_.push_back(static_cast<int16_t>(i));
        }
        // The file groups clips by picture, but they are kept in one list and numbered across
        // pictures: after 3 clips in picture 0, the first clip of picture 1 is number 3.
        if (out.getClipCount() != clipCount) return false;
        static constexpr int kShorts[4] = {4, 2, 2, 4};  // 16-bit values before the 32-bit one
        for (int list = 0; list < 4; ++list) {
            if (!reserved(out.reserved_[list], kShorts[list])) return false;
        }
        int collisionCount = 0;
        if (!count(collisionCount, 4) || !table(out.collisionSizes_, collisionCount, 2)) return false;
        return consistent(out);
    }

private:
    bool skip(std::size_t n) {
        // pos_ never passes size_, so this unsigned difference cannot wrap; the other reads rely
        // on the same rule.
        if (size_ - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    bool u8(uint8_t& v) {
        if (size_ - pos_ < 1) return false;
        v = data_[pos_++];
        return true;
    }
    bool i16(int& v) {
        if (size_ - pos_ < 2) return false;
        // The step through uint16_t and back to a signed type restores the sign: the bytes FF FE
        // give 65534, then -2.
        v = static_cast<int16_t>(static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]));
        pos_ += 2;
        return true;
    }
    bool i32(int32_t& v) {
        if (size_ - pos_ < 4) return false;
        // The high bytes are widened to unsigned before the shift, since a byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        uint32_t u = static_cast<uint32_t>(data_[pos_]) << 24 | static_cast<uint32_t>(data_[pos_ + 1]) << 16 |
                     static_cast<uint32_t>(data_[pos_ + 2]) << 8 | data_[pos_ + 3];
        v = static_cast<int32_t>(u);
        pos_ += 4;
        return true;
    }
    // A record count whose records of recordSize bytes must fit in the rest.
    bool count(int& n, std::size_t recordSize) {
        // The sign is tested first, because a negative count cast to size_t below would become
        // huge.
        if (!i16(n) || n < 0) return false;
        return static_cast<std::size_t>(n) * recordSize <= size_ - pos_;
    }
    // n records of k signed 16-bit values.
    bool table(std::vector<int16_t>& out, int n, int k) {
        for (int i = 0; i < n * k; ++i) {
            int v = 0;
            if (!i16(v)) return false;
            out.push_back(static_cast<int16_t>(v));
        }
        return true;
    }
    bool steps(std::vector<int16_t>& out, int n) {
        for (int i = 0; i < n; ++i) {
            int frame = 0, x = 0, y = 0;
            uint8_t delay = 0;
            if (!i16(frame) || !u8(delay) || !i16(x) || !i16(y)) return false;
            // The delay comes from an unsigned byte, so 255 stays 255 in the signed table.
            out.insert(out.end(), {static_cast<int16_t>(frame), static_cast<int16_t>(delay),
                                   static_cast<int16_t>(x), static_cast<int16_t>(y)});
        }
        return true;
    }
    bool frames(CCBinData& out, int frameCount, int wordCount) {
        int words = 0;
        for (int f = 0; f < frameCount; ++f) {
            int k = 0;
            if (!count(k, 7)) return false;
            // The placement words must stay within the declared total.
            if (k > (wordCount - words) / 4) return false;
            int first = words;
            for (int i = 0; i < k; ++i) {
                int index = 0, x = 0, y = 0;
                uint8_t flags = 0;
                if (!i16(index) || !i16(x) || !i16(y) || !u8(flags)) return false;
                out.placements_.insert(out.placements_.end(),
                                       {static_cast<int16_t>(index), static_cast<int16_t>(x),
                                        static_cast<int16_t>(y), static_cast<int16_t>(flags)});
            }
            words += 4 * k;
            // Both ends are inclusive word numbers: frames with 2 and 0 placements are stored as
            // (0, 7) and (8, 7). The total is at most 32767, so they fit 16 bits.
            out.frames_.push_back(static_cast<int16_t>(first));
            out.frames_.push_back(static_cast<int16_t>(words - 1));
        }
        return words == wordCount;
    }
    bool reserved(std::vector<int32_t>& out, int shorts) {
        int n = 0;
        // A record is the 16-bit values plus one 32-bit value: 12 bytes with four shorts, 8 with
        // two.
        if (!count(n, static_cast<std::size_t>(shorts) * 2 + 4)) return false;
        for (int i = 0; i < n; ++i) {
            for (int s = 0; s < shorts; ++s) {
                int v = 0;
                if (!i16(v)) return false;
                out.push_back(v);
            }
            int32_t v = 0;
            if (!i32(v)) return false;
            out.push_back(v);
        }
        return true;
    }
    // Indices between the sections.
    static bool consistent(const CCBinData& d) {
        for (int a = 0; a < d.getAnimationCount(); ++a) {
            int first = d.getFirstStep(a), last = d.getLastStep(a);
            if (first < 0 || first > last || last >= d.getStepCount()) return false;
        }
        for (int s = 0; s < d.getStepCount(); ++s) {
            int frame = d.getStep(s).frame;
            if (frame < 0 || frame >= d.getFrameTableCount()) return false;
        }
        for (int f = 0; f < d.getFrameTableCount(); ++f) {
            for (int n = 0; n < d.getPlacementCount(f); ++n) {
                CCBinData::Placement p = d.getPlacement(f, n);
                // Must come before the hidden test, because 15 has bit 0 set too. The index of any
                // other hidden placement is not checked.
                if (p.flags == CCBinData::kCollisionFlags) {
                    if (p.index < 0 || p.index >= d.getCollisionSizeCount()) return false;
                } else if (!(p.flags & CCBinData::kHiddenFlag)) {
                    if (p.index < 0 || p.index >= d.getClipCount()) return false;
                }
            }
        }
        return true;
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

CCBinData* CCBinData::getCCBinDataByFileName(const std::string& path) {
    std::vector<uint8_t> bytes = engine::FileUtils::shared().getFileData(path, "rb");
    if (bytes.empty()) return nullptr;
    CCBinData* data = getCCBinDataFromBytes(bytes.data(), bytes.size());
    if (!data) {
        engine::logWarn("motion file refused: %s", path.c_str());
        return nullptr;
    }
    data->setAnuFileName(path);
    return data;
}

CCBinData* CCBinData::getCCBinDataFromBytes(const uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0) return nullptr;
    auto* data = new CCBinData();
    if (!BinDataReader(bytes, size).parse(*data)) {
        // Gives up the only reference, and with it the tables filled so far.
        data->release();
        return nullptr;
    }
    return data;
}

int CCBinData::getFirstStep(int animation) const {
    if (animation < 0 || animation >= getAnimationCount()) return -1;
    return animations_[static_cast<std::size_t>(animation) * 2];
}

int CCBinData::getLastStep(int animation) const {
    if (animation < 0 || animation >= getAnimationCount()) return -1;
    return animations_[static_cast<std::size_t>(animation) * 2 + 1];
}

// The zeros for a bad number look like a step that shows frame 0, so a caller that must tell them
// apart checks the range itself.
CCBinData::Step CCBinData::getStep(int step) const {
    if (step < 0 || step >= getStepCount()) return {};
    const int16_t* s = &steps_[static_cast<std::size_t>(step) * 4];
    return {s[0], s[1], s[2], s[3]};
}

int CCBinData::getPlacementCount(int frame) const {
    if (frame < 0 || frame >= getFrameTableCount()) return 0;
    const int16_t* f = &frames_[static_cast<std::size_t>(frame) * 2];
    // The range (0, 7) gives 8 / 4 = 2 placements, and the empty range (8, 7) gives 0.
    return (f[1] - f[0] + 1) / 4;
}

CCBinData::Placement CCBinData::getPlacement(int frame, int n) const {
    // A bad frame has a placement count of 0, so this test also guards the access to frames_
    // below.
    if (n < 0 || n >= getPlacementCount(frame)) return {};
    std::size_t word = static_cast<std::size_t>(frames_[static_cast<std::size_t>(frame) * 2]) + 4 * n;
    const int16_t* p = &placements_[word];
    return {p[0], p[1], p[2], p[3]};
}

CCBinData::Rect16 CCBinData::getClip(int clip) const {
    if (clip < 0 || clip >= getClipCount()) return {};
    const int16_t* c = &clips_[static_cast<std::size_t>(clip) * 4];
    return {c[0], c[1], c[2], c[3]};
}

CCBinData::Rect16 CCBinData::getCollisionSize(int n) const {
    if (n < 0 || n >= getCollisionSizeCount()) return {};
    const int16_t* c = &collisionSizes_[static_cast<std::size_t>(n) * 2];
    return {0, 0, c[0], c[1]};
}

const std::vector<int32_t>& CCBinData::getReservedList(int n) const {
    // The result is a reference, so the empty list has to outlive the call.
    static const std::vector<int32_t> none;
    return n >= 0 && n < 4 ? reserved_[n] : none;
}
