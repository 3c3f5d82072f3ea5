/*
 * Lists the fostered additions of the player's cards, and rolls, keeps or replaces them. The
 * handlers take the players' lock and then call state() or foster(), which reach the live record
 * through helpers that do not lock. A roll stores its values beside the kept ones with a pending
 * mark, and a later decide request either copies them over or drops them. foster() changes a copy
 * of the card's additions and stores it at the end, so a refusal leaves them as they were. load()
 * has to fill the mode and general tables before requests are answered.
 */
#include "tools/devserver/FosterState.h"

#include <algorithm>
#include <cstdlib>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using fields::intOf;
using fields::listOf;
using fields::resultRefusal;
using fields::result;
using fields::textOf;

constexpr int kRoll = 1;
constexpr int kRollTen = 4;
constexpr int kDecide = 2;
// Compared with Gettype, while kDecide is compared with OpType, so the equal values do not clash.
constexpr int kReplace = 2;
// These two lists run in parallel: foster() pairs them by index, and entry() writes them in this
// order, so reordering one breaks the decision and reordering both changes the reply.
const char* const kKept[3] = {"ext", "int", "met"};
const char* const kNew[3] = {"newExt", "newInt", "newMet"};

// A copy of the card's fostering, written back only when a request succeeds.
json fosterOf(const json& card) {
    auto f = card.find("foster");
    return f != card.end() && f->is_object() ? *f : json::object();
}

// Free uses left of a mode, without adding anything to the record.
int freeOf(const json& player, int modeId) {
    auto f = player.find("fosterFree");
    return f != player.end() && f->is_object() ? f->value(std::to_string(modeId), 0) : 0;
}

// The unfostered value of each attribute: level 7 gives 70, and a level of 0 counts as 1 and gives
// 10.
int base(const json& card) { return 10 * std::max(1, intOf(card, "level")); }

}  // namespace

void FosterState::load(const World& world) {
    // For a repeated mode id the first record stays, since emplace() does not overwrite; for a
    // repeated general id below the last one wins.
    for (const json& m : listOf(world.records(7034), "modes")) modes_.emplace(intOf(m, "byte1"), m);
    for (const json& g : listOf(world.records(7013), "generals")) generals_[intOf(g, "generalId")] = g;
}

void FosterState::install(DevServer& server) {
    server.setHandler(1043, [this](const Request&) {
        auto lock = players().lock();
        return state();
    });
    server.setHandler(1044, [this](const Request& r) {
        auto lock = players().lock();
        return foster(r);
    });
}

// Finds the card in the live record, so changes through the pointer reach the player. Id 0 stands
// for a card without a hero and finds nothing. The pointer holds only while the cards array is not
// resized.
json* FosterState::card(int generalId) const {
    json& cards = player()["cards"];
    if (!cards.is_array() || generalId == 0) return nullptr;
    for (json& c : cards)
        if (c.is_object() && intOf(c, "generalId") == generalId) return &c;
    return nullptr;
}

// The fields of one entry from the level on, as 1043 and 1044 share them.
std::string FosterState::entry(const json& c) const {
    const json f = fosterOf(c);
    const int b = base(c);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(c, "level"))).i32(0).i32(0).i16(0);
    // First the totals, then the bare additions: a level 7 card with an addition of 12 sends 82
    // here and 12 in the next loop.
    for (const char* k : kKept) w.i16(static_cast<int16_t>(b + intOf(f, k)));
    for (const char* k : kKept) w.i16(static_cast<int16_t>(intOf(f, k)));
    w.u8(static_cast<uint8_t>(intOf(f, "pending")));
    w.i16(0).i16(0).i16(0);
    // A decision does not clear the rolled values, so they are still sent afterwards; the pending
    // byte written above tells whether they await an answer.
    for (const char* k : kNew) w.i16(static_cast<int16_t>(intOf(f, k)));
    w.i16(0).u8(0);
    for (int i = 0; i < 3; ++i) w.i16(kCap);
    return w.bytes();
}

Reply FosterState::state() {
    // Gathered before writing because the count precedes the entries and cards without a hero must
    // not be counted.
    std::vector<json*> heroes;
    for (json& c : player()["cards"])
        if (c.is_object() && intOf(c, "generalId") != 0) heroes.push_back(&c);
    wire::WireWriter w;
    // The count is a single byte, so the list is cut at 255 entries; the loop below needs the same
    // limit or the reader would lose its place.
    w.u8(static_cast<uint8_t>(std::min<size_t>(heroes.size(), 255)));
    for (size_t i = 0; i < heroes.size() && i < 255; ++i) {
        json& c = *heroes[i];
        const int id = intOf(c, "generalId");
        auto g = generals_.find(id);
        w.i32(id).raw(entry(c));
        // The soldier and the hero type the fostering card shows.
        const int soldier = g == generals_.end() ? 0 : intOf(g->second, "soldierId");
        const int kind = g == generals_.end() ? 0 : intOf(g->second, "kind");
        w.i16(0).u8(static_cast<uint8_t>(intOf(c, "stars"))).i16(static_cast<int16_t>(soldier));
        w.i16(static_cast<int16_t>(kind)).u8(0).i16(0);
        w.wstr(g == generals_.end() ? "" : textOf(g->second, "name"));
        w.wstr(g == generals_.end() ? "" : textOf(g->second, "headImage")).recordEnd();
    }
    w.i16(0).i16(0).i32(0);
    w.i16(static_cast<int16_t>(modes_.size()));
    for (const auto& [id, m] : modes_)
        w.u8(static_cast<uint8_t>(id)).i32(freeOf(player(), id)).recordEnd();
    return fields::data(1043, w.bytes());
}

Reply FosterState::foster(const Request& r) {
    json* c = card(fields::numberItem(r, "GernalId"));
    if (!c) return resultRefusal(1044, "You have no such hero.");
    json f = fosterOf(*c);
    const int op = fields::numberItem(r, "OpType");
    int freeLeft = 0;
    std::string message;
    if (op == kRoll || op == kRollTen) {
        const int modeId = fields::numberItem(r, "Ct");
        auto m = modes_.find(modeId);
        if (m == modes_.end()) return resultRefusal(1044, "There is no such foster mode.");
        if (intOf(player()["summary"], "vipLevel") < intOf(m->second, "byte3"))
            return resultRefusal(1044, "This foster mode needs a higher VIP level.");
        const std::string key = std::to_string(modeId);
        // One request for ten counts as ten uses for the free allowance and the price, but still
        // makes a single roll with a higher result.
        const int times = op == kRollTen ? 10 : 1;
        freeLeft = freeOf(player(), modeId);
        // Free uses cover the whole request or none of it: with 9 left, a roll of ten is paid in
        // full and the 9 remain.
        if (freeLeft >= times) {
            freeLeft -= times;
            player()["fosterFree"][key] = freeLeft;
        } else {
            Players::Bundle cost;
            cost.currencies[intOf(m->second, "byte2") == kFlowers ? "resource" : "coins"] =
                times * intOf(m->second, "short1");
            // Payment is the last check that can refuse a roll, so nothing is spent on a request
            // that then fails.
            if (!players().pay(player(), cost)) return resultRefusal(1044, "You cannot afford this fostering.");
        }
        // The roll depends only on the second and the general, so a fixed clock gives repeatable
        // results.
        const int64_t seed = players().now() + intOf(*c, "generalId");
        for (int i = 0; i < 3; ++i) {
            // A single roll moves an attribute by -3 to 7, a roll of ten by 6 to 16. With seed 100
            // and one use the three remainders are 1, 8 and 4, giving -2, 5 and 1.
            const int delta = static_cast<int>((seed + 7 * i) % 11) - 4 + times;
            // The change is added to the kept value, not to an earlier pending one, so rolling
            // again replaces the waiting result instead of stacking on it. The sum stays between 0
            // and the cap.
            f[kNew[i]] = std::clamp(intOf(f, kKept[i]) + delta, 0, int{kCap});
        }
        f["pending"] = 1;
        message = "The fostering rolled new additions.";
    } else if (op == kDecide) {
        if (intOf(f, "pending") != 1) return resultRefusal(1044, "No fostering result is waiting.");
        // Another Gettype keeps the old additions. Either way the pending mark is cleared below,
        // so one result cannot be settled twice.
        if (fields::numberItem(r, "Gettype") == kReplace)
            for (int i = 0; i < 3; ++i) f[kKept[i]] = intOf(f, kNew[i]);
        f["pending"] = 0;
        message = "The additions are settled.";
    } else {
        return resultRefusal(1044, "Unknown fostering action.");
    }
    (*c)["foster"] = f;
    const int id = intOf(*c, "generalId");
    auto g = generals_.find(id);
    wire::WireWriter w = result(0, message);
    // Built from the card after the copy was stored, so the entry already shows the new state.
    w.i32(id).raw(entry(*c));
    w.i16(0).wstr("").i32(0).i32(0).i32(0).u8(0).i16(0).u8(0).i16(0);
    w.i16(static_cast<int16_t>(g == generals_.end() ? 0 : intOf(g->second, "soldierId")));
    w.u8(static_cast<uint8_t>(intOf(*c, "stars"))).i16(0);
    w.wstr(g == generals_.end() ? "" : textOf(g->second, "name"));
    w.wstr(g == generals_.end() ? "" : textOf(g->second, "headImage"));
    w.u8(0).i32(0).i32(freeLeft);
    return fields::data(1044, w.bytes());
}

}  // namespace devserver
