// Social replies: friends, messages, chat, battle reports, mail, rankings
// and the fighting-strength rating.
#include "game/data/BattleReportData.h"
#include "game/data/ChatData.h"
#include "game/data/EmailData.h"
#include "game/data/FriendData.h"
#include "game/data/PlayerLeaveData.h"
#include "game/data/RankData.h"
#include "game/data/SwordLookData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::endRecord;
using records::ignoreShort;
using records::readCounted;
using records::readList;

// The text1 at the head of the reply goes to FriendData, while the text1 that opens each record
// goes to the friend. doAction2004 fills the same friends list from a shorter record, so a field
// added to one of the two replies must not be copied blindly into the other reader.
void AppDatarecive::doAction2001(ByteArray* body) {
    FriendData* d = FriendData::forceInstance();
    if (!body) return;
    d->text1 = body->read_wstring();
    readList(*body, d->friends, [](ByteArray& r, FriendInfo& f) {
        f.text1 = r.read_wstring();
        f.userId = r.read_int();
        f.headImage = r.read_wstring();
        f.roleName = r.read_wstring();
        f.level = r.read_short();
        f.text2 = r.read_wstring();
        f.short1 = r.read_short();
        f.cooldown = r.read_int();
        // ignoreShort stands where the record has a value that FriendInfo does not keep. Dropping
        // the call would make lastWeek and all later fields start at the wrong place; the same
        // holds for the second call below.
        ignoreShort(r);
        f.lastWeek = r.read_uchar();
        ignoreShort(r);
        f.activity = r.read_int();
        f.fightStrength = r.read_int();
    });
}

void AppDatarecive::doAction2004(ByteArray* body) {
    FriendData* d = FriendData::forceInstance();
    if (!body) return;
    // This record ends after short1. It carries no text2, cooldown, lastWeek, activity or
    // fightStrength, so this reader does not set them, and it does not touch d->text1 either.
    readList(*body, d->friends, [](ByteArray& r, FriendInfo& f) {
        f.text1 = r.read_wstring();
        f.userId = r.read_int();
        f.headImage = r.read_wstring();
        f.roleName = r.read_wstring();
        f.level = r.read_short();
        f.short1 = r.read_short();
    });
}

void AppDatarecive::doAction2007(ByteArray* body) {
    PlayerLeaveData* d = PlayerLeaveData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    // The reply starts with short2 to short5; short1 is its very last value. The order of the
    // reads counts here, not the numbers in the names.
    d->short2 = b.read_short();
    d->short3 = b.read_short();
    d->short4 = b.read_short();
    d->short5 = b.read_short();
    // The fifth short of the reply is taken as an argument, so it is consumed before the first
    // message is read.
    readCounted(b, b.read_short(), d->count, d->messages, [](ByteArray& r, PlayerLeaveInfo& m) {
        m.userId = r.read_int();
        m.name = r.read_wstring();
        m.content = r.read_wstring();
        m.byte1 = r.read_uchar();
    });
    d->int1 = b.read_int();
    d->text1 = b.read_wstring();
    d->text2 = b.read_wstring();
    d->short1 = b.read_short();
}

void AppDatarecive::doAction2010(ByteArray* body) {
    ChatData* d = ChatData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short3 = b.read_short();
    d->short4 = b.read_short();
    d->short5 = b.read_short();
    d->short6 = b.read_short();
    readCounted(b, b.read_short(), d->count, d->chats, [](ByteArray& r, ChatInfo& c) {
        c.userId = r.read_int();
        c.name = r.read_wstring();
        c.int1 = r.read_int();
        c.text1 = r.read_wstring();
        c.text2 = r.read_wstring();
        c.text3 = r.read_wstring();
        c.short1 = r.read_short();
        c.short2 = r.read_short();
        c.short3 = r.read_short();
        c.short4 = r.read_short();
        c.type = r.read_uchar();
        // The type just read decides the layout of the middle of the record. Type 3 adds two
        // shorts, a text and a byte, kItem adds another set, and any other type goes straight on
        // to byte2. A new type with values of its own needs a branch here, or its values would be
        // taken for the common tail.
        if (c.type == 3) {
            c.short5 = r.read_short();
            c.short6 = r.read_short();
            c.text4 = r.read_wstring();
            c.byte1 = r.read_uchar();
            // Both branches call endRecord after their own fields and before the tail that all
            // types share.
            endRecord(r);
        } else if (c.type == ChatInfo::kItem) {
            c.int2 = r.read_int();
            c.short8 = r.read_short();
            c.int3 = r.read_int();
            c.text6 = r.read_wstring();
            c.text7 = r.read_wstring();
            endRecord(r);
        }
        // These three fields follow for every type, so they must stay outside the branches.
        c.byte2 = r.read_uchar();
        c.text5 = r.read_wstring();
        c.short7 = r.read_short();
    });
    // The copy waits until readCounted has been handed d->count; made earlier, it would hold the
    // count from before this reply.
    d->total = d->count;
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    d->int1 = b.read_int();
}

void AppDatarecive::doAction2012(ByteArray* body) {
    BattleReportData* d = BattleReportData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    d->short3 = b.read_short();
    d->short4 = b.read_short();
    // Four shorts of the head are already read, so this argument takes the fifth one, ahead of the
    // first report.
    readCounted(b, b.read_short(), d->count, d->reports, [](ByteArray& r, BattleReportInfo& p) {
        p.text1 = r.read_wstring();
        p.text2 = r.read_wstring();
        p.text3 = r.read_wstring();
        p.text4 = r.read_wstring();
        p.int1 = r.read_int();
        p.text5 = r.read_wstring();
        p.short1 = r.read_short();
        p.short2 = r.read_short();
        p.short3 = r.read_short();
        p.byte1 = r.read_uchar();
        p.short4 = r.read_short();
        p.byte2 = r.read_uchar();
    });
}

void AppDatarecive::doAction2019(ByteArray* body) {
    EmailData* d = EmailData::forceInstance();
    if (!body) return;
    readList(*body, d->mails, [](ByteArray& r, EmailInfo& m) {
        m.text1 = r.read_wstring();
        m.text2 = r.read_wstring();
        m.text3 = r.read_wstring();
        m.text4 = r.read_wstring();
        m.int1 = r.read_int();
        m.int2 = r.read_int();
    });
    // This text follows the mails in the reply and can be reached only after the whole list has
    // been read.
    d->text1 = body->read_wstring();
}

void AppDatarecive::doAction6005(ByteArray* body) {
    RankData* d = RankData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->text1 = b.read_wstring();
    d->int1 = b.read_int();
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    d->short3 = b.read_short();
    d->short4 = b.read_short();
    // The rows lie between two parts of the reply's own data: a text, an int and four shorts come
    // before them and text2 comes after.
    readCounted(b, b.read_short(), d->count, d->rows, [](ByteArray& r, RankInfo& row) {
        row.int1 = r.read_int();
        row.int2 = r.read_int();
        row.int3 = r.read_int();
        row.int4 = r.read_int();
        row.short1 = r.read_short();
        row.name = r.read_wstring();
        row.text1 = r.read_wstring();
        row.short2 = r.read_short();
        row.byte1 = r.read_byte();
        row.short3 = r.read_short();
    });
    d->text2 = b.read_wstring();
}

void AppDatarecive::doAction3530(ByteArray* body) {
    SwordLookData* d = SwordLookData::forceInstance();
    if (!body) return;
    d->int1 = body->read_int();
    readList(*body, d->items, [](ByteArray& r, SwordLookInfo& s) {
        s.byte1 = r.read_byte();
        s.int1 = r.read_int();
        s.int2 = r.read_int();
        // Two unstored values surround byte2. Each ignoreShort has to keep its place, or byte2 and
        // int3 would be read from the wrong bytes.
        ignoreShort(r);
        s.byte2 = r.read_byte();
        ignoreShort(r);
        s.int3 = r.read_int();
    });
}
