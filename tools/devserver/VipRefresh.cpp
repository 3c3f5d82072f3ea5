/*
 * Works out the VIP level from a single running total of what the player topped up, and answers
 * the top-up, reward and gift-pack requests from it. The total, the bought packs and the claimed
 * tiers share one "recharge" object, which state creates on first use. Amounts and levels are read
 * from the world's table and the offers from recharge.json, so load must succeed before any
 * request is served. Purchases and claims are noted only after the players' side has accepted
 * them.
 */
#include "tools/devserver/VipRefresh.h"

#include <algorithm>
#include <fstream>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using nlohmann::json;

constexpr int kVipTable = 7062;
constexpr int kCatalogue = 7009;

// In each row the code reads vipLevel, int3 as the total that reaches this level, and int1 as the
// shop id of the level's gift pack.
const json& descsOf(const World& world) { return fields::listOf(world.records(kVipTable), "descs"); }

}  // namespace

// The members are set only after both the file and the players have loaded, so a failure leaves
// the earlier world and recharge data in place. The world is kept by pointer and must outlive this
// object.
bool VipRefresh::load(const std::string& folder, const World& world, std::string* error) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "recharge.json";
    std::ifstream in(path);
    // Parsing does not throw: a missing file gives null and malformed text a discarded value, and
    // the object check below turns both into the same error.
    json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    if (!loadPlayers(folder, world, error)) return false;
    world_ = &world;
    recharge_ = std::move(doc);
    return true;
}

// Returns a reference into the player's record and may create the entry there although it is
// const. The requests that use it take the players' lock first.
json& VipRefresh::state() const {
    json& player = this->player();
    json& s = player["recharge"];
    if (!s.is_object()) {
        // A player of the world starts with what its VIP level needed.
        const int level = fields::intOf(fields::objectOf(player, "summary"), "vipLevel");
        // Starting from the level's own amount keeps the first top-up from lowering the player: if
        // level 2 needs 500, a level 2 player starts at 500 and stays at 2 or above. A level
        // without a row starts at 0.
        int topped = 0;
        for (const json& d : descsOf(*world_))
            if (fields::intOf(d, "vipLevel") == level) topped = fields::intOf(d, "int3");
        s = json{{"toppedUp", topped}, {"bought", json::array()}, {"claimed", json::array()}};
    }
    return s;
}

int VipRefresh::toppedUp() const { return fields::intOf(state(), "toppedUp"); }

// Picks the highest level whose amount is reached, whatever the order of the rows, and 0 when none
// is. With 100, 500 and 1000 for levels 1 to 3, a total of 600 gives level 2.
int VipRefresh::levelOf(int topped) const {
    int level = 0;
    for (const json& d : descsOf(*world_))
        if (topped >= fields::intOf(d, "int3")) level = std::max(level, fields::intOf(d, "vipLevel"));
    return level;
}

std::string VipRefresh::body() const {
    auto lock = players().lock();
    const json& descs = descsOf(*world_);
    const json& s = state();
    const int topped = toppedUp();
    const int level = levelOf(topped);
    // next becomes the amount of the following level, or of the highest level once that is
    // reached. With levels 1 to 3, a level 1 player gets the amount of level 2 and a level 3
    // player that of level 3.
    int top = 0, next = 0;
    for (const json& d : descs) top = std::max(top, fields::intOf(d, "vipLevel"));
    for (const json& d : descs)
        if (fields::intOf(d, "vipLevel") == (level < top ? level + 1 : top)) next = fields::intOf(d, "int3");
    const json& bought = fields::listOf(s, "bought");

    wire::WireWriter w;
    w.i16(static_cast<int16_t>(level)).i16(0).wstr(level >= top && top > 0 ? fields::textOf(recharge_, "topText") : "");
    w.i32(topped).i32(next).i16(0).u8(0).u8(topped > 0 ? 1 : 0);
    const json& cards = fields::listOf(recharge_, "monthCards");
    w.i16(static_cast<int16_t>(cards.size()));
    for (const json& c : cards) w.i32(c.is_number_integer() ? c.get<int>() : 0).u8(0).recordEnd();
    // Each level's gift pack: 0 buyable, 1 bought, 2 not yet reachable.
    w.i16(static_cast<int16_t>(descs.size()));
    for (const json& d : descs) {
        const int lv = fields::intOf(d, "vipLevel");
        // The bought list holds VIP levels, not shop ids. Having bought a pack is tested before
        // the level, so it shows as bought in either case.
        const bool had = std::find(bought.begin(), bought.end(), json(lv)) != bought.end();
        w.i16(static_cast<int16_t>(lv)).i16(static_cast<int16_t>(had ? 1 : lv <= level ? 0 : 2)).recordEnd();
    }
    const json& display = fields::listOf(recharge_, "display");
    w.i16(static_cast<int16_t>(display.size()));
    for (const json& p : display)
        w.i32(fields::intOf(p, "shopId")).u8(static_cast<uint8_t>(fields::intOf(p, "rechargeType"))).recordEnd();
    return w.bytes();
}

Reply VipRefresh::activity() const {
    auto lock = players().lock();
    const json& a = fields::objectOf(recharge_, "activity");
    const json& claimed = fields::listOf(state(), "claimed");
    const int topped = toppedUp();
    // At least 1, because the progress below divides by it.
    const int target = std::max(1, fields::intOf(a, "target"));
    wire::WireWriter w;
    // The percentage is rounded down and not capped: 50 of 300 gives 16, and 450 of 300 gives 150.
    w.wstr(fields::textOf(a, "title")).i32(fields::intOf(a, "seconds")).i32(topped * 100 / target);
    w.wstr(std::to_string(topped) + "/" + std::to_string(target)).wstr(fields::textOf(a, "hint"));
    const json& tiers = fields::listOf(a, "tiers");
    w.i16(static_cast<int16_t>(tiers.size()));
    for (const json& t : tiers) {
        const int id = fields::intOf(t, "id");
        const bool had = std::find(claimed.begin(), claimed.end(), json(id)) != claimed.end();
        w.i16(static_cast<int16_t>(id)).i32(fields::intOf(t, "item")).wstr(fields::textOf(t, "name"));
        // 2 is claimed, 1 can be claimed, 0 is not yet earned. The claim is tested first, since a
        // claimed tier still meets its need.
        w.u8(had ? 2 : topped >= fields::intOf(t, "need") ? 1 : 0);
        const json& items = fields::listOf(t, "items");
        w.i16(static_cast<int16_t>(items.size()));
        for (const json& i : items)
            w.i16(static_cast<int16_t>(fields::intOf(i, "kind"))).i32(fields::intOf(i, "count"))
                .i32(fields::intOf(i, "id")).u8(static_cast<uint8_t>(fields::intOf(i, "must"))).recordEnd();
        w.recordEnd();
    }
    return dataReply(1106, w.bytes());
}

// Checks that the tier exists, is unclaimed and is earned, in that order, before anything is
// given.
Reply VipRefresh::claimTier(const Request& request) {
    auto lock = players().lock();
    // Text that is not a number becomes 0 and then matches only a tier whose id is 0.
    const int id = std::atoi(request.value("GiftID").c_str());
    json& claimed = state()["claimed"];
    const json* tier = nullptr;
    for (const json& t : fields::listOf(fields::objectOf(recharge_, "activity"), "tiers"))
        if (fields::intOf(t, "id") == id) tier = &t;
    auto answer = [](uint8_t code, const std::string& message) {
        return dataReply(1107, fields::result(code, message).bytes());
    };
    if (!tier) return answer(1, "There is no such reward tier.");
    if (std::find(claimed.begin(), claimed.end(), json(id)) != claimed.end())
        return answer(1, "This reward was already claimed.");
    if (toppedUp() < fields::intOf(*tier, "need")) return answer(1, "Top up more to earn this reward.");
    Players::Bundle gain;
    for (const json& i : fields::listOf(*tier, "items")) {
        // Kind 30 is given as a hero by its id, without using the count; other kinds go in as
        // items with their count.
        if (fields::intOf(i, "kind") == 30) gain.heroes.push_back(fields::intOf(i, "id"));
        else gain.items.emplace_back(fields::intOf(i, "id"), fields::intOf(i, "count"));
    }
    if (!players().give(player(), gain)) return answer(1, "Your storage is full.");
    // Noted only after the gift went through, so a player with full storage can make room and
    // claim again.
    claimed.push_back(id);
    return answer(0, "Reward claimed.");
}

// The order id is a fresh token each time and is not kept in the player's record.
Reply VipRefresh::order(const Request&) const {
    wire::WireWriter w;
    w.wstr("order-" + fields::randomToken());
    return dataReply(30010, w.bytes());
}

// False leaves the reply untouched so that the shops can answer; true means a reply was written,
// which includes refusals.
bool VipRefresh::buyGiftPack(const Request& request, Reply* reply) {
    auto lock = players().lock();
    const int shopId = std::atoi(request.value("ShopId").c_str());
    const json* desc = nullptr;
    // A ShopId that is not a number parses to 0; the guard keeps it from matching a row whose int1
    // is 0.
    for (const json& d : descsOf(*world_))
        if (shopId != 0 && fields::intOf(d, "int1") == shopId) desc = &d;
    if (!desc) return false;
    // The catalogue supplies the price and the name. A missing entry is refused further down,
    // after the check for an earlier purchase.
    const json* item = nullptr;
    for (const json& i : fields::listOf(world_->records(kCatalogue), "items"))
        if (fields::intOf(i, "id") == shopId) item = &i;
    json& s = state();
    const int level = fields::intOf(*desc, "vipLevel");
    // Reads the balances when it is called, so the answer after a trade shows what is left. It
    // returns true so that each exit can answer and return in one step.
    auto answer = [&](uint8_t code, const std::string& message) {
        const json& summary = fields::objectOf(player(), "summary");
        wire::WireWriter w = fields::result(code, message);
        w.i32(fields::intOf(summary, "coins")).i32(fields::intOf(summary, "premium"))
            .i32(fields::intOf(summary, "challengePoints"));
        *reply = dataReply(5001, w.bytes());
        return true;
    };
    const json& bought = fields::listOf(s, "bought");
    if (std::find(bought.begin(), bought.end(), json(level)) != bought.end())
        return answer(1, "You have already bought this gift pack.");
    if (!item) return answer(1, "This gift pack is not on sale.");
    if (levelOf(toppedUp()) < level) return answer(1, "Your VIP level is too low for this gift pack.");
    Players::Bundle cost, gain;
    cost.currencies["premium"] = fields::intOf(*item, "price");
    gain.items.emplace_back(shopId, 1);
    // Cost and goods go into one trade; a shortage or full storage returns here, before the level
    // is noted as bought.
    switch (players().trade(player(), cost, gain)) {
        case Players::Outcome::Short: return answer(1, "Not enough ZEV coins.");
        case Players::Outcome::Full: return answer(1, "Your storage is full.");
        case Players::Outcome::Done: break;
    }
    s["bought"].push_back(level);
    return answer(0, "You bought the " + fields::textOf(*item, "name") + ".");
}

// Only positive amounts are taken, so the total never falls through this call.
bool VipRefresh::topUp(const std::string& account, int amount) {
    auto lock = players().lock();
    if (amount <= 0) return false;
    // The scope must come before state and player are used, so that both act on the named account.
    const Players::Scope scope(players(), account, {});
    json& s = state();
    s["toppedUp"] = fields::intOf(s, "toppedUp") + amount;
    // The level is worked out afresh from the new total, so one large amount can pass several
    // levels: with 100, 500 and 1000 as needs, 1000 added to 0 leads straight to level 3.
    player()["summary"]["vipLevel"] = levelOf(fields::intOf(s, "toppedUp"));
    markChanged();
    return true;
}

// One handler for four requests, told apart by their id; 30008 takes the default branch.
Reply VipRefresh::payMethod(const Request& request) {
    auto lock = players().lock();
    wire::WireWriter w;
    switch (request.id) {
        case 30005:
            w.wstr("http://127.0.0.1/pay/page?order=" + fields::randomToken());
            break;
        case 30006: {
            // An amount above 100000 (in hundredths) is refused with code 1.
            const bool refused = std::atoi(request.value("amount").c_str()) > 100000;
            // Two texts follow the code in both cases, so the reply keeps its layout when refused.
            w.i16(refused ? 1 : 2);
            if (refused) w.wstr("The bank refused the amount.").wstr("");
            else w.wstr("http://127.0.0.1/pay/bank?order=" + fields::randomToken()).wstr("card");
            break;
        }
        case 30007: {
            json& s = state();
            const bool unbind = request.value("otype") == "2";
            // A record without the entry counts as having a bound card.
            const bool bound = fields::intOf(s, "cardBound", 1) != 0;
            if (unbind && bound) {
                s["cardBound"] = 0;
                markChanged();
            }
            // The number tells the state before the request: a first unbinding answers 1, and a
            // repeated one answers 0 with the text that no card is bound.
            w.i16(bound ? 1 : 0).wstr(unbind ? (bound ? "The card was unbound." : "No card is bound.") : "");
            break;
        }
        default:
            w.wstr("The card payment was received.");
            break;
    }
    return dataReply(request.id, w.bytes());
}

void VipRefresh::install(DevServer& server) {
    server.setHandler(1102, [this](const Request&) { return dataReply(1102, body()); });
    for (int id : {30005, 30006, 30007, 30008}) server.setHandler(id, [this](const Request& r) { return payMethod(r); });
    server.setHandler(1106, [this](const Request&) { return activity(); });
    server.setHandler(1107, [this](const Request& r) { return claimTier(r); });
    server.setHandler(30010, [this](const Request& r) { return order(r); });
    // Wraps whatever handler 5001 had: gift packs are tried first, other ids go on to that
    // handler, and without one the request is refused.
    server.extend(5001, [this](Handler shops) -> Handler {
        return [this, shops](const Request& r) {
            Reply reply;
            if (buyGiftPack(r, &reply)) return reply;
            return shops ? shops(r) : fields::refused("There are no such goods.", 0);
        };
    });
    server.addControl("vip", [this](const std::string& method, const std::string& body, int* status) {
        if (method != "POST") return body.empty() ? std::string("POST {\"account\": id, \"topUp\": amount}\n") : body;
        const json doc = json::parse(body, nullptr, false);
        const std::string account = doc.is_object() ? fields::textOf(doc, "account") : std::string();
        // A body that is not a JSON object leaves the account empty, and topUp is then not called.
        if (account.empty() || !topUp(account, doc.is_object() ? fields::intOf(doc, "topUp") : 0)) {
            *status = 400;
            return std::string("expected {\"account\": id, \"topUp\": amount above 0}\n");
        }
        return std::string("ok\n");
    });
}

}  // namespace devserver
