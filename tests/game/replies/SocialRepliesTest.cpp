// Social replies.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "game/data/BattleReportData.h"
#include "game/data/ChatData.h"
#include "game/data/EmailData.h"
#include "game/data/FriendData.h"
#include "game/data/PlayerLeaveData.h"
#include "game/data/RankData.h"
#include "game/data/SwordLookData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// The values follow the order in which the reader takes them. The two -9 numbers stand on either
// side of the byte that lands in lastWeek, and no check looks at them; a reader that missed one
// would shift the rest, and lastWeek or activity would no longer show 1 and 450.
std::string friends() {
    WireWriter w;
    w.wstr("friends").i16(1);
    w.wstr("f")
        .i32(501)
        .wstr("h1")
        .wstr("Aren")
        .i16(30)
        .wstr("x")
        .i16(2)
        .i32(60)
        .i16(-9)
        .u8(1)
        .i16(-9)
        .i32(450)
        .i32(9000);
    w.recordEnd(2, kFiller);
    return w.bytes();
}

// Unlike friends(), this body starts straight with the count, and its records stop after short1.
// Only the last record is closed with filler, so both ways of ending a record are met in one
// reply.
std::string search() {
    WireWriter w;
    w.i16(2);
    w.wstr("s").i32(502).wstr("h2").wstr("Bryn").i16(31).i16(3).recordEnd();
    w.wstr("t").i32(503).wstr("h3").wstr("Cael").i16(32).i16(4).recordEnd(1, kFiller);
    return w.bytes();
}

// The first four header numbers differ, so a shifted read shows at once; the fifth is the count.
// The closing fields follow a record that ends in filler, so int1 is 9 only if the reader passes
// over that filler.
std::string messages() {
    WireWriter w;
    w.i16(1).i16(2).i16(3).i16(4).i16(2);
    w.i32(501).wstr("Aren").wstr("hello").u8(1).recordEnd();
    w.i32(1373721).wstr("GM").wstr("welcome").u8(0).recordEnd(2, kFiller);
    w.i32(9).wstr("m1").wstr("m2").i16(5);
    return w.bytes();
}

// The type is written last because it decides which block, if any, the caller must put between
// chatHead and chatTail.
void chatHead(WireWriter& w, int32_t userId, uint8_t type) {
    w.i32(userId).wstr("n").i32(1).wstr("a").wstr("b").wstr("c").i16(2).i16(3).i16(4).i16(5).u8(type);
}

void chatTail(WireWriter& w) {
    w.u8(8).wstr("tail").i16(9).recordEnd(1, kFiller);
}

// One chat has no block, one has the block of type 3 and one that of type 6. Each block is closed
// by its own recordEnd, apart from the one in chatTail, so the second and third chats hold filler
// in two places and the tail is right only if both are passed over.
std::string chat() {
    WireWriter w;
    w.i16(1).i16(2).i16(3).i16(4).i16(3);
    chatHead(w, 11, 1);
    chatTail(w);
    chatHead(w, 12, 3);
    w.i16(31).i16(32).wstr("t4").u8(33).recordEnd(2, kFiller);
    chatTail(w);
    chatHead(w, 13, 6);
    w.i32(61).i16(62).i32(63).wstr("t6").wstr("t7").recordEnd(3, kFiller);
    chatTail(w);
    w.i16(-1).i16(-2).i32(-3);
    return w.bytes();
}

// The record's numbers rise from 5 to 11 in wire order, so a wrong value in a check also tells
// where the reader slipped.
std::string reports() {
    WireWriter w;
    w.i16(1).i16(2).i16(3).i16(4).i16(1);
    w.wstr("r1")
        .wstr("r2")
        .wstr("r3")
        .wstr("r4")
        .i32(5)
        .wstr("r5")
        .i16(6)
        .i16(7)
        .i16(8)
        .u8(9)
        .i16(10)
        .u8(11)
        .recordEnd();
    return w.bytes();
}

std::string mail() {
    WireWriter w;
    w.i16(1).wstr("m1").wstr("m2").wstr("m3").wstr("m4").i32(5).i32(6).recordEnd(2, kFiller).wstr("last");
    return w.bytes();
}

// The first row holds -7 in its single byte to show that the byte is read as signed. The closing
// string proves that the second row ended where it should.
std::string ranking() {
    WireWriter w;
    w.wstr("top").i32(1).i16(2).i16(3).i16(3).i16(4).i16(2);
    w.i32(1).i32(2).i32(3).i32(4).i16(5).wstr("Aren").wstr("x").i16(6).i8(-7).i16(8).recordEnd();
    w.i32(9).i32(10).i32(11).i32(12).i16(13).wstr("Bryn").wstr("y").i16(14).i8(15).i16(16).recordEnd();
    w.wstr("end");
    return w.bytes();
}

// The two -1 numbers are not checked themselves, but they sit around the byte that must read as 4,
// so dropping either one spoils byte2 or int3.
std::string rating() {
    WireWriter w;
    w.i32(3).i16(1).i8(1).i32(2).i32(3).i16(-1).i8(4).i16(-1).i32(5).recordEnd(1, kFiller);
    return w.bytes();
}

// The lambda runs while the static is initialized, outside any test body. Initialization order
// between source files is not fixed, so add must not rely on another file's statics being ready.
const bool registered = [] {
    // The friend list and the search fill the same FriendData, so both registrations count rows
    // with one function.
    auto friendRows = [] { return FriendData::instance()->friends.size(); };
    replyfix::add(2001, friends, friendRows);
    replyfix::add(2004, search, friendRows);
    replyfix::add(2007, messages, [] { return PlayerLeaveData::instance()->messages.size(); });
    replyfix::add(2010, chat, [] { return ChatData::instance()->chats.size(); });
    replyfix::add(2012, reports, [] { return BattleReportData::instance()->reports.size(); });
    replyfix::add(2019, mail, [] { return EmailData::instance()->mails.size(); });
    replyfix::add(6005, ranking, [] { return RankData::instance()->rows.size(); });
    replyfix::add(3530, rating, [] { return SwordLookData::instance()->items.size(); });
    return true;
}();

}  // namespace

TEST(SocialReplies, FriendListAndSearch) {
    ASSERT_EQ(replyfix::read(2001, friends()), 0);
    const FriendData* d = FriendData::instance();
    EXPECT_EQ(d->text1, "friends");
    // The size is asserted before indexing, since a fatal failure ends the test before an empty
    // vector is accessed.
    ASSERT_EQ(d->friends.size(), 1u);
    const FriendInfo& f = d->friends[0];
    EXPECT_EQ(f.text1, "f");
    EXPECT_EQ(f.userId, 501);
    EXPECT_EQ(f.headImage, "h1");
    EXPECT_EQ(f.roleName, "Aren");
    EXPECT_EQ(f.level, 30);
    EXPECT_EQ(f.text2, "x");
    EXPECT_EQ(f.short1, 2);
    EXPECT_EQ(f.cooldown, 60);
    EXPECT_EQ(f.lastWeek, 1);
    EXPECT_EQ(f.activity, 450);
    EXPECT_EQ(f.fightStrength, 9000);
    // No number written in the record is 0, so a 0 here shows that int1 took nothing from the
    // wire.
    EXPECT_EQ(f.int1, 0);

    ASSERT_EQ(replyfix::read(2004, search()), 0);
    // The instance is fetched again, so the checks hold whether or not the second read kept the
    // same object.
    d = FriendData::instance();
    // The search reply has no title. The text "friends" from the read before must be gone, which
    // makes the order of the two reads matter.
    EXPECT_TRUE(d->text1.empty());
    ASSERT_EQ(d->friends.size(), 2u);
    for (const FriendInfo& s : d->friends) {
        // These fields are not in a search record, so they must be 0 and not the 60, 1, 450 and
        // 9000 of the earlier list.
        EXPECT_EQ(s.cooldown, 0);
        EXPECT_EQ(s.lastWeek, 0);
        EXPECT_EQ(s.activity, 0);
        EXPECT_EQ(s.fightStrength, 0);
    }
    EXPECT_EQ(d->friends[1].userId, 503);
    EXPECT_EQ(d->friends[1].roleName, "Cael");
    EXPECT_EQ(d->friends[1].level, 32);
    EXPECT_EQ(d->friends[1].short1, 4);
}

// The last int16 of the header is the number of entries read.
TEST(SocialReplies, HeaderCountBoundsTheEntries) {
    ASSERT_EQ(replyfix::read(2007, messages()), 0);
    const PlayerLeaveData* m = PlayerLeaveData::instance();
    EXPECT_EQ(m->short2, 1);
    EXPECT_EQ(m->short5, 4);
    EXPECT_EQ(m->count, 2);
    ASSERT_EQ(m->messages.size(), 2u);
    EXPECT_EQ(m->messages[1].userId, 1373721);
    EXPECT_EQ(m->messages[1].name, "GM");
    EXPECT_EQ(m->messages[1].content, "welcome");
    EXPECT_EQ(m->messages[0].byte1, 1);
    EXPECT_EQ(m->int1, 9);
    EXPECT_EQ(m->text1, "m1");
    EXPECT_EQ(m->text2, "m2");
    EXPECT_EQ(m->short1, 5);

    ASSERT_EQ(replyfix::read(2012, reports()), 0);
    const BattleReportData* r = BattleReportData::instance();
    EXPECT_EQ(r->short4, 4);
    EXPECT_EQ(r->count, 1);
    ASSERT_EQ(r->reports.size(), 1u);
    const BattleReportInfo& p = r->reports[0];
    EXPECT_EQ(p.text4, "r4");
    EXPECT_EQ(p.int1, 5);
    EXPECT_EQ(p.text5, "r5");
    EXPECT_EQ(p.short3, 8);
    EXPECT_EQ(p.byte1, 9);
    EXPECT_EQ(p.short4, 10);
    EXPECT_EQ(p.byte2, 11);

    ASSERT_EQ(replyfix::read(6005, ranking()), 0);
    const RankData* k = RankData::instance();
    EXPECT_EQ(k->text1, "top");
    EXPECT_EQ(k->int1, 1);
    EXPECT_EQ(k->short4, 4);
    EXPECT_EQ(k->count, 2);
    ASSERT_EQ(k->rows.size(), 2u);
    EXPECT_EQ(k->rows[0].int4, 4);
    EXPECT_EQ(k->rows[0].short1, 5);
    EXPECT_EQ(k->rows[0].name, "Aren");
    EXPECT_EQ(k->rows[0].byte1, -7);
    EXPECT_EQ(k->rows[1].short3, 16);
    EXPECT_EQ(k->text2, "end");

    // One entry fewer announced: the last one is not read as an entry.
    WireWriter shortList;
    // The count says 1 but two entries follow. After the first entry the reader goes on to the
    // closing fields, so int1 takes the second entry's leading 2. The result of this read is not
    // asserted, because the bytes do not match the layout.
    shortList.i16(0)
        .i16(0)
        .i16(0)
        .i16(0)
        .i16(1)
        .i32(1)
        .wstr("a")
        .wstr("b")
        .u8(0)
        .recordEnd()
        .i32(2)
        .wstr("c")
        .wstr("d")
        .u8(0)
        .recordEnd();
    replyfix::read(2007, shortList.bytes());
    EXPECT_EQ(PlayerLeaveData::instance()->messages.size(), 1u);
    EXPECT_EQ(PlayerLeaveData::instance()->int1, 2);  // the next field takes what follows
}

// Only types 3 and 6 carry the extension block and its skip count.
TEST(SocialReplies, ChatReadsTheTypeDependentBlock) {
    ASSERT_EQ(replyfix::read(2010, chat()), 0);
    const ChatData* d = ChatData::instance();
    EXPECT_EQ(d->short3, 1);
    EXPECT_EQ(d->short6, 4);
    EXPECT_EQ(d->total, 3);
    EXPECT_EQ(d->count, 3);
    ASSERT_EQ(d->chats.size(), 3u);
    // Head and tail are alike for all three chats, so one loop shows that the block between them
    // never shifts the tail.
    for (const ChatInfo& c : d->chats) {
        EXPECT_EQ(c.name, "n");
        EXPECT_EQ(c.int1, 1);
        EXPECT_EQ(c.text3, "c");
        EXPECT_EQ(c.short4, 5);
        EXPECT_EQ(c.byte2, 8);
        EXPECT_EQ(c.text5, "tail");
        EXPECT_EQ(c.short7, 9);
    }
    EXPECT_EQ(d->chats[0].type, 1);
    // A chat of type 1 leaves the fields of both blocks at 0.
    EXPECT_EQ(d->chats[0].short5, 0);
    EXPECT_EQ(d->chats[0].int2, 0);
    const ChatInfo& three = d->chats[1];
    EXPECT_EQ(three.type, 3);
    EXPECT_EQ(three.short5, 31);
    EXPECT_EQ(three.short6, 32);
    EXPECT_EQ(three.text4, "t4");
    EXPECT_EQ(three.byte1, 33);
    EXPECT_EQ(three.int2, 0);
    const ChatInfo& six = d->chats[2];
    // The body was written with a plain 6, so this also ties kItem to that wire value.
    EXPECT_EQ(six.type, ChatInfo::kItem);
    EXPECT_EQ(six.int2, 61);
    EXPECT_EQ(six.short8, 62);
    EXPECT_EQ(six.int3, 63);
    EXPECT_EQ(six.text6, "t6");
    EXPECT_EQ(six.text7, "t7");
    // short5 belongs to the block of type 3; the 31 of the chat before must not carry over.
    EXPECT_EQ(six.short5, 0);
    EXPECT_EQ(d->short1, -1);
    EXPECT_EQ(d->short2, -2);
    EXPECT_EQ(d->int1, -3);
}

TEST(SocialReplies, MailAndRating) {
    ASSERT_EQ(replyfix::read(2019, mail()), 0);
    const EmailData* m = EmailData::instance();
    ASSERT_EQ(m->mails.size(), 1u);
    EXPECT_EQ(m->mails[0].text1, "m1");
    EXPECT_EQ(m->mails[0].text4, "m4");
    EXPECT_EQ(m->mails[0].int1, 5);
    EXPECT_EQ(m->mails[0].int2, 6);
    // The mail record holds only two int32 values, 5 and 6, so int3 keeps 0.
    EXPECT_EQ(m->mails[0].int3, 0);
    EXPECT_EQ(m->text1, "last");

    ASSERT_EQ(replyfix::read(3530, rating()), 0);
    const SwordLookData* s = SwordLookData::instance();
    EXPECT_EQ(s->int1, 3);
    ASSERT_EQ(s->items.size(), 1u);
    EXPECT_EQ(s->items[0].byte1, 1);
    EXPECT_EQ(s->items[0].int1, 2);
    EXPECT_EQ(s->items[0].int2, 3);
    EXPECT_EQ(s->items[0].byte2, 4);
    EXPECT_EQ(s->items[0].int3, 5);
}
