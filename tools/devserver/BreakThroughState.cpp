/*
 * Shows the player's heroes and souls with the experience each would give (1814) and spends chosen
 * ones to raise another hero's stars (1815). load copies the general, item and step tables that
 * both answers look things up in. roster and advance use the same step rows and experience
 * constants, so the figures shown are those charged. Neither takes the players' lock itself: the
 * handlers set in install do, and another caller would have to.
 */
#include "tools/devserver/BreakThroughState.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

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

// The ids of a "|"-joined list; "|" alone is empty. False on anything
// that is not a positive number.
bool idsOf(const std::string& text, std::vector<int>& out) {
    // Empty parts are skipped, so "|12|7|" gives 12 and 7, while "12a" fails. On failure out may
    // already hold the ids read before it.
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '|')) {
        if (part.empty()) continue;
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 10);
        if (*end != '\0' || v <= 0) return false;
        out.push_back(static_cast<int>(v));
    }
    return true;
}

}  // namespace

// In the two maps a later row replaces an earlier one with the same id; steps_ keeps the table's
// order, and step() returns the first match.
void BreakThroughState::load(const World& world) {
    for (const json& g : listOf(world.records(7013), "generals")) generals_[intOf(g, "generalId")] = g;
    for (const json& i : listOf(world.records(7009), "items")) items_[intOf(i, "id")] = i;
    for (const json& r : listOf(world.records(7213), "rows")) steps_.push_back(r);
}

void BreakThroughState::install(DevServer& server) {
    server.setHandler(1814, [this](const Request&) {
        auto lock = players().lock();
        return roster();
    });
    server.setHandler(1815, [this](const Request& r) {
        auto lock = players().lock();
        return advance(r);
    });
}

// The column names mislead here: a row's "kind" is compared with the hero's quality and its
// "quality" with the stars. Null means there is no further star to reach.
const json* BreakThroughState::step(int quality, int stars) const {
    for (const json& r : steps_)
        if (intOf(r, "kind") == quality && intOf(r, "quality") == stars) return &r;
    return nullptr;
}

bool BreakThroughState::inFormation(int generalId) const {
    // The formations by kind (or, as first seeded, a list of them).
    const json& record = player();
    auto forms = record.find("formations");
    if (forms == record.end() || !(forms->is_array() || forms->is_object())) return false;
    // Iterating a JSON object yields its values, so one loop serves both shapes.
    for (const json& f : *forms)
        for (const json& p : listOf(f, "pots"))
            if (intOf(p, "generalId") == generalId) return true;
    return false;
}

Reply BreakThroughState::roster() {
    std::vector<const json*> cards;
    for (const json& c : player()["cards"])
        if (c.is_object() && intOf(c, "generalId") != 0) cards.push_back(&c);
    wire::WireWriter w;
    // The count and the loop share the limit of 1000; they must change together, or the reader
    // loses its place.
    w.i16(static_cast<int16_t>(std::min<size_t>(cards.size(), 1000)));
    for (size_t i = 0; i < cards.size() && i < 1000; ++i) {
        const json& c = *cards[i];
        const int id = intOf(c, "generalId");
        auto g = generals_.find(id);
        // A card whose general is not in the table is still sent, from an empty definition, so
        // that the count above stays true.
        const json def = g == generals_.end() ? json::object() : g->second;
        const int quality = intOf(def, "quality");
        const int stars = intOf(c, "stars");
        const json* s = step(quality, stars);
        w.i32(id).wstr(textOf(def, "name")).wstr(textOf(def, "headImage"));
        w.u8(inFormation(id) ? 1 : 0).i32(intOf(c, "advanceExp")).i32(s ? intOf(*s, "weight") : 0);
        w.i16(static_cast<int16_t>(intOf(c, "level"))).u8(static_cast<uint8_t>(quality)).u8(static_cast<uint8_t>(stars));
        w.i16(static_cast<int16_t>(intOf(def, "soldierId"))).i16(static_cast<int16_t>(intOf(def, "kind"))).i16(0);
        w.i32(100 * intOf(def, "stat3")).i32(100 * intOf(def, "stat2")).i32(100 * intOf(def, "stat4"));
        // What this hero gives when spent, by the formula advance() uses; a level below 1 counts
        // as 1.
        w.i32(kHeroExpPerLevel * std::max(1, intOf(c, "level")));
        w.i16(0).i16(0).i16(0).i32(0).i32(0).recordEnd();
    }
    const json& souls = player()["storage"]["souls"];
    const size_t n = souls.is_array() ? std::min<size_t>(souls.size(), 1000) : 0;
    w.i16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const int itemId = intOf(souls[i], "itemId");
        auto item = items_.find(itemId);
        w.wstr(item == items_.end() ? "" : textOf(item->second, "name")).i32(itemId).i32(intOf(souls[i], "count"));
        w.i32(kSoulExp).recordEnd();
    }
    return fields::data(1814, w.bytes());
}

Reply BreakThroughState::advance(const Request& r) {
    const int heroId = fields::numberItem(r, "UpGeneralID");
    json& cards = player()["cards"];
    if (!cards.is_array()) return resultRefusal(1815, "You have no such hero.");
    auto cardOf = [&](int id) -> json* {
        for (json& c : cards)
            if (c.is_object() && intOf(c, "generalId") == id) return &c;
        return nullptr;
    };
    json* hero = cardOf(heroId);
    if (!hero || heroId == 0) return resultRefusal(1815, "You have no such hero.");
    std::vector<int> spent, soulIds;
    if (!idsOf(r.value("GeneralStr"), spent) || !idsOf(r.value("ShopStr"), soulIds))
        return resultRefusal(1815, "The choice cannot be read.");
    if (spent.empty() && soulIds.empty()) return resultRefusal(1815, "Choose heroes or souls to spend.");
    int gain = 0;
    // Catches an id listed twice, which would otherwise be paid for twice with a single hero.
    std::set<int> seen;
    for (int id : spent) {
        const json* c = cardOf(id);
        if (!c || id == heroId || !seen.insert(id).second) return resultRefusal(1815, "That hero cannot be spent.");
        if (inFormation(id)) return resultRefusal(1815, "A hero in a formation cannot be spent.");
        gain += kHeroExpPerLevel * std::max(1, intOf(*c, "level"));
    }
    // Works on a copy, so a refusal further down leaves the player's storage as it was; the copy
    // is written back only after every check.
    json storage = player()["storage"];
    json& souls = storage["souls"];
    std::set<int> seenSouls;
    for (int id : soulIds) {
        auto it = souls.is_array() ? std::find_if(souls.begin(), souls.end(),
                                                  [id](const json& s) { return intOf(s, "itemId") == id; })
                                   : souls.end();
        if (!souls.is_array() || it == souls.end() || intOf(*it, "count") < 1 || !seenSouls.insert(id).second)
            return resultRefusal(1815, "Those souls are no longer in your storage.");
        // Each listed id spends one soul, and an entry that reaches 0 is removed.
        const int left = intOf(*it, "count") - 1;
        if (left > 0) (*it)["count"] = left;
        else souls.erase(it);
        gain += kSoulExp;
    }
    auto g = generals_.find(heroId);
    const int quality = g == generals_.end() ? 0 : intOf(g->second, "quality");
    int stars = intOf(*hero, "stars");
    int exp = intOf(*hero, "advanceExp") + gain;
    const int before = stars;
    // One request can cross several steps: 250 experience against weights of 100 and 120 gives two
    // stars and leaves 30. The climb stops at a missing row, at fixFlag 1 or at a weight that is
    // not positive, and the rest stays on the hero.
    for (const json* s = step(quality, stars); s && intOf(*s, "fixFlag") != 1 && intOf(*s, "weight") > 0 &&
                                               exp >= intOf(*s, "weight");
         s = step(quality, stars)) {
        exp -= intOf(*s, "weight");
        ++stars;
    }
    (*hero)["stars"] = stars;
    (*hero)["advanceExp"] = exp;
    player()["storage"] = storage;
    // Erasing comes last, because hero points into cards and the erase moves its elements.
    for (int id : spent)
        cards.erase(std::remove_if(cards.begin(), cards.end(),
                                   [id](const json& c) { return c.is_object() && intOf(c, "generalId") == id; }),
                    cards.end());
    wire::WireWriter w = result(0, stars > before ? "The hero gained a star." : "The hero gained experience.");
    // The flag is 1 if at least one star was gained; it does not tell how many.
    w.u8(stars > before ? 1 : 0);
    return fields::data(1815, w.bytes());
}

}  // namespace devserver
