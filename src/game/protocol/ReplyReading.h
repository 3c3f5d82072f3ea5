#pragma once
// Reading helpers shared by the reply readers.
#include <algorithm>
#include <cstdint>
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
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// Whether a pot or slot from the server names a place of the 3x3 grid.
inline bool onGrid(int place) { return place >= 0 && place <= 8; }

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

// Seconds from now as a moment of the device clock (seconds since the epoch).
int32_t deviceMomentIn(int32_t seconds);

}  // namespace replies
