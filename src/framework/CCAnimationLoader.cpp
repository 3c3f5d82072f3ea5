/*
 * Decodes a binary animation file into nested records: sets hold tracks and groups, groups hold
 * tracks and sprites, and tracks hold keys and markers. Reader walks the bytes once from front to
 * back, each record method reading its fields in stored order and handing its lists to list(). The
 * first failed read or impossible count travels up as false, and the caller then gets null, not a
 * partly filled result.
 */
#include "framework/CCAnimationLoader.h"

#include <cstring>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace {

// Smallest encoded sizes, to bound counts by what is left of the data.
constexpr std::size_t kKeySize = 65;
constexpr std::size_t kMarkerSize = 26;
constexpr std::size_t kTrackSize = 18;
constexpr std::size_t kSpriteSize = 46;
constexpr std::size_t kGroupSize = 16;
// An empty set still takes 12 bytes: 4 for its id and 4 for each of its two list counts.
constexpr std::size_t kSetSize = 12;

// Little-endian fields; a read past the end fails the whole load.
class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    bool Read(T& v) {
        // pos_ never passes size_, so the subtraction cannot wrap around.
        if (size_ - pos_ < sizeof(T)) return false;
        if constexpr (std::is_same_v<T, bool>) {
            v = data_[pos_] != 0;
        } else {
            using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                                         std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
            // Refuses field types wider than 4 bytes at compile time.
            static_assert(sizeof(U) == sizeof(T));
            U u = 0;
            // Builds the value from the lowest byte up, whatever the host's byte order: bytes 34
            // 12 in hex become 0x1234.
            for (std::size_t i = 0; i < sizeof(T); ++i)
                u = static_cast<U>(u | static_cast<U>(data_[pos_ + i]) << (8 * i));
            // Copies the bit pattern, so floats and negative integers come through unchanged.
            std::memcpy(&v, &u, sizeof(T));
        }
        pos_ += sizeof(T);
        return true;
    }
    // A 16-bit field stored as one byte.
    bool ReadByteAsShort(int16_t& v) {
        // Read as signed, so the byte 0xFF becomes -1 and not 255.
        int8_t b = 0;
        if (!Read(b)) return false;
        v = b;
        return true;
    }
    // A 32-bit count of records of at least recordSize bytes each.
    bool Count(int32_t& n, std::size_t recordSize) {
        if (!Read(n) || n < 0) return false;
        // Dividing what is left avoids an overflow in n * recordSize. With 650 bytes left and
        // 65-byte keys at most 10 pass, so a false count is refused before list() allocates for
        // it.
        return static_cast<std::size_t>(n) <= (size_ - pos_) / recordSize;
    }

    bool key(CCAnimationKey& k) {
        // The order of the reads is the file layout, so moving one shifts the fields after it.
        // After a failure the && chain skips the remaining reads.
        bool ok = Read(k.int1) && Read(k.int2) && Read(k.int3) && Read(k.short1) && Read(k.short2) &&
                  Read(k.byte1) && Read(k.float1) && Read(k.float2);
        for (int32_t& v : k.ints) ok = ok && Read(v);
        return ok && Read(k.ushort1) && Read(k.ushort2) && ReadByteAsShort(k.short3) &&
               ReadByteAsShort(k.short4) && ReadByteAsShort(k.short5) && Read(k.bool1);
    }
    bool marker(CCAnimationMarker& m) {
        bool ok = Read(m.int1) && Read(m.short1);
        for (int32_t& v : m.ints) ok = ok && Read(v);
        return ok;
    }
    // A 32-bit count, then that many records read by one().
    template <class T, class One>
    bool list(std::vector<T>& out, std::size_t recordSize, One one) {
        int32_t n = 0;
        if (!Count(n, recordSize)) return false;
        out.resize(static_cast<std::size_t>(n));
        for (T& record : out) {
            // Records read so far stay in out, but the failure makes LoadAnimationData discard the
            // whole tree.
            if (!(this->*one)(record)) return false;
        }
        return true;
    }
    bool track(CCAnimationTrack& t) {
        return Read(t.int1) && Read(t.int2) && Read(t.short1) && list(t.keys, kKeySize, &Reader::key) &&
               list(t.markers, kMarkerSize, &Reader::marker);
    }
    bool sprite(CCAnimationSprite& s) {
        bool ok = Read(s.int1) && Read(s.int2) && Read(s.short1) && Read(s.short2) && Read(s.byte1);
        for (int32_t& v : s.ints) ok = ok && Read(v);
        return ok && Read(s.float1) && Read(s.float2) && Read(s.ushort1) && Read(s.ushort2) &&
               ReadByteAsShort(s.short3) && ReadByteAsShort(s.short4) && ReadByteAsShort(s.short5) &&
               Read(s.bool1) && Read(s.bool2);
    }
    bool group(CCAnimationGroup& g) {
        return Read(g.int1) && Read(g.int2) && list(g.tracks, kTrackSize, &Reader::track) &&
               list(g.sprites, kSpriteSize, &Reader::sprite);
    }
    bool set(CCAnimationSet& s) {
        return Read(s.id) && list(s.tracks, kTrackSize, &Reader::track) &&
               list(s.groups, kGroupSize, &Reader::group);
    }
    // Bytes left over after the last set are not looked at.
    bool data(CCAnimationData& d) { return Read(d.version) && list(d.sets, kSetSize, &Reader::set); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<CCAnimationData> CCAnimationLoader::LoadAnimationData(const std::string& path) {
    std::vector<uint8_t> bytes = engine::FileUtils::shared().getFileData(path, "rb");
    // An empty file and a failed read look the same here, and both give null.
    if (bytes.empty()) {
        engine::logWarn("read and open file = %s failed", path.c_str());
        return nullptr;
    }
    auto data = LoadAnimationData(bytes.data(), bytes.size());
    if (!data) engine::logWarn("animation file refused: %s", path.c_str());
    return data;
}

std::unique_ptr<CCAnimationData> CCAnimationLoader::LoadAnimationData(const uint8_t* bytes,
                                                                      std::size_t size) {
    if (!bytes) return nullptr;
    auto data = std::make_unique<CCAnimationData>();
    // Zero bytes fail at the version field, so an empty buffer also gives null.
    if (!Reader(bytes, size).data(*data)) return nullptr;
    engine::logDebug("version =%f,3 total ani =%d", static_cast<double>(data->version),
                     static_cast<int>(data->sets.size()));
    return data;
}
