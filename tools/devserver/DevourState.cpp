/*
 * Answers the three requests around letting one hero absorb another's experience. A Hero holds no
 * data of its own, just pointers into the player's document that heroes() gathers afresh for each
 * request, so the world's lock is held for the whole handler call. given() turns a hero's level
 * and experience into one total and grown() turns a total back into a level; the preview and the
 * real devouring share both, so they agree on the outcome. load() fills the general records that
 * supply names and pictures.
 */
#include "tools/devserver/DevourState.h"

#include <algorithm>
#include <set>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/TrainingState.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using fields::intOf;
using fields::listOf;
using fields::objectOf;
using fields::resultRefusal;
using fields::result;
using fields::textOf;

constexpr int kMaxLevel = 999;

}  // namespace

void DevourState::load(const World& world) {
    for (const json& g : listOf(world.records(7013), "generals")) generals_[intOf(g, "generalId")] = g;
}

void DevourState::install(DevServer& server) {
    auto locked = [this](auto handler) {
        return [this, handler](const Request& r) {
            auto lock = players().lock();
            return handler(r);
        };
    };
    server.setHandler(1202, locked([this](const Request&) { return lists(); }));
    server.setHandler(1203, locked([this](const Request& r) { return devour(r); }));
    server.setHandler(1204, locked([this](const Request& r) { return preview(r); }));
}

// A hero that is both on a card and in the storage appears once, with both pointers set; `seen`
// drops the second mention. Entries with id 0, such as empty card slots, are skipped. The pointers
// stay good only while neither array grows or shrinks.
std::vector<DevourState::Hero> DevourState::heroes() const {
    std::vector<Hero> out;
    std::set<int> seen;
    json& p = player();
    json& cards = p["cards"];
    json& stored = p["storage"]["heroes"];
    auto storedEntry = [&](int generalId) -> json* {
        if (!stored.is_array()) return nullptr;
        for (json& h : stored)
            if (h.is_object() && intOf(h, "generalId") == generalId) return &h;
        return nullptr;
    };
    if (cards.is_array())
        for (json& c : cards) {
            const int id = c.is_object() ? intOf(c, "generalId") : 0;
            if (id == 0 || !seen.insert(id).second) continue;
            out.push_back({id, storedEntry(id), &c});
        }
    if (stored.is_array())
        for (json& h : stored) {
            const int id = h.is_object() ? intOf(h, "generalId") : 0;
            if (id == 0 || !seen.insert(id).second) continue;
            out.push_back({id, &h, nullptr});
        }
    return out;
}

DevourState::Hero DevourState::find(int generalId) const {
    for (const Hero& h : heroes())
        if (h.generalId == generalId) return h;
    return {};
}

bool DevourState::devourable(const Hero& h) const {
    if (h.generalId == 0 || levelOf(h) <= 1) return false;
    for (const auto& [type, f] : objectOf(player(), "formations").items())
        for (const json& pot : listOf(f, "pots"))
            if (intOf(pot, "generalId") == h.generalId) return false;
    return true;
}

// The card's level wins over the storage's when both exist, and anything below 1 counts as 1.
int DevourState::levelOf(const Hero& h) {
    if (h.card) return std::max(1, intOf(*h.card, "level"));
    return h.stored ? std::max(1, intOf(*h.stored, "level", 1)) : 1;
}

int DevourState::expOf(const Hero& h) {
    if (h.card) return std::max(0, intOf(*h.card, "exp"));
    return h.stored ? std::max(0, intOf(*h.stored, "exp")) : 0;
}

void DevourState::set(const Hero& h, int level, int exp) {
    // Card and storage entry are written together; otherwise the two would disagree once the hero
    // leaves its card.
    for (json* e : {h.card, h.stored}) {
        if (!e) continue;
        (*e)["level"] = level;
        (*e)["exp"] = exp;
    }
}

// A hero at level 3 with 40 experience gives 40 + expNeed(1) + expNeed(2). The sum runs in 64 bits
// and is capped at INT32_MAX.
int DevourState::given(const Hero& h) {
    int64_t total = expOf(h);
    for (int l = 1; l < levelOf(h); ++l) total += TrainingState::expNeed(l);
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

// The reverse of given(): a level 1 hero without experience that gains the sum above pays
// expNeed(1) and expNeed(2) and ends at level 3 with 40 left, if 40 is below expNeed(3). At
// kMaxLevel the loop stops and the surplus stays as experience.
std::pair<int, int> DevourState::grown(int level, int exp, int gained) {
    int64_t have = int64_t{exp} + gained;
    while (level < kMaxLevel && have >= TrainingState::expNeed(level)) {
        have -= TrainingState::expNeed(level);
        ++level;
    }
    return {level, static_cast<int>(std::min<int64_t>(have, INT32_MAX))};
}

std::string DevourState::entry(const Hero& h) const {
    auto g = generals_.find(h.generalId);
    const json none = json::object();
    const json& general = g == generals_.end() ? none : g->second;
    // A non-zero descId on the card wins over the general's kind.
    const int type = h.card && intOf(*h.card, "descId") != 0 ? intOf(*h.card, "descId") : intOf(general, "kind");
    wire::WireWriter w;
    w.i32(h.generalId).i16(static_cast<int16_t>(levelOf(h))).i16(static_cast<int16_t>(type));
    w.wstr(textOf(general, "name")).u8(static_cast<uint8_t>(intOf(general, "quality")));
    w.wstr(textOf(general, "headImage"));
    return w.bytes();
}

Reply DevourState::lists() {
    const std::vector<Hero> all = heroes();
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(all.size()));
    for (const Hero& h : all) w.raw(entry(h)).recordEnd();
    std::vector<const Hero*> eaten;
    for (const Hero& h : all)
        if (devourable(h)) eaten.push_back(&h);
    w.i16(static_cast<int16_t>(eaten.size()));
    // A level 5 hero is listed with 2 * (5 - 1) = 8 coins.
    for (const Hero* h : eaten)
        w.raw(entry(*h)).i32(kCoinsPerLevel * (levelOf(*h) - 1)).i32(given(*h)).recordEnd();
    return fields::data(1202, w.bytes());
}

Reply DevourState::preview(const Request& r) {
    const Hero successor = find(fields::numberItem(r, "OldGeneralID"));
    const Hero eaten = find(fields::numberItem(r, "NewGeneralID"));
    // An unknown successor is answered with level 0; a hero that may not be devoured leaves the
    // successor's present level.
    int level = successor.generalId ? levelOf(successor) : 0;
    if (successor.generalId && eaten.generalId != successor.generalId && devourable(eaten))
        level = grown(levelOf(successor), expOf(successor), given(eaten)).first;
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(level));
    return fields::data(1204, w.bytes());
}

Reply DevourState::devour(const Request& r) {
    const Hero successor = find(fields::numberItem(r, "OldGeneralID"));
    const Hero eaten = find(fields::numberItem(r, "NewGeneralID"));
    if (!successor.generalId || !eaten.generalId) return resultRefusal(1203, "You have no such hero.");
    if (successor.generalId == eaten.generalId) return resultRefusal(1203, "A hero cannot devour itself.");
    if (!devourable(eaten))
        return resultRefusal(1203, "Only heroes above level one and in no formation can be devoured.");
    // The coins go first: when give() refuses, neither hero has been touched yet.
    Players::Bundle gain;
    gain.currencies["premium"] = kCoinsPerLevel * (levelOf(eaten) - 1);
    if (!players().give(player(), gain)) return resultRefusal(1203, "The devouring failed.");
    // Worked out before the writes, since set(eaten, 1, 0) leaves given(eaten) nothing to count.
    const auto [level, exp] = grown(levelOf(successor), expOf(successor), given(eaten));
    set(successor, level, exp);
    set(eaten, 1, 0);
    markChanged();
    auto name = [this](int generalId) {
        auto g = generals_.find(generalId);
        return g == generals_.end() ? std::string("The hero") : textOf(g->second, "name");
    };
    return fields::data(1203, result(0, name(successor.generalId) + " devoured " + name(eaten.generalId) +
                                            " and reached level " + std::to_string(level) + ".")
                                      .bytes());
}

}  // namespace devserver
