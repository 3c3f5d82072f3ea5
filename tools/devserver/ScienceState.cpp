/*
 * Serves the technology list and upgrades from two sources: the rows load keeps from the world's
 * table and the levels in the player's record. Both handlers take the players' lock before calling
 * list or upgrade, so a level is read, paid for and written without another change between. load
 * has to run first, or there is no technology to list or upgrade.
 */
#include "tools/devserver/ScienceState.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {
using json = nlohmann::json;
using fields::intOf;
using fields::resultRefusal;
using fields::textOf;

// What each technology of the world raises, by id.
const char* const kEffects[] = {"the attack",     "the defence",    "the life",          "the speed",
                                "the hit rate",   "the healing",    "the block rate",    "the dodge rate",
                                "the critical rate", "the counter rate"};

// Ids count from 1: 1 gives "the attack" and 10 "the counter rate", while an id outside the table,
// such as 11, falls back to "the strength".
std::string effectOf(int kjId) {
    const int n = static_cast<int>(std::size(kEffects));
    return std::string("Raises ") + (kjId >= 1 && kjId <= n ? kEffects[kjId - 1] : "the strength") + " of every hero.";
}
}  // namespace

void ScienceState::load(const World& world) {
    for (const json& s : fields::listOf(world.records(7011), "sciences"))
        if (intOf(s, "kjId") > 0) sciences_.push_back(s);
}

void ScienceState::install(DevServer& server) {
    server.setHandler(1015, [this](const Request&) {
        auto lock = players().lock();
        return list();
    });
    server.setHandler(1016, [this](const Request& r) {
        auto lock = players().lock();
        return upgrade(r);
    });
}

// The record's keys are ids as text. A missing level counts as 1 and a stored one is held to 1 to
// 20, which bounds the cost and bonus worked out from it.
int ScienceState::level(const json& player, int kjId) const {
    const json& levels = fields::objectOf(player, "sciences");
    return std::clamp(intOf(levels, std::to_string(kjId).c_str(), 1), 1, int{kTopLevel});
}

Reply ScienceState::list() {
    const json& p = player();
    wire::WireWriter w;
    w.u8(0).u8(0).i32(0).u8(0);
    w.i16(static_cast<int16_t>(sciences_.size()));
    for (const json& s : sciences_) {
        const int id = intOf(s, "kjId");
        const int lv = level(p, id);
        w.i16(static_cast<int16_t>(id)).u8(static_cast<uint8_t>(lv)).wstr(effectOf(id));
        // The bonus is the next level's and the cost is that of reaching it: at level 3 the row
        // carries 2 * 4 = 8 and 500 * 3 = 1500.
        w.i16(static_cast<int16_t>(kValuePerLevel * (lv + 1))).i32(kCostPerLevel * lv);
        w.i16(static_cast<int16_t>(kTopLevel)).recordEnd();
    }
    return fields::data(1015, w.bytes());
}

Reply ScienceState::upgrade(const Request& r) {
    const int id = fields::numberItem(r, "KJID");
    const auto s = std::find_if(sciences_.begin(), sciences_.end(), [id](const json& e) { return intOf(e, "kjId") == id; });
    if (s == sciences_.end()) return resultRefusal(1016, "There is no such technology.");
    json& p = player();
    const int lv = level(p, id);
    if (lv >= kTopLevel) return resultRefusal(1016, "This technology is at its highest level.");
    Players::Bundle cost;
    cost.currencies["resource"] = int64_t{kCostPerLevel} * lv;
    // Payment comes after the other checks and before the level is written, so a refusal leaves
    // points and level as they were.
    if (!players().pay(p, cost)) return resultRefusal(1016, "You have too few technology points.");
    if (!p["sciences"].is_object()) p["sciences"] = json::object();
    p["sciences"][std::to_string(id)] = lv + 1;
    markChanged();
    return fields::data(1016, fields::result(0, textOf(*s, "text1") + " rose to level " + std::to_string(lv + 1) + ".")
                                  .bytes());
}

}  // namespace devserver
