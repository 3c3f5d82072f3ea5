#include "tools/devserver/AdventureEvents.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/ShopState.h"
#include "tools/devserver/World.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

constexpr int kMaxRounds = 30;
constexpr int kBossUserId = 800001;  // the board boss's side in the record

bool holds(const json& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const json& e) { return e.is_number_integer() && e.get<int>() == id; });
}

}  // namespace

bool AdventureEvents::load(const std::string& folder, const World& world, const GameState& game, SocialWorld& social,
                           BattleStore& battles, std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "adventure-events.json");
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/adventure-events.json: missing or not JSON";
        return false;
    }
    config_ = doc;
    world_ = &world;
    game_ = &game;
    social_ = &social;
    battles_ = &battles;
    return true;
}

void AdventureEvents::install(DevServer& server) {
    server.setHandler(3055, [this](const Request& r) { return gift(r); });
    server.extend(5001, [this](Handler shops) -> Handler {
        return [this, shops](const Request& r) { return buy(r, shops); };
    });
    server.extend(1405, [this](Handler bosses) -> Handler {
        return [this, bosses](const Request& r) { return fightBoss(r, bosses); };
    });
}

json& AdventureEvents::state() {
    json& s = player()["adventureEvents"];
    if (!s.is_object()) s = json::object();
    for (const char* list : {"shop", "bought"})
        if (!s[list].is_array()) s[list] = json::array();
    if (!s["bosses"].is_object()) s["bosses"] = json::object();
    return s;
}

const json* AdventureEvents::catalogueItem(int id) const {
    for (const json& i : listOf(world_->records(7009), "items"))
        if (intOf(i, "id") == id) return &i;
    return nullptr;
}

std::vector<int32_t> AdventureEvents::openShop() {
    auto lock = players().lock();
    json& s = state();
    const json& offer = listOf(objectOf(config_, "shop"), "goods");
    const int size = std::max(0, intOf(objectOf(config_, "shop"), "size", 4));
    // The goods come round in turn: each shop starts where the last one ended.
    const int start = intOf(s, "nextGoods");
    std::vector<int32_t> goods;
    json ids = json::array();
    for (int i = 0; i < size && !offer.empty() && i < static_cast<int>(offer.size()); ++i) {
        const json& g = offer[static_cast<size_t>(start + i) % offer.size()];
        if (!g.is_number_integer()) continue;
        goods.push_back(g.get<int32_t>());
        ids.push_back(g);
    }
    s["nextGoods"] = offer.empty() ? 0 : (start + size) % static_cast<int>(offer.size());
    s["shop"] = ids;
    s["bought"] = json::array();
    s["gift"] = false;
    markChanged();
    return goods;
}

bool AdventureEvents::meet(uint32_t pick, SocialWorld::Met* out) {
    auto lock = players().lock();
    eventOver();
    if (!social_ || !game_ || !social_->meet(pick, *game_, out)) return false;
    state()["gift"] = true;
    markChanged();
    return true;
}

AdventureEvents::Boss AdventureEvents::meetBoss() {
    auto lock = players().lock();
    eventOver();
    json& s = state();
    const json& b = objectOf(config_, "boss");
    const int n = intOf(s, "bossesMet") + 1;
    s["bossesMet"] = n;
    Boss boss;
    boss.bossId = static_cast<int16_t>(intOf(b, "bossId"));
    boss.guid = "ordeal-boss-" + std::to_string(intOf(player(), "roleId")) + "-" + std::to_string(n);
    boss.text = textOf(b, "text");
    s["bosses"][boss.guid] = boss.bossId;
    markChanged();
    return boss;
}

void AdventureEvents::eventOver() {
    auto lock = players().lock();
    json& s = state();
    if (s["shop"].empty() && !s.value("gift", false)) return;
    s["shop"] = json::array();
    s["bought"] = json::array();
    s["gift"] = false;
    markChanged();
}

Reply AdventureEvents::gift(const Request& r) {
    auto lock = players().lock();
    json& s = state();
    wire::WireWriter w;
    if (numberItem(r, "OpType") != 1 || !s.value("gift", false)) {
        w.wstr("").i16(0);
        return data(3055, w.bytes());
    }
    Players::Bundle gain;
    for (const json& g : listOf(config_, "metGift")) gain.items.emplace_back(intOf(g, "id"), intOf(g, "count", 1));
    // No room in the storage: the gift waits for the next 3055.
    if (!players().give(player(), gain)) {
        w.wstr("Your storage is full.").i16(0);
        return data(3055, w.bytes());
    }
    s["gift"] = false;
    markChanged();
    w.wstr("").i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [id, count] : gain.items) w.i32(id).i32(count).recordEnd();
    return data(3055, w.bytes());
}

Reply AdventureEvents::buy(const Request& r, const Handler& shops) {
    auto lock = players().lock();
    const int id = numberItem(r, "ShopId");
    json& s = state();
    if (!holds(s["shop"], id)) return shops ? shops(r) : resultRefusal(5001, "There are no such goods.");
    auto answer = [this](uint8_t code, const std::string& message) {
        const json& summary = objectOf(player(), "summary");
        wire::WireWriter w = result(code, message);
        w.i32(intOf(summary, "coins")).i32(intOf(summary, "premium")).i32(intOf(summary, "challengePoints"));
        return data(5001, w.bytes());
    };
    if (holds(s["bought"], id)) return answer(1, "You have bought these goods already.");
    const json* item = catalogueItem(id);
    if (!item) return answer(1, "There are no such goods.");
    const std::string refusal = buyOneAtCataloguePrice(players(), player(), *item);
    if (!refusal.empty()) return answer(1, refusal);
    s["bought"].push_back(id);
    markChanged();
    return answer(0, "You bought 1 " + textOf(*item, "name") + ".");
}

Reply AdventureEvents::fightBoss(const Request& r, const Handler& bosses) {
    auto lock = players().lock();
    const std::string guid = percentDecoded(r.value("ManageGuid"));
    json& met = state()["bosses"];
    if (numberItem(r, "OperType") != 0 || !met.contains(guid))
        return bosses ? bosses(r) : resultRefusal(1405, "This boss cannot be challenged.");
    met.erase(guid);
    markChanged();
    const json& b = objectOf(config_, "boss");
    const json enemy = json::array({{{"generalId", intOf(b, "generalId")}, {"slot", 4}, {"hp", std::max(1, intOf(b, "hp", 1))}}});
    BattleSide bossSide = game_->enemySide(kBossUserId, enemy);
    bossSide.name = textOf(b, "name");
    int8_t grade = 0;
    const BattleRecord record = fightOut(game_->playerSide(), std::move(bossSide), kMaxRounds, SIZE_MAX, false, &grade);
    const bool won = wonGrade(grade);
    const std::string fight = guid + "-fight";
    if (battles_) battles_->keepFought(fight, grade, record);
    wire::WireWriter w = result(0, "");
    w.u8(static_cast<uint8_t>(grade)).i32(0);
    writeBattleRecord(w, record, false, false);
    w.wstr(fight).wstr(won ? "The boss gives way." : "The boss holds the road.");
    return data(1405, w.bytes());
}

}  // namespace devserver
