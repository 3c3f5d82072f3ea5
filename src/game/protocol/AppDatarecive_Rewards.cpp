// Rewards, tasks, shops and VIP replies.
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
#include "game/protocol/ReplyReading.h"

using records::endRecord;
using records::readCounted;
using records::readList;

// forceInstance runs ahead of the null test, so it is called even when there is no body; a null
// body then returns with nothing read. The lambda fills one QuickTaskInfo, and its lines stand in
// the order of the values in the reply, because each read starts where the one before it stopped.
// Moving a line or changing the width of a read shifts every value after it. The other readers
// here follow the same pattern.
void AppDatarecive::doAction1018(ByteArray* body) {
    QuickTaskData* d = QuickTaskData::forceInstance();
    if (!body) return;
    readList(*body, d->tasks, [](ByteArray& r, QuickTaskInfo& t) {
        t.text1 = r.read_wstring();
        t.text2 = r.read_wstring();
        t.text3 = r.read_wstring();
        t.text4 = r.read_wstring();
        t.short1 = r.read_short();
        // This list is nested in the task record and is read from the same r, so it has to come
        // after short1. Reading it from the body outside the lambda would lose which task the
        // texts belong to.
        readList(r, t.texts, records::ReadText{});
    });
}

void AppDatarecive::doAction1020(ByteArray* body) {
    ActivitiesData* d = ActivitiesData::forceInstance();
    if (!body) return;
    // The leading short is read as an argument, so it leaves the body before readCounted begins on
    // the records. readCounted also receives d->count, which the readList calls have no
    // counterpart for.
    readCounted(*body, body->read_short(), d->count, d->activities, [](ByteArray& r, ActivityInfo& a) {
        a.text1 = r.read_wstring();
        a.text2 = r.read_wstring();
        a.text3 = r.read_wstring();
        // byte1 lies between the third and the fourth text. The field numbers count within one
        // type and say nothing about the position in the record.
        a.byte1 = r.read_byte();
        a.text4 = r.read_wstring();
        a.text5 = r.read_wstring();
        a.text6 = r.read_wstring();
    });
}

void AppDatarecive::doAction1087(ByteArray* body) {
    ActiveTaskData* d = ActiveTaskData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    readList(b, d->tasks, [](ByteArray& r, ActiveTaskInfo& t) {
        t.text1 = r.read_wstring();
        t.byte1 = r.read_byte();
        t.text2 = r.read_wstring();
        t.text3 = r.read_wstring();
        t.short1 = r.read_short();
        t.short2 = r.read_short();
        t.short3 = r.read_short();
        t.text4 = r.read_wstring();
        t.byte2 = r.read_byte();
        t.byte3 = r.read_byte();
    });
    // These two values lie between the two lists, so they can be read only when the tasks are
    // finished and must be read before the gifts.
    d->int1 = b.read_int();
    d->text1 = b.read_wstring();
    readList(b, d->gifts, [](ByteArray& r, ActivityGiftinfo& g) {
        g.int1 = r.read_int();
        g.int2 = r.read_int();
        g.text1 = r.read_wstring();
        g.byte1 = r.read_byte();
    });
}

void AppDatarecive::doAction1102(ByteArray* body) {
    VipLevelData* d = VipLevelData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    // Eight fixed fields come first, followed by three lists with nothing between them. The order
    // of the calls is all that leads card, level and package records to the right list, so the
    // three must not be swapped.
    d->vipLevel = b.read_short();
    d->short1 = b.read_short();
    d->levelText = b.read_wstring();
    d->recharged = b.read_int();
    d->rechargeNeeded = b.read_int();
    d->short2 = b.read_short();
    d->byte1 = b.read_uchar();
    d->rechargedFlag = b.read_uchar();
    readList(b, d->monthCards, [](ByteArray& r, RmsMonthCardInfo& c) {
        c.cardId = r.read_int();
        c.state = r.read_uchar();
    });
    readList(b, d->levels, [](ByteArray& r, VipLevelInfo& v) {
        v.level = r.read_short();
        v.short1 = r.read_short();
    });
    readList(b, d->packages, [](ByteArray& r, DispRechargeInfo& p) {
        p.int1 = r.read_int();
        p.byte1 = r.read_byte();
    });
}

void AppDatarecive::doAction1106(ByteArray* body) {
    ReActivityData* d = ReActivityData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->text1 = b.read_wstring();
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->text2 = b.read_wstring();
    d->text3 = b.read_wstring();
    readList(b, d->activities, [](ByteArray& r, ReActivityInfo& a) {
        a.short1 = r.read_short();
        a.int1 = r.read_int();
        a.text1 = r.read_wstring();
        a.byte1 = r.read_uchar();
        // The gifts go into the activity being filled, not into a list of d. An activity with two
        // gifts is read as short, int, text and byte, then the gift list with two runs of short,
        // int, int and byte.
        readList(r, a.gifts, [](ByteArray& s, ReActivityGiftInfo& g) {
            g.short1 = s.read_short();
            g.int1 = s.read_int();
            g.int2 = s.read_int();
            g.byte1 = s.read_uchar();
        });
    });
}

void AppDatarecive::doAction1500(ByteArray* body) {
    VipReturnData* d = VipReturnData::forceInstance();
    if (!body) return;
    readList(*body, d->items, [](ByteArray& r, VipReturnItemInfo& item) {
        item.short1 = r.read_short();
        item.state = r.read_uchar();
    });
}

void AppDatarecive::doAction1509(ByteArray* body) {
    PawnData* d = PawnData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    readList(b, d->pawns, [](ByteArray& r, PawnInfo& p) {
        p.short1 = r.read_short();
        p.int1 = r.read_int();
        p.int2 = r.read_int();
        p.byte1 = r.read_uchar();
        // The rewards close the record of their pawn; the next pawn starts after the last reward.
        readList(r, p.rewards, [](ByteArray& s, PawnRewardInfo& reward) {
            reward.int1 = s.read_int();
            reward.int2 = s.read_int();
            reward.byte1 = s.read_uchar();
        });
    });
    // int1 stood before the pawns, while these three follow them. Reading them earlier would take
    // bytes of the pawn list for numbers.
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    d->int4 = b.read_int();
}

void AppDatarecive::doAction1629(ByteArray* body) {
    DelicacyData* d = DelicacyData::forceInstance();
    if (!body) return;
    d->byte1 = body->read_byte();
    d->text1 = body->read_wstring();
    readList(*body, d->delicacies, [](ByteArray& r, DelicacyInfo& m) {
        m.text1 = r.read_wstring();
        m.byte1 = r.read_byte();
    });
}

void AppDatarecive::doAction1760(ByteArray* body) {
    SigninActivityData* d = SigninActivityData::forceInstance();
    if (!body) return;
    d->short1 = body->read_short();
    d->byte1 = body->read_byte();
    d->byte2 = body->read_byte();
    // This reply has no list, so the reader calls endRecord on the body itself once its three
    // fields are read.
    endRecord(*body);
}

void AppDatarecive::doAction1775(ByteArray* body) {
    AchieveData* d = AchieveData::forceInstance();
    if (!body) return;
    readList(*body, d->achieves, [](ByteArray& r, AchieveInfo& a) {
        a.short1 = r.read_short();
        a.int1 = r.read_int();
        a.int2 = r.read_int();
        a.byte1 = r.read_byte();
        a.int3 = r.read_int();
    });
}

void AppDatarecive::doAction3701(ByteArray* body) {
    SpiritShopData* d = SpiritShopData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    // The three numbers belong to the shop as a whole and precede the goods, whose records have an
    // int1 to int3 of their own.
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    readList(b, d->goods, [](ByteArray& r, SpiritShopInfo& g) {
        g.text1 = r.read_wstring();
        g.int1 = r.read_int();
        g.int2 = r.read_int();
        g.int3 = r.read_int();
    });
}

void AppDatarecive::doAction5008(ByteArray* body) {
    ShopData* d = ShopData::forceInstance();
    if (!body) return;
    readList(*body, d->goods, [](ByteArray& r, ShopGoodsInfo& g) {
        g.id = r.read_int();
        g.buyLeft = r.read_int();
        g.int5 = r.read_int();
    });
}
