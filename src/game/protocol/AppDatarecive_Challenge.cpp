// Arena, world boss, championship and bloody-battle replies.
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
#include "game/protocol/ReplyReading.h"

using records::ignoreShort;
using records::readCounted;
using records::readList;
using records::readList32;
using records::readRecords;

namespace {

// The caller reads the count because its width differs: doAction3511 sends a short and
// doAction3513 an int. The int64_t parameter takes either without loss.
void readHurts(ByteArray& b, int64_t count, std::vector<BossHurtInfo>& out) {
    readRecords(b, count, out, [](ByteArray& r, BossHurtInfo& h) {
        h.int1 = r.read_int();
        h.name = r.read_wstring();
        h.text1 = r.read_wstring();
        h.damage = r.read_int();
    });
}

// The character whose code is the low byte of v, as UTF-8; a zero byte is
// no character.
std::string charOfLowByte(int32_t v) {
    // Converting to unsigned first makes the mask give 0 to 255 for negative input as well; -1
    // gives 255.
    const unsigned code = static_cast<unsigned>(v) & 0xFF;
    if (code == 0) return {};
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    // Codes from 0x80 to 0xFF need two UTF-8 bytes. For 0xE9 the lead byte is 0xC0 | 3 = 0xC3 and
    // the second is 0x80 | 0x29 = 0xA9. The shift gives only 2 or 3 here, so two bytes are enough.
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace

// The single values come in an order that mixes widths, so swapping two reads of different size
// shifts everything after them, including the user count.
void AppDatarecive::doAction3051(ByteArray* body) {
    ArenaData* d = ArenaData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    d->int4 = b.read_int();
    d->byte1 = b.read_byte();
    d->int5 = b.read_int();
    d->byte2 = b.read_byte();
    d->int6 = b.read_int();
    d->int7 = b.read_int();
    d->int8 = b.read_int();
    d->int9 = b.read_int();
    readList(b, d->users, [](ByteArray& r, ArenaUserInfo& u) {
        u.byte1 = r.read_byte();
        u.short1 = r.read_short();
        u.userId = r.read_int();
        u.name = r.read_wstring();
        u.text1 = r.read_wstring();
        u.short2 = r.read_short();
        u.byte2 = r.read_byte();
        u.int1 = r.read_int();
        u.int2 = r.read_int();
    });
    d->short1 = b.read_short();
}

void AppDatarecive::doAction3053(ByteArray* body) {
    ArenaMessageData* d = ArenaMessageData::forceInstance();
    if (!body) return;
    readList(*body, d->messages, [](ByteArray& r, ArenaMessageInfo& m) {
        m.int1 = r.read_int();
        m.text1 = r.read_wstring();
    });
}

void AppDatarecive::doAction6003(ByteArray* body) {
    ArenaRankData* d = ArenaRankData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->text1 = b.read_wstring();
    d->short1 = b.read_short();
    d->short2 = b.read_short();
    d->short3 = b.read_short();
    d->short4 = b.read_short();
    // The count is read from the body as an argument and kept in d->count as well as being used
    // for the list. The text and four shorts before it must already have been consumed.
    readCounted(b, b.read_short(), d->count, d->ranks, [](ByteArray& r, ArenaRankInfo& k) {
        k.int1 = r.read_int();
        k.int2 = r.read_int();
        k.short1 = r.read_short();
        k.name = r.read_wstring();
        k.text1 = r.read_wstring();
        k.short2 = r.read_short();
        k.byte1 = r.read_byte();
        k.short3 = r.read_short();
        k.text2 = r.read_wstring();
        k.byte2 = r.read_byte();
        k.int3 = r.read_int();
    });
}

void AppDatarecive::doAction3510(ByteArray* body) {
    BossData* d = BossData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    // Each boss starts with four texts of varying length, so there is no fixed record size and a
    // boss can be found only by reading those before it.
    readList(b, d->bosses, [](ByteArray& r, BossInfo& boss) {
        boss.text1 = r.read_wstring();
        boss.text2 = r.read_wstring();
        boss.text3 = r.read_wstring();
        boss.text4 = r.read_wstring();
        boss.int1 = r.read_int();
        boss.int2 = r.read_int();
        boss.short1 = r.read_short();
        boss.byte1 = r.read_byte();
        boss.int3 = r.read_int();
    });
}

void AppDatarecive::doAction3511(ByteArray* body) {
    BossChallengeData* d = BossChallengeData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    d->int1 = b.read_int();
    // Takes four bytes from the body but is stored in 16 bits. Reading it with read_short would
    // leave two bytes behind and misplace all later fields.
    d->short2 = replies::low16(b.read_int());
    d->short3 = b.read_short();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    d->int4 = b.read_int();
    readHurts(b, b.read_short(), d->hurts);
}

void AppDatarecive::doAction3513(ByteArray* body) {
    BossRewardData* d = BossRewardData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    // The loop visits the fields in the order listed, which is their order in the body; the list
    // must not be rearranged.
    for (std::string* text : {&d->text1, &d->text2, &d->text3, &d->text4, &d->text5, &d->text6})
        *text = b.read_wstring();
    // The count is a full int here, against a short in doAction3511, while the hurt records
    // themselves are the same.
    readHurts(b, b.read_int(), d->hurts);
    readList(b, d->rewards, [](ByteArray& r, BossRewardInfo& reward) {
        reward.name = r.read_wstring();
        reward.count = r.read_int();
    });
}

void AppDatarecive::doAction3514(ByteArray* body) {
    BossPointData* d = BossPointData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    d->text1 = b.read_wstring();
    d->int4 = b.read_int();
    d->text2 = b.read_wstring();
    d->text3 = b.read_wstring();
    d->int5 = b.read_int();
    d->short1 = b.read_short();
    // The count takes four bytes but is cut to 16 bits before use, so a count up to 32767 passes
    // unchanged. readRecords is used because readList would read a count of its own.
    readRecords(b, replies::low16(b.read_int()), d->points, [](ByteArray& r, BossPointInfo& p) {
        p.int1 = r.read_int();
        p.name = r.read_wstring();
        p.text1 = r.read_wstring();
        p.int2 = r.read_int();
    });
}

void AppDatarecive::doAction3600(ByteArray* body) {
    ChampionShipData* d = ChampionShipData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    d->short1 = b.read_short();
    d->int3 = b.read_int();
    d->int4 = b.read_int();
    d->timerOn = b.read_byte();
    d->endsAt = b.read_int();
    d->byte2 = b.read_byte();
    d->short2 = b.read_short();
    // Both lists use ChampionShipInfo but fill different parts of it. These entries get a
    // battleIdx and no name, while those in d->battles get a name and no battleIdx.
    readList(b, d->entries, [](ByteArray& r, ChampionShipInfo& e) {
        // The cast turns the signed byte back into 0 to 255, so a byte read as -56 becomes index
        // 200 and not a negative one.
        e.battleIdx = static_cast<uint8_t>(r.read_byte());
        e.generalId = r.read_int();
        e.short1 = r.read_short();
    });
    readList(b, d->battles, [](ByteArray& r, ChampionShipInfo& e) {
        e.generalId = r.read_int();
        e.short1 = r.read_short();
        ignoreShort(r);
        e.name = r.read_wstring();
    });
    // endsAt is replaced by the result of deviceMomentIn only when the timer is on; otherwise it
    // keeps the number from the body. Code that uses it must look at timerOn first. The step reads
    // nothing from the body, and it must run only once, since it overwrites its own input.
    if (d->timerOn != 0) d->endsAt = replies::deviceMomentIn(d->endsAt);
}

void AppDatarecive::doAction3605(ByteArray* body) {
    TopChampionData* d = TopChampionData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    // Players and battles are separate lists with a text between them, so text1 has to be read
    // before the battle count can be reached.
    readList(b, d->players, [](ByteArray& r, TopPlayerInfo& p) {
        p.int1 = r.read_int();
        p.int2 = r.read_int();
        p.name = r.read_wstring();
        p.text1 = r.read_wstring();
        p.short1 = r.read_short();
        p.int3 = r.read_int();
        p.int4 = r.read_int();
    });
    d->text1 = b.read_wstring();
    readList(b, d->battles, [](ByteArray& r, TopBattleInfo& t) {
        t.short1 = r.read_short();
        t.int1 = r.read_int();
        t.name = r.read_wstring();
        t.byte1 = r.read_byte();
        t.text1 = r.read_wstring();
    });
}

void AppDatarecive::doAction3606(ByteArray* body) {
    ChampionLuckyData* d = ChampionLuckyData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->byte1 = b.read_byte();
    d->byte2 = b.read_byte();
    d->int1 = b.read_int();
    d->text1 = b.read_wstring();
    d->int2 = b.read_int();
    // Each item has a trailing byte that is read and dropped. It must still be consumed, or the
    // rest of the item and every later one would be read one byte too early.
    readList(b, d->goods, [](ByteArray& r, RmsMarketItemInfo& g) {
        g.id = r.read_int();
        g.count = r.read_int();
        (void)r.read_byte();
    });
}

void AppDatarecive::doAction1766(ByteArray* body) {
    BloodyDiffData* d = BloodyDiffData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->short1 = b.read_short();
    // Only two bytes in the body although the field is an int. The value is widened with its sign,
    // and read_int here would take half of int2 as well.
    d->int1 = b.read_short();
    d->int2 = b.read_int();
    d->int3 = b.read_int();
    d->short2 = b.read_short();
    d->int4 = b.read_int();
    // A list of plain numbers: each record is one short, written straight into the int16_t
    // element.
    readList(b, d->floors, [](ByteArray& r, int16_t& floor) { floor = r.read_short(); });
    readList(b, d->additions, [](ByteArray& r, BloodyAdditionInfo& a) {
        a.short1 = r.read_short();
        a.short2 = r.read_short();
    });
    d->short3 = b.read_short();
    // The grade arrives as a four-byte number and is stored as text. A number whose low byte is
    // 0x41 gives "A", and one whose low byte is 0 gives an empty string.
    d->grade = charOfLowByte(b.read_int());
    d->short4 = b.read_short();
    // Only id and count of each reward come from the body; any other field of the item keeps its
    // initial value.
    readList(b, d->rewards, [](ByteArray& r, _MOVE_ITEM_INFO_& item) {
        item.id = r.read_int();
        item.count = r.read_int();
    });
    d->int5 = b.read_int();
    d->text1 = b.read_wstring();
    d->short5 = b.read_short();
    d->short6 = b.read_short();
}

void AppDatarecive::doAction1768(ByteArray* body) {
    BloodyRankData* d = BloodyRankData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->int1 = b.read_int();
    d->int2 = b.read_int();
    // Uses readList32 where the other lists of this group use readList. The choice is part of the
    // reply's layout, so the two cannot be swapped without misreading the ranks.
    readList32(b, d->ranks, [](ByteArray& r, BloodyRankInfo& k) {
        k.int1 = r.read_int();
        k.short1 = r.read_short();
        k.int2 = r.read_int();
        k.int3 = r.read_int();
        k.int4 = r.read_int();
        k.name = r.read_wstring();
    });
}
