// Reading the sorted holder replies at a large account's size: 30,000
// storage entries or heroes over a 3,000-entry catalogue (a tenth of the ids
// have no catalogue entry). The sorts order by catalogue type and quality.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "game/data/GenarlInfo.h"
#include "game/data/GeneralListData.h"
#include "game/data/PotData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

namespace {

constexpr int kCatalogue = 3000;
// Must stay within 32767, because the equipment, hero and soul counts are written as 16-bit
// values.
constexpr int kEntries = 30000;

// The function-local static makes the fill run once per process. The benchmarks share these
// singletons, and a second fill would append every id again.
void installCatalogue() {
    static const bool done = [] {
        auto& items = RmsMarketItemData::instance()->items;
        auto& generals = RMSAction7013::instance()->generals;
        for (int id = 1; id <= kCatalogue; ++id) {
            RmsMarketItemInfo& item = items.emplace_back();
            item.id = id;
            item.type = static_cast<int16_t>(id % 7);
            item.quality = static_cast<int8_t>(id % 6);
            item.name = "Catalogue item name " + std::to_string(id);
            GenarlInfo& general = generals.emplace_back();
            general.generalId = 100000 + id;
            general.quality = static_cast<int8_t>(id % 6);
        }
        return true;
    }();
    (void)done;
}

// Ids spread over the catalogue and a tenth past it, in a scrambled order.
int32_t scrambledId(int i) {
    // The unsigned multiply wraps by definition, and the shift drops the weak low bits. Results
    // run from 1 to 3300, and those above 3000 miss the catalogue. For i = 1 the product shifted
    // is 10368889, which leaves 289 modulo 3300, so the id is 290.
    const uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
    return static_cast<int32_t>(1 + (x >> 8) % (kCatalogue + kCatalogue / 10));
}

// Fills either the equipment list or the item list of reply 1010 and writes a zero count for the
// other, so each benchmark sorts one list. The equipment count is 16 bits wide, the item count 32.
std::string storageReply(bool equipment) {
    wire::WireWriter w;
    w.i16(0).i32(0);
    w.i16(static_cast<int16_t>(equipment ? kEntries : 0));
    if (equipment)
        for (int i = 0; i < kEntries; ++i)
            w.wstr("s").i32(scrambledId(i)).i32(1).i16(0).wstr("").wstr("").i8(0).i32(0).i32(0).i32(0).recordEnd();
    w.i32(0).i16(0);
    w.i32(equipment ? 0 : kEntries);
    if (!equipment)
        for (int i = 0; i < kEntries; ++i)
            w.wstr("s").i32(scrambledId(i)).i32(1).i16(0).i16(static_cast<int16_t>(i % 3)).recordEnd();
    w.i16(0);
    return w.bytes();
}

std::string heroListReply() {
    wire::WireWriter w;
    w.u8(0).i16(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        w.i32(100000 + scrambledId(i)).i16(0).i32(0).i32(0).i16(0).i16(0).i16(0).i16(0).u8(0).i32(0);
        w.u8(0).u8(0).i16(0).i16(0).i16(0).wstr("Hero").wstr("h").recordEnd();
    }
    w.u8(0).i16(kEntries);
    // Soul ids lack the 100000 offset of the hero ids, and the shift by 7 gives them a different
    // order from the heroes above.
    for (int i = 0; i < kEntries; ++i) w.wstr("Soul").i32(scrambledId(i + 7)).i32(1).recordEnd();
    return w.bytes();
}

void readRepeatedly(benchmark::State& state, int replyId, const std::string& bytes, size_t (*entries)()) {
    installCatalogue();
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    for (auto _ : state) {
        // Each read consumes the body, so the read pointer is moved back to the base. This reuses
        // one buffer and keeps copying out of the measured time.
        body.rd_ptr(-static_cast<int>(body.rd_ptr() - body.base()));
        AppDatarecive::readReply(replyId, &body);
    }
    // Checks the state left by the last pass: a list that grew from pass to pass would exceed
    // kEntries, and unread bytes would leave a length above zero.
    if (entries() != static_cast<size_t>(kEntries) || body.length() != 0)
        state.SkipWithError("the reply did not read whole");
}

void BM_StorageEquipmentSorted(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the reply is built once.
    static const std::string bytes = storageReply(true);
    readRepeatedly(state, 1010, bytes, [] { return PotData::instance()->equips.size(); });
}
BENCHMARK(BM_StorageEquipmentSorted)->Unit(benchmark::kMillisecond);

void BM_StorageItemsSorted(benchmark::State& state) {
    static const std::string bytes = storageReply(false);
    readRepeatedly(state, 1010, bytes, [] { return PotData::instance()->items.size(); });
}
BENCHMARK(BM_StorageItemsSorted)->Unit(benchmark::kMillisecond);

// 30,000 heroes and 30,000 souls.
void BM_HeroListSorted(benchmark::State& state) {
    static const std::string bytes = heroListReply();
    // Souls are the last list in the reply, so their count is right only if the hero records
    // before them were read in step.
    readRepeatedly(state, 1026, bytes, [] { return GeneralListData::instance()->souls.size(); });
}
BENCHMARK(BM_HeroListSorted)->Unit(benchmark::kMillisecond);

}  // namespace
