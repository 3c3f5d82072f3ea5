// VIP, activity and achievement tables.
#include <gtest/gtest.h>

#include <tuple>

#include "TableFixtures.h"
#include "game/data/ActiveWeekData.h"
#include "game/data/RmsAchieveData.h"
#include "game/data/RmsSigninActivityData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/RmsVipReturnData.h"

using fixtures::kFiller;
using fixtures::parse;
using wire::WireWriter;

namespace {

// Writes int2 ahead of int1, which is the wire order, so a reader that takes them by number comes
// out swapped. skip is the length of the record's extension, the filler a reader has to step over
// before the next prop starts.
void writeProp(WireWriter& w, int16_t propId, int32_t int2, int32_t int1, uint8_t byte1, int16_t skip = 0) {
    w.i16(propId).i32(int2).i32(int1).u8(byte1).recordEnd(skip, kFiller);
}

// vipLevels VIP levels before the month cards, so that a walk bounded by the
// wrong list would miss cards.
std::string vip(int vipLevels = 2, int monthCards = 3) {
    WireWriter w;
    w.i16(static_cast<int16_t>(vipLevels));
    for (int lv = 1; lv <= vipLevels; ++lv) {
        // The name and lv * 100 tell the levels apart: level 2 is "VIP 2" with 200. The 2 and 3
        // after it are the same at each level.
        w.i16(static_cast<int16_t>(lv)).wstr("VIP " + std::to_string(lv)).i32(lv * 100).i32(2).i32(3);
        w.i16(2);
        writeProp(w, 101, 5, 6, 7, 1);
        // 250 fits an unsigned byte only. Read as int8 it would come out as -6, so the check for
        // 250 settles the sign of byte1.
        writeProp(w, 102, 8, 9, 250);
        w.recordEnd(1, kFiller);
    }
    w.i16(1);
    writeProp(w, 103, 10, 11, 12, 2);
    w.wstr("vip text");
    w.i16(static_cast<int16_t>(monthCards));
    // Card ids start at 70000, beyond 16 bits, so a shortened id cannot match. The extension is 0
    // bytes for even cards and 1 for odd ones, so a reader that ignored it would be a byte off
    // from card 2 on.
    for (int c = 0; c < monthCards; ++c)
        w.i32(70000 + c).wstr("Card " + std::to_string(c)).i32(25 + c).i32(30).wstr("m2").recordEnd(c % 2, kFiller);
    w.i16(2);
    // Both mall entries have shop id 9001 and differ in recharge type, the byte after the third
    // text: 2 here and 200 in the next one. A lookup by shop id alone would give this entry for
    // both.
    w.i32(9001).wstr("60 gems").u8(1).i32(60).i32(6).wstr("v2").i32(600).wstr("v3").i8(2).i16(-1).i8(-3);
    w.recordEnd(2, kFiller);
    // As a signed byte 200 would read as -56, and the lookup for recharge type 200 would find
    // nothing.
    w.i32(9001).wstr("60 gems (web)").u8(0).i32(0).i32(0).wstr("").i32(650).wstr("").u8(200).i16(-1).i8(0);
    w.recordEnd();
    // Comes after the last list, so it reads back as 424242 only if the records before it were
    // consumed to their exact length.
    w.i32(424242);
    return w.bytes();
}

// One return holding one item. The item's extension is 1 byte and the return's is 2, so mixing up
// the inner and outer record ends shifts what follows.
std::string vipReturns() {
    WireWriter w;
    w.i16(1).i16(1).wstr("r1").wstr("r2").wstr("r3");
    w.i16(1).i16(2).wstr("i1").wstr("i2").wstr("i3").recordEnd(1, kFiller);
    w.recordEnd(2, kFiller);
    return w.bytes();
}

// The leading int32 is not part of the key. Both entries are for day 1, and the byte after the
// day, 1 or 200, is what tells them apart.
std::string signInDays() {
    WireWriter w;
    w.i16(2);
    w.i32(1).i16(1).i8(1).i16(2).i32(101).i32(5).recordEnd(2, kFiller).i32(40001).i32(1).recordEnd();
    w.recordEnd(1, kFiller);
    w.i32(2).i16(1).u8(200).i16(0).recordEnd();
    return w.bytes();
}

// After the name come the type, the lowest rank and the highest rank. The type 2 row stands
// between two type 1 rows, so type1Grades has to be picked by type and cannot be a run of
// neighbouring rows.
std::string weekGrades() {
    WireWriter w;
    w.i16(3);
    w.wstr("Gold").i32(1).i32(1).i32(3).i32(40).wstr("g2").recordEnd(1, kFiller);
    w.wstr("Silver").i32(2).i32(1).i32(10).i32(20).wstr("").recordEnd();
    w.wstr("Bronze").i32(1).i32(4).i32(10).i32(10).wstr("").recordEnd();
    return w.bytes();
}

// Two type entries with achieveType 1; id 12 is only in the second.
std::string achievements() {
    WireWriter w;
    w.i16(3);
    w.i16(1).i16(1).i32(11).wstr("a1").wstr("a2").wstr("a3").i32(1).i32(2).i32(3).recordEnd(1, kFiller);
    w.recordEnd();
    // Type 2 has an id 12 as well, and it comes before the type 1 entry with that id. A search by
    // id alone would return this one.
    w.i16(2).i16(1).i32(12).wstr("other type").wstr("").wstr("").i32(0).i32(0).i32(0).recordEnd();
    w.recordEnd(2, kFiller);
    w.i16(1).i16(1).i32(12).wstr("second of type 1").wstr("").wstr("").i32(4).i32(5).i32(6).recordEnd();
    w.recordEnd();
    return w.bytes();
}

// Runs during static initialisation, before the tests start. The chain stops at the first add that
// yields false and leaves the later tables out, which the ASSERT_TRUE in the first test reports.
// vip needs a lambda because default arguments do not apply when a function is called through a
// pointer.
const bool registered = fixtures::add(7062, [] { return vip(); }) && fixtures::add(7206, vipReturns) &&
                        fixtures::add(7300, signInDays) && fixtures::add(7214, weekGrades) &&
                        fixtures::add(7073, achievements);

}  // namespace

TEST(VipTables, LevelsPropsAndPackages) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(parse(7062, vip()), 0);
    const RmsVipDescData* data = RmsVipDescData::instance();
    EXPECT_EQ(data->text1, "vip text");
    EXPECT_EQ(data->int1, 424242);
    ASSERT_EQ(data->descs.size(), 2u);
    const RmsVipDescInfo& two = data->descs[1];
    EXPECT_EQ(std::tie(two.vipLevel, two.text1, two.int1, two.int2, two.int3), std::make_tuple(2, "VIP 2", 200, 2, 3));
    ASSERT_EQ(two.gifts.size(), 2u);
    EXPECT_EQ(std::tie(two.gifts[1].propId, two.gifts[1].int2, two.gifts[1].int1, two.gifts[1].byte1),
              std::make_tuple(102, 8, 9, 250));
    ASSERT_EQ(data->props.size(), 1u);
    EXPECT_EQ(std::tie(data->props[0].propId, data->props[0].int2, data->props[0].int1, data->props[0].byte1),
              std::make_tuple(103, 10, 11, 12));

    const RmsVipMallInfo* app = data->getVipMallInfoByShopIdAndRechargeType(9001, 2);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(std::tie(app->text1, app->byte1, app->int1, app->int2, app->text2, app->price, app->text3, app->byte3),
              std::make_tuple("60 gems", 1, 60, 6, "v2", 600, "v3", -3));
    const RmsVipMallInfo* web = data->getVipMallInfoByShopIdAndRechargeType(9001, 200);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->price, 650);
    // 1 is the value of byte1 in the first mall entry, not a recharge type, so a lookup that
    // compares the wrong byte would find something here.
    EXPECT_EQ(data->getVipMallInfoByShopIdAndRechargeType(9001, 1), nullptr);
    EXPECT_EQ(data->getVipMallInfoByShopIdAndRechargeType(9002, 2), nullptr);
}

// The month-card walk covers the month cards, whatever the number of VIP
// levels, and takes the full card id.
TEST(VipTables, MonthCardLookup) {
    struct Case {
        int vipLevels, monthCards;
    };
    // With no levels, a walk bounded by the level count visits no card at all. With 2 levels and 6
    // cards it stops after 70001 and never reaches 70005.
    for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{5, 3}, Case{5, 1}, Case{2, 6}}) {
        EXPECT_EQ(parse(7062, vip(c.vipLevels, c.monthCards)), 0);
        const RmsVipDescData* data = RmsVipDescData::instance();
        const int32_t last = 70000 + c.monthCards - 1;
        const RmsMonthCardInfo* card = data->getRmsMonthCardInfo(last);
        ASSERT_NE(card, nullptr) << c.vipLevels << " levels, " << c.monthCards << " cards";
        EXPECT_EQ(card->text1, "Card " + std::to_string(c.monthCards - 1));
        // state is not on the wire, so it has to be 0 after the parse.
        EXPECT_EQ(std::tie(card->price, card->int2, card->text2, card->state), std::make_tuple(25 + c.monthCards - 1, 30, "m2", 0));
        // This is the first id past the end. For {5, 1} it is 70001, a card the preceding {5, 3}
        // parse did have, so cards of an earlier table must not survive a new parse.
        EXPECT_EQ(data->getRmsMonthCardInfo(70000 + c.monthCards), nullptr);
        // Taking off 65536 leaves the low 16 bits as they were: 70002 becomes 4466. A comparison
        // cut to int16 would take the two for the same card.
        EXPECT_EQ(data->getRmsMonthCardInfo(last - 65536), nullptr);
    }
}

TEST(VipTables, ReturnsAndSignInActivity) {
    EXPECT_EQ(parse(7206, vipReturns()), 0);
    ASSERT_EQ(RmsVipReturnData::instance()->returns.size(), 1u);
    const RmsVipReturnInfo& r = RmsVipReturnData::instance()->returns[0];
    EXPECT_EQ(std::tie(r.short1, r.text1, r.text2, r.text3), std::make_tuple(1, "r1", "r2", "r3"));
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(std::tie(r.items[0].short1, r.items[0].text1, r.items[0].text2, r.items[0].text3),
              std::make_tuple(2, "i1", "i2", "i3"));

    EXPECT_EQ(parse(7300, signInDays()), 0);
    const RmsSigninActivityData* days = RmsSigninActivityData::instance();
    const RmsSigninActivityInfo* day = days->getRmsSigninActivityInfoByCurDayAndActiveType(1, 1);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->int1, 1);
    ASSERT_EQ(day->rewards.size(), 2u);
    EXPECT_EQ(std::tie(day->rewards[0].itemId, day->rewards[0].count), std::make_tuple(101, 5));
    EXPECT_EQ(std::tie(day->rewards[1].itemId, day->rewards[1].count), std::make_tuple(40001, 1));
    EXPECT_TRUE(day->rewards[1].text.empty());
    ASSERT_NE(days->getRmsSigninActivityInfoByCurDayAndActiveType(1, 200), nullptr);
    EXPECT_EQ(days->getRmsSigninActivityInfoByCurDayAndActiveType(1, 200)->int1, 2);
    // An entry with int1 of 2 exists, but its day is 1, so no entry answers for day 2.
    EXPECT_EQ(days->getRmsSigninActivityInfoByCurDayAndActiveType(2, 1), nullptr);
}

TEST(VipTables, WeekGradesByRanking) {
    EXPECT_EQ(parse(7214, weekGrades()), 0);
    const ActiveWeekData* data = ActiveWeekData::instance();
    ASSERT_EQ(data->grades.size(), 3u);
    ASSERT_EQ(data->type1Grades.size(), 2u);
    EXPECT_EQ(data->type1Grades[0].text1, "Gold");
    EXPECT_EQ(data->type1Grades[1].text1, "Bronze");
    EXPECT_EQ(std::tie(data->grades[0].int4, data->grades[0].text2), std::make_tuple(40, "g2"));
    struct Case {
        int rank, type;
        const char* grade;  // null: none
    };
    // Both ends of a rank range count: 3 is still Gold, 4 is already Bronze, and 0 and 11 fall
    // just outside. Rank 3 gives Gold or Silver depending on the type, so the type has to match
    // too.
    const Case cases[] = {{1, 1, "Gold"}, {3, 1, "Gold"}, {4, 1, "Bronze"}, {10, 1, "Bronze"}, {11, 1, nullptr},
                          {0, 1, nullptr}, {3, 2, "Silver"}, {10, 2, "Silver"}, {3, 3, nullptr}};
    for (const Case& c : cases) {
        const RmsActiveWeekModelInfo* g = data->getRmsActiveWeekModelByRanking(c.rank, c.type);
        // EXPECT_STREQ takes two null pointers as equal and a null against a string as different,
        // so the cases without a grade need no branch of their own.
        EXPECT_STREQ(g ? g->text1.c_str() : nullptr, c.grade) << c.rank << "/" << c.type;
    }
}

TEST(VipTables, AchievementsAcrossTypeEntries) {
    EXPECT_EQ(parse(7073, achievements()), 0);
    const RmsAchieveData* data = RmsAchieveData::instance();
    const RmsAchieveDetailInfo* first = data->getRmsAchieveByTypeAndId(1, 11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::tie(first->text1, first->text2, first->text3, first->int1, first->int2, first->int3),
              std::make_tuple("a1", "a2", "a3", 1, 2, 3));
    // The first type 1 entry lacks id 12, so the lookup has to go on to later entries of the same
    // type instead of giving up there.
    const RmsAchieveDetailInfo* second = data->getRmsAchieveByTypeAndId(1, 12);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text1, "second of type 1");
    EXPECT_EQ(data->getRmsAchieveByTypeAndId(2, 12)->text1, "other type");
    // Id 11 exists, but under type 1 only. The next check asks for a type that has no entry.
    EXPECT_EQ(data->getRmsAchieveByTypeAndId(2, 11), nullptr);
    EXPECT_EQ(data->getRmsAchieveByTypeAndId(3, 11), nullptr);
}
