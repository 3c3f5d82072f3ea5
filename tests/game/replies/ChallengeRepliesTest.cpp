// Arena, world boss, championship and bloody-battle replies.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "engine/base/Clock.h"
#include "game/data/ArenaData.h"
#include "game/data/ArenaMessageData.h"
#include "game/data/ArenaRankData.h"
#include "game/data/BloodyDiffData.h"
#include "game/data/BloodyRankData.h"
#include "game/data/BossChallengeData.h"
#include "game/data/BossData.h"
#include "game/data/BossPointData.h"
#include "game/data/BossRewardData.h"
#include "game/data/ChampionLuckyData.h"
#include "game/data/ChampionShipData.h"
#include "game/data/TopChampionData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// The current time for the championship test, in seconds. The fake clock is given this times
// 1000000, a product that needs 64 bits.
constexpr int64_t kNow = 1700000000;

std::string arena() {
    WireWriter w;
    w.i32(1).i32(2).i32(3).i32(4).i8(5).i32(6).i8(7).i32(8).i32(9).i32(10).i32(11);
    // One user with two bytes of filler at the end. The int16 after it, 12, goes to short1 and
    // comes out wrong if the filler is not skipped.
    w.i16(1).i8(1).i16(2).i32(501).wstr("Aren").wstr("x").i16(3).i8(4).i32(5).i32(6).recordEnd(2, kFiller);
    w.i16(12);
    return w.bytes();
}

std::string arenaMessages() {
    // The temporary writer lives until the end of the return expression, so the string is complete
    // before the writer is destroyed.
    return WireWriter().i16(1).i32(7).wstr("won").recordEnd().bytes();
}

// count is what the header announces, sent is how many ranks really follow. Keeping them apart
// allows a body with more ranks than announced, as in (1, 2), or with none at all, as in (5, 0).
std::string arenaRanks(int16_t count, int sent) {
    WireWriter w;
    w.wstr("ranks").i16(1).i16(2).i16(3).i16(4).i16(count);
    for (int i = 0; i < sent; ++i)
        w.i32(i).i32(2).i16(3).wstr("n").wstr("t").i16(4).i8(5).i16(6).wstr("t2").i8(7).i32(8).recordEnd();
    return w.bytes();
}

std::string bosses() {
    WireWriter w;
    // The header and the boss record both have fields int1 to int3. The header gets 1, 2 and 3 and
    // the boss gets 4, 5 and 8, so a value stored in the wrong object is noticed.
    w.i32(1)
        .i32(2)
        .i32(3)
        .i16(1)
        .wstr("b1")
        .wstr("b2")
        .wstr("b3")
        .wstr("b4")
        .i32(4)
        .i32(5)
        .i16(6)
        .i8(7)
        .i32(8)
        .recordEnd();
    return w.bytes();
}

// One damage entry, shared by 3511 and 3513. The name is the same in all of them, so the damage is
// what tells the entries of a list apart.
void hurt(WireWriter& w, int32_t damage) {
    w.i32(1).wstr("Aren").wstr("x").i32(damage).recordEnd();
}

std::string bossChallenge() {
    WireWriter w;
    // 70000 travels as an int32 but goes into a 16-bit field. The last value is the number of
    // damage entries, an int16 in this reply.
    w.i16(1).i32(2).i32(70000).i16(9).i32(3).i32(4).i32(5).i16(2);
    hurt(w, 100);
    hurt(w, 200);
    return w.bytes();
}

std::string bossRewards() {
    WireWriter w;
    // The closing int32 is the number of damage entries. Reading it as an int16, as in 3511, would
    // leave two bytes over and shift the first entry.
    w.i32(1).i32(2).wstr("1").wstr("2").wstr("3").wstr("4").wstr("5").wstr("6").i32(2);
    hurt(w, 10);
    hurt(w, 20);
    // The reward count is an int16 again, so both widths of count occur in this one body.
    w.i16(1).wstr("Gold").i32(3).recordEnd(1, kFiller);
    return w.bytes();
}

// count is a full int32, so a test can set bits above the low 16 while sent stays at three. The
// last value of an entry is ten times its index, which gives 20 for entry 2.
std::string bossPoints(int32_t count, int sent) {
    WireWriter w;
    w.i32(1).i32(2).i32(3).wstr("p1").i32(4).wstr("p2").wstr("p3").i32(5).i16(6).i32(count);
    for (int i = 0; i < sent; ++i) w.i32(i).wstr("n").wstr("t").i32(10 * i).recordEnd();
    return w.bytes();
}

// The flag decides how seconds is understood: as a plain number when it is 0, as time left from
// now otherwise.
std::string championship(int8_t timerOn, int32_t seconds) {
    WireWriter w;
    w.i32(1).i32(2).i16(3).i32(4).i32(5).i8(timerOn).i32(seconds).i8(6).i16(7);
    // The battle index is a single byte. The -1 goes out as 0xFF and is found again under 255, so
    // the index is read as unsigned.
    w.i16(2).i8(3).i32(100001).i16(1).recordEnd().i8(-1).i32(100002).i16(2).recordEnd(1, kFiller);
    // A battle record has no index of its own, so its battleIdx stays 0 after reading.
    w.i16(1).i32(100003).i16(3).i16(-5).wstr("final").recordEnd();
    return w.bytes();
}

std::string topChampion() {
    WireWriter w;
    w.i16(1).i32(1).i32(2).wstr("Aren").wstr("x").i16(3).i32(4).i32(5).recordEnd();
    // This text stands between the two lists, so it is read correctly if the player list ended at
    // the right byte.
    w.wstr("top").i16(1).i16(6).i32(7).wstr("Bryn").i8(8).wstr("y").recordEnd();
    return w.bytes();
}

std::string lucky() {
    WireWriter w;
    w.i8(1)
        .i8(2)
        .i32(3)
        .wstr("luck")
        .i32(4)
        .i16(2)
        .i32(101)
        .i32(5)
        .i8(9)
        .recordEnd()
        .i32(102)
        .i32(6)
        .i8(9)
        .recordEnd();
    return w.bytes();
}

// gradeWord sits between short3 and short4. Their values, 7 and 8, show that all four bytes are
// consumed although one of them decides the grade.
std::string bloodyDiff(int32_t gradeWord) {
    WireWriter w;
    w.i16(1).i16(-2).i32(3).i32(4).i16(5).i32(6);
    // A floor is a lone int16, yet it still has a record end. The filler after the second one
    // stands right before the count of additions.
    w.i16(2).i16(11).recordEnd().i16(12).recordEnd(1, kFiller);
    w.i16(1).i16(21).i16(22).recordEnd();
    w.i16(7).i32(gradeWord).i16(8);
    w.i16(1).i32(101).i32(3).recordEnd(2, kFiller);
    w.i32(9).wstr("bloody").i16(10).i16(11);
    return w.bytes();
}

std::string bloodyRanks() {
    WireWriter w;
    // The third int32 is the number of ranks; the first two are plain header values.
    w.i32(1).i32(2).i32(2);
    w.i32(1).i16(2).i32(3).i32(4).i32(5).wstr("Aren").recordEnd();
    w.i32(6).i16(7).i32(8).i32(9).i32(10).wstr("Bryn").recordEnd();
    return w.bytes();
}

// Registers the bodies of this group during static initialisation. The unnamed namespace keeps the
// name from clashing with the same one in the card tests. Builders with parameters are wrapped in
// lambdas that fix complete bodies, such as arenaRanks(2, 2), where the announced and the sent
// number agree.
const bool registered = [] {
    replyfix::add(3051, arena, [] { return ArenaData::instance()->users.size(); });
    replyfix::add(3053, arenaMessages, [] { return ArenaMessageData::instance()->messages.size(); });
    replyfix::add(
        6003, [] { return arenaRanks(2, 2); }, [] { return ArenaRankData::instance()->ranks.size(); });
    replyfix::add(3510, bosses, [] { return BossData::instance()->bosses.size(); });
    replyfix::add(3511, bossChallenge, [] { return BossChallengeData::instance()->hurts.size(); });
    // Both lists come from the same reply and are counted together: 2 damage entries and 1 reward
    // make 3.
    replyfix::add(3513, bossRewards, [] {
        return BossRewardData::instance()->hurts.size() + BossRewardData::instance()->rewards.size();
    });
    replyfix::add(
        3514, [] { return bossPoints(3, 3); }, [] { return BossPointData::instance()->points.size(); });
    replyfix::add(
        3600, [] { return championship(1, 120); },
        [] {
            return ChampionShipData::instance()->entries.size() +
                   ChampionShipData::instance()->battles.size();
        });
    replyfix::add(3605, topChampion, [] {
        return TopChampionData::instance()->players.size() + TopChampionData::instance()->battles.size();
    });
    replyfix::add(3606, lucky, [] { return ChampionLuckyData::instance()->goods.size(); });
    replyfix::add(
        1766, [] { return bloodyDiff(321); },
        [] {
            // Two floors, one addition and one reward make 4.
            const BloodyDiffData* d = BloodyDiffData::instance();
            return d->floors.size() + d->additions.size() + d->rewards.size();
        });
    replyfix::add(1768, bloodyRanks, [] { return BloodyRankData::instance()->ranks.size(); });
    return true;
}();

}  // namespace

TEST(ChallengeReplies, ArenaUsersMessagesAndRanks) {
    ASSERT_EQ(replyfix::read(3051, arena()), 0);
    const ArenaData* a = ArenaData::instance();
    EXPECT_EQ(a->int4, 4);
    EXPECT_EQ(a->byte1, 5);
    EXPECT_EQ(a->int5, 6);
    EXPECT_EQ(a->byte2, 7);
    EXPECT_EQ(a->int9, 11);
    EXPECT_EQ(a->short1, 12);
    ASSERT_EQ(a->users.size(), 1u);
    const ArenaUserInfo& u = a->users[0];
    EXPECT_EQ(u.byte1, 1);
    EXPECT_EQ(u.short1, 2);
    EXPECT_EQ(u.userId, 501);
    EXPECT_EQ(u.name, "Aren");
    EXPECT_EQ(u.text1, "x");
    EXPECT_EQ(u.short2, 3);
    EXPECT_EQ(u.byte2, 4);
    EXPECT_EQ(u.int2, 6);
    // A 3051 user has no second text, so this field must keep its empty default.
    EXPECT_TRUE(u.text2.empty());

    ASSERT_EQ(replyfix::read(3053, arenaMessages()), 0);
    EXPECT_EQ(ArenaMessageData::instance()->messages.at(0).int1, 7);
    EXPECT_EQ(ArenaMessageData::instance()->messages.at(0).text1, "won");

    // Exactly count ranks, the fifth int16 of the header.
    ASSERT_GT(replyfix::read(6003, arenaRanks(1, 2)), 0);
    const ArenaRankData* r = ArenaRankData::instance();
    EXPECT_EQ(r->text1, "ranks");
    EXPECT_EQ(r->short4, 4);
    // Two ranks were sent but one was announced. The second stays unread, which is why the read
    // above returns more than 0 where a fully consumed body returns 0.
    EXPECT_EQ(r->count, 1);
    ASSERT_EQ(r->ranks.size(), 1u);
    EXPECT_EQ(r->ranks[0].name, "n");
    EXPECT_EQ(r->ranks[0].byte1, 5);
    EXPECT_EQ(r->ranks[0].short3, 6);
    EXPECT_EQ(r->ranks[0].text2, "t2");
    EXPECT_EQ(r->ranks[0].byte2, 7);
    EXPECT_EQ(r->ranks[0].int3, 8);

    // Five ranks announced, none sent: the kept count is the ranks read.
    replyfix::read(6003, arenaRanks(5, 0));
    EXPECT_EQ(ArenaRankData::instance()->count, 0);
    EXPECT_TRUE(ArenaRankData::instance()->ranks.empty());
}

TEST(ChallengeReplies, WorldBossChallengeRewardsAndPoints) {
    ASSERT_EQ(replyfix::read(3510, bosses()), 0);
    const BossInfo& boss = BossData::instance()->bosses.at(0);
    EXPECT_EQ(boss.text4, "b4");
    EXPECT_EQ(boss.int2, 5);
    EXPECT_EQ(boss.short1, 6);
    EXPECT_EQ(boss.byte1, 7);
    EXPECT_EQ(boss.int3, 8);
    EXPECT_EQ(BossData::instance()->int3, 3);

    ASSERT_EQ(replyfix::read(3511, bossChallenge()), 0);
    const BossChallengeData* c = BossChallengeData::instance();
    EXPECT_EQ(c->short1, 1);
    EXPECT_EQ(c->int1, 2);
    EXPECT_EQ(c->short2, 4464);  // low 16 bits of 70000
    EXPECT_EQ(c->short3, 9);
    EXPECT_EQ(c->int4, 5);
    ASSERT_EQ(c->hurts.size(), 2u);
    EXPECT_EQ(c->hurts[1].name, "Aren");
    EXPECT_EQ(c->hurts[1].damage, 200);

    ASSERT_EQ(replyfix::read(3513, bossRewards()), 0);  // a 32-bit damage count
    const BossRewardData* w = BossRewardData::instance();
    EXPECT_EQ(w->text1, "1");
    EXPECT_EQ(w->text6, "6");
    ASSERT_EQ(w->hurts.size(), 2u);
    EXPECT_EQ(w->hurts[1].damage, 20);
    ASSERT_EQ(w->rewards.size(), 1u);
    EXPECT_EQ(w->rewards[0].name, "Gold");
    // A reward in this reply consists of a name and a count, so int1 keeps its default.
    EXPECT_EQ(w->rewards[0].int1, 0);
    EXPECT_EQ(w->rewards[0].count, 3);
}

// The low 16 bits of the int32 count, as a signed number, are the entries.
TEST(ChallengeReplies, BossPointCountIsTheLow16Bits) {
    struct Case {
        int32_t count;
        size_t entries;
    };
    // 0x00010003 has 3 in its low half and gives three entries, while 0x10000 has 0 there. 0xFFFF
    // and -1 both have a low half of 0xFFFF, which is -1 as a signed number, and so give none.
    for (Case c : {Case{3, 3}, Case{0x00010003, 3}, Case{0x10000, 0}, Case{0xFFFF, 0}, Case{-1, 0}}) {
        // The return value is not checked, because the cases that expect no entries leave the
        // three sent ones unread.
        replyfix::read(3514, bossPoints(c.count, 3));
        EXPECT_EQ(BossPointData::instance()->points.size(), c.entries) << std::hex << c.count;
    }
    // The last case of the loop left no points, so a body with three is read again before the
    // fields are compared.
    ASSERT_EQ(replyfix::read(3514, bossPoints(0x00010003, 3)), 0);
    const BossPointData* d = BossPointData::instance();
    EXPECT_EQ(d->int3, 3);
    EXPECT_EQ(d->text1, "p1");
    EXPECT_EQ(d->int4, 4);
    EXPECT_EQ(d->text3, "p3");
    EXPECT_EQ(d->int5, 5);
    EXPECT_EQ(d->short1, 6);
    EXPECT_EQ(d->points[2].int1, 2);
    EXPECT_EQ(d->points[2].int2, 20);
}

TEST(ChallengeReplies, ChampionshipEndTimeFollowsTheDeviceClock) {
    // The clock is declared before the object that installs it. Locals are destroyed in reverse
    // order, so the fake clock is still alive when its use ends.
    engine::FakeClock clock(kNow * 1000000);
    engine::ScopedClock use(&clock);
    struct Case {
        int8_t timerOn;
        int32_t seconds;
        int32_t endsAt;
    };
    // With the flag at 0 the 120 is stored as sent; with 1 it becomes 1700000120. The flag -1
    // counts as on too. In the last case the sum is 3847483647, which is over the int32 limit, so
    // the end time stops at 2147483647 instead of wrapping to a negative number.
    for (Case c : {Case{0, 120, 120}, Case{1, 120, static_cast<int32_t>(kNow + 120)},
                   Case{-1, 5, static_cast<int32_t>(kNow + 5)}, Case{1, 0x7FFFFFFF, 0x7FFFFFFF}}) {
        ASSERT_EQ(replyfix::read(3600, championship(c.timerOn, c.seconds)), 0);
        // An int8_t would be printed as a character, so it is converted to int for the failure
        // message.
        EXPECT_EQ(ChampionShipData::instance()->endsAt, c.endsAt) << int(c.timerOn) << " " << c.seconds;
    }
    const ChampionShipData* d = ChampionShipData::instance();
    EXPECT_EQ(d->int2, 2);
    EXPECT_EQ(d->short1, 3);
    EXPECT_EQ(d->int4, 5);
    EXPECT_EQ(d->byte2, 6);
    EXPECT_EQ(d->short2, 7);
    ASSERT_EQ(d->entries.size(), 2u);
    EXPECT_EQ(d->getChampionShipInfoByBattleIdx(3)->generalId, 100001);
    EXPECT_EQ(d->getChampionShipInfoByBattleIdx(255)->generalId, 100002);
    EXPECT_EQ(d->getChampionShipInfoByBattleIdx(0), nullptr);  // battles are not searched
    ASSERT_EQ(d->battles.size(), 1u);
    EXPECT_EQ(d->battles[0].battleIdx, 0);
    EXPECT_EQ(d->battles[0].generalId, 100003);
    EXPECT_EQ(d->battles[0].short1, 3);
    EXPECT_EQ(d->battles[0].name, "final");
}

TEST(ChallengeReplies, TopChampionAndLuckyDraw) {
    ASSERT_EQ(replyfix::read(3605, topChampion()), 0);
    const TopChampionData* t = TopChampionData::instance();
    ASSERT_EQ(t->players.size(), 1u);
    EXPECT_EQ(t->players[0].name, "Aren");
    EXPECT_EQ(t->players[0].short1, 3);
    EXPECT_EQ(t->players[0].int4, 5);
    EXPECT_EQ(t->text1, "top");
    ASSERT_EQ(t->battles.size(), 1u);
    EXPECT_EQ(t->battles[0].short1, 6);
    EXPECT_EQ(t->battles[0].int1, 7);
    EXPECT_EQ(t->battles[0].byte1, 8);
    EXPECT_EQ(t->battles[0].text1, "y");

    ASSERT_EQ(replyfix::read(3606, lucky()), 0);
    const ChampionLuckyData* l = ChampionLuckyData::instance();
    EXPECT_EQ(l->byte2, 2);
    EXPECT_EQ(l->text1, "luck");
    EXPECT_EQ(l->int2, 4);
    ASSERT_EQ(l->goods.size(), 2u);
    EXPECT_EQ(l->goods[1].id, 102);
    EXPECT_EQ(l->goods[1].count, 6);
}

TEST(ChallengeReplies, BloodyBattleGradeIsTheLowByteAsACharacter) {
    struct Case {
        int32_t word;
        std::string grade;
    };
    // 321 is 0x141, whose low byte 0x41 is "A"; the higher bits are ignored. 0x100 has a low byte
    // of 0 and gives an empty grade, not a string holding a zero character. 0xE9 is above ASCII,
    // so it becomes the two UTF-8 bytes C3 A9.
    for (const Case& c : {Case{321, "A"}, Case{0x53, "S"}, Case{0x100, ""}, Case{0xE9, "\xC3\xA9"}}) {
        ASSERT_EQ(replyfix::read(1766, bloodyDiff(c.word)), 0);
        EXPECT_EQ(BloodyDiffData::instance()->grade, c.grade) << c.word;
    }
    const BloodyDiffData* d = BloodyDiffData::instance();
    EXPECT_EQ(d->short1, 1);
    EXPECT_EQ(d->int1, -2);  // an int16, sign-extended
    EXPECT_EQ(d->int2, 3);
    EXPECT_EQ(d->short2, 5);
    EXPECT_EQ(d->int4, 6);
    EXPECT_EQ(d->floors, (std::vector<int16_t>{11, 12}));
    ASSERT_EQ(d->additions.size(), 1u);
    EXPECT_EQ(d->additions[0].short2, 22);
    EXPECT_EQ(d->short3, 7);
    EXPECT_EQ(d->short4, 8);
    ASSERT_EQ(d->rewards.size(), 1u);
    EXPECT_EQ(d->rewards[0].id, 101);
    EXPECT_EQ(d->rewards[0].count, 3);
    // The reward record of this reply carries an id and a count but no kind, which therefore stays
    // 0.
    EXPECT_EQ(d->rewards[0].kind, 0);
    EXPECT_EQ(d->int5, 9);
    EXPECT_EQ(d->text1, "bloody");
    EXPECT_EQ(d->short6, 11);

    ASSERT_EQ(replyfix::read(1768, bloodyRanks()), 0);  // a 32-bit count
    const BloodyRankData* r = BloodyRankData::instance();
    EXPECT_EQ(r->int2, 2);
    ASSERT_EQ(r->ranks.size(), 2u);
    // The second rank holds 6 to 10 where the first holds 1 to 5, so these checks fail if the
    // entries are swapped or the first is read at the wrong length.
    EXPECT_EQ(r->ranks[1].short1, 7);
    EXPECT_EQ(r->ranks[1].int4, 10);
    EXPECT_EQ(r->ranks[1].name, "Bryn");
}
