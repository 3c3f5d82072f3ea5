/*
 * Answers the game's requests about the city from two sources: the read-only "city" object of the
 * seed, kept in city_, and the player's own record, where the summary and the city's progress
 * change. The reply methods take the players' lock, read or change the record, mark it changed and
 * write the answer with a WireWriter. Rewards and purchases go through the players' give and
 * trade, so a refusal there leaves the progress as it was or drops to a smaller gift. load must
 * succeed before the handlers are used, as it supplies the world and the city object.
 */
#include "tools/devserver/CityState.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

using namespace fields;

namespace {

using nlohmann::json;

// Narrows a 64-bit count of seconds for a 32-bit field: a plain cast would wrap a distant time
// into a wrong, perhaps negative, number, while this stops at the ends of the range.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The values of OpType in 1774. The two asks only quote the price; the two confirms make the
// trade.
constexpr int kBuyAsk = 1;
constexpr int kBuyConfirm = 2;
constexpr int kStrengthAsk = 3;
constexpr int kStrengthConfirm = 4;

}  // namespace

// The world and city object are taken only once the seed has proved to hold a city, so a failed
// first load leaves world_ null and summaryReply keeps refusing.
bool CityState::load(const std::string& folder, const World& world, std::string* error) {
    if (!loadPlayers(folder, world, error)) return false;
    auto lock = players().lock();
    const json& player = seed();
    if (!player.contains("city") || !player["city"].is_object()) {
        if (error) *error = "no city object in the player.json of " + folder;
        return false;
    }
    world_ = &world;
    city_ = player["city"];
    // A clock set before load stays; the system clock only fills the gap, so setClock may come
    // before or after.
    if (!now_) now_ = systemNow;
    return true;
}

// Hands out a reference into the player's record and creates the entry on first use, so even const
// methods may write here. The callers in this class hold the players' lock while they use it. The
// surprise starts with the seed's id and a ready time of 0, which means its countdown has not
// begun.
json& CityState::progress() const {
    json& p = player()["progress"]["city"];
    if (!p.is_object())
        p = {{"surpriseId", intOf(objectOf(city_, "signIn"), "surpriseId")}, {"surpriseReadyAt", 0}, {"birdHits", 0}};
    return p;
}

// An empty function brings back the system clock, so now_ is never left empty by this call.
void CityState::setClock(Now now) {
    auto lock = players().lock();
    now_ = now ? std::move(now) : Now(systemNow);
}

json CityState::summary() const {
    auto lock = players().lock();
    return summary_();
}

// The edit runs on the live summary while the lock is held, so it must not keep the reference
// after it returns. An empty edit changes nothing and does not mark the record.
void CityState::editSummary(const std::function<void(json&)>& edit) {
    auto lock = players().lock();
    if (!edit) return;
    edit(summary_());
    markChanged();
}

CityState::Surprise CityState::surprise() const {
    auto lock = players().lock();
    return Surprise{intOf(progress(), "surpriseId"), int64Of(progress(), "surpriseReadyAt"), objectOf(city_, "surprise")};
}

Reply CityState::summaryReply(const Request& r) {
    // A summary only for a logged-in role: the game goes back to its login.
    if (!world_ || !world_->hasSession(r.value("Sid"))) return refused("Please log in again", 10);
    auto lock = players().lock();
    return data(1005, GameState::summaryBody(summary_()));
}

Reply CityState::buildings() const {
    auto lock = players().lock();
    wire::WireWriter w;
    // An account may stand in a world without some buildings: its own list.
    const json& record = player();
    auto own = record.find("built");
    // A list of the player's own wins even when it is empty; the city's list serves only when
    // "built" is absent or not an array.
    const json& built = own != record.end() && own->is_array() ? *own : listOf(city_, "built");
    w.i16(static_cast<int16_t>(built.size()));
    for (const json& b : built) w.i16(static_cast<int16_t>(b.get<int>())).i16(1).i32(0).i32(0).recordEnd();
    const json& hidden = listOf(city_, "hiddenModules");
    w.i16(static_cast<int16_t>(hidden.size()));
    for (const json& m : hidden) w.u8(static_cast<uint8_t>(m.get<int>())).recordEnd();
    return data(1006, w.bytes());
}

// Besides reporting the surprise this starts its countdown, so a 1755 has to come before a 1751
// can succeed. With readyIn 300 and a first call at second 1000, the ready time is stored as 1300;
// a call at 1100 reports 200 seconds, and one at 1400 reports 1 rather than -100. Without a
// surprise the seconds are 0.
Reply CityState::signIn() {
    auto lock = players().lock();
    const json& s = objectOf(city_, "signIn");
    // The countdown starts with the first sign-in state handed out.
    json& p = progress();
    const int32_t surpriseId = intOf(p, "surpriseId");
    // Only a ready time of 0 starts the countdown; otherwise each request would push the opening
    // further away.
    if (surpriseId > 0 && int64Of(p, "surpriseReadyAt") == 0) {
        p["surpriseReadyAt"] = now() + intOf(s, "readyIn");
        markChanged();
    }
    const int64_t readyAt = int64Of(p, "surpriseReadyAt");
    // A surprise still on offer is shown with at least one second to go.
    const int64_t seconds = surpriseId > 0 ? std::max<int64_t>(1, readyAt - now()) : 0;
    wire::WireWriter w;
    w.u8(static_cast<uint8_t>(intOf(s, "pending")))
        .i32(surpriseId)
        .i32(clamp32(seconds))
        .wstr(textOf(s, "notice"));
    return data(1755, w.bytes());
}

Reply CityState::signInActivity() const {
    auto lock = players().lock();
    const json& a = objectOf(city_, "signInActivity");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(a, "day"))).i8(static_cast<int8_t>(intOf(a, "flagA")));
    w.i8(static_cast<int8_t>(intOf(a, "flagB"))).recordEnd();
    return data(1760, w.bytes());
}

// Pays out the surprise once: the id must match the one on offer, the countdown must have started
// and run out, and the gift must fit. The progress is cleared only after the gift was given, so a
// player with a full storage can make room and claim again.
Reply CityState::claimSurprise(const Request& r) {
    auto lock = players().lock();
    const int asked = std::atoi(r.value("SurpriseID").c_str());
    json& p = progress();
    const int32_t surpriseId = intOf(p, "surpriseId");
    const int64_t readyAt = int64Of(p, "surpriseReadyAt");
    // The test for an id of 0 or less is needed because a missing or unreadable SurpriseID is read
    // as 0, which would otherwise equal the 0 of a surprise already claimed.
    if (surpriseId <= 0 || asked != surpriseId)
        return data(1751, result(1, "There is no surprise gift for you now.").bytes());
    if (readyAt == 0 || now() < readyAt)
        return data(1751, result(1, "The surprise gift is not ready yet.").bytes());
    const json& gift = objectOf(city_, "surprise");
    Players::Bundle gain;
    gain.currencies = {{"coins", intOf(gift, "coins")}, {"exp", intOf(gift, "exp")}};
    for (const json& i : listOf(gift, "items")) gain.items.emplace_back(intOf(i, "itemId"), intOf(i, "count"));
    if (!players().give(player(), gain))
        return data(1751, result(1, "Your storage is full: make room for the gift first.").bytes());
    // Clearing the id makes a repeated claim fail the first check, so the same gift is not paid
    // twice.
    p["surpriseId"] = 0;
    p["surpriseReadyAt"] = 0;
    markChanged();
    wire::WireWriter w = result(0, "You opened the surprise gift!");
    const json& items = listOf(gift, "items");
    w.i16(static_cast<int16_t>(items.size()));
    // Per item: kind, count, item id.
    for (const json& i : items) w.i16(1).i32(intOf(i, "count")).i32(intOf(i, "itemId")).u8(0).recordEnd();
    return data(1751, w.bytes());
}

// Serves both purchases through one path; the operation picks the seed entry, the wording and the
// currency that grows. Strength is kept under the key "challengePoints".
Reply CityState::stamina(const Request& r) {
    auto lock = players().lock();
    const int op = std::atoi(r.value("OpType").c_str());
    // Operations 1 and 2 buy stamina, 3 and 4 the strength pair.
    const bool strength = op == kStrengthAsk || op == kStrengthConfirm;
    const json& s = objectOf(city_, strength ? "strength" : "stamina");
    const int amount = intOf(s, "amount"), price = intOf(s, "price");
    const char* what = strength ? "Strength" : "Stamina";
    const char* key = strength ? "challengePoints" : "stamina";
    std::string lower = what;
    // Lowers the first letter for use inside the sentence: 'S' - 'A' + 'a' is 's'. It relies on
    // both names starting with a capital.
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    if (op == kBuyAsk || op == kStrengthAsk)
        return data(1774, result(0, std::string(what) + "#$#Buy " + std::to_string(amount) + " " + lower + " for " +
                                        std::to_string(price) + " ZEV coins?")
                              .bytes());
    // An unknown operation has been given the stamina values above, so it must be turned away
    // here, before the trade.
    if (op != kBuyConfirm && op != kStrengthConfirm) return refused("Unknown purchase", 0);
    Players::Bundle cost, gain;
    cost.currencies["premium"] = price;
    gain.currencies[key] = amount;
    // Cost and gain go in as one trade, and whatever outcome is not Done is reported as too few
    // coins.
    if (players().trade(player(), cost, gain) != Players::Outcome::Done)
        return data(1774, result(1, "Not enough ZEV coins.").bytes());
    return data(1774, result(0, std::string(what) + " +" + std::to_string(amount)).bytes());
}

Reply CityState::birdReward() {
    auto lock = players().lock();
    const json& b = objectOf(city_, "birds");
    // With a limit of 3 the hits counted as 0, 1 and 2 pay, and the next request is refused.
    if (intOf(progress(), "birdHits") >= intOf(b, "limit")) {
        wire::WireWriter w = result(1, "The birds have flown off for today.");
        w.i32(intOf(summary_(), "coins")).i32(intOf(summary_(), "premium")).i32(intOf(summary_(), "resource"));
        // The refusal has the same layout as a reward, with the current totals and an item count
        // of 0, so the reader finds the fields where it expects them.
        w.i16(static_cast<int16_t>(intOf(summary_(), "stamina"))).i16(0);
        return data(4005, w.bytes());
    }
    Players::Bundle gain;
    gain.currencies = {{"coins", intOf(b, "coins")}};
    for (const json& i : listOf(b, "items")) gain.items.emplace_back(intOf(i, "itemId"), intOf(i, "count"));
    if (!players().give(player(), gain)) {
        gain.items.clear();  // the coins still fall; the items have no room
        players().give(player(), gain);
    }
    // The hit counts even when the items found no room, so a full storage does not earn further
    // tries.
    progress()["birdHits"] = intOf(progress(), "birdHits") + 1;
    markChanged();
    wire::WireWriter w = result(0, "A bird dropped a reward!");
    // The totals are read after the gift was handed over, not before.
    w.i32(intOf(summary_(), "coins")).i32(intOf(summary_(), "premium")).i32(intOf(summary_(), "resource"));
    w.i16(static_cast<int16_t>(intOf(summary_(), "stamina")));
    const json& items = listOf(b, "items");
    w.i16(static_cast<int16_t>(items.size()));
    for (const json& i : items) w.i32(intOf(i, "itemId")).i32(intOf(i, "count")).i8(0).recordEnd();
    return data(4005, w.bytes());
}

// The handlers take no lock of their own; the methods they call do. They capture this, so the
// state must stay in place while the server uses them.
void CityState::install(DevServer& server) {
    server.setHandler(1005, [this](const Request& r) { return summaryReply(r); });
    server.setHandler(1006, [this](const Request&) { return buildings(); });
    server.setHandler(1751, [this](const Request& r) { return claimSurprise(r); });
    server.setHandler(1755, [this](const Request&) { return signIn(); });
    server.setHandler(1774, [this](const Request& r) { return stamina(r); });
    server.setHandler(4005, [this](const Request&) { return birdReward(); });
}

}  // namespace devserver
