#include "tools/devserver/ChallengeState.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using namespace fields;

constexpr int kOwnEntry = 3;
constexpr int kMaxRounds = 30;
constexpr size_t kLogKept = 20;

int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

json& objectIn(json& parent, const char* key) {
    if (!parent.is_object()) parent = json::object();
    json& child = parent[key];
    if (!child.is_object()) child = json::object();
    return child;
}

Reply resultReply(int id, uint8_t code, const std::string& message) {
    wire::WireWriter w = result(code, message);
    w.i32(0);
    return data(id, w.bytes());
}

}  // namespace

bool ChallengeState::load(const std::string& folder, const World& world, const GameState& game,
                          std::string* error) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "challenge.json";
    std::ifstream in(path);
    config_ = in ? json::parse(in, nullptr, false) : json();
    if (!config_.is_object()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    game_ = &game;
    return loadPlayers(folder, world, error);
}

json& ChallengeState::state() { return objectIn(player(), "challenge"); }

json& ChallengeState::arenaState() {
    json& a = objectIn(state(), "arena");
    const json& c = objectOf(config_, "arena");
    if (!a.contains("rank")) {
        a["rank"] = intOf(c, "startRank", 100);
        a["left"] = intOf(c, "tries", 5);
        a["bought"] = 0;
        a["rewardAt"] = 0;
        a["ranks"] = json::object();
        a["log"] = json::array();
    }
    return a;
}

std::vector<ChallengeState::Entry> ChallengeState::ladder() {
    json& a = arenaState();
    const json& summary = objectOf(player(), "summary");
    std::vector<Entry> out;
    Entry self;
    self.userId = intOf(player(), "roleId");
    self.zone = 1;
    self.name = textOf(summary, "nickname");
    self.head = "h" + std::to_string(intOf(summary, "headId"));
    self.level = static_cast<int16_t>(intOf(summary, "level"));
    self.strength = intOf(summary, "fightStrength");
    self.rank = intOf(a, "rank");
    self.own = true;
    out.push_back(self);
    const json& ranks = objectOf(a, "ranks");
    for (const json& o : listOf(objectOf(config_, "arena"), "opponents")) {
        Entry e;
        e.userId = intOf(o, "userId");
        e.zone = static_cast<int16_t>(intOf(o, "zone", 1));
        e.name = textOf(o, "name");
        e.head = textOf(o, "head");
        e.level = static_cast<int16_t>(intOf(o, "level", 1));
        e.strength = intOf(o, "strength");
        e.rank = intOf(ranks, std::to_string(e.userId).c_str(), intOf(o, "rank"));
        e.cards = &listOf(o, "cards");
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& x, const Entry& y) { return x.rank < y.rank; });
    return out;
}

BattleSide ChallengeState::arenaSide() {
    BattleSide side;
    side.userId = intOf(player(), "roleId");
    side.name = textOf(objectOf(player(), "summary"), "nickname");
    const json& f = objectOf(objectOf(player(), "formations"), "30010");
    json pots = json::array();
    for (const json& p : listOf(f, "pots")) {
        int hp = 1;
        for (const json& c : listOf(player(), "cards"))
            if (intOf(c, "generalId") == intOf(p, "generalId")) hp = intOf(c, "hp", 1);
        pots.push_back({{"generalId", intOf(p, "generalId")}, {"slot", intOf(p, "pot")}, {"hp", hp}});
    }
    BattleSide own = game_->enemySide(side.userId, pots);
    own.name = side.name;
    return own;
}

Reply ChallengeState::arena() {
    auto lock = players().lock();
    json& a = arenaState();
    const json& c = objectOf(config_, "arena");
    const json& summary = objectOf(player(), "summary");
    const bool canBuy = intOf(a, "bought") < intOf(c, "maxBuys");
    const int64_t rewardAt = int64Of(a, "rewardAt");
    const int64_t refresh = rewardAt > now() ? rewardAt - now() : 0;
    wire::WireWriter w;
    w.i32(intOf(summary, "fightStrength")).i32(intOf(c, "popularity")).i32(intOf(c, "tries", 5)).i32(intOf(a, "left"));
    w.u8(0).i32(canBuy ? intOf(c, "price") : 0).u8(refresh == 0 ? 1 : 0).i32(static_cast<int32_t>(refresh));
    w.i32(intOf(a, "rank")).i32(intOf(c, "rewardCoins")).i32(intOf(c, "rewardPrestige"));
    const std::vector<Entry> all = ladder();
    w.i16(static_cast<int16_t>(all.size()));
    for (const Entry& e : all) {
        w.u8(e.own ? kOwnEntry : 1).i16(e.zone).i32(e.userId).wstr(e.name).wstr(e.head).i16(e.level).u8(0);
        w.i32(e.strength).i32(e.rank).recordEnd();
    }
    w.i16(0);
    return data(3051, w.bytes());
}

Reply ChallengeState::arenaFight(const Request& r) {
    auto lock = players().lock();
    json& a = arenaState();
    auto refusedFight = [](const std::string& m) {
        wire::WireWriter w;
        w.i32(0).i32(0).i32(0).recordEnd().u8(1).wstr(m).u8(0);
        return data(3052, w.bytes());
    };
    if (intOf(a, "left") <= 0) return refusedFight("You have no arena tries left today.");
    const std::vector<Entry> all = ladder();
    const Entry* opponent = nullptr;
    for (const Entry& e : all)
        if (!e.own && e.userId == intParam(r, "DefUserId")) opponent = &e;
    if (!opponent) return refusedFight("There is no such opponent.");
    if (opponent->rank != intParam(r, "DefRanking") || intOf(a, "rank") != intParam(r, "Ranking"))
        return refusedFight("The ranking has changed: look again.");
    BattleSide enemy = game_->enemySide(opponent->userId, *opponent->cards);
    enemy.name = opponent->name;
    int8_t grade = 0;
    const BattleRecord record = fightOut(arenaSide(), std::move(enemy), kMaxRounds, SIZE_MAX, false, &grade);
    const bool won = grade != 0;
    a["left"] = intOf(a, "left") - 1;
    const int ownRank = intOf(a, "rank");
    std::string text;
    if (won && opponent->rank < ownRank) {
        a["ranks"][std::to_string(opponent->userId)] = ownRank;
        a["rank"] = opponent->rank;
        text = "You beat " + opponent->name + " and rose to rank " + std::to_string(opponent->rank) + ".";
    } else {
        text = (won ? "You beat " : "You lost to ") + opponent->name + ".";
    }
    json& log = a["log"];
    if (!log.is_array()) log = json::array();
    log.insert(log.begin(), text);
    if (log.size() > kLogKept) log.erase(log.begin() + static_cast<long>(kLogKept), log.end());
    const int prestige = won ? intOf(objectOf(config_, "arena"), "winPrestige", 10) : 0;
    wire::WireWriter w;
    w.i32(intOf(a, "rank")).i32(0).i32(prestige).recordEnd().u8(0).wstr("").u8(static_cast<uint8_t>(won ? grade : 6));
    writeBattleRecord(w, record, false, false);
    w.wstr("arena-" + std::to_string(log.size())).wstr(text);
    return data(3052, w.bytes());
}

Reply ChallengeState::arenaLog() {
    auto lock = players().lock();
    const json& log = listOf(arenaState(), "log");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(log.size()));
    int n = 0;
    for (const json& line : log) w.i32(++n).wstr(line.is_string() ? line.get<std::string>() : "").recordEnd();
    return data(3053, w.bytes());
}

Reply ChallengeState::arenaReward() {
    auto lock = players().lock();
    json& a = arenaState();
    const json& c = objectOf(config_, "arena");
    if (int64Of(a, "rewardAt") > now()) return resultReply(3054, 1, "The ranking reward is not ready yet.");
    Players::Bundle gain;
    gain.currencies["coins"] = intOf(c, "rewardCoins");
    if (!players().give(player(), gain)) return resultReply(3054, 1, "The reward cannot be given now.");
    a["rewardAt"] = now() + intOf(c, "rewardPeriod", 3600);
    return resultReply(3054, 0, "You received " + std::to_string(intOf(c, "rewardCoins")) + " coins.");
}

Reply ChallengeState::arenaTries() {
    auto lock = players().lock();
    json& a = arenaState();
    const json& c = objectOf(config_, "arena");
    if (intOf(a, "bought") >= intOf(c, "maxBuys")) return resultReply(3056, 1, "No more tries can be bought today.");
    Players::Bundle cost;
    cost.currencies["premium"] = intOf(c, "price");
    if (!players().pay(player(), cost)) return resultReply(3056, 1, "Not enough ZEV coins.");
    a["bought"] = intOf(a, "bought") + 1;
    a["left"] = intOf(a, "left") + 1;
    return resultReply(3056, 0, "You bought one more try.");
}

Reply ChallengeState::arenaRanking(const Request& r) {
    auto lock = players().lock();
    const int page = std::max(0, intParam(r, "PageIndex"));
    const int size = std::clamp(intParam(r, "PageSize"), 0, 50);
    const std::vector<Entry> all = ladder();
    const size_t first = std::min(all.size(), static_cast<size_t>(page) * static_cast<size_t>(size));
    const size_t last = std::min(all.size(), first + static_cast<size_t>(size));
    wire::WireWriter w;
    w.wstr("").i16(0).i16(0).i16(0).i16(static_cast<int16_t>(last - first));
    w.i16(static_cast<int16_t>(last - first));
    for (size_t i = first; i < last; ++i) {
        const Entry& e = all[i];
        w.i32(e.rank).i32(e.userId).i16(e.zone).wstr(e.name).wstr(e.head).i16(e.level).u8(0).i16(0).wstr("");
        w.u8(0).i32(e.strength).recordEnd();
    }
    return data(6003, w.bytes());
}

int ChallengeState::arenaRank() {
    auto lock = players().lock();
    return intOf(arenaState(), "rank");
}

int ChallengeState::arenaTriesLeft() {
    auto lock = players().lock();
    return intOf(arenaState(), "left");
}

void ChallengeState::install(DevServer& server) {
    server.setHandler(3051, [this](const Request&) { return arena(); });
    server.setHandler(3052, [this](const Request& r) { return arenaFight(r); });
    server.setHandler(3053, [this](const Request&) { return arenaLog(); });
    server.setHandler(3054, [this](const Request&) { return arenaReward(); });
    server.setHandler(3056, [this](const Request&) { return arenaTries(); });
    server.setHandler(6003, [this](const Request& r) { return arenaRanking(r); });
}

}  // namespace devserver
