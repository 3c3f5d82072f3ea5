// Rewards, tasks, shops and VIP replies.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "game/data/AchieveData.h"
#include "game/data/ActiveTaskData.h"
#include "game/data/ActivitiesData.h"
#include "game/data/DelicacyData.h"
#include "game/data/PawnData.h"
#include "game/data/QuickTaskData.h"
#include "game/data/ReActivityData.h"
#include "game/data/ShopData.h"
#include "game/data/SigninActivityData.h"
#include "game/data/SpiritShopData.h"
#include "game/data/VipLevelData.h"
#include "game/data/VipReturnData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// One task holding a nested list of two texts. Each text is a record with its own end, and the
// task's end follows the last of them.
std::string quickTasks() {
    WireWriter w;
    w.i16(1).wstr("q1").wstr("q2").wstr("q3").wstr("q4").i16(5);
    // The filler byte sits between the inner list and the task's own end, so a reader that ignored
    // the inner skip count would take it for part of the task's end.
    w.i16(2).wstr("a").recordEnd().wstr("b").recordEnd(1, kFiller);
    w.recordEnd();
    return w.bytes();
}

// Both records differ only in their first text. The holder numbers texts and bytes separately, so
// the 4 in the middle is byte1 and the last string, "7", is text6.
std::string activities() {
    WireWriter w;
    w.i16(2);
    for (const char* t : {"x", "y"})
        w.wstr(t).wstr("2").wstr("3").i8(4).wstr("5").wstr("6").wstr("7").recordEnd();
    return w.bytes();
}

// Two lists with an int and a text between them: the gift count is found only if the task record
// before it was read to its exact end.
std::string activeTasks() {
    WireWriter w;
    w.i16(1).wstr("t1").i8(1).wstr("t2").wstr("t3").i16(2).i16(3).i16(4).wstr("t4").i8(5).i8(6).recordEnd();
    w.i32(7).wstr("g").i16(1).i32(8).i32(9).wstr("gift").i8(10).recordEnd(2, kFiller);
    return w.bytes();
}

// A block of single values, then three counted lists in a fixed order: month cards, levels and
// packages. Nothing marks where a list starts, so a misread record shifts everything after it.
std::string vip() {
    WireWriter w;
    w.i16(3).i16(1).wstr("VIP 3").i32(300).i32(500).i16(2).u8(3).u8(1);
    w.i16(2).i32(1).u8(1).recordEnd().i32(2).u8(0).recordEnd();
    w.i16(5);
    // Level n carries n * 10, so a lookup of level 4 can be recognised by its 40.
    for (int16_t level = 1; level <= 5; ++level)
        w.i16(level).i16(static_cast<int16_t>(level * 10)).recordEnd();
    w.i16(1).i32(60).i8(1).recordEnd(1, kFiller);
    return w.bytes();
}

// One activity with two gifts nested in it. Only the second gift has filler, which must be skipped
// before the activity's own end is read.
std::string rechargeActivities() {
    WireWriter w;
    w.wstr("r1").i32(1).i32(2).wstr("r2").wstr("r3");
    w.i16(1).i16(4).i32(5).wstr("act").u8(6);
    w.i16(2).i16(7).i32(8).i32(9).u8(10).recordEnd().i16(11).i32(12).i32(13).u8(14).recordEnd(1, kFiller);
    w.recordEnd();
    return w.bytes();
}

std::string vipReturns() {
    WireWriter w;
    w.i16(2).i16(3).u8(1).recordEnd().i16(4).u8(0).recordEnd(2, kFiller);
    return w.bytes();
}

// The two record ends close the reward and then the pawn. The three ints after them belong to the
// holder, not to a pawn, and arrive only once the list is finished.
std::string pawns() {
    WireWriter w;
    w.i32(1).i16(1).i16(2).i32(3).i32(4).u8(5).i16(1).i32(6).i32(7).u8(8).recordEnd().recordEnd();
    w.i32(9).i32(10).i32(11);
    return w.bytes();
}

std::string meal() {
    WireWriter w;
    w.i8(1).wstr("lunch").i16(1).wstr("bun").i8(2).recordEnd();
    return w.bytes();
}

// No count comes first: the body is a single record, followed by three filler bytes.
std::string signinActivity() {
    return WireWriter().i16(7).i8(1).i8(-1).recordEnd(3, kFiller).bytes();
}

std::string achievements() {
    WireWriter w;
    w.i16(1).i16(1).i32(2).i32(3).i8(4).i32(5).recordEnd();
    return w.bytes();
}

std::string spiritShop() {
    WireWriter w;
    w.i32(1).i32(2).i32(3).i16(1).wstr("spirit").i32(4).i32(5).i32(6).recordEnd();
    return w.bytes();
}

// Each record carries an id, the purchases left and one more int. The goods' name is not sent.
std::string mall() {
    WireWriter w;
    w.i16(2).i32(101).i32(9999).i32(1).recordEnd().i32(102).i32(0).i32(2).recordEnd(1, kFiller);
    return w.bytes();
}

// The initialiser runs before main, so the fixtures are in the table when the routing tests walk
// it. The count lambdas look up their holder when called, and so report the latest reply read. No
// reset is given here, which means each read has to replace what the previous one left in the
// list.
const bool registered = [] {
    replyfix::add(1018, quickTasks, [] { return QuickTaskData::instance()->tasks.size(); });
    replyfix::add(1020, activities, [] { return ActivitiesData::instance()->activities.size(); });
    // Both lists are summed, so the routing tests' limit on cut bodies covers gifts as well as
    // tasks; the whole fixture gives 2.
    replyfix::add(1087, activeTasks, [] {
        return ActiveTaskData::instance()->tasks.size() + ActiveTaskData::instance()->gifts.size();
    });
    // The whole fixture gives 2 cards + 5 levels + 1 package = 8.
    replyfix::add(1102, vip, [] {
        const VipLevelData* d = VipLevelData::instance();
        return d->monthCards.size() + d->levels.size() + d->packages.size();
    });
    // Counts the outer list only; gifts nested in an activity are not included.
    replyfix::add(1106, rechargeActivities, [] { return ReActivityData::instance()->activities.size(); });
    replyfix::add(1500, vipReturns, [] { return VipReturnData::instance()->items.size(); });
    replyfix::add(1509, pawns, [] { return PawnData::instance()->pawns.size(); });
    replyfix::add(1629, meal, [] { return DelicacyData::instance()->delicacies.size(); });
    // This holder is filled from a single record and has no list to count.
    replyfix::add(1760, signinActivity, [] { return size_t{0}; });
    replyfix::add(1775, achievements, [] { return AchieveData::instance()->achieves.size(); });
    replyfix::add(3701, spiritShop, [] { return SpiritShopData::instance()->goods.size(); });
    replyfix::add(5008, mall, [] { return ShopData::instance()->goods.size(); });
    return true;
}();

}  // namespace

TEST(RewardReplies, QuickTasksActivitiesAndActivityTasks) {
    // Zero bytes left shows that the reader consumed the body exactly, skip counts included. The
    // assertions on sizes stop the test before an index could run past a short list.
    ASSERT_EQ(replyfix::read(1018, quickTasks()), 0);
    const auto& tasks = QuickTaskData::instance()->tasks;
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].text4, "q4");
    EXPECT_EQ(tasks[0].short1, 5);
    EXPECT_EQ(tasks[0].texts, (std::vector<std::string>{"a", "b"}));

    ASSERT_EQ(replyfix::read(1020, activities()), 0);
    const ActivitiesData* a = ActivitiesData::instance();
    EXPECT_EQ(a->count, 2);
    ASSERT_EQ(a->activities.size(), 2u);
    EXPECT_EQ(a->activities[1].text1, "y");
    EXPECT_EQ(a->activities[1].byte1, 4);
    EXPECT_EQ(a->activities[1].text6, "7");
    // Exactly count activities: one announced, two sent.
    std::string one = activities();
    // The count is sent low byte first, so changing byte 0 turns 2 into 1 and leaves both records
    // in place.
    one[0] = 1;
    EXPECT_GT(replyfix::read(1020, one), 0);
    // A size of 1 also shows that the second read replaced the two activities of the first;
    // appending would have given 3.
    EXPECT_EQ(ActivitiesData::instance()->activities.size(), 1u);

    ASSERT_EQ(replyfix::read(1087, activeTasks()), 0);
    const ActiveTaskData* t = ActiveTaskData::instance();
    ASSERT_EQ(t->tasks.size(), 1u);
    EXPECT_EQ(t->tasks[0].byte1, 1);
    EXPECT_EQ(t->tasks[0].text3, "t3");
    EXPECT_EQ(t->tasks[0].short3, 4);
    EXPECT_EQ(t->tasks[0].text4, "t4");
    EXPECT_EQ(t->tasks[0].byte3, 6);
    EXPECT_EQ(t->int1, 7);
    EXPECT_EQ(t->text1, "g");
    ASSERT_EQ(t->gifts.size(), 1u);
    EXPECT_EQ(t->gifts[0].int2, 9);
    EXPECT_EQ(t->gifts[0].text1, "gift");
    EXPECT_EQ(t->gifts[0].byte1, 10);
}

TEST(RewardReplies, RechargeCentreFindsTheFourthLevel) {
    ASSERT_EQ(replyfix::read(1102, vip()), 0);
    const VipLevelData* d = VipLevelData::instance();
    EXPECT_EQ(d->vipLevel, 3);
    EXPECT_EQ(d->short1, 1);
    EXPECT_EQ(d->levelText, "VIP 3");
    EXPECT_EQ(d->recharged, 300);
    EXPECT_EQ(d->rechargeNeeded, 500);
    EXPECT_EQ(d->short2, 2);
    EXPECT_EQ(d->byte1, 3);
    EXPECT_EQ(d->rechargedFlag, 1);
    ASSERT_EQ(d->monthCards.size(), 2u);
    EXPECT_EQ(d->monthCards[0].cardId, 1);
    EXPECT_EQ(d->monthCards[0].state, 1);
    // The body has no text for a month card, so the field keeps its empty default.
    EXPECT_TRUE(d->monthCards[0].text1.empty());
    ASSERT_EQ(d->levels.size(), 5u);
    // The lookup goes by level number and answers a pointer into the list itself: level 4 is at
    // index 3. A level that was not sent, such as 6, gives null.
    EXPECT_EQ(d->getVipLevelInfo(4), &d->levels[3]);
    EXPECT_EQ(d->getVipLevelInfo(4)->short1, 40);
    EXPECT_EQ(d->getVipLevelInfo(6), nullptr);
    ASSERT_EQ(d->packages.size(), 1u);
    EXPECT_EQ(d->packages[0].int1, 60);
    EXPECT_EQ(d->packages[0].byte1, 1);
}

TEST(RewardReplies, RechargeActivitiesReturnsAndPawns) {
    ASSERT_EQ(replyfix::read(1106, rechargeActivities()), 0);
    const ReActivityData* r = ReActivityData::instance();
    EXPECT_EQ(r->text1, "r1");
    EXPECT_EQ(r->int2, 2);
    EXPECT_EQ(r->text3, "r3");
    ASSERT_EQ(r->activities.size(), 1u);
    EXPECT_EQ(r->activities[0].short1, 4);
    EXPECT_EQ(r->activities[0].text1, "act");
    EXPECT_EQ(r->activities[0].byte1, 6);
    ASSERT_EQ(r->activities[0].gifts.size(), 2u);
    EXPECT_EQ(r->activities[0].gifts[1].short1, 11);
    EXPECT_EQ(r->activities[0].gifts[1].byte1, 14);

    ASSERT_EQ(replyfix::read(1500, vipReturns()), 0);
    const VipReturnData* v = VipReturnData::instance();
    ASSERT_EQ(v->items.size(), 2u);
    // Only ids 3 and 4 are in the body, so these two results can be dereferenced; id 5 gives null.
    EXPECT_EQ(v->getRmsVRItemInfo(3)->state, 1);
    EXPECT_EQ(v->getRmsVRItemInfo(4)->state, 0);
    EXPECT_EQ(v->getRmsVRItemInfo(5), nullptr);
    EXPECT_TRUE(v->items[0].text1.empty());

    ASSERT_EQ(replyfix::read(1509, pawns()), 0);
    const PawnData* p = PawnData::instance();
    EXPECT_EQ(p->int1, 1);
    ASSERT_EQ(p->pawns.size(), 1u);
    EXPECT_EQ(p->pawns[0].short1, 2);
    EXPECT_EQ(p->pawns[0].byte1, 5);
    ASSERT_EQ(p->pawns[0].rewards.size(), 1u);
    EXPECT_EQ(p->pawns[0].rewards[0].int2, 7);
    EXPECT_EQ(p->pawns[0].rewards[0].byte1, 8);
    // A pawn's int3 is not in its record and stays 0, while the holder's int2 to int4 come from
    // the trailing 9, 10 and 11.
    EXPECT_EQ(p->pawns[0].int3, 0);
    EXPECT_EQ(p->int2, 9);
    EXPECT_EQ(p->int4, 11);
}

// 1760 is one record whose skip count is honoured.
TEST(RewardReplies, SingleRecordsAndSmallLists) {
    // One stray byte follows the three fillers. Exactly 1 left means the skip stopped in the right
    // place; a reader that ignored the fillers would leave 4.
    ASSERT_EQ(replyfix::read(1760, signinActivity() + "\x05"), 1);
    const SigninActivityData* s = SigninActivityData::instance();
    EXPECT_EQ(s->short1, 7);
    EXPECT_EQ(s->byte1, 1);
    // The byte is read as signed: 0xff gives -1, not 255.
    EXPECT_EQ(s->byte2, -1);

    ASSERT_EQ(replyfix::read(1629, meal()), 0);
    EXPECT_EQ(DelicacyData::instance()->byte1, 1);
    EXPECT_EQ(DelicacyData::instance()->text1, "lunch");
    // at() throws on an empty list, so a missing record fails the test without a size check first.
    EXPECT_EQ(DelicacyData::instance()->delicacies.at(0).text1, "bun");
    EXPECT_EQ(DelicacyData::instance()->delicacies.at(0).byte1, 2);

    ASSERT_EQ(replyfix::read(1775, achievements()), 0);
    const AchieveInfo& a = AchieveData::instance()->achieves.at(0);
    EXPECT_EQ(a.short1, 1);
    EXPECT_EQ(a.int2, 3);
    EXPECT_EQ(a.byte1, 4);
    EXPECT_EQ(a.int3, 5);

    ASSERT_EQ(replyfix::read(3701, spiritShop()), 0);
    const SpiritShopData* sp = SpiritShopData::instance();
    EXPECT_EQ(sp->int3, 3);
    EXPECT_EQ(sp->goods.at(0).text1, "spirit");
    EXPECT_EQ(sp->goods.at(0).int3, 6);
}

TEST(RewardReplies, MallGoodsWithPurchasesLeft) {
    ASSERT_EQ(replyfix::read(5008, mall()), 0);
    const auto& goods = ShopData::instance()->goods;
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0].id, 101);
    EXPECT_EQ(goods[0].buyLeft, 9999);
    EXPECT_EQ(goods[0].int5, 1);
    // Goods with no purchases left stay in the list.
    EXPECT_EQ(goods[1].buyLeft, 0);
    EXPECT_EQ(goods[1].int5, 2);
    EXPECT_TRUE(goods[1].name.empty());
}
