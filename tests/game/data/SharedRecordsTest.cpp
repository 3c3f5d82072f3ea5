// StaticData, the shared reply records and the record convention.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <vector>

#include "TableFixtures.h"
#include "game/data/DataLookup.h"
#include "game/data/RecordReader.h"
#include "game/data/SharedRecords.h"
#include "game/data/StaticData.h"

using wire::WireWriter;

// The first round checks a new holder and then changes some of its values; the second finds the
// start values again only if freeing really discards the old state.
TEST(StaticData, StartValuesComeBackAfterFree) {
    StaticData::freeInstance();
    for (int round = 0; round < 2; ++round) {
        // Fetched inside the loop because the holder is freed at the end of each round, after
        // which the old pointer must not be used.
        StaticData* s = StaticData::instance();
        EXPECT_EQ(s->stageId, 0);
        EXPECT_EQ(s->battleType, 1);
        EXPECT_EQ(s->plotIndex, 0);
        EXPECT_EQ(s->firstEntry, 1);
        EXPECT_EQ(s->noticeShown, 0);
        EXPECT_EQ(s->lastLevel, -1);
        EXPECT_EQ(s->lastVipLevel, -1);
        EXPECT_FALSE(s->musicOn);
        EXPECT_FALSE(s->effectsOn);
        EXPECT_FLOAT_EQ(s->timeUnit, 0.55f);
        EXPECT_EQ(s->gmUserId, 1373721);
        EXPECT_EQ(s->storeLogin, 0);
        EXPECT_EQ(s->fingerCounter, 0);
        EXPECT_TRUE(s->markedActivityIds.empty());
        // A session changes them; logout frees the holder.
        s->battleType = 6;
        s->timeUnit = 0.4f;
        s->gmUserId = 5;
        s->lastLevel = 30;
        s->markedActivityIds = {47, 99};
        StaticData::freeInstance();
    }
}

TEST(SharedRecords, ItemGainList) {
    WireWriter w;
    w.i16(3);
    w.i32(100001).i32(1).i8(30).recordEnd(5, fixtures::kFiller);  // a hero, five extra bytes
    w.i32(101).i32(25).i8(0).recordEnd(-3);                       // a market item; -3 skips nothing
    w.i32(102).i32(2).i8(-7).recordEnd();
    // Reading 77 right after the list proves that the reader stopped at the exact byte, having
    // passed over the five extra bytes and nothing for the -3.
    w.i16(77);  // the field after the list
    auto body = fixtures::buffer(w.bytes());
    std::vector<_MOVE_ITEM_INFO_> items = readItemGainList(body.get());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 100001);
    EXPECT_EQ(items[0].count, 1);
    EXPECT_EQ(items[0].kind, kMoveItemKindHero);
    EXPECT_EQ(items[1].id, 101);
    EXPECT_EQ(items[1].count, 25);
    EXPECT_EQ(items[1].kind, 0);
    // The kind is a signed byte: read as unsigned, -7 would come back as 249.
    EXPECT_EQ(items[2].kind, -7);
    EXPECT_EQ(body->read_short(), 77);

    // Neither count yields a record, and only the two bytes of the count itself may be consumed,
    // so 77 is still next.
    for (int16_t count : {0, -1}) {
        WireWriter e;
        e.i16(count).i16(77);
        auto b = fixtures::buffer(e.bytes());
        EXPECT_TRUE(readItemGainList(b.get()).empty());
        EXPECT_EQ(b->read_short(), 77) << count;
    }
    EXPECT_TRUE(readItemGainList(nullptr).empty());

    // Cut after the first item: the list stops at what the body holds.
    auto cut = fixtures::buffer(w.bytes().substr(0, 2 + 9 + 2 + 5 + 4));
    items = readItemGainList(cut.get());
    // The cut keeps the count (2), the first item (9), its skip count (2), its five extra bytes
    // and the 4 bytes of the second id. That id is 101, so the loop below fails if a partly held
    // item is read as a real one.
    ASSERT_GE(items.size(), 1u);
    EXPECT_EQ(items[0].id, 100001);
    for (size_t i = 1; i < items.size(); ++i) EXPECT_EQ(items[i].id, 0);
}

TEST(RecordReader, CountsAreBoundedByTheRemainingBytes) {
    struct Pair {
        int32_t a = 0;
        int16_t b = 0;
    };
    // Reads the fields alone; the skip count after each pair is left to the list reader.
    auto readPair = [](ByteArray& body, Pair& p) {
        p.a = body.read_int();
        p.b = body.read_short();
    };
    // The expected size is the smaller of the count and the whole pairs that fit: 12 bytes hold
    // one pair of 8, so a count of 2 gives 1, and 40 bytes limit 0x7FFF to 5. Negative counts give
    // none.
    struct Case {
        int32_t count;
        size_t bodyBytes;  // after the count
        size_t expected;
    };
    // A pair takes 8 bytes with its skip count.
    const Case cases[] = {{2, 16, 2}, {2, 12, 1}, {5, 16, 2}, {0x7FFF, 40, 5}, {0, 16, 0}, {-5, 16, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        WireWriter w;
        // With all bytes zero every skip count is zero too, so each pair takes exactly 8 bytes.
        w.i32(c.count).raw(std::string(c.bodyBytes, '\0'));
        auto body = fixtures::buffer(w.bytes());
        std::deque<Pair> pairs;
        records::readList32(*body, pairs, readPair);
        EXPECT_EQ(pairs.size(), c.expected) << c.count << " in " << c.bodyBytes;
    }
}

TEST(RecordReader, HoldsText) {
    WireWriter whole, cut;
    whole.wstr("abc");
    // Five bytes keep the length and only part of the characters, so the text is announced but not
    // complete.
    cut.raw(whole.bytes().substr(0, 5));
    EXPECT_TRUE(records::holdsText(*fixtures::buffer(whole.bytes())));
    EXPECT_FALSE(records::holdsText(*fixtures::buffer(cut.bytes())));
    // One byte is too short even for the length.
    EXPECT_FALSE(records::holdsText(*fixtures::buffer("\x01")));
    // The size is given explicitly because a string built from the bare literal would end at its
    // first zero byte. A length of zero is a complete, empty text.
    EXPECT_TRUE(records::holdsText(*fixtures::buffer(std::string("\0\0", 2))));
}

TEST(SharedRecords, AwardListHasNoKindByte) {
    WireWriter w;
    w.i16(2);
    // The skip count follows the item count directly. A reader expecting a kind byte here would
    // take half of the skip count for it and lose its place.
    w.i32(101).i32(25).recordEnd(2, fixtures::kFiller);
    w.i32(102).i32(2).recordEnd();
    w.i16(77);
    auto body = fixtures::buffer(w.bytes());
    std::vector<_MOVE_ITEM_INFO_> items = readAwardItemList(body.get());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 101);
    EXPECT_EQ(items[0].count, 25);
    EXPECT_EQ(items[0].kind, 0) << "a market item";
    EXPECT_EQ(items[1].id, 102);
    EXPECT_EQ(body->read_short(), 77);
    EXPECT_TRUE(readAwardItemList(nullptr).empty());
}


// Close ids answer from a table by id, far-apart ones from a hash: either
// way the first record of a key, none for a key absent or left out.
TEST(FirstIndex, FindsTheFirstRecordOfCloseAndFarKeys) {
    struct Row {
        int id;
        bool kept;
    };
    // The second table spans 4000000000 ids, more than an int can hold, so the distance between
    // its keys cannot be computed in int. Both tables repeat a key and hold one row that is not
    // kept.
    const std::vector<std::vector<Row>> tables = {
        {{-3, true}, {0, true}, {5, true}, {-3, true}, {2, false}},             // close, below zero
        {{-2000000000, true}, {7, true}, {2000000000, true}, {7, true}, {2, false}},  // far apart
    };
    for (const std::vector<Row>& rows : tables) {
        // Every table gets a new index, so nothing learned from the previous rows can answer for
        // these.
        records::FirstIndex<int> index;
        auto idOf = [](const Row& r) { return r.id; };
        auto kept = [](const Row& r) { return r.kept; };
        for (size_t i = 0; i < rows.size(); ++i) {
            // A plain search gives the expected pointer. For the repeated -3 it is the first row,
            // not the row being visited, and for id 2 it is null because that row is not kept.
            const Row* want = rows[i].kept ? records::firstMatch(rows, [&](const Row& r) {
                return r.id == rows[i].id && r.kept;
            })
                                           : nullptr;
            EXPECT_EQ(index.find(rows, rows[i].id, idOf, kept), want) << "id " << rows[i].id;
        }
        // -4 and 6 lie just outside the close ids and 1 falls in a gap between them, while INT_MIN
        // and INT_MAX would overflow an int when the lowest or highest id is subtracted.
        for (int absent : {-4, 1, 6, 8, INT_MIN, INT_MAX})
            EXPECT_EQ(index.find(rows, absent, idOf, kept), nullptr) << "absent " << absent;
    }
}
