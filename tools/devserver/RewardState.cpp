/*
 * Answers reward requests out of one JSON object in the player's record and turns what is won or
 * bought into currency and storage changes. load builds the starting object; state_ copies it into
 * a record on first use, and from then on the handlers read and edit that copy. They hold the
 * players' lock while they do, because their references and pointers lead straight into the
 * record. Picks, gifts and free levies are counted as used only after the storage took the items,
 * so a refusal leaves them claimable. load has to succeed before a request arrives, since the
 * world and city pointers are null until then.
 */
#include "tools/devserver/RewardState.h"

#include <algorithm>
#include <climits>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/CityState.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

using namespace fields;
using nlohmann::json;

namespace {

constexpr int kItemKind = 1;  // a market item in item-gain lists
// Sent as the module id of a levy request, this asks for the items of all open points at once; see
// collect.
constexpr int kBigLevy = 95;
// The entry of tipModuleIds that a visit to the pawn shop removes.
constexpr int kPawnTip = 99;
// The one OpType that wear accepts.
constexpr int kUseAtOnce = 5;

// A request value as a number. Text that is empty or does not start with a number gives 0, so
// callers treat 0 as no valid choice or let it match nothing.
int param(const Request& r, const char* key) {
    return std::atoi(r.value(key).c_str());
}

// Parsing runs with exceptions off, so a missing file, broken JSON and JSON that is not an object
// all end in the same false. error may be null when the caller wants no reason.
bool readObject(const std::string& path, json& out, std::string* error) {
    std::ifstream in(path);
    out = in ? json::parse(in, nullptr, false) : json();
    if (out.is_object()) return true;
    if (error) *error = "cannot read the object of " + path;
    return false;
}

// Ends a folder with a slash so a file name can be appended. An empty folder stays empty, which
// keeps the path relative to the working directory instead of turning it into the root.
std::string folderOf(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// Items as (id, count, kind) records of an item-gain list.
void writeGained(wire::WireWriter& w, const json& items) {
    w.i16(static_cast<int16_t>(items.size()));
    for (const json& i : items) w.i32(intOf(i, "itemId")).i32(intOf(i, "count")).u8(kItemKind).recordEnd();
}

}  // namespace

// Both steps that can fail come first, so world_, city_ and rewards_ keep their old values when
// false is returned. The lock is taken only after loadPlayers has returned, for reading the seed
// player.
bool RewardState::load(const std::string& folder, const World& world, CityState& city, std::string* error) {
    json rewards;
    if (!readObject(folderOf(folder) + "rewards.json", rewards, error)) return false;
    if (!loadPlayers(folder, world, error)) return false;
    auto lock = players().lock();
    const json& player = seed();
    world_ = &world;
    city_ = &city;
    rewards_ = rewards;
    // The sign-in day and the hidden modules come from the seed player's city data and not from
    // rewards.json, so they overwrite entries of the same name in that file. From here on the
    // sign-in handlers know flagA as type and flagB as state.
    const json& a = objectOf(objectOf(player, "city"), "signInActivity");
    rewards_["signIn"] = {{"day", intOf(a, "day")}, {"type", intOf(a, "flagA")}, {"state", intOf(a, "flagB")}};
    rewards_["hidden"] = listOf(objectOf(player, "city"), "hiddenModules");
    return true;
}

// A record without a rewards object gets its own copy of rewards_ here, so one player's picks do
// not touch another's. A record that has one keeps it, even when rewards.json has changed since.
// The caller must hold the players' lock for as long as it uses the reference.
json& RewardState::state_() const {
    json& s = player()["rewards"];
    if (!s.is_object()) s = rewards_;
    return s;
}

// Takes one currency by way of a bundle with a single entry. The callers read false as too little
// money and stop before they change anything else.
bool RewardState::pay(const char* key, int amount) {
    Players::Bundle cost;
    cost.currencies[key] = amount;
    return players().pay(player(), cost);
}

bool RewardState::give(const char* key, int amount) {
    Players::Bundle gain;
    gain.currencies[key] = amount;
    return players().give(player(), gain);
}

// Gathers all items into one bundle, so they are given together or not at all. An item without a
// count counts as 1. idKey is there because the card table 7204 names its ids "id" while the other
// lists use "itemId".
bool RewardState::giveItems(const json& items, const char* idKey) {
    Players::Bundle gain;
    for (const json& i : items) gain.items.emplace_back(intOf(i, idKey), intOf(i, "count", 1));
    return players().give(player(), gain);
}

// ---------------------------------------------------------------- hub

Reply RewardState::activities() const {
    auto lock = players().lock();
    const json& list = listOf(state_(), "activities");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& a : list) {
        w.wstr("").wstr(textOf(a, "title")).wstr(textOf(a, "reward")).i8(static_cast<int8_t>(intOf(a, "kind")));
        w.wstr(textOf(a, "description")).wstr(textOf(a, "start")).wstr(textOf(a, "end")).recordEnd();
    }
    return data(1020, w.bytes());
}

Reply RewardState::meal() const {
    auto lock = players().lock();
    const json& m = objectOf(state_(), "meal");
    wire::WireWriter w;
    w.i8(static_cast<int8_t>(intOf(m, "available"))).wstr(textOf(m, "message"));
    const json& times = listOf(m, "times");
    w.i16(static_cast<int16_t>(times.size()));
    for (const json& t : times) w.wstr(textOf(t, "text")).i8(static_cast<int8_t>(intOf(t, "active"))).recordEnd();
    return data(1629, w.bytes());
}

// Clearing "available" makes a second request fail and also shows in the next meal reply, which
// reads the same field.
Reply RewardState::takeMeal() {
    auto lock = players().lock();
    json& m = state_()["meal"];
    if (intOf(m, "available") == 0) return data(1630, result(1, "The next feast has not been served yet.").bytes());
    m["available"] = 0;
    const int stamina = intOf(m, "stamina");
    give("stamina", stamina);
    return data(1630, result(0, "You enjoyed the feast: stamina +" + std::to_string(stamina) + ".").bytes());
}

// Builds the shop's body from the summary's currencies and the player's pawn state. The caller
// holds the players' lock.
std::string RewardState::pawnBody() const {
    // A copy, so the premium at the head and the coins and resource at the end belong to the same
    // moment.
    const json summary = city_->summary();
    const json& p = objectOf(state_(), "pawns");
    wire::WireWriter w;
    w.i32(intOf(summary, "premium"));
    const json& list = listOf(p, "list");
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& pawn : list) {
        const int spent = intOf(pawn, "spent");
        const json& taken = listOf(pawn, "taken");
        // The pawn is marked ready when at least one reward is reached and not yet taken. With 120
        // spent, rewards 1 at 100 and 2 at 300, and reward 1 taken, ready is 0, although the
        // record of reward 1 below still says 1: that byte tells only that the spending was
        // reached.
        bool ready = false;
        const json& rewards = listOf(pawn, "rewards");
        for (const json& r : rewards)
            if (spent >= intOf(r, "spend") && std::find(taken.begin(), taken.end(), intOf(r, "id")) == taken.end())
                ready = true;
        w.i16(static_cast<int16_t>(intOf(pawn, "moduleId"))).i32(intOf(pawn, "cost")).i32(intOf(pawn, "gain"));
        w.u8(ready ? 1 : 0).i16(static_cast<int16_t>(rewards.size()));
        for (const json& r : rewards) w.i32(intOf(r, "id")).i32(intOf(r, "spend")).u8(spent >= intOf(r, "spend") ? 1 : 0).recordEnd();
        w.recordEnd();
    }
    w.i32(intOf(summary, "coins")).i32(intOf(summary, "resource")).i32(intOf(p, "tickets"));
    return w.bytes();
}

Reply RewardState::pawnShop() {
    // A visit to the pawn shop takes its "new" mark off for good.
    city_->editSummary([](json& s) {
        // The list is rebuilt without the mark. Entries that are not integers are kept, and they
        // are tested first because get<int> throws on a value such as a string.
        json tips = json::array();
        for (const json& t : listOf(s, "tipModuleIds"))
            if (!t.is_number_integer() || t.get<int>() != kPawnTip) tips.push_back(t);
        s["tipModuleIds"] = tips;
    });
    auto lock = players().lock();
    return data(1509, pawnBody());
}

// Trades coins for premium at the pawn's fixed rate and adds the cost to its "spent", which is
// what pawnReward measures. With cost 500 and gain 5, one call takes 500 coins, gives 5 premium
// and raises spent by 500.
Reply RewardState::pawn(const Request& r) {
    auto lock = players().lock();
    const int module = param(r, "ModelId");
    const json& hidden = state_()["hidden"];
    for (json& pawn : state_()["pawns"]["list"]) {
        if (intOf(pawn, "moduleId") != module) continue;
        // Tested before the payment, so a hidden pawn costs nothing.
        if (std::find(hidden.begin(), hidden.end(), module) != hidden.end())
            return data(1510, result(1, "This pawn is not open yet.").bytes());
        // Paying comes before giving: when the coins are short, neither the premium nor "spent"
        // moves.
        if (!pay("coins", intOf(pawn, "cost"))) return data(1510, result(1, "Not enough gold.").bytes());
        give("premium", intOf(pawn, "gain"));
        pawn["spent"] = intOf(pawn, "spent") + intOf(pawn, "cost");
        return data(1510, result(0, "Pawned for " + std::to_string(intOf(pawn, "gain")) + " ZEV coins.").bytes());
    }
    return data(1510, result(1, "There is no such pawn.").bytes());
}

// Hands out one reward per call, the first in list order that is reached and not taken. With 300
// spent and rewards at 100 and 300, the first call gives the one at 100, the second the one at
// 300, and a third is refused.
Reply RewardState::pawnReward(const Request& r) {
    auto lock = players().lock();
    const int module = param(r, "ModelId");
    for (json& pawn : state_()["pawns"]["list"]) {
        if (intOf(pawn, "moduleId") != module) continue;
        // The array must exist before the loop, which searches it and appends to it.
        if (!pawn.contains("taken")) pawn["taken"] = json::array();
        for (const json& reward : listOf(pawn, "rewards")) {
            const int id = intOf(reward, "id");
            if (intOf(pawn, "spent") < intOf(reward, "spend") ||
                std::find(pawn["taken"].begin(), pawn["taken"].end(), id) != pawn["taken"].end())
                continue;
            // The id is what blocks a second payout, so ids must be unique within one pawn's
            // rewards.
            pawn["taken"].push_back(id);
            give("premium", intOf(reward, "count"));
            wire::WireWriter w = result(0, "Your spending reward is yours.");
            w.i32(intOf(reward, "count"));
            return data(1511, w.bytes());
        }
    }
    // The refusal carries a zero amount, so both answers have the same layout.
    wire::WireWriter w = result(1, "There is nothing to receive yet.");
    w.i32(0);
    return data(1511, w.bytes());
}

// ---------------------------------------------------------------- sign-in

Reply RewardState::signInActivity() const {
    auto lock = players().lock();
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(state_()["signIn"], "day"))).i8(static_cast<int8_t>(intOf(state_()["signIn"], "type")));
    w.i8(static_cast<int8_t>(intOf(state_()["signIn"], "state"))).recordEnd();
    return data(1760, w.bytes());
}

// Gives the gift of the current day once: state 1 means it is waiting, and this method moves it to
// 2.
Reply RewardState::receiveSignInGift(const Request& r) {
    auto lock = players().lock();
    const int day = intOf(state_()["signIn"], "day"), type = intOf(state_()["signIn"], "type");
    if (intOf(state_()["signIn"], "state") != 1) return data(1761, result(1, "Today's gift has been received already.").bytes());
    // The client names the day it shows, so a request from a screen of another day is refused
    // instead of giving today's gift.
    if (param(r, "ReceiveDay") != day) return data(1761, result(1, "That is not today's gift.").bytes());
    json items = json::array();
    // The gift depends on day and activity type together. If several rows match, the last one
    // counts.
    for (const json& d : listOf(world_->records(7300), "days"))
        if (intOf(d, "curDay") == day && intOf(d, "activeType") == type) items = listOf(d, "rewards");
    // The state changes only after the items are stored, so a player with full storage can make
    // room and ask again.
    if (!giveItems(items)) return data(1761, result(1, "Your storage is full.").bytes());
    state_()["signIn"]["state"] = 2;
    wire::WireWriter w = result(0, "Today's sign-in gift is yours.");
    writeGained(w, items);
    return data(1761, w.bytes());
}

// Returns a reference into goods, so the list must outlive the use of the result. A list that is
// empty or no array gives an empty object, which is static so that its reference stays valid.
// Callers hold the players' lock, which also guards random_.
const json& RewardState::drawOne(const json& goods) {
    static const json kNone = json::object();
    if (!goods.is_array() || goods.empty()) return kNone;
    // Both ends of the range are included, hence size minus 1. On an empty list that would wrap to
    // a huge index, which the test above prevents.
    std::uniform_int_distribution<size_t> pick(0, goods.size() - 1);
    return goods[pick(random_)];
}

// Draws from table 7204 and uses up one card. With 3 picks left, a successful call stores 2 and
// sends 2.
Reply RewardState::signInPick() {
    auto lock = players().lock();
    json& cards = state_()["signInCards"];
    const int picks = intOf(cards, "picks");
    if (picks <= 0) return refused("No sign-in card is left to pick.", 0);
    const json& won = drawOne(listOf(world_->records(7204), "items"));
    // Full storage returns before the count is lowered, so the card is kept. The next try draws
    // anew and may bring another item.
    if (!giveItems(json::array({won}), "id")) return refused("Your storage is full.", 0);
    cards["picks"] = picks - 1;
    wire::WireWriter w;
    w.u8(static_cast<uint8_t>(picks - 1)).i32(intOf(won, "id")).i32(intOf(won, "count"));
    return data(4009, w.bytes());
}

// There is room for one pending pick, so a new win replaces one that was not collected.
void RewardState::pendPlunderReward(int itemId, int count) {
    auto lock = players().lock();
    json& p = state_()["plunderReward"];
    p["pending"] = 1;
    p["itemId"] = itemId;
    p["count"] = count;
}

// Reads without taking: the pick stays pending until plunderReward gives it.
std::vector<std::pair<int, int>> RewardState::plunderGoods() const {
    auto lock = players().lock();
    const json& p = objectOf(state_(), "plunderReward");
    if (intOf(p, "pending") == 0) return {};
    return {{intOf(p, "itemId"), intOf(p, "count")}};
}

Reply RewardState::plunderReward() {
    auto lock = players().lock();
    json& p = state_()["plunderReward"];
    if (intOf(p, "pending") == 0) {
        wire::WireWriter w = result(1, "Your opponent ran away: nothing is left to pick.");
        w.i32(0).i32(0);
        return data(1707, w.bytes());
    }
    // The pending entry has itemId and count itself, so it serves as the item record.
    if (!giveItems(json::array({p}))) {
        wire::WireWriter w = result(1, "Your storage is full.");
        w.i32(0).i32(0);
        return data(1707, w.bytes());
    }
    // Only the flag is cleared. The item fields stay and are read for the reply just below.
    p["pending"] = 0;
    wire::WireWriter w = result(0, "");
    w.i32(intOf(p, "itemId")).i32(intOf(p, "count"));
    return data(1707, w.bytes());
}

// The draw for the request's WFType, or null when there is none. The pointer leads into the
// player's record and is good only under the caller's lock.
json* RewardState::luckyOf(const Request& r) {
    const std::string kind = r.value("WFType");
    json& draws = state_()["luckyDraws"];
    // contains is asked first because operator[] would add an empty entry for each unknown kind a
    // client sends, and that entry would stay in the player's record.
    return draws.is_object() && draws.contains(kind) && draws[kind].is_object() ? &draws[kind] : nullptr;
}

Reply RewardState::luckyDraw(const Request& r) {
    auto lock = players().lock();
    json* d = luckyOf(r);
    if (!d) return refused("There is no lucky draw for you.", 0);
    wire::WireWriter w;
    w.i8(static_cast<int8_t>(intOf(*d, "count"))).i8(static_cast<int8_t>(intOf(*d, "state"))).i32(0);
    w.wstr(textOf(*d, "description")).i32(intOf(*d, "price"));
    const json& goods = listOf(*d, "goods");
    w.i16(static_cast<int16_t>(goods.size()));
    for (const json& g : goods) w.i32(intOf(g, "itemId")).i32(intOf(g, "count")).i8(0).recordEnd();
    return data(3606, w.bytes());
}

Reply RewardState::luckyPick(const Request& r) {
    auto lock = players().lock();
    json* d = luckyOf(r);
    // A missing draw counts as zero cards, so the next test covers both cases and d is not null
    // after it.
    const int count = d ? intOf(*d, "count") : 0;
    if (count <= 0) return refused("No lucky-draw card is left.", 0);
    const json& won = drawOne(listOf(*d, "goods"));
    // A full storage leaves the card count as it was.
    if (!giveItems(json::array({won}))) return refused("Your storage is full.", 0);
    (*d)["count"] = count - 1;
    wire::WireWriter w;
    w.u8(static_cast<uint8_t>(count - 1)).i32(intOf(won, "itemId")).i32(intOf(won, "count"));
    return data(3604, w.bytes());
}

// Sells one extra card per draw. With count 0 and price 50, the first call takes 50 premium and
// makes count 1; a second is refused by "bought", even after the card has been used.
Reply RewardState::buyLuckyPick(const Request& r) {
    auto lock = players().lock();
    json* d = luckyOf(r);
    // A missing draw counts as price 0, which is refused like a draw that offers no extra card, so
    // d is not null below.
    const int price = d ? intOf(*d, "price") : 0;
    if (price <= 0) return data(3607, result(1, "No extra card is offered.").bytes());
    if (intOf(*d, "bought") != 0) return data(3607, result(1, "The extra card has been bought already.").bytes());
    if (!pay("premium", price)) return data(3607, result(1, "Not enough ZEV coins.").bytes());
    (*d)["bought"] = 1;
    (*d)["count"] = intOf(*d, "count") + 1;
    return data(3607, result(0, "One more card to pick!").bytes());
}

// ---------------------------------------------------------------- surprise and new items

Reply RewardState::surpriseContents(const Request& r) {
    const CityState::Surprise s = city_->surprise();
    if (s.id <= 0 || param(r, "SurpriseID") != s.id) return refused("There is no surprise gift for you now.", 0);
    const int64_t now = city_->seconds();
    auto lock = players().lock();
    const json& box = objectOf(state_(), "surprise");
    // Seconds until the gift is ready, never below 0. With readyAt 1000 and now 940 this is 60 and
    // the last byte is 0; at 1000 it is 0 and the byte is 1. A readyAt of 0 also gives 0 seconds,
    // but the byte stays 0. The value is capped to fit the 32-bit field.
    const int64_t left = s.readyAt > 0 ? std::max<int64_t>(0, s.readyAt - now) : 0;
    wire::WireWriter w;
    w.i32(intOf(box, "showcaseItemId")).i32(static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
    w.wstr(textOf(box, "description"));
    const json& items = listOf(s.gift, "items");
    w.i16(static_cast<int16_t>(items.size()));
    for (const json& i : items) w.i32(intOf(i, "itemId")).i32(intOf(i, "count")).recordEnd();
    w.u8(s.readyAt > 0 && now >= s.readyAt ? 1 : 0);
    return data(1750, w.bytes());
}

// Only checks the request and answers; no player state changes.
Reply RewardState::wear(const Request& r) {
    if (param(r, "OpType") != kUseAtOnce || r.value("NewStorageId").empty())
        return data(1046, result(1, "There is nothing to wear.").bytes());
    return data(1046, result(0, "Worn by your lord at once.").bytes());
}

// ---------------------------------------------------------------- levy

std::string RewardState::levyBody() const {
    const json& l = objectOf(state_(), "levy");
    wire::WireWriter w;
    w.i32(intOf(city_->summary(), "premium"));
    const json& points = listOf(l, "points");
    w.i16(static_cast<int16_t>(points.size()));
    for (const json& p : points) {
        const int used = intOf(p, "used"), free = intOf(p, "freePerDay");
        // The price is 0 while a free use is left. With 2 free per day and price 10, used 1 shows
        // 0 and used 2 shows 10. collect decides by the same comparison, and the two must stay in
        // step.
        w.i16(static_cast<int16_t>(intOf(p, "moduleId"))).i16(static_cast<int16_t>(used < free ? 0 : intOf(p, "price")));
        w.i16(0).i16(static_cast<int16_t>(used)).i16(static_cast<int16_t>(free)).recordEnd();
    }
    w.i16(static_cast<int16_t>(intOf(l, "bonus"))).i16(static_cast<int16_t>(intOf(l, "bigCost")));
    return w.bytes();
}

Reply RewardState::levy() const {
    auto lock = players().lock();
    return data(1505, levyBody());
}

// Collects one levy point, or with kBigLevy all open ones for a single price. Cost and gain are
// put together first and traded in one call, so short money or full storage leaves the player
// without a half-done levy.
Reply RewardState::collect(const Request& r) {
    auto lock = players().lock();
    const int module = param(r, "ModelId");
    const json& hidden = state_()["hidden"];
    auto open = [&](const json& p) {
        return std::find(hidden.begin(), hidden.end(), intOf(p, "moduleId")) == hidden.end();
    };
    json& points = state_()["levy"]["points"];
    json gained = json::array();
    Players::Bundle cost, gain;
    // Set only when a free use pays for the levy, and counted only after the trade is done.
    json* usedFree = nullptr;
    if (module == kBigLevy) {
        // The big levy has its own price and neither needs nor uses up the points' free uses.
        // Hidden points are left out and do not refuse the request.
        cost.currencies["premium"] = intOf(state_()["levy"], "bigCost");
        for (const json& p : points)
            if (open(p))
                for (const json& i : listOf(p, "items")) gained.push_back(i);
    } else {
        json* point = nullptr;
        for (json& p : points)
            if (intOf(p, "moduleId") == module) point = &p;
        if (!point) return data(1506, result(1, "There is no such levy.").i16(0).bytes());
        if (!open(*point)) return data(1506, result(1, "This levy is not open yet.").i16(0).bytes());
        // A free levy leaves the cost empty. A paid one does not raise "used", so this method
        // stops counting once used reaches freePerDay.
        if (intOf(*point, "used") < intOf(*point, "freePerDay")) usedFree = point;
        else cost.currencies["premium"] = intOf(*point, "price");
        gained = listOf(*point, "items");
    }
    // The storage gets the multiplied amount, while the reply sends both factors: count 100 with
    // multiplier 2 stores 200 and sends 100 and 2.
    for (const json& i : gained) gain.items.emplace_back(intOf(i, "itemId"), intOf(i, "count") * intOf(i, "multiplier", 1));
    switch (players().trade(player(), cost, gain)) {
        case Players::Outcome::Short: return data(1506, result(1, "Not enough ZEV coins.").i16(0).bytes());
        case Players::Outcome::Full: return data(1506, result(1, "Your storage is full.").i16(0).bytes());
        case Players::Outcome::Done: break;
    }
    if (usedFree) (*usedFree)["used"] = intOf(*usedFree, "used") + 1;
    wire::WireWriter w = result(0, "The levy is collected.");
    w.i16(static_cast<int16_t>(gained.size()));
    for (const json& i : gained)
        w.i32(intOf(i, "itemId")).i32(intOf(i, "count")).i16(static_cast<int16_t>(intOf(i, "multiplier", 1))).recordEnd();
    return data(1506, w.bytes());
}

void RewardState::install(DevServer& server) {
    // The answers that can change the world mark it; a refusal's save
    // writes nothing (the text is the same).
    auto changing = [this](Reply reply) {
        markChanged();
        return reply;
    };
    server.setHandler(1020, [this](const Request&) { return activities(); });
    server.setHandler(1505, [this](const Request&) { return levy(); });
    server.setHandler(1506, [this, changing](const Request& r) { return changing(collect(r)); });
    server.setHandler(1509, [this](const Request&) { return pawnShop(); });
    server.setHandler(1510, [this, changing](const Request& r) { return changing(pawn(r)); });
    server.setHandler(1511, [this, changing](const Request& r) { return changing(pawnReward(r)); });
    server.setHandler(1629, [this](const Request&) { return meal(); });
    server.setHandler(1630, [this, changing](const Request&) { return changing(takeMeal()); });
    server.setHandler(1707, [this, changing](const Request&) { return changing(plunderReward()); });
    server.setHandler(1750, [this](const Request& r) { return surpriseContents(r); });
    server.setHandler(1760, [this](const Request&) { return signInActivity(); });
    server.setHandler(1761, [this, changing](const Request& r) { return changing(receiveSignInGift(r)); });
    server.setHandler(3604, [this, changing](const Request& r) { return changing(luckyPick(r)); });
    server.setHandler(3606, [this](const Request& r) { return luckyDraw(r); });
    server.setHandler(3607, [this, changing](const Request& r) { return changing(buyLuckyPick(r)); });
    server.setHandler(4009, [this, changing](const Request&) { return changing(signInPick()); });
}

}  // namespace devserver
