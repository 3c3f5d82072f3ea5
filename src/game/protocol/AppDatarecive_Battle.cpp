// Battle records and the battle replies.
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/ReplyReading.h"

using records::endRecord;
using records::ignoreShort;
using records::readList;
using records::readRecords;

namespace {

// The fewest bytes of a state, an effect and an action: their fields with
// empty lists.
constexpr int kMinStateBytes = 1 + 2;
// Adds up the reads of readEffects in order: two ids, the state count, kind, value, anger, dead
// and the two bytes that end a record, 19 in all. Keep it in step with the reader, since too high
// a sum would make a valid count look impossible.
constexpr int kMinEffectBytes = 4 + 4 + 1 + 1 + 4 + 2 + 1 + 2;
// Comes to 27 bytes, with one count byte for each of the three empty lists. An action outside a
// plot record adds kRoundBytes and so takes at least 33.
constexpr int kMinActionBytes = 1 + 4 + 4 + 1 + 2 + 2 + 1 + 4 + 4 + 1 + 1 + 2;
constexpr int kRoundBytes = 2 + 4;

// States and effects go to the record's storage; their runs are bound to
// it once the body is read.
void readStates(replies::WireCursor& c, std::vector<CurStatInfo>& store, RecordRun<CurStatInfo>& run) {
    const int n = c.bounded(c.i8(), kMinStateBytes);
    // The run is kept as a start index and a length because the store may reallocate as later
    // records are added, which would leave a pointer dangling.
    const size_t first = store.size();
    for (int i = 0; i < n; ++i) {
        store.push_back(CurStatInfo{c.i8()});
        c.endRecord();
    }
    run.place(first, static_cast<size_t>(n));
}

// Effects go to d.effectStore and their states to d.stateStore, so each run stays contiguous. If
// the first action of an empty record has 2 states and an effects1 list of two effects with 1 and
// 0 states, the state runs are (0,2), (2,1) and (3,0), and the effect run is (0,2).
void readEffects(replies::WireCursor& c, BattleData& d, RecordRun<EffectGernal>& run) {
    const int n = c.bounded(c.i8(), kMinEffectBytes);
    const size_t first = d.effectStore.size();
    for (int i = 0; i < n; ++i) {
        // The reference lasts through the loop body because readStates grows stateStore, not
        // effectStore. Adding another effect before the last use of e could invalidate it.
        EffectGernal& e = d.effectStore.emplace_back();
        e.ownerId = c.i32();
        e.generalId = c.i32();
        readStates(c, d.stateStore, e.states);
        e.kind = c.i8();
        e.value = c.i32();
        e.anger = c.i16();
        e.dead = c.i8();
        c.endRecord();
    }
    run.place(first, static_cast<size_t>(n));
}

// A plot record's general has no bonuses: the int16 after its anger is the
// length of its extension block.
template <bool Plot>
void readGenerals(ByteArray& b, BattleStruct& side, int8_t sideNo) {
    // The side number is not in the general's data; it comes from the caller, so that a general
    // can be told apart by side once it is used outside its list.
    readList(b, side.generals, [sideNo](ByteArray& r, GenarlInfo& g) {
        g.ownerId = r.read_int();
        g.generalId = r.read_int();
        g.slot = r.read_byte();
        g.spare = r.read_short();
        g.maxHp = r.read_int();
        g.hp = r.read_int();
        g.name = r.read_wstring();
        g.soldierId = r.read_int();
        g.generalType = r.read_short();
        g.methodId = r.read_short();
        g.headImage = r.read_wstring();
        ignoreShort(r);
        g.anger = r.read_short();
        g.side = sideNo;
        if constexpr (!Plot) {
            ignoreShort(r);
            readList(r, g.bonuses, [](ByteArray& s, GeneralAddInfo& bonus) {
                bonus.kind = s.read_byte();
                bonus.value = s.read_int();
            });
        }
    });
    // The slots are checked on the finished list, so a bad slot never leaves part of a general
    // unread and the following fields stay aligned.
    replies::keepOnGrid(
        side.generals, [](const GenarlInfo& g) { return g.slot; }, "battle general");
}

// BattleData holds these four fields separately for side 1 and side 2, outside BattleStruct.
// Passing them as references lets one readSide fill either set; the struct owns nothing and must
// not outlive the record.
struct SideTail {
    int32_t& value;
    int16_t& castraType;
    int16_t& castraLevel;
    int8_t& castraFlag;
};

template <bool Plot>
void readSide(ByteArray& b, BattleStruct& side, int8_t sideNo, SideTail tail, bool shortForm) {
    side.userId = b.read_int();
    side.name = b.read_wstring();
    side.short1 = b.read_short();
    side.short2 = b.read_short();
    side.text1 = b.read_wstring();
    readGenerals<Plot>(b, side, sideNo);
    tail.value = b.read_int();
    // The short form leaves out these five bytes, and the three fields then keep the values they
    // had. The value before them and the end of the record are present in both forms.
    if (!shortForm) {
        tail.castraType = b.read_short();
        tail.castraLevel = b.read_short();
        tail.castraFlag = b.read_byte();
    }
    endRecord(b);
}

// A plot record's actions carry no round. The actions are the bulk of a
// record, so they are read through an inline cursor.
template <bool Plot>
void readActions(ByteArray& b, BattleData& d) {
    // Within the loop all reads go through c, not b. The caller goes on reading from b afterwards,
    // so the cursor's progress has to reach b by the time this function returns.
    replies::WireCursor c(b);
    const int n = c.bounded(c.i16(), kMinActionBytes + (Plot ? 0 : kRoundBytes));
    d.logs.reserve(d.logs.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The reference stays valid because the nested readers add to stateStore and effectStore
        // but not to logs.
        BattleLog& a = d.logs.emplace_back();
        a.side = c.i8();
        a.attackerOwnerId = c.i32();
        a.attackerGeneralId = c.i32();
        a.strike = c.i8();
        a.skillId = c.i16();
        a.skillValue = c.i16();
        readStates(c, d.stateStore, a.states);
        a.targetOwnerId = c.i32();
        a.targetGeneralId = c.i32();
        readEffects(c, d, a.effects1);
        readEffects(c, d, a.effects2);
        if constexpr (!Plot) {
            (void)c.i16();
            a.round = c.i32();
        }
        c.endRecord();
    }
}

// Reads both sides, then the actions, whose runs are still unbound when this returns;
// doBattleStruct binds them.
template <bool Plot>
void readBody(ByteArray& b, BattleData& d, bool shortForm) {
    readSide<Plot>(b, d.side1, 1, {d.side1Value, d.side1CastraType, d.side1CastraLevel, d.side1CastraFlag},
                   shortForm);
    readSide<Plot>(b, d.side2, 2, {d.side2Value, d.side2CastraType, d.side2CastraLevel, d.side2CastraFlag},
                   shortForm);
    readActions<Plot>(b, d);
    // The short form stops after the actions and closes its own record here, so a caller reading
    // several in a row must not call endRecord again. The long form has three more lists and a
    // text instead.
    if (shortForm) {
        endRecord(b);
        return;
    }
    readList(b, d.buffList1, [](ByteArray& r, BufferInfo& x) { x.value = r.read_short(); });
    readList(b, d.buffList2, [](ByteArray& r, BufferInfo& x) { x.value = r.read_short(); });
    readList(b, d.tipsList, [](ByteArray& r, TipsInfo& x) { x.value = r.read_byte(); });
    d.closingText = b.read_wstring();
}

// Items as most battle headers send them: id, count.
void readItems(ByteArray& b, std::vector<GotItemInfo>& out) {
    readList(b, out, [](ByteArray& r, GotItemInfo& item) {
        item.itemId = r.read_int();
        item.count = r.read_int();
    });
}

void readResult(ByteArray& b, BattleData& d) {
    d.result = b.read_byte();
    d.message = b.read_wstring();
    d.grade = b.read_byte();
}

void readRecordIds(ByteArray& b, BattleData& d) {
    d.battleGuid = b.read_wstring();
    d.reportText = b.read_wstring();
}

// The fewest bytes a team battle entry takes: its four bytes and an empty short body.
int minTeamBattleBytes() {
    // Measured once by running the real reader over zero bytes, where counts are 0 and lists are
    // empty, so the figure follows any change to readSide or readBody. The buffer must start
    // zeroed and be larger than the result.
    static const int bytes = [] {
        constexpr int kZeros = 512;
        ByteArray zeros(kZeros);
        zeros.wr_ptr(kZeros);
        BattleData scratch;
        zeros.rd_skip(4);
        // The non-plot form serves for both: the two differ only inside a general or an action,
        // and here there are none of either.
        readBody<false>(zeros, scratch, true);
        return kZeros - zeros.length();
    }();
    return bytes;
}

}  // namespace

// Fills the target from the current read position, so callers must have read their header first.
// With a null body or target it returns without reading or writing.
void AppDatarecive::doBattleStruct(ByteArray* body, BattleData* target, bool shortForm) {
    if (!body || !target) return;
    // The reply itself does not say which form it has. The choice rests on plotIndex at the moment
    // of reading, so plotIndex must not change before the reply is handled.
    if (StaticData::instance()->plotIndex > 0)
        readBody<true>(*body, *target, shortForm);
    else
        readBody<false>(*body, *target, shortForm);
    // Binding comes last, when stateStore and effectStore have stopped growing; a run bound
    // earlier could point into memory that a later reallocation gave up.
    target->bindRuns();
}

void AppDatarecive::doAction3002(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    readResult(b, *d);
    d->gainedExp = b.read_int();
    d->generalExp = b.read_int();
    d->silverGain = b.read_int();
    d->levelAfter = b.read_short();
    d->counterAfter = b.read_short();
    d->headerValue = b.read_int();
    d->headerText = b.read_wstring();
    // These items start with a text, so readItems, which expects only id and count, would misread
    // them.
    readList(b, d->gainedItems, [](ByteArray& r, GotItemInfo& item) {
        item.text = r.read_wstring();
        item.itemId = r.read_int();
        item.count = r.read_int();
    });
    doBattleStruct(body, d, false);
    readRecordIds(b, *d);
    d->openForceText = b.read_wstring();
    d->campaignValue = b.read_int();
    d->rewardText = b.read_wstring();
    d->campaignFlag = b.read_byte();
    d->recordText = b.read_wstring();
    d->gainList1 = readItemGainList(body);
    d->gainList2 = readItemGainList(body);
}

void AppDatarecive::doAction3401(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    readResult(b, *d);
    d->silverGain = b.read_int();
    d->headerValue = b.read_int();
    d->headerText = b.read_wstring();
    readItems(b, d->gainedItems);
    doBattleStruct(body, d, false);
    readRecordIds(b, *d);
}

void AppDatarecive::doAction1405(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    readResult(*body, *d);
    d->gainedExp = body->read_int();
    doBattleStruct(body, d, false);
    readRecordIds(*body, *d);
}

void AppDatarecive::doAction3004(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    readResult(*body, *d);
    d->gainedExp = body->read_int();
    doBattleStruct(body, d, false);
    readRecordIds(*body, *d);
    // The items come after the record ids here but before the battle in doAction3009; the two
    // orders are not interchangeable.
    readItems(*body, d->gainedItems);
}

void AppDatarecive::doAction3052(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    d->arenaValue = b.read_int();
    d->silverGain = b.read_int();
    d->prestigeGain = b.read_int();
    // The three values above form a record of their own, which has to be closed before the usual
    // result header begins.
    endRecord(b);
    readResult(b, *d);
    doBattleStruct(body, d, false);
    readRecordIds(b, *d);
}

void AppDatarecive::doAction3010(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    readResult(*body, *d);
    doBattleStruct(body, d, false);
}

void AppDatarecive::doAction3009(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    if (!body) return;
    readResult(*body, *d);
    d->gainedExp = body->read_int();
    readItems(*body, d->gainedItems);
    doBattleStruct(body, d, false);
    readRecordIds(*body, *d);
}

// Has no header and no record ids, only the battle itself. A null body is caught inside
// doBattleStruct.
void AppDatarecive::doAction3041(ByteArray* body) {
    BattleData* d = BattleData::forceInstance();
    doBattleStruct(body, d, false);
}

void AppDatarecive::doAction3523(ByteArray* body) {
    TeamBattleData* d = TeamBattleData::forceInstance();
    if (!body) return;
    ByteArray& b = *body;
    endRecord(b);
    d->result = b.read_byte();
    d->message = b.read_wstring();
    d->outcome = b.read_byte();
    d->gainedExp = b.read_int();
    readItems(b, d->gainedItems);
    auto member = [](ByteArray& r, AttackUserInfo& m) {
        m.kind = r.read_byte();
        m.name = r.read_wstring();
        m.int1 = r.read_int();
        m.int2 = r.read_int();
        m.int3 = r.read_int();
    };
    readRecords(b, b.read_byte(), d->attackers, member);
    readRecords(b, b.read_byte(), d->defenders, member);
    // Bounded by the smallest possible entry, so that a count larger than the remaining bytes
    // allow does not create empty battles.
    const int battles = records::boundedCount(b.read_short(), b, minTeamBattleBytes());
    for (int i = 0; i < battles; ++i) {
        // battleInfos and battles grow by one each per pass, so entries added together describe
        // the same battle.
        TeamBattleInfo& info = d->battleInfos.emplace_back();
        info.byte1 = b.read_byte();
        info.byte2 = b.read_byte();
        info.byte3 = b.read_byte();
        info.byte4 = b.read_byte();
        doBattleStruct(body, &d->battles.emplace_back(), true);
    }
}

void AppDatarecive::doAction3524(ByteArray* body) {
    doAction3523(body);
}
