// Campaign, elite tower and co-op dungeon replies.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ReplyFixtures.h"
#include "game/data/EliteForceData.h"
#include "game/data/ForceData.h"
#include "game/data/ForceReleaseData.h"
#include "game/data/TeamCreateData.h"
#include "game/data/TeamMemberData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// Two chapters, one with three stars and one with none. The star extensions are 0, 1 and 0 bytes
// and the chapter's own is 2, so the second chapter is found only if both levels are skipped
// correctly. The last int16 belongs to the whole reply.
std::string directory() {
    WireWriter w;
    w.i16(2);
    w.i16(1)
        .i16(-7)
        .i16(3)
        .i16(3)
        .recordEnd()
        .i16(2)
        .recordEnd(1, kFiller)
        .i16(0)
        .recordEnd()
        .recordEnd(2, kFiller);
    w.i16(2).i16(0).i16(0).recordEnd();
    w.i16(5);
    return w.bytes();
}

// The fields after the stage list belong to the chapter. Only the first stage has an extension, so
// missing it spoils the second stage and then that whole tail.
std::string chapter() {
    WireWriter w;
    w.i16(1).i16(2).i16(2);
    w.i16(101).u8(1).u8(7).i16(0).i32(10).i32(11).recordEnd(2, kFiller);
    w.i16(102).u8(0).u8(0).i16(5).i32(20).i32(21).recordEnd();
    w.u8(3).u8(4).wstr("The Ash Road").i16(50).i16(2).i16(6).u8(9);
    return w.bytes();
}

// Each inner vector is a floor and each pair gives the two bytes of a stage. Floor and stage ids
// count from 1, whereas currentStage is an index from 0. Every floor also gets one gift, even one
// without stages.
std::string tower(const std::vector<std::vector<std::pair<int8_t, int8_t>>>& floors) {
    WireWriter w;
    w.i16(1).i32(2).i32(3).wstr("a").wstr("b").i16(static_cast<int16_t>(floors.size()));
    int16_t floorId = 1;
    for (const auto& stages : floors) {
        w.i16(floorId++).i8(-1).i8(2).i16(static_cast<int16_t>(stages.size()));
        int16_t budui = 1;
        for (auto [b1, b2] : stages) w.i16(budui++).i8(b1).i8(b2).recordEnd();
        w.i16(1).i16(4).i32(5).i32(6).recordEnd(1, kFiller);
        w.recordEnd();
    }
    w.i8(7).i16(8).i32(9).i8(10).wstr("c");
    return w.bytes();
}

// The first floor has two candidates for the current stage, and the second floor has none.
std::string towerFixture() {
    return tower({{{1, 1}, {1, 0}, {0, 0}, {1, 0}}, {{0, 0}, {1, 1}}});
}

// The two stages have 999 in different fields, short2 in the first and short3 in the second, so
// swapping the two would be noticed.
std::string rooms() {
    WireWriter w;
    w.i16(1).i16(3).i16(2);
    w.i16(301).i16(999).i16(2).i16(3).u8(4).u8(1).i16(5).recordEnd();
    w.i16(302).i16(1).i16(999).i16(6).u8(7).u8(0).i16(8).recordEnd(3, kFiller);
    w.recordEnd();
    w.wstr("r1").wstr("r2").u8(9).i32(10);
    return w.bytes();
}

std::string members() {
    WireWriter w;
    w.i16(2)
        .i32(501)
        .wstr("Aren")
        .wstr("lead")
        .i16(1)
        .i16(2)
        .recordEnd()
        .i32(502)
        .wstr("Bryn")
        .wstr("")
        .i16(3)
        .i16(4)
        .recordEnd();
    w.i32(77);
    return w.bytes();
}

// The counters for nested lists include the inner entries. For the directory that is 2 chapters
// and 3 stars, 5 in all. For the tower it is 2 floors, 6 stages and 2 gifts, 10 in all.
const bool registered = [] {
    replyfix::add(3000, directory, [] {
        size_t n = 0;
        for (const auto& c : ForceReleaseData::instance()->chapters) n += 1 + c.stars.size();
        return n;
    });
    replyfix::add(3001, chapter, [] { return ForceData::instance()->stages.size(); });
    replyfix::add(3400, towerFixture, [] {
        size_t n = 0;
        for (const auto& f : EliteForceData::instance()->floors) n += 1 + f.stages.size() + f.gifts.size();
        return n;
    });
    replyfix::add(3520, rooms, [] {
        size_t n = 0;
        for (const auto& r : TeamCreateData::instance()->rooms) n += 1 + r.stages.size();
        return n;
    });
    replyfix::add(3521, members, [] { return TeamMemberData::instance()->members.size(); });
    return true;
}();

}  // namespace

TEST(CampaignReplies, ChapterDirectory) {
    ASSERT_EQ(replyfix::read(3000, directory()), 0);
    const ForceReleaseData* d = ForceReleaseData::instance();
    EXPECT_EQ(d->short1, 5);
    ASSERT_EQ(d->chapters.size(), 2u);
    EXPECT_EQ(d->chapters[0].forceId, 1);
    ASSERT_EQ(d->chapters[0].stars.size(), 3u);
    EXPECT_EQ(d->chapters[0].stars[0].value, 3);
    EXPECT_EQ(d->chapters[0].stars[1].value, 2);
    EXPECT_EQ(d->chapters[0].stars[2].value, 0);
    // The -7 written between the chapter id and the star count must not end up here.
    EXPECT_EQ(d->chapters[0].int1, 0);
    EXPECT_EQ(d->chapters[1].forceId, 2);
    EXPECT_TRUE(d->chapters[1].stars.empty());
}

TEST(CampaignReplies, ChapterState) {
    ASSERT_EQ(replyfix::read(3001, chapter()), 0);
    const ForceData* d = ForceData::instance();
    EXPECT_EQ(d->short1, 1);
    EXPECT_EQ(d->short2, 2);
    ASSERT_EQ(d->stages.size(), 2u);
    const ForceInfo* storm = d->getForceInfoByBuduiId(101);
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(storm->byte1, 1);
    EXPECT_EQ(storm->stageFlag, 7);
    EXPECT_EQ(storm->attempts, 0);
    EXPECT_EQ(storm->int1, 10);
    EXPECT_EQ(storm->int2, 11);
    EXPECT_EQ(d->getForceInfoByBuduiId(102)->attempts, 5);
    // Stage 103 is not in the list, and a lookup that misses gives null. Callers have to check for
    // that before they use the result.
    EXPECT_EQ(d->getForceInfoByBuduiId(103), nullptr);
    EXPECT_EQ(d->byte1, 3);
    EXPECT_EQ(d->byte2, 4);
    EXPECT_EQ(d->text1, "The Ash Road");
    EXPECT_EQ(d->stormPrice, 50);
    EXPECT_EQ(d->stormVip, 2);
    EXPECT_EQ(d->short3, 6);
    EXPECT_EQ(d->byte3, 9);
}

TEST(CampaignReplies, EliteTowerCurrentStageIsTheLastOpenUnclearedOne) {
    struct Case {
        std::vector<std::pair<int8_t, int8_t>> stages;
        int16_t current;
    };
    // A stage qualifies when its first byte is not 0 and its second byte is 0, and the last such
    // stage wins. In the first row indexes 1 and 3 qualify, so the answer is 3. With no candidate,
    // or no stages at all, it is -1. The -3 shows that a negative first byte counts as set.
    const Case cases[] = {
        {{{1, 1}, {1, 0}, {0, 0}, {1, 0}}, 3},
        {{{1, 0}, {1, 1}, {0, 0}}, 0},
        {{{0, 0}, {1, 1}, {0, 1}}, -1},
        {{}, -1},
        {{{-3, 0}}, 0},
    };
    for (const Case& c : cases) {
        // The stages are wrapped as a single floor, so even the empty row yields a floor to look
        // at. The size check has to stay ahead of the access to floors[0].
        ASSERT_EQ(replyfix::read(3400, tower({c.stages})), 0);
        ASSERT_EQ(EliteForceData::instance()->floors.size(), 1u);
        EXPECT_EQ(EliteForceData::instance()->floors[0].currentStage, c.current) << c.stages.size();
    }
    ASSERT_EQ(replyfix::read(3400, towerFixture()), 0);
    const EliteForceData* d = EliteForceData::instance();
    EXPECT_EQ(d->short1, 1);
    EXPECT_EQ(d->int1, 2);
    EXPECT_EQ(d->int2, 3);
    EXPECT_EQ(d->text1, "a");
    EXPECT_EQ(d->text2, "b");
    EXPECT_EQ(d->count, 2);
    const EliteForceInfo& f = d->floors[0];
    EXPECT_EQ(f.floorId, 1);
    EXPECT_EQ(f.byte1, -1);
    EXPECT_EQ(f.byte2, 2);
    EXPECT_EQ(f.stageCount, 4);
    ASSERT_EQ(f.stages.size(), 4u);
    // The last stage has id 4 but index 3, the value currentStage takes for this same floor.
    EXPECT_EQ(f.stages[3].buduiId, 4);
    EXPECT_EQ(f.giftCount, 1);
    ASSERT_EQ(f.gifts.size(), 1u);
    EXPECT_EQ(f.gifts[0].short1, 4);
    EXPECT_EQ(f.gifts[0].int1, 5);
    EXPECT_EQ(f.gifts[0].int2, 6);
    // The second floor holds {0, 0} and {1, 1}: one is not open and the other is already cleared.
    // The result also shows that the first floor's 3 does not carry over.
    EXPECT_EQ(d->floors[1].currentStage, -1);
    EXPECT_EQ(d->byte1, 7);
    EXPECT_EQ(d->short2, 8);
    EXPECT_EQ(d->int3, 9);
    EXPECT_EQ(d->byte2, 10);
    EXPECT_EQ(d->text3, "c");
}

TEST(CampaignReplies, CoOpRoomsAndMembers) {
    ASSERT_EQ(replyfix::read(3520, rooms()), 0);
    const TeamCreateData* d = TeamCreateData::instance();
    ASSERT_EQ(d->rooms.size(), 1u);
    EXPECT_EQ(d->rooms[0].forceId, 3);
    ASSERT_EQ(d->rooms[0].stages.size(), 2u);
    // The second stage is the one checked in full, as it comes out right only if the first was
    // read to its end.
    const TeamBuduiInfo& s = d->rooms[0].stages[1];
    EXPECT_EQ(s.buduiId, 302);
    EXPECT_EQ(s.short2, 1);
    EXPECT_EQ(s.short3, 999);
    EXPECT_EQ(s.short4, 6);
    EXPECT_EQ(s.byte1, 7);
    EXPECT_EQ(s.open, 0);
    EXPECT_EQ(s.short5, 8);
    EXPECT_EQ(d->rooms[0].stages[0].open, 1);
    EXPECT_EQ(d->text1, "r1");
    EXPECT_EQ(d->text2, "r2");
    EXPECT_EQ(d->byte1, 9);
    EXPECT_EQ(d->int1, 10);

    ASSERT_EQ(replyfix::read(3521, members()), 0);
    const TeamMemberData* m = TeamMemberData::instance();
    ASSERT_EQ(m->members.size(), 2u);
    EXPECT_EQ(m->members[0].userId, 501);
    EXPECT_EQ(m->members[0].name, "Aren");
    EXPECT_EQ(m->members[0].text1, "lead");
    EXPECT_EQ(m->members[1].short1, 3);
    EXPECT_EQ(m->members[1].short2, 4);
    // Members have no such byte on the wire, so it stays 0.
    EXPECT_EQ(m->members[1].byte1, 0);
    // Follows the member list, so it reads as 77 only if both members were consumed exactly.
    EXPECT_EQ(m->int1, 77);
}
