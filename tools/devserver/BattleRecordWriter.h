/*
 * The structs hold one fight as plain values, and the battlewire functions put them on the wire in
 * a fixed field order. Each nested list goes out behind its own count, and each record is closed
 * by a record end. writeBattleRecord drives them: both sides, then the actions, then a tail that
 * depends on the form. Nothing in the output says which form was used, so the reader must know it
 * beforehand, and moving a single write shifts what follows it.
 */
#pragma once
// Writes battle records as the server sends them: the record body in its
// full or short form, each either as a normal or as a plot record (no
// bonuses, no rounds). Header-only, like the wire writer it uses.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/WireWriter.h"

namespace devserver {

struct BattleGeneral {
    int32_t ownerId = 0;
    int32_t generalId = 0;
    int8_t slot = 0;
    int32_t maxHp = 0;
    int32_t hp = 0;
    std::string name;
    int32_t soldierId = 0;
    int16_t generalType = 0;
    int16_t methodId = 0;
    std::string headImage;
    int16_t anger = 0;
    std::vector<std::pair<int8_t, int32_t>> bonuses;  // kind, value
};

// The castra fields reach the wire only in the full form; a short record drops them whatever they
// hold.
struct BattleSide {
    int32_t userId = 0;
    std::string name;
    std::vector<BattleGeneral> generals;
    int32_t value = 0;
    int16_t castraType = 0;
    int16_t castraLevel = 0;
    int8_t castraFlag = 0;
};

struct BattleEffect {
    int32_t ownerId = 0;
    int32_t generalId = 0;
    std::vector<int8_t> states;
    int8_t kind = 0;
    int32_t value = 0;
    int16_t anger = 0;
    int8_t dead = 0;
};

// The two effect lists share one layout and are written back to back, so only their order tells
// them apart.
struct BattleAction {
    int8_t side = 0;
    int32_t attackerOwnerId = 0;
    int32_t attackerGeneralId = 0;
    int8_t strike = 0;
    int16_t skillId = 0;
    int16_t skillValue = 0;
    std::vector<int8_t> states;
    int32_t targetOwnerId = 0;
    int32_t targetGeneralId = 0;
    std::vector<BattleEffect> effects1;
    std::vector<BattleEffect> effects2;
    int32_t round = 0;
};

struct BattleRecord {
    BattleSide side1;
    BattleSide side2;
    std::vector<BattleAction> actions;
    std::string closingText;
};

namespace battlewire {

inline void states(wire::WireWriter& w, const std::vector<int8_t>& list) {
    // The count goes out as one signed byte, which can carry at most 127.
    w.i8(static_cast<int8_t>(list.size()));
    for (int8_t s : list) w.i8(s).recordEnd();
}

inline void general(wire::WireWriter& w, const BattleGeneral& g, bool plot) {
    w.i32(g.ownerId).i32(g.generalId).i8(g.slot).i16(0).i32(g.maxHp).i32(g.hp).wstr(g.name).i32(g.soldierId);
    w.i16(g.generalType).i16(g.methodId).wstr(g.headImage).i16(0).i16(g.anger);
    if (!plot) {
        // A plot record leaves out the bonus count as well as the bonuses, so its reader must not
        // expect even a zero here.
        w.i16(0).i16(static_cast<int16_t>(g.bonuses.size()));
        for (const auto& [kind, value] : g.bonuses) w.i8(kind).i32(value).recordEnd();
    }
    w.recordEnd();
}

inline void side(wire::WireWriter& w, const BattleSide& s, bool shortForm, bool plot) {
    w.i32(s.userId).wstr(s.name).i16(0).i16(0).wstr("").i16(static_cast<int16_t>(s.generals.size()));
    for (const BattleGeneral& g : s.generals) general(w, g, plot);
    w.i32(s.value);
    if (!shortForm) w.i16(s.castraType).i16(s.castraLevel).i8(s.castraFlag);
    w.recordEnd();
}

inline void effects(wire::WireWriter& w, const std::vector<BattleEffect>& list) {
    w.i8(static_cast<int8_t>(list.size()));
    for (const BattleEffect& e : list) {
        w.i32(e.ownerId).i32(e.generalId);
        states(w, e.states);
        w.i8(e.kind).i32(e.value).i16(e.anger).i8(e.dead).recordEnd();
    }
}

inline void action(wire::WireWriter& w, const BattleAction& a, bool plot) {
    w.i8(a.side)
        .i32(a.attackerOwnerId)
        .i32(a.attackerGeneralId)
        .i8(a.strike)
        .i16(a.skillId)
        .i16(a.skillValue);
    states(w, a.states);
    w.i32(a.targetOwnerId).i32(a.targetGeneralId);
    effects(w, a.effects1);
    effects(w, a.effects2);
    // The round travels only in normal records; in a plot record the action ends right after its
    // second effect list.
    if (!plot) w.i16(0).i32(a.round);
    w.recordEnd();
}

}  // namespace battlewire

// The record body. shortForm: the form inside a team-battle reply; plot: the
// scripted intro's form.
inline void writeBattleRecord(wire::WireWriter& w, const BattleRecord& r, bool shortForm, bool plot) {
    battlewire::side(w, r.side1, shortForm, plot);
    battlewire::side(w, r.side2, shortForm, plot);
    w.i16(static_cast<int16_t>(r.actions.size()));
    for (const BattleAction& a : r.actions) battlewire::action(w, a, plot);
    // The short form ends with a record end in place of the tail, so closingText is not sent.
    if (shortForm) {
        w.recordEnd();
        return;
    }
    w.i16(0).i16(0).i16(0).wstr(r.closingText);
}

}  // namespace devserver
