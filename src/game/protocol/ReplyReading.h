#pragma once
// Reading helpers shared by the reply readers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "game/data/RecordReader.h"
#include "net/ByteArray.h"

namespace replies {

// Appends count records (bounded by the body) as owned records.
template <class T, class ReadFields>
void readOwnedRecords(ByteArray& body, int64_t count, std::vector<std::unique_ptr<T>>& out, ReadFields read) {
    std::vector<T> values;
    records::readRecords(body, count, values, read);
    out.reserve(out.size() + values.size());
    for (T& v : values) out.push_back(std::make_unique<T>(std::move(v)));
}

// The low 16 bits of a wider wire value, as the signed value a 16-bit member holds.
inline int16_t low16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// Whether a pot or slot from the server names a place of the 3x3 grid.
inline bool onGrid(int place) {
    return place >= 0 && place <= 8;
}

// Drops the records whose place (place(record)) is off the 3x3 grid, with a
// warning: the server sent a pot or slot that no screen can show.
template <class Seq, class Place>
void keepOnGrid(Seq& seq, Place place, const char* what) {
    auto off = std::remove_if(seq.begin(), seq.end(), [&](const auto& record) {
        const int at = place(record);
        if (onGrid(at)) return false;
        engine::logWarn("%s at place %d ignored", what, at);
        return true;
    });
    seq.erase(off, seq.end());
}

// Inline little-endian reads over the unread bytes of a body, with the byte
// buffer's rules: a value the remaining bytes cannot hold reads as 0 and
// moves nothing, a skip count of 0 or less skips nothing and one past the end
// stops there. For long runs of fixed-width fields (the actions of a battle
// record); commit() hands the read position back to the body.
class WireCursor {
public:
    explicit WireCursor(ByteArray& body)
        : body_(body),
          start_(reinterpret_cast<const unsigned char*>(body.rd_ptr())),
          p_(start_),
          end_(start_ + body.length()) {}
    ~WireCursor() { commit(); }
    WireCursor(const WireCursor&) = delete;
    WireCursor& operator=(const WireCursor&) = delete;

    int8_t i8() { return read<int8_t, uint8_t>(); }
    int16_t i16() { return read<int16_t, uint16_t>(); }
    int32_t i32() { return read<int32_t, uint32_t>(); }
    void endRecord() {
        const int16_t n = i16();
        if (n > 0) p_ += std::min<ptrdiff_t>(n, end_ - p_);
    }
    int left() const { return static_cast<int>(end_ - p_); }
    // A received count as a number of records, bounded like records::boundedCount.
    int bounded(int64_t count, int minBytes) const {
        if (count <= 0) return 0;
        return static_cast<int>(std::min<int64_t>(count, left() / std::max(1, minBytes)));
    }
    void commit() {
        body_.rd_skip(static_cast<int>(p_ - start_));
        start_ = p_;
    }

private:
    template <class T, class U>
    T read() {
        if (end_ - p_ < static_cast<ptrdiff_t>(sizeof(T))) return 0;
        U bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits | static_cast<U>(p_[i]) << (8 * i));
        p_ += sizeof(T);
        T value;
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    }

    ByteArray& body_;
    const unsigned char* start_;
    const unsigned char* p_;
    const unsigned char* end_;
};

// Seconds from now as a moment of the device clock (seconds since the epoch).
int32_t deviceMomentIn(int32_t seconds);

}  // namespace replies
