#pragma once
// Reading helpers for the record convention of reply bodies and configuration
// tables: a list is a count followed by its records, and every record ends
// with an int16 skip count (that many further bytes are skipped when it is
// positive).
//
// Counts come from the server, so they are bounded by what the body still
// holds: a list never gets more records than the remaining bytes could encode,
// which keeps a garbled count from allocating or looping far past the body.
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "net/ByteArray.h"

namespace records {

// The trailing skip count of a record.
inline void endRecord(ByteArray& body) {
    body.rd_skip(body.read_short());
}

// The fewest bytes one record can take: what reading it from zeros consumes
// (every text and nested list then takes just its count). `read` must only
// fill the record it is given.
template <class Record, class ReadFields>
int minRecordBytes(ReadFields& read) {
    // The size is kept per reader type, so each reader needs a type of its own.
    static_assert(!std::is_pointer_v<ReadFields>, "pass a lambda or a function object");
    static const int bytes = [&read] {
        constexpr int kZeros = 4096;
        ByteArray zeros(kZeros);
        zeros.wr_ptr(kZeros);
        Record scratch{};
        read(zeros, scratch);
        endRecord(zeros);
        return std::max(1, kZeros - zeros.length());
    }();
    return bytes;
}

// A received count as a number of records: 0 for a count of zero or less,
// and no more than the remaining bytes hold at minBytes per record.
inline int boundedCount(int64_t count, const ByteArray& body, int minBytes) {
    if (count <= 0) return 0;
    int64_t fit = body.length() / std::max(1, minBytes);
    return static_cast<int>(std::min(count, fit));
}

// Appends `count` records (bounded as above) to out; read(body, record) reads
// one record's fields, the skip count is read here.
template <class Seq, class ReadFields>
void readRecords(ByteArray& body, int64_t count, Seq& out, ReadFields read) {
    using Record = typename Seq::value_type;
    if (count <= 0) return;
    int n = boundedCount(count, body, minRecordBytes<Record>(read));
    if constexpr (requires { out.reserve(out.size()); }) out.reserve(out.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Record& record = out.emplace_back();
        read(body, record);
        endRecord(body);
    }
}

// Reads `sent` records (bounded as above) into out, for a holder that keeps
// the list's count beside it: the kept count is the number of records read,
// so it never runs past the list.
template <class Count, class Seq, class ReadFields>
void readCounted(ByteArray& body, int64_t sent, Count& count, Seq& out, ReadFields read) {
    readRecords(body, sent, out, read);
    count = static_cast<Count>(out.size());
}

// A list with an int16 count.
template <class Seq, class ReadFields>
void readList(ByteArray& body, Seq& out, ReadFields read) {
    readRecords(body, body.read_short(), out, read);
}

// A list with an int32 count.
template <class Seq, class ReadFields>
void readList32(ByteArray& body, Seq& out, ReadFields read) {
    readRecords(body, body.read_int(), out, read);
}

// Reader of a list of bare texts.
struct ReadText {
    void operator()(ByteArray& body, std::string& text) const { text = body.read_wstring(); }
};

// Whether the body still holds a whole text (its count and its payload), so
// that a reply cut short does not overwrite a kept value with an empty one.
inline bool holdsText(const ByteArray& body) {
    if (body.length() < 2) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(body.rd_ptr());
    unsigned n = p[0] | (p[1] << 8);
    return n >= 0x8000 || static_cast<unsigned>(body.length() - 2) >= n;
}

// Reads a text into out only when the body holds it whole; a text cut short
// is the end of the body, so the read position then moves to the end and
// out keeps its value.
inline bool readWholeText(ByteArray& body, std::string& out) {
    if (!holdsText(body)) {
        body.rd_skip(body.length());
        return false;
    }
    out = body.read_wstring();
    return true;
}

// A field the client reads and drops.
inline void ignoreShort(ByteArray& body) {
    (void)body.read_short();
}

}  // namespace records
