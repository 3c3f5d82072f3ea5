/*
 * Tracks trainings by stored end times rather than timers: nothing happens when one runs out until
 * the next request arrives. Each of the three handlers runs under the players' lock and first
 * calls settle, which pays out ended trainings, so the checks after it see only running ones. A
 * card carries its own training, while the player's "training" object holds the boost count, the
 * cool-down and its block. load has to fill the mode and hero tables before requests come in.
 */
#include "tools/devserver/TrainingState.h"

#include <algorithm>
#include <cstdlib>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/SpeedUps.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using fields::intOf;
using fields::listOf;
using fields::resultRefusal;
using fields::result;
using fields::textOf;

constexpr int kStart = 0;
constexpr int kEnd = 1;
// A mode whose byte2 has this value is paid from "resource"; any other value is paid from "coins".
constexpr int kFlowers = 2;
constexpr int kBoostsPerDay = 10;
constexpr int kBoostMin = 50;
constexpr int kBoostMax = 80;
constexpr int kBoostTokens = 1;

// Never below 100, because expNeed counts a level under 1 as 1; the loop in addExp relies on this
// to end.
int need(const json& card) { return TrainingState::expNeed(intOf(card, "level")); }

}  // namespace

// For a repeated mode id the first record wins and order_ lists it once; for a repeated hero id
// the last record wins.
void TrainingState::load(const World& world) {
    for (const json& m : listOf(world.records(7027), "modes")) {
        const int id = intOf(m, "modeId");
        if (!modes_.count(id)) order_.push_back(id);
        modes_.emplace(id, m);
    }
    for (const json& g : listOf(world.records(7013), "generals")) generals_[intOf(g, "generalId")] = g;
}

// Handlers and callbacks capture this object, so it must outlive the server's and the speed-ups'
// use of them.
bool TrainingState::install(DevServer& server, SpeedUps& speedUps, std::string* error) {
    auto locked = [this](auto handler) {
        return [this, handler](const Request& r) {
            auto lock = players().lock();
            return handler(r);
        };
    };
    server.setHandler(1028, locked([this](const Request&) { return state(); }));
    server.setHandler(1029, locked([this](const Request& r) { return train(r); }));
    server.setHandler(1030, locked([this](const Request& r) { return boost(r); }));
    SpeedUps::Kind kind;
    kind.left = [this](int) { return coolLeft(); };
    // Ending the cool-down clears the block in the same step, so the next boost is open at once.
    kind.end = [this](int) {
        training()["coolUntil"] = players().now();
        training()["blocked"] = 0;
    };
    return speedUps.add(kCoolDownKind, std::move(kind), error);
}

// Puts an empty object in place when the entry is missing or has another type, so callers can read
// with defaults. It may therefore change the record although it is const.
json& TrainingState::training() const {
    json& t = player()["training"];
    if (!t.is_object()) t = json::object();
    return t;
}

// The pointer leads into the player's card array, so edits through it are edits of the record; it
// holds only while that array is not resized. An id of 0 never matches, not even a card whose own
// id is 0.
json* TrainingState::card(int generalId) const {
    json& cards = player()["cards"];
    if (!cards.is_array()) return nullptr;
    for (json& c : cards)
        if (c.is_object() && intOf(c, "generalId") == generalId && generalId != 0) return &c;
    return nullptr;
}

int64_t TrainingState::coolLeft() const {
    const json& t = training();
    return std::max<int64_t>(0, t.value("coolUntil", int64_t{0}) - players().now());
}

// 0 means either no training or one whose time is up; settle tells them apart by the "training"
// key still being there.
int TrainingState::remaining(const json& c) const {
    if (!c.contains("training") || !c["training"].is_object()) return 0;
    return static_cast<int>(std::max<int64_t>(0, c["training"].value("endsAt", int64_t{0}) - players().now()));
}

// Spends the experience level by level, and each level raises the next need. Level 1 with 50 exp
// gaining 300 has 350: minus 100 makes level 2 with 250, minus 200 makes level 3 with 50, which is
// under 300 and stays.
void TrainingState::addExp(json& c, int exp) const {
    int have = intOf(c, "exp") + exp;
    while (have >= need(c)) {
        have -= need(c);
        c["level"] = intOf(c, "level") + 1;
    }
    c["exp"] = have;
}

// Erasing the training right after paying it out keeps it from being paid again on the next
// request.
void TrainingState::settle() {
    json& cards = player()["cards"];
    if (!cards.is_array()) return;
    for (json& c : cards) {
        if (!c.is_object() || !c.contains("training") || remaining(c) > 0) continue;
        addExp(c, intOf(c["training"], "exp"));
        c.erase("training");
    }
    // A block is lifted only when the cool-down has run out completely, not when it falls back
    // under the blocking limit.
    if (coolLeft() == 0) training()["blocked"] = 0;
}

// Writes one hero in the list form of 1028 or the boost form of 1030. Both start and end alike;
// only the list form carries the time left and the training mode.
std::string TrainingState::entry(const json& c, bool boostForm) const {
    const int generalId = intOf(c, "generalId");
    auto g = generals_.find(generalId);
    // This empty object must outlive the reference below, which falls back to it for a hero
    // missing from the table and so yields empty texts.
    const json none = json::object();
    const json& general = g == generals_.end() ? none : g->second;
    const int left = remaining(c);
    const int modeId = left > 0 ? intOf(c["training"], "modeId") : 0;
    wire::WireWriter w;
    w.i32(generalId).i16(static_cast<int16_t>(intOf(c, "level"))).i32(0).i32(0);
    w.i16(0).i16(0).i16(0).i16(0);
    if (boostForm) w.u8(0);
    else w.i32(left);
    w.i32(intOf(c, "exp")).i32(need(c));
    if (boostForm) {
        w.u8(0).i16(0).u8(0).i16(0).i16(0).i16(0);
    } else {
        w.i16(static_cast<int16_t>(modeId));
        auto m = modes_.find(modeId);
        w.wstr(m == modes_.end() ? "" : textOf(m->second, "text1"));
        w.u8(0).i16(0).u8(0).i16(0).i16(0).u8(0).u8(0).i16(0);
    }
    w.wstr(textOf(general, "name")).wstr(textOf(general, "headImage"));
    return w.bytes();
}

Reply TrainingState::state() {
    settle();
    json& t = training();
    const int64_t left = coolLeft();
    wire::WireWriter w;
    w.u8(kCoolDownKind).u8(0).i32(static_cast<int32_t>(left)).u8(left > 0 ? static_cast<uint8_t>(intOf(t, "blocked")) : 0);
    w.u8(static_cast<uint8_t>(t.value("slots", kDefaultSlots)));
    // The heroes are gathered first because their count is written ahead of the entries.
    std::vector<const json*> heroes;
    for (const json& c : player()["cards"])
        if (c.is_object() && intOf(c, "generalId") != 0) heroes.push_back(&c);
    w.i16(static_cast<int16_t>(heroes.size()));
    for (const json* c : heroes) w.raw(entry(*c, false)).u8(0).recordEnd();
    w.u8(0).i32(kEndPrice).i32(kBoostMin).i32(kBoostMax).i16(kBoostTokens).i16(0);
    w.i32(t.value("boosts", kBoostsPerDay)).i16(0).i32(0).i32(0);
    return fields::data(1028, w.bytes());
}

Reply TrainingState::train(const Request& r) {
    settle();
    json* c = card(fields::numberItem(r, "GeneralId"));
    if (!c) return resultRefusal(1029, "You have no such hero.");
    const int op = fields::numberItem(r, "ActionType");
    json& t = training();
    // A start stores the end time and the payout on the card: short3 counts minutes and short2
    // hundreds of experience, each taken as at least 1. With short3 30 and short2 5 the hero
    // trains 1800 seconds for 500 experience.
    if (op == kStart) {
        auto m = modes_.find(fields::numberItem(r, "TrainingId"));
        if (m == modes_.end()) return resultRefusal(1029, "There is no such training model.");
        if (intOf(player()["summary"], "vipLevel") < intOf(m->second, "byte3"))
            return resultRefusal(1029, "This training model needs a higher VIP level.");
        if (remaining(*c) > 0) return resultRefusal(1029, "This hero is training already.");
        int busy = 0;
        for (const json& other : player()["cards"])
            if (other.is_object() && remaining(other) > 0) ++busy;
        if (busy >= t.value("slots", kDefaultSlots)) return resultRefusal(1029, "Every training place is taken.");
        // Payment comes after all the other checks, so a refused start costs nothing.
        Players::Bundle cost;
        cost.currencies[intOf(m->second, "byte2") == kFlowers ? "resource" : "coins"] = intOf(m->second, "int1");
        if (!players().pay(player(), cost)) return resultRefusal(1029, "You cannot afford this training.");
        (*c)["training"] = {{"modeId", intOf(m->second, "modeId")},
                            {"endsAt", players().now() + 60 * int64_t{std::max(1, intOf(m->second, "short3"))}},
                            {"exp", 100 * std::max(1, intOf(m->second, "short2"))}};
    } else if (op == kEnd) {
        // settle has already paid out and erased a training that ran its time, so nobody is
        // charged for ending one that is over.
        if (remaining(*c) == 0) return resultRefusal(1029, "This hero is not training.");
        Players::Bundle cost;
        cost.currencies["resource"] = kEndPrice;
        if (!players().pay(player(), cost)) return resultRefusal(1029, "Not enough flowers.");
        // Ending early pays the full experience, not a share for the time trained.
        addExp(*c, intOf((*c)["training"], "exp"));
        c->erase("training");
    } else {
        return resultRefusal(1029, "Unknown training action.");
    }
    // The reply is written after the change, so level, experience and time left are the new
    // values.
    wire::WireWriter w = result(0, op == kStart ? "The training has started." : "The training is over.");
    const int left = remaining(*c);
    w.i32(intOf(*c, "generalId")).i16(static_cast<int16_t>(intOf(*c, "level"))).i32(0).i32(0);
    w.i16(0).i16(0).i16(0).i16(0).i32(left).i32(intOf(*c, "exp")).i32(need(*c));
    w.u8(0).i16(0).u8(0).i16(0).i32(0).i32(0).i16(0).u8(0).u8(0).i16(0);
    auto g = generals_.find(intOf(*c, "generalId"));
    w.wstr(g == generals_.end() ? "" : textOf(g->second, "name"));
    w.wstr(g == generals_.end() ? "" : textOf(g->second, "headImage")).i16(0);
    return fields::data(1029, w.bytes());
}

Reply TrainingState::boost(const Request& r) {
    settle();
    json* c = card(fields::numberItem(r, "GeneralId"));
    if (!c) return resultRefusal(1030, "You have no such hero.");
    json& t = training();
    // A running cool-down alone does not stop a boost; it must also have grown past the limit that
    // sets the block.
    if (coolLeft() > 0 && intOf(t, "blocked") == 1) return resultRefusal(1030, "The boost is cooling down.");
    const int boosts = t.value("boosts", kBoostsPerDay);
    if (boosts <= 0) return resultRefusal(1030, "No boosts are left today.");
    // The gain follows the clock: the remainder by 31 is 0 to 30, which gives 50 to 80, both ends
    // included.
    const int gained = kBoostMin + static_cast<int>(players().now() % (kBoostMax - kBoostMin + 1));
    addExp(*c, gained);
    t["boosts"] = boosts - 1;
    // Cool-downs add up. Boosts at one moment make 600, 1200 and 1800, which is not above the
    // limit; the fourth makes 2400 and blocks further ones.
    const int64_t cool = coolLeft() + kBoostCoolDown;
    t["coolUntil"] = players().now() + cool;
    t["blocked"] = cool > kBlockedAbove ? 1 : 0;
    wire::WireWriter w = result(0, "The boost gave " + std::to_string(gained) + " experience.");
    w.u8(kCoolDownKind).u8(0).i32(static_cast<int32_t>(cool)).u8(static_cast<uint8_t>(intOf(t, "blocked")));
    w.i16(kBoostTokens).i32(kBoostMin);
    w.raw(entry(*c, true)).i16(0).u8(0);
    return fields::data(1030, w.bytes());
}

}  // namespace devserver
