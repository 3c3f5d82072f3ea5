/*
 * Keeps the player's battle companion in the player's record and answers the requests to show it,
 * change it and feed it. load reads the companion types and the favour each level needs from the
 * world's table, and companion creates the record's entry from those types, so load has to come
 * first. The handlers take the players' lock and the private methods rely on it. Feeding ties the
 * parts together: it checks the type in battle, the level's need and the day's feeds, then charges
 * coins and raises favour or level.
 */
#include "tools/devserver/CompanionState.h"

#include <algorithm>
#include <string>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {
using json = nlohmann::json;
using fields::intOf;
using fields::resultRefusal;

// Seconds in a day; dividing the clock by it gives the day number that decides when the feeds are
// refilled.
constexpr int64_t kDay = 86400;

// 3502 refused: the message and a level-up byte of 0.
Reply feedRefusal(const std::string& message) {
    wire::WireWriter w = fields::result(1, message);
    w.u8(0);
    return fields::data(3502, w.bytes());
}

// Entries that are not integers are passed over, since get<int>() would throw on a string.
bool owns(const json& c, int type) {
    for (const json& t : fields::listOf(c, "owned"))
        if (t.is_number_integer() && t.get<int>() == type) return true;
    return false;
}
}  // namespace

// Both lists are appended to, so load is meant to run once. The order of the types matters: the
// first ones become a new player's companions.
void CompanionState::load(const World& world) {
    const json& table = world.records(7067);
    for (const json& t : fields::listOf(table, "types")) types_.push_back(intOf(t, "castraType"));
    for (const json& l : fields::listOf(table, "levels")) levels_.emplace_back(intOf(l, "level"), intOf(l, "int1"));
}

void CompanionState::install(DevServer& server) {
    server.setHandler(3500, [this](const Request&) {
        auto lock = players().lock();
        return state();
    });
    server.setHandler(3501, [this](const Request& r) {
        auto lock = players().lock();
        return toBattle(r);
    });
    server.setHandler(3502, [this](const Request&) {
        auto lock = players().lock();
        return feed();
    });
}

json& CompanionState::companion(json& player) const {
    json& c = player["companion"];
    if (!c.is_object()) {
        // A new player starts with the first two types, the first in battle.
        c = json::object();
        c["level"] = 1;
        c["favour"] = 0;
        // Without types the companion in battle is 0 and the owned list stays empty, so feed
        // refuses instead of feeding a type nobody owns.
        c["inBattle"] = types_.empty() ? 0 : types_.front();
        c["owned"] = json::array();
        for (size_t i = 0; i < types_.size() && i < 2; ++i) c["owned"].push_back(types_[i]);
    }
    return c;
}

int CompanionState::need(int level) const {
    for (const auto& [lv, favour] : levels_)
        if (lv == level) return favour;
    return -1;
}

// Refills the feeds when the stored day differs from today, then returns what is left. Second
// 86399 is day 0 and 86400 is day 1. A new companion has no day and reads as -1, so its first call
// fills the feeds too. Call this before reading "feeds" directly.
int CompanionState::feedsLeft(json& c) const {
    const int64_t today = players().now() / kDay;
    if (fields::int64Of(c, "day", -1) != today) {
        c["day"] = today;
        c["feeds"] = kFeedsPerDay;
    }
    return intOf(c, "feeds");
}

Reply CompanionState::state() {
    json& c = companion(player());
    const json& owned = fields::listOf(c, "owned");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(c, "level"))).i32(intOf(c, "favour"));
    w.i16(static_cast<int16_t>(intOf(c, "inBattle"))).i32(feedsLeft(c));
    w.i16(static_cast<int16_t>(owned.size()));
    // A bad entry is written as 0 rather than skipped, so the records still match the count sent
    // before them.
    for (const json& t : owned) w.i16(static_cast<int16_t>(t.is_number_integer() ? t.get<int>() : 0)).recordEnd();
    w.wstr("Favour +" + std::to_string(kFeedFavour) + " a feed");
    w.wstr(std::to_string(kFeedPrice) + " gold a feed");
    w.u8(0);
    return fields::data(3500, w.bytes());
}

Reply CompanionState::toBattle(const Request& r) {
    json& c = companion(player());
    const int type = fields::numberItem(r, "CurUseType");
    if (!owns(c, type)) return resultRefusal(3501, "You do not own this companion.");
    c["inBattle"] = type;
    markChanged();
    return fields::data(3501, fields::result(0, "Your companion goes into battle.").bytes());
}

// The refusals that need no payment come first, so coins are taken only for a feed that will
// count.
Reply CompanionState::feed() {
    json& c = companion(player());
    if (!owns(c, intOf(c, "inBattle"))) return feedRefusal("No companion is in battle.");
    const int level = intOf(c, "level");
    const int needed = need(level);
    // need gives -1 for a level outside the table, which makes the last listed level the highest.
    if (needed <= 0) return feedRefusal("Your companion is at its highest level.");
    if (feedsLeft(c) <= 0) return feedRefusal("No feeds are left today.");
    Players::Bundle cost;
    cost.currencies["coins"] = kFeedPrice;
    if (!players().pay(player(), cost)) return feedRefusal("You cannot afford the feed.");
    const int left = intOf(c, "feeds") - 1;
    c["feeds"] = left;
    // Every fifth feed of a day counts twice.
    const bool lucky = (kFeedsPerDay - left) % 5 == 0;
    int favour = intOf(c, "favour") + (lucky ? 2 : 1) * kFeedFavour;
    const bool up = favour >= needed;
    if (up) {
        // The surplus carries over: 80 favour plus 50 against a need of 100 gives the next level
        // with 30. One feed raises at most one level, even if the rest would meet the next need.
        favour -= needed;
        c["level"] = level + 1;
    }
    c["favour"] = favour;
    markChanged();
    wire::WireWriter w = fields::result(
        0, up       ? "Your companion reached level " + std::to_string(level + 1) + "!"
        : lucky ? "A lucky feed: the favour rose twice as much."
                : "The favour rose.");
    w.u8(up ? 1 : 0);
    return fields::data(3502, w.bytes());
}

}  // namespace devserver
