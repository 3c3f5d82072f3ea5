#pragma once
// Reading helpers shared by the reply readers.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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

// Seconds from now as a moment of the device clock (seconds since the epoch).
int32_t deviceMomentIn(int32_t seconds);

}  // namespace replies
