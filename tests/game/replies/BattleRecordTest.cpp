// The battle record in its full, short and plot forms, and the battle replies.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ReplyFixtures.h"
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// The two flags are independent, which makes four layouts. They reach the reader by different
// routes: shortForm is an argument of doBattleStruct, while plot follows StaticData's plotIndex,
// so a test has to set that index to match the bytes.
struct Form {
    bool shortForm = false;
    bool plot = false;
};

// The parts of a general that tests vary. The remaining fields are constants in side(), apart from
// the name, which is built from generalId.
struct General {
    int32_t ownerId;
    int32_t generalId;
    int8_t slot;
    int32_t hp;
};

// A side: its generals, then one general record per entry in wire order.
void side(WireWriter& w, Form f, int32_t userId, const std::vector<General>& generals, int32_t value) {
    w.i32(userId).wstr("side" + std::to_string(userId)).i16(11).i16(12).wstr("st");
    w.i16(static_cast<int16_t>(generals.size()));
    for (const General& g : generals) {
        w.i32(g.ownerId)
            .i32(g.generalId)
            .i8(g.slot)
            .i16(-7)
            .i32(1000)
            .i32(g.hp)
            .wstr("g" + std::to_string(g.generalId));
        w.i32(2).i16(3).i16(1001).wstr("head").i16(-1).i16(40);
        // A plot general ends right after anger. The other layout adds an int16, a bonus count and
        // the bonuses before its extension, so a reader has to know the form beforehand.
        if (f.plot) {
            w.recordEnd(2, kFiller);  // the int16 after anger is the extension length
        } else {
            // The second bonus has an extension of 1 byte and the first has none, so the bonuses
            // cannot be read as fixed-size entries.
            w.i16(-1).i16(2).i8(1).i32(150).recordEnd().i8(2).i32(300).recordEnd(1, kFiller);
            w.recordEnd(3, kFiller);
        }
    }
    w.i32(value);
    // The short form leaves out these three castra fields, and the record then keeps 0 in them.
    // The plot flag has no say here.
    if (!f.shortForm) w.i16(2).i16(5).i8(1);
    w.recordEnd(1, kFiller);
}

// Writes one effect with two states of its own, 0 and 1. Ending the second state with 1 filler
// byte and the effect with 2 makes a missed extension show up in kind or in the next effect.
void effect(WireWriter& w, int32_t generalId, int8_t kind, int32_t value, int8_t dead) {
    w.i32(501).i32(generalId).i8(2).i8(0).recordEnd().i8(1).recordEnd(1, kFiller);
    w.i8(kind).i32(value).i16(75).i8(dead).recordEnd(2, kFiller);
}

// Writes one action. The two effect lists have separate int8 counts, 1 and 2, and follow each
// other directly, so a wrong count in the first shifts the second.
void action(WireWriter& w, Form f, int32_t round) {
    w.i8(1).i32(501).i32(100001).i8(1).i16(1001).i16(-3);
    w.i8(1).i8(1).recordEnd();
    w.i32(601).i32(200001);
    w.i8(1);
    effect(w, 100001, 0, 0, 0);
    w.i8(2);
    // The kind 103 is kCritical + 3, and the next effect has plain 3, which is kCounterAttack. The
    // reader keeps the sum as it is and does not split it.
    effect(w, 200001, 103, -450, 1);
    effect(w, 200002, 3, -10, 0);
    // A plot action has no round, so its log keeps 0. The extension follows in both layouts.
    if (!f.plot) w.i16(-1).i32(round);
    w.recordEnd(1, kFiller);
}

// The second general has no hit points left and an owner other than side 1's user. It has to stay
// in side 1's list all the same.
const std::vector<General> kSide1 = {{501, 100001, 4, 900}, {777, 100002, 0, 0}};
const std::vector<General> kSide2 = {{601, 200001, 8, 800}};

// Builds a whole record: both sides, two actions, then a tail that depends on the form. The tests
// pass their own generals when slots or ids matter.
std::string body(Form f, const std::vector<General>& side1 = kSide1,
                 const std::vector<General>& side2 = kSide2) {
    WireWriter w;
    side(w, f, 501, side1, 71);
    side(w, f, 601, side2, 72);
    w.i16(2);
    action(w, f, 1);
    action(w, f, 2);
    // A short record closes with an extension, while a full one ends in two buff lists, the tips
    // and the closing text with no extension behind them. Whatever a reply appends to a full
    // record therefore starts right after that text.
    if (f.shortForm) {
        w.recordEnd(2, kFiller);
    } else {
        w.i16(1).i16(9).recordEnd();
        w.i16(2).i16(10).recordEnd().i16(11).recordEnd(1, kFiller);
        w.i16(1).i8(12).recordEnd();
        w.wstr("the end");
    }
    return w.bytes();
}

void result(WireWriter& w) {
    w.i8(1).wstr("victory").i8(2);
}

void items(WireWriter& w) {
    w.i16(2).i32(101).i32(3).recordEnd().i32(102).i32(4).recordEnd(1, kFiller);
}

// The longest of the replies, with fields on both sides of the record. Its item list puts a text
// before the id and count, unlike the list written by items(). The two gain lists after the record
// have a kind byte at the end of each entry.
std::string reply3002(Form f = {}) {
    WireWriter w;
    result(w);
    w.i32(120).i32(30).i32(500).i16(13).i16(14).i32(15).wstr("head text");
    w.i16(1).wstr("Pouch").i32(101).i32(2).recordEnd(1, kFiller);
    w.raw(body(f));
    w.wstr("guid-1").wstr("report").wstr("chapter 2 open").i32(1).wstr("reward").i8(-1).wstr("record");
    w.i16(1).i32(101).i32(5).i8(0).recordEnd();
    w.i16(1).i32(100003).i32(1).i8(30).recordEnd(2, kFiller);
    return w.bytes();
}

std::string reply3401() {
    WireWriter w;
    result(w);
    w.i32(500).i32(15).wstr("head text");
    items(w);
    w.raw(body({})).wstr("guid-1").wstr("report");
    return w.bytes();
}

std::string reply1405() {
    WireWriter w;
    result(w);
    w.i32(120).raw(body({})).wstr("guid-1").wstr("report");
    return w.bytes();
}

std::string reply3004() {
    WireWriter w;
    result(w);
    w.i32(120).raw(body({})).wstr("guid-1").wstr("report");
    items(w);
    return w.bytes();
}

// Here the arena, silver and prestige values come first with an extension of their own, and the
// result follows. In the other single-battle replies that have a result, it leads.
std::string reply3052() {
    WireWriter w;
    w.i32(16).i32(500).i32(17).recordEnd(3, kFiller);
    result(w);
    w.raw(body({})).wstr("guid-1").wstr("report");
    return w.bytes();
}

std::string reply3010(Form f = {}) {
    WireWriter w;
    result(w);
    w.raw(body(f));
    return w.bytes();
}

std::string reply3009() {
    WireWriter w;
    result(w);
    w.i32(120);
    items(w);
    w.raw(body({})).wstr("guid-1").wstr("report");
    return w.bytes();
}

// An extension opens this reply, ahead of the result. The member lists have int8 counts and the
// battle list an int16 count. Each battle is four bytes followed by a short record, whose closing
// extension marks where the next battle begins.
std::string teamReply(int battles) {
    WireWriter w;
    w.recordEnd(2, kFiller).i8(1).wstr("team").i8(1).i32(300);
    items(w);
    w.i8(2)
        .i8(1)
        .wstr("Aren")
        .i32(1)
        .i32(2)
        .i32(3)
        .recordEnd()
        .i8(2)
        .wstr("Bryn")
        .i32(4)
        .i32(5)
        .i32(6)
        .recordEnd(1, kFiller);
    w.i8(1).i8(3).wstr("Boss").i32(7).i32(8).i32(9).recordEnd();
    w.i16(static_cast<int16_t>(battles));
    for (int i = 0; i < battles; ++i) {
        w.i8(static_cast<int8_t>(i)).i8(2).i8(3).i8(4);
        // The general's id rises with the battle, 100001, 100002 and so on, so a record stored
        // under the wrong index is noticed.
        w.raw(body({true, false}, {{501, 100001 + i, 4, 900}}, kSide2));
    }
    return w.bytes();
}

// Adds up the lists the record holds directly. Effects and states nested inside the logs are not
// counted.
size_t battleRecords() {
    const BattleData* d = BattleData::instance();
    return d->side1.generals.size() + d->side2.generals.size() + d->logs.size() + d->gainedItems.size() +
           d->buffList1.size() + d->buffList2.size() + d->tipsList.size() + d->gainList1.size() +
           d->gainList2.size();
}

// Runs at static initialisation and gives each reply id a builder for its bytes and a function
// that counts what was read. The builders with a default Form are wrapped in lambdas so that they
// can be called without arguments.
const bool registered = [] {
    replyfix::add(
        3002, [] { return reply3002(); }, battleRecords);
    replyfix::add(3401, reply3401, battleRecords);
    replyfix::add(1405, reply1405, battleRecords);
    replyfix::add(3004, reply3004, battleRecords);
    replyfix::add(3052, reply3052, battleRecords);
    replyfix::add(
        3010, [] { return reply3010(); }, battleRecords);
    replyfix::add(3009, reply3009, battleRecords);
    replyfix::add(
        3041, [] { return body({}); }, battleRecords);
    // 3523 and 3524 share one layout and one holder, so a single counter serves both.
    auto team = [] {
        const TeamBattleData* d = TeamBattleData::instance();
        return d->gainedItems.size() + d->attackers.size() + d->defenders.size() + d->battleInfos.size() +
               d->battles.size();
    };
    replyfix::add(
        3523, [] { return teamReply(2); }, team);
    replyfix::add(
        3524, [] { return teamReply(1); }, team);
    return true;
}();

class BattleRecord : public ::testing::Test {
protected:
    // plotIndex is shared state that changes how records are read. Dropping StaticData after each
    // test, even one that ended in a failed ASSERT, keeps a plot setting from reaching the next
    // test, which may count on 0.
    void TearDown() override { StaticData::freeInstance(); }
    static void setPlot(int16_t index) { StaticData::instance()->plotIndex = index; }
};

// Checks a record made by body() with its default sides, and f has to be the form it was built
// with. A failed ASSERT leaves only this function, and the calling test goes on.
void expectBodyFields(const BattleData& d, Form f) {
    EXPECT_EQ(d.side1.userId, 501);
    EXPECT_EQ(d.side1.name, "side501");
    EXPECT_EQ(d.side1.short1, 11);
    EXPECT_EQ(d.side1.short2, 12);
    EXPECT_EQ(d.side1.text1, "st");
    EXPECT_EQ(d.side1Value, 71);
    EXPECT_EQ(d.side2Value, 72);
    // The type is checked on side 1, the level and flag on side 2. Together they show that both
    // sides read the castra block, or that both skip it in the short form.
    EXPECT_EQ(d.side1CastraType, f.shortForm ? 0 : 2);
    EXPECT_EQ(d.side2CastraLevel, f.shortForm ? 0 : 5);
    EXPECT_EQ(d.side2CastraFlag, f.shortForm ? 0 : 1);
    ASSERT_EQ(d.side1.generals.size(), 2u);
    const GenarlInfo& g = d.side1.generals[0];
    EXPECT_EQ(g.ownerId, 501);
    EXPECT_EQ(g.generalId, 100001);
    EXPECT_EQ(g.slot, 4);
    EXPECT_EQ(g.spare, -7);
    EXPECT_EQ(g.maxHp, 1000);
    EXPECT_EQ(g.hp, 900);
    EXPECT_EQ(g.name, "g100001");
    EXPECT_EQ(g.soldierId, 2);
    EXPECT_EQ(g.generalType, 3);
    EXPECT_EQ(g.methodId, 1001);
    EXPECT_EQ(g.headImage, "head");
    // The side number is not among the bytes of a general. The reader derives it from the list the
    // general came in: 1 here and 2 for the other side.
    EXPECT_EQ(g.side, 1);
    EXPECT_EQ(g.anger, 40);
    if (f.plot) {
        EXPECT_TRUE(g.bonuses.empty());
    } else {
        ASSERT_EQ(g.bonuses.size(), 2u);
        EXPECT_EQ(g.bonuses[0].kind, 1);
        EXPECT_EQ(g.bonuses[0].value, 150);
        EXPECT_EQ(g.bonuses[1].kind, 2);
        EXPECT_EQ(g.bonuses[1].value, 300);
    }
    EXPECT_EQ(d.side1.generals[1].hp, 0);  // beaten already, still on its side
    EXPECT_EQ(d.side1.generals[1].ownerId, 777);
    ASSERT_EQ(d.side2.generals.size(), 1u);
    EXPECT_EQ(d.side2.generals[0].side, 2);
    ASSERT_EQ(d.logs.size(), 2u);
    // The second log is the one examined, because it is right only if the first was consumed to
    // its last byte, extension included.
    const BattleLog& a = d.logs[1];
    EXPECT_EQ(a.side, 1);
    EXPECT_EQ(a.attackerOwnerId, 501);
    EXPECT_EQ(a.attackerGeneralId, 100001);
    EXPECT_EQ(a.strike, 1);
    EXPECT_EQ(a.skillId, 1001);
    EXPECT_EQ(a.skillValue, -3);
    ASSERT_EQ(a.states.size(), 1u);
    EXPECT_EQ(a.states[0].value, 1);
    EXPECT_EQ(a.targetOwnerId, 601);
    EXPECT_EQ(a.targetGeneralId, 200001);
    ASSERT_EQ(a.effects1.size(), 1u);
    ASSERT_EQ(a.effects2.size(), 2u);
    const EffectGernal& e = a.effects2[0];
    EXPECT_EQ(e.ownerId, 501);
    EXPECT_EQ(e.generalId, 200001);
    ASSERT_EQ(e.states.size(), 2u);
    EXPECT_EQ(e.states[0].value, 0);
    EXPECT_EQ(e.states[1].value, 1);
    EXPECT_EQ(e.kind, EffectGernal::kCritical + 3);
    EXPECT_EQ(e.value, -450);
    EXPECT_EQ(e.anger, 75);
    EXPECT_EQ(e.dead, 1);
    EXPECT_EQ(a.effects2[1].kind, EffectGernal::kCounterAttack);
    // The rounds were written as 1 and 2. Plot actions have none, so both logs stay at 0.
    EXPECT_EQ(d.logs[0].round, f.plot ? 0 : 1);
    EXPECT_EQ(a.round, f.plot ? 0 : 2);
    if (f.shortForm) {
        EXPECT_TRUE(d.buffList1.empty());
        EXPECT_TRUE(d.closingText.empty());
    } else {
        ASSERT_EQ(d.buffList1.size(), 1u);
        EXPECT_EQ(d.buffList1[0].value, 9);
        ASSERT_EQ(d.buffList2.size(), 2u);
        EXPECT_EQ(d.buffList2[1].value, 11);
        ASSERT_EQ(d.tipsList.size(), 1u);
        EXPECT_EQ(d.tipsList[0].value, 12);
        EXPECT_EQ(d.closingText, "the end");
    }
}

}  // namespace

// Each form read as itself gives the fields that form has.
TEST_F(BattleRecord, EachFormGivesItsFields) {
    const Form forms[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (Form f : forms) {
        SCOPED_TRACE(std::string(f.shortForm ? "short" : "full") + (f.plot ? " plot" : ""));
        // Has to come before doBattleStruct, which is told about the short form only and learns of
        // the plot form through this index.
        setPlot(f.plot ? 1 : 0);
        const std::string bytes = body(f);
        auto b = replyfix::buffer(bytes);
        // A fresh record for each form, since reading appends to the lists and a reused one would
        // hold the generals of the earlier forms too.
        BattleData d;
        AppDatarecive::doBattleStruct(b.get(), &d, f.shortForm);
        // Nothing may be left over. Without this, a reader that stopped early in a form with few
        // fields could still pass the field checks.
        EXPECT_EQ(b->length(), 0);
        expectBodyFields(d, f);
    }
}

// The same plot bytes read with the plot index at 0 go out of step: the first
// general's extension length is taken for a bonus count and what follows
// reads as something else.
TEST_F(BattleRecord, PlotBytesReadAsAFullRecordGoOutOfStep) {
    const std::string bytes = reply3010({false, true});
    setPlot(1);
    ASSERT_EQ(replyfix::read(3010, bytes), 0);
    EXPECT_EQ(BattleData::instance()->logs.size(), 2u);
    EXPECT_EQ(BattleData::instance()->side2.generals.size(), 1u);
    setPlot(0);
    // The return value is left unchecked: bytes read out of step may end in an error or in a
    // record full of wrong values, and the test accepts either.
    replyfix::read(3010, bytes);
    const BattleData* d = BattleData::instance();
    // All three have to hold for the record to count as in step, so one wrong value is enough for
    // the test to pass.
    const bool inStep = d->side2.userId == 601 && d->logs.size() == 2 && d->closingText == "the end";
    EXPECT_FALSE(inStep);
    // A plot record appends to the target like any other.
    setPlot(1);
    auto b = replyfix::buffer(body({false, true}));
    BattleData twice;
    AppDatarecive::doBattleStruct(b.get(), &twice, false);
    // The first read used up the buffer, so the second needs a new one. The record stays the same
    // and ends with 2 + 2 logs and 2 + 2 generals.
    b = replyfix::buffer(body({false, true}));
    AppDatarecive::doBattleStruct(b.get(), &twice, false);
    EXPECT_EQ(twice.logs.size(), 4u);
    EXPECT_EQ(twice.side1.generals.size(), 4u);
}

// Generals whose slot is off the 3x3 grid are dropped; the record stays in step.
TEST_F(BattleRecord, GeneralsOffTheGridAreIgnored) {
    for (bool plot : {false, true}) {
        setPlot(plot ? 1 : 0);
        // Slots 0 and 8 are the two ends of the grid, so ids 2 and 4 remain. -1 and 9 lie one step
        // outside, and 127 is the largest value an int8 holds.
        const std::vector<General> side1 = {
            {501, 1, -1, 10}, {501, 2, 0, 10}, {501, 3, 9, 10}, {501, 4, 8, 10}, {501, 5, 127, 10}};
        auto b = replyfix::buffer(body({false, plot}, side1, kSide2));
        BattleData d;
        AppDatarecive::doBattleStruct(b.get(), &d, false);
        // A general that is dropped still has to be read to its end, or its bytes would be taken
        // for the next one.
        EXPECT_EQ(b->length(), 0);
        ASSERT_EQ(d.side1.generals.size(), 2u);
        EXPECT_EQ(d.side1.generals[0].generalId, 2);
        EXPECT_EQ(d.side1.generals[1].generalId, 4);
        EXPECT_EQ(d.side2.generals.size(), 1u);
        EXPECT_EQ(d.logs.size(), 2u);
        EXPECT_EQ(d.closingText, "the end");
    }
}

TEST_F(BattleRecord, GeneralLookupByIdAndOwner) {
    auto b =
        replyfix::buffer(body({}, {{501, 100001, 0, 1}, {777, 100002, 1, 1}, {501, 100002, 2, 1}}, kSide2));
    BattleData d;
    AppDatarecive::doBattleStruct(b.get(), &d, false);
    const BattleStruct& s = d.side1;
    // Owner 0 matches any owner, so the first general with the id wins: the one of owner 777 at
    // index 1. With owner 501 the search passes over it and finds index 2. Owner 778 has no such
    // general, and the result is null.
    EXPECT_EQ(s.getBattleGenarlInfoById(100002, 0), &s.generals[1]);
    EXPECT_EQ(s.getBattleGenarlInfoById(100002, 501), &s.generals[2]);
    EXPECT_EQ(s.getBattleGenarlInfoById(100002, 778), nullptr);
    EXPECT_EQ(s.getBattleGenarlInfoById(100003, 0), nullptr);
}

// State and effect counts are int8: 0xFF is -1, an empty list.
TEST_F(BattleRecord, StateAndEffectCountsAreSignedBytes) {
    WireWriter w;
    // Both sides are empty, so that the action with its odd counts is the first thing of interest
    // in the record.
    side(w, {}, 1, {}, 0);
    side(w, {}, 2, {}, 0);
    // The first 0xFF is the state count, and the target ids 5 and 6 follow it at once. Read as
    // 255, it would make the reader take those ids and what lies behind them for states. The
    // second 0xFF does the same for the first effect list, and the second list has a plain 0.
    w.i16(1)
        .i8(2)
        .i32(0)
        .i32(0)
        .i8(0)
        .i16(0)
        .i16(0)
        .u8(0xFF)
        .i32(5)
        .i32(6)
        .u8(0xFF)
        .i8(0)
        .i16(0)
        .i32(3)
        .recordEnd();
    // Three empty lists and the closing text. Finding "x" there shows that the reader was still in
    // step after the action.
    w.i16(0).i16(0).i16(0).wstr("x");
    auto b = replyfix::buffer(w.bytes());
    BattleData d;
    AppDatarecive::doBattleStruct(b.get(), &d, false);
    ASSERT_EQ(d.logs.size(), 1u);
    EXPECT_TRUE(d.logs[0].states.empty());
    EXPECT_EQ(d.logs[0].targetOwnerId, 5);
    EXPECT_TRUE(d.logs[0].effects1.empty());
    EXPECT_EQ(d.logs[0].round, 3);
    EXPECT_EQ(d.closingText, "x");
}

// Every battle reply: its header before and after the full-form body.
TEST_F(BattleRecord, BattleRepliesReadTheirHeaders) {
    struct Case {
        int id;
        std::function<std::string()> bytes;
        std::function<void(const BattleData&)> check;
    };
    // These three checks cover the parts that several replies share. Each case combines the ones
    // its layout has and adds its own fields.
    auto resultRead = [](const BattleData& d) {
        EXPECT_EQ(d.result, 1);
        EXPECT_EQ(d.message, "victory");
        EXPECT_EQ(d.grade, 2);
    };
    auto idsRead = [](const BattleData& d) {
        EXPECT_EQ(d.battleGuid, "guid-1");
        EXPECT_EQ(d.reportText, "report");
    };
    auto itemsRead = [](const BattleData& d) {
        ASSERT_EQ(d.gainedItems.size(), 2u);
        EXPECT_EQ(d.gainedItems[1].itemId, 102);
        EXPECT_EQ(d.gainedItems[1].count, 4);
        EXPECT_TRUE(d.gainedItems[1].text.empty());
    };
    const Case cases[] = {
        {3002, [] { return reply3002(); },
         [&](const BattleData& d) {
             resultRead(d);
             idsRead(d);
             EXPECT_EQ(d.gainedExp, 120);
             EXPECT_EQ(d.generalExp, 30);
             EXPECT_EQ(d.silverGain, 500);
             EXPECT_EQ(d.levelAfter, 13);
             EXPECT_EQ(d.counterAfter, 14);
             EXPECT_EQ(d.headerValue, 15);
             EXPECT_EQ(d.headerText, "head text");
             ASSERT_EQ(d.gainedItems.size(), 1u);
             EXPECT_EQ(d.gainedItems[0].text, "Pouch");
             EXPECT_EQ(d.gainedItems[0].itemId, 101);
             EXPECT_EQ(d.gainedItems[0].count, 2);
             EXPECT_EQ(d.openForceText, "chapter 2 open");
             EXPECT_EQ(d.campaignValue, 1);
             EXPECT_EQ(d.rewardText, "reward");
             EXPECT_EQ(d.campaignFlag, -1);
             EXPECT_EQ(d.recordText, "record");
             ASSERT_EQ(d.gainList1.size(), 1u);
             EXPECT_EQ(d.gainList1[0].count, 5);
             ASSERT_EQ(d.gainList2.size(), 1u);
             EXPECT_EQ(d.gainList2[0].id, 100003);
             // The kind byte was written as 30, so this also ties the constant to its wire value.
             EXPECT_EQ(d.gainList2[0].kind, kMoveItemKindHero);
         }},
        {3401, reply3401,
         [&](const BattleData& d) {
             resultRead(d);
             idsRead(d);
             itemsRead(d);
             EXPECT_EQ(d.silverGain, 500);
             EXPECT_EQ(d.headerValue, 15);
             EXPECT_EQ(d.headerText, "head text");
         }},
        {1405, reply1405,
         [&](const BattleData& d) {
             resultRead(d);
             idsRead(d);
             EXPECT_EQ(d.gainedExp, 120);
         }},
        {3004, reply3004,
         [&](const BattleData& d) {
             resultRead(d);
             idsRead(d);
             itemsRead(d);
             EXPECT_EQ(d.gainedExp, 120);
         }},
        {3052, reply3052,
         [&](const BattleData& d) {
             resultRead(d);
             idsRead(d);
             EXPECT_EQ(d.arenaValue, 16);
             EXPECT_EQ(d.silverGain, 500);
             EXPECT_EQ(d.prestigeGain, 17);
         }},
        {3010, [] { return reply3010(); },
         [&](const BattleData& d) {
             resultRead(d);
             // The replies read before this one set a guid in the same holder. It is empty now
             // only because a read starts from a cleared record.
             EXPECT_TRUE(d.battleGuid.empty());
         }},
        {3009, reply3009,
         [&](const BattleData& d) {
             resultRead(d);
             idsRead(d);
             itemsRead(d);
             EXPECT_EQ(d.gainedExp, 120);
         }},
        {3041, [] { return body({}); }, [](const BattleData& d) { EXPECT_EQ(d.result, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The cases share one BattleData holder. The exact list sizes in the checks would fail if
        // a reply added to what the last one left.
        ASSERT_EQ(replyfix::read(c.id, c.bytes()), 0);
        const BattleData* d = BattleData::instance();
        expectBodyFields(*d, {});
        c.check(*d);
    }
}

TEST_F(BattleRecord, TeamReplyWithZeroOneAndThreeBattles) {
    // Each count is read twice in a row, once per reply id, into the same holder. Lists that were
    // not cleared in between would be twice as long the second time.
    for (int battles : {0, 1, 3}) {
        for (int id : {3523, 3524}) {
            SCOPED_TRACE(std::to_string(id) + " with " + std::to_string(battles));
            ASSERT_EQ(replyfix::read(id, teamReply(battles)), 0);
            const TeamBattleData* d = TeamBattleData::instance();
            EXPECT_EQ(d->result, 1);
            EXPECT_EQ(d->message, "team");
            EXPECT_EQ(d->outcome, 1);
            EXPECT_EQ(d->gainedExp, 300);
            EXPECT_EQ(d->gainedItems.size(), 2u);
            ASSERT_EQ(d->attackers.size(), 2u);
            EXPECT_EQ(d->attackers[1].kind, 2);
            EXPECT_EQ(d->attackers[1].name, "Bryn");
            EXPECT_EQ(d->attackers[1].int3, 6);
            ASSERT_EQ(d->defenders.size(), 1u);
            EXPECT_EQ(d->defenders[0].name, "Boss");
            ASSERT_EQ(d->battles.size(), static_cast<size_t>(battles));
            // battleInfos and battles run in parallel: entry i of the first holds the four bytes
            // written ahead of record i.
            ASSERT_EQ(d->battleInfos.size(), static_cast<size_t>(battles));
            for (int i = 0; i < battles; ++i) {
                EXPECT_EQ(d->battleInfos[i].byte1, i);
                EXPECT_EQ(d->battleInfos[i].byte4, 4);
                const BattleData& b = d->battles[i];
                ASSERT_EQ(b.side1.generals.size(), 1u);
                EXPECT_EQ(b.side1.generals[0].generalId, 100001 + i);
                EXPECT_EQ(b.side1CastraType, 0);  // short form
                ASSERT_EQ(b.logs.size(), 2u);
                EXPECT_EQ(b.logs[1].round, 2);
                // Each battle's actions read from that battle's own storage.
                ASSERT_EQ(b.logs[1].effects2.size(), 2u);
                EXPECT_EQ(b.logs[1].effects2[0].value, -450);
                ASSERT_EQ(b.logs[1].effects2[0].states.size(), 2u);
                EXPECT_EQ(b.logs[1].effects2[0].states[1].value, 1);
                EXPECT_TRUE(b.closingText.empty());
            }
        }
    }
}

// The record is a value: a copy is deep and outlives the holder. The next
// reply reads into the storage the replaced record left, and copies keep
// their own.
TEST_F(BattleRecord, RecordsCopyDeeply) {
    replyfix::read(3002, reply3002());
    const BattleData copy = *BattleData::instance();
    // Leaves an empty record in the holder. The copy taken before has to keep its nested lists,
    // down to the effects inside its logs.
    BattleData::forceInstance();
    EXPECT_EQ(copy.side1.generals.size(), 2u);
    EXPECT_EQ(copy.logs[1].effects2[0].value, -450);
    EXPECT_EQ(copy.gainList2[0].id, 100003);
    EXPECT_TRUE(BattleData::instance()->logs.empty());

    replyfix::read(3002, reply3002());
    BattleData assigned;
    assigned = *BattleData::instance();
    // The full record read just before had bonuses and rounds, while this plot record has neither.
    // If the storage is reused, those old values must not show through, which the check with
    // {false, true} below confirms.
    setPlot(1);
    replyfix::read(3010, reply3010({false, true}));
    // Affects later reads only. Records already read keep their values, and the checks take the
    // form as an argument.
    setPlot(0);
    expectBodyFields(copy, {});
    expectBodyFields(assigned, {});
    expectBodyFields(*BattleData::instance(), {false, true});
    // assigned is checked before the move and not touched after it, since a moved-from record has
    // no promised contents.
    BattleData moved(std::move(assigned));
    expectBodyFields(moved, {});
}
