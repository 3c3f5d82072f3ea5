// Storage read and sorted over a catalogue that came through the table
// parser, as the game gets it: 3,000 market items and the colour table, then
// one storage reply of 30,000 entries (half equipment, half items; a tenth of
// the ids have no catalogue entry). Each entry looks up its catalogue record
// and colour; the sorts order by catalogue type and quality.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "game/data/CCRmsActionHelper.h"
#include "game/data/PotData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

namespace {

constexpr int kCatalogue = 3000;
constexpr int kEntries = 30000;

void parseTable(int id, const std::string& bytes) {
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    CCRmsActionHelper::doAction(id, &body);
}

void parseCatalogue() {
    wire::WireWriter items;
    items.i16(kCatalogue);
    for (int id = 1; id <= kCatalogue; ++id) {
        items.i32(id)
            .i16(0)
            .i16(0)
            .i16(static_cast<int16_t>(id % 7))
            .wstr("Catalogue item " + std::to_string(id));
        items.wstr("icon")
            .wstr("")
            .i8(0)
            .i32(100)
            .i16(0)
            .wstr("A catalogue item")
            .i32(id)
            .i32(0)
            .i16(0)
            .wstr("");
        items.i8(static_cast<int8_t>(id % 6)).i16(0).i16(0).i32(0).recordEnd();
    }
    items.i16(0);  // no gift packs
    parseTable(7009, items.bytes());
    wire::WireWriter colours;
    colours.i16(6);
    for (int8_t c = 0; c < 6; ++c) colours.i8(c).i32(0x101010 * c).i16(0).i32(0).recordEnd();
    parseTable(7015, colours.bytes());
}

int32_t scrambledId(int i) {
    const uint32_t x = static_cast<uint32_t>(i) * 2246822519u;
    return static_cast<int32_t>(1 + (x >> 8) % (kCatalogue + kCatalogue / 10));
}

std::string storageReply() {
    const int half = kEntries / 2;
    wire::WireWriter w;
    w.i16(0).i32(0).i16(half);
    for (int i = 0; i < half; ++i)
        w.wstr("e")
            .i32(scrambledId(i))
            .i32(1)
            .i16(0)
            .wstr("")
            .wstr("")
            .i8(0)
            .i32(0)
            .i32(0)
            .i32(0)
            .recordEnd();
    w.i32(0).i16(0).i32(half);
    for (int i = half; i < kEntries; ++i)
        w.wstr("i").i32(scrambledId(i)).i32(1).i16(0).i16(static_cast<int16_t>(i % 3)).recordEnd();
    w.i16(0);
    return w.bytes();
}

void BM_StorageReadAndSortedOverParsedCatalogue(benchmark::State& state) {
    parseCatalogue();
    const std::string bytes = storageReply();
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    for (auto _ : state) {
        body.rd_ptr(-static_cast<int>(body.rd_ptr() - body.base()));
        AppDatarecive::readReply(1010, &body);
    }
    const PotData* pot = PotData::instance();
    if (pot->equips.size() + pot->items.size() != static_cast<size_t>(kEntries) || body.length() != 0)
        state.SkipWithError("the reply did not read whole");
}
BENCHMARK(BM_StorageReadAndSortedOverParsedCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
