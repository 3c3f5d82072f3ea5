/*
 * Runs the mall, the gem exchange and the spirit shop on a copy of shops.json kept in each
 * player's record. load keeps the world's document as the starting point, and state_ copies it
 * into a record on first use; the answers then read and change that copy under the players' lock.
 * Purchases go through the players' trade first and lower the remaining count afterwards, so a
 * refused purchase changes nothing. Spirit goods have no timer of their own: the requests that
 * show or sell them first check whether their time has run out.
 */
#include "tools/devserver/ShopState.h"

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

constexpr int kGold = 1;  // the catalogue's currency kind of gold; any other is ZEV coins

int param(const Request& r, const char* key) {
    return std::atoi(r.value(key).c_str());
}

// What is left after one purchase: unlimited stays unlimited.
int afterOne(int left) {
    // The limit itself still counts down: 9999 stays 9999, but 9998 becomes 9997, and 0 stays 0.
    return left > ShopState::kUnlimited ? left : std::max(0, left - 1);
}

}  // namespace

bool ShopState::load(const std::string& folder, const World& world, CityState& city, std::string* error) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "shops.json";
    std::ifstream in(path);
    json shops = in ? json::parse(in, nullptr, false) : json();
    if (!shops.is_object()) {
        if (error) *error = "cannot read the object of " + path;
        return false;
    }
    // This comes before the players' lock and before the members are set, so a failure here leaves
    // the shops as they were.
    if (!loadPlayers(folder, world, error)) return false;
    auto lock = players().lock();
    world_ = &world;
    city_ = &city;
    shops_ = shops;
    shops_["renewAt"] = 0;  // 0: the countdown has not started
    // A separate copy with the full counts. Purchases lower the counts in a player's record, and
    // each renewal starts from this one again.
    freshSpiritGoods_ = listOf(objectOf(shops, "spiritShop"), "goods");
    return true;
}

// Const, yet it may write: a record without shops gets the world's copy here, even from an answer
// that just reads. The caller must hold the players' lock for as long as it uses the returned
// reference, which points into the record.
json& ShopState::state_() const {
    json& s = player()["shops"];
    if (!s.is_object()) s = shops_;
    return s;
}

const json* ShopState::catalogueItem(int id) const {
    for (const json& i : listOf(world_->records(7009), "items"))
        if (intOf(i, "id") == id) return &i;
    return nullptr;
}

std::string buyOneAtCataloguePrice(Players& players, json& player, const json& item) {
    const bool gold = intOf(item, "currencyType") == kGold;
    Players::Bundle cost, gain;
    // The currency kind picks one balance to charge. An empty return means done, so callers test
    // the text and not a code.
    cost.currencies[gold ? "coins" : "premium"] = intOf(item, "price");
    gain.items.emplace_back(intOf(item, "id"), 1);
    // What is bought goes into the storage: no room, no sale.
    switch (players.trade(player, cost, gain)) {
        case Players::Outcome::Short: return gold ? "Not enough gold." : "Not enough ZEV coins.";
        case Players::Outcome::Full: return "Your storage is full.";
        case Players::Outcome::Done: break;
    }
    return {};
}

// ---------------------------------------------------------------- mall

Reply ShopState::goods(const Request& r) const {
    auto lock = players().lock();
    const json& list = listOf(objectOf(state_(), "mall"), r.value("MqItemSort").c_str());
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& g : list) w.i32(intOf(g, "id")).i32(intOf(g, "buyLeft")).i32(0).recordEnd();
    return data(5008, w.bytes());
}

Reply ShopState::buy(const Request& r) {
    auto lock = players().lock();
    const int id = param(r, "ShopId");
    json* goods = nullptr;
    // The request names no sort, so the id is looked for in each of the mall's lists. It must also
    // be in the catalogue, which supplies the price and the name.
    for (auto& [sort, list] : state_()["mall"].items())
        for (json& g : list)
            if (intOf(g, "id") == id) goods = &g;
    const json* item = catalogueItem(id);
    // The balances are read when the answer is built: after the trade for a sale, and unchanged
    // for a refusal.
    auto answer = [this](uint8_t code, const std::string& message) {
        const json s = city_->summary();
        wire::WireWriter w = result(code, message);
        w.i32(intOf(s, "coins")).i32(intOf(s, "premium"));
        return data(5001, w.bytes());
    };
    if (!goods || !item) return answer(1, "There are no such goods in the mall.");
    if (intOf(*goods, "buyLeft") <= 0) return answer(1, "Sold out: none are left to buy.");
    const std::string refusal = buyOneAtCataloguePrice(players(), player(), *item);
    if (!refusal.empty()) return answer(1, refusal);
    (*goods)["buyLeft"] = afterOne(intOf(*goods, "buyLeft"));
    return answer(0, "You bought 1 " + textOf(*item, "name") + ".");
}

// ---------------------------------------------------------------- gems

Reply ShopState::gemStore() const {
    auto lock = players().lock();
    const json& g = objectOf(state_(), "gemStore");
    wire::WireWriter w;
    const json& gems = listOf(g, "gems");
    w.i16(static_cast<int16_t>(gems.size()));
    for (const json& e : gems) w.i32(intOf(e, "shopId")).i32(intOf(e, "material")).i32(intOf(e, "price")).recordEnd();
    const json& stock = listOf(g, "stock");
    w.i16(static_cast<int16_t>(stock.size()));
    for (const json& s : stock) w.i32(intOf(s, "itemId")).i32(intOf(s, "pieces")).recordEnd();
    return data(5005, w.bytes());
}

Reply ShopState::exchangeGem(const Request& r) {
    auto lock = players().lock();
    const int shopId = param(r, "ShopId");
    json& store = state_()["gemStore"];
    // Two lookups: ShopId finds the gem, and the gem's material finds the stock it is paid from.
    // With 10 pieces and a price of 3, the player gets one gem and 7 pieces stay.
    for (const json& gem : listOf(store, "gems")) {
        if (intOf(gem, "shopId") != shopId) continue;
        for (json& s : store["stock"]) {
            if (intOf(s, "itemId") != intOf(gem, "material")) continue;
            if (intOf(s, "pieces") < intOf(gem, "price"))
                return data(5006, result(1, "Not enough exchange material.").bytes());
            Players::Bundle gain;
            gain.gems.emplace_back(shopId, 1);
            // The material lies in the shops' own stock and not among the currencies, so the gem
            // is given here and the pieces are subtracted by hand below.
            players().give(player(), gain);
            s["pieces"] = intOf(s, "pieces") - intOf(gem, "price");
            const json* item = catalogueItem(shopId);
            return data(5006, result(0, "You got 1 " + (item ? textOf(*item, "name") : std::string("gem")) + ".").bytes());
        }
        // Reached when the gem exists but no stock entry holds its material.
        return data(5006, result(1, "You hold none of the exchange material.").bytes());
    }
    return data(5006, result(1, "There is no such gem to exchange.").bytes());
}

// ---------------------------------------------------------------- spirit

void ShopState::renewSpiritGoods() {
    // Marked here because the handlers of 3701 and 3703 do not mark a change themselves.
    markChanged();
    state_()["spiritShop"]["goods"] = freshSpiritGoods_;
    // Counted from now and not from the old end: at 1000 with a renewIn of 3600 the next renewal
    // is due at 4600. A paid renewal therefore restarts the countdown as well.
    state_()["renewAt"] = city_->seconds() + intOf(objectOf(state_(), "spiritShop"), "renewIn");
}

void ShopState::keepSpiritShopFresh() {
    const int64_t renewAt = int64Of(state_(), "renewAt");
    // 0 means the countdown has not begun, so the first visit starts it. However many periods have
    // passed since the last visit, the goods are renewed once.
    if (renewAt == 0 || city_->seconds() >= renewAt) renewSpiritGoods();
}

Reply ShopState::spiritShop() {
    auto lock = players().lock();
    keepSpiritShopFresh();
    const json& shop = objectOf(state_(), "spiritShop");
    wire::WireWriter w;
    // Sent as seconds left, held between 0 and the largest 32-bit value so that the narrowing
    // below cannot wrap.
    const int64_t left = std::clamp<int64_t>(int64Of(state_(), "renewAt") - city_->seconds(), 0, INT32_MAX);
    // This price is what renewSpiritShop charges in "premium"; the goods' own prices below are
    // charged in "spiritValue".
    w.i32(static_cast<int32_t>(left)).i32(intOf(city_->summary(), "spiritValue")).i32(intOf(shop, "price"));
    const json& list = listOf(shop, "goods");
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& g : list)
        w.wstr(textOf(g, "guid")).i32(intOf(g, "itemId")).i32(intOf(g, "buyLeft")).i32(intOf(g, "price")).recordEnd();
    return data(3701, w.bytes());
}

Reply ShopState::buySpiritGoods(const Request& r) {
    auto lock = players().lock();
    // Renewing first means the guid is looked up among the goods on sale now, not those of a
    // period that has ended.
    keepSpiritShopFresh();
    const std::string guid = r.value("Guid");
    for (json& g : state_()["spiritShop"]["goods"]) {
        if (textOf(g, "guid") != guid) continue;
        if (intOf(g, "buyLeft") <= 0) return data(3702, result(1, "Sold out: none are left to buy.").bytes());
        Players::Bundle cost, gain;
        cost.currencies["spiritValue"] = intOf(g, "price");
        gain.items.emplace_back(intOf(g, "itemId"), 1);
        switch (players().trade(player(), cost, gain)) {
            case Players::Outcome::Short: return data(3702, result(1, "Not enough spirit.").bytes());
            case Players::Outcome::Full: return data(3702, result(1, "Your storage is full.").bytes());
            case Players::Outcome::Done: break;
        }
        g["buyLeft"] = afterOne(intOf(g, "buyLeft"));
        return data(3702, result(0, "Bought with spirit.").bytes());
    }
    return data(3702, result(1, "There are no such goods in the spirit shop.").bytes());
}

Reply ShopState::renewSpiritShop() {
    auto lock = players().lock();
    const int price = intOf(objectOf(state_(), "spiritShop"), "price");
    Players::Bundle cost;
    cost.currencies["premium"] = price;
    const bool paid = players().pay(player(), cost);
    // The goods are replaced just when the payment went through; the balance sent below is read
    // after it.
    if (paid) renewSpiritGoods();
    wire::WireWriter w = paid ? result(0, "The spirit shop has new goods.") : result(1, "Not enough ZEV coins.");
    w.i32(intOf(city_->summary(), "premium"));
    return data(3703, w.bytes());
}

void ShopState::install(DevServer& server) {
    // The answers that can change the world mark it; a refusal's save
    // writes nothing (the text is the same).
    auto changing = [this](Reply reply) {
        markChanged();
        return reply;
    };
    // 3701 and 3703 need no wrapper, since renewSpiritGoods marks the change when there is one. In
    // the wrapped handlers the answer is finished, and its lock released, before the mark is made.
    server.setHandler(3701, [this](const Request&) { return spiritShop(); });
    server.setHandler(3702, [this, changing](const Request& r) { return changing(buySpiritGoods(r)); });
    server.setHandler(3703, [this](const Request&) { return renewSpiritShop(); });
    server.setHandler(5001, [this, changing](const Request& r) { return changing(buy(r)); });
    server.setHandler(5005, [this](const Request&) { return gemStore(); });
    server.setHandler(5006, [this, changing](const Request& r) { return changing(exchangeGem(r)); });
    server.setHandler(5008, [this](const Request& r) { return goods(r); });
}

}  // namespace devserver
