/*
 * Runs the making, plundering and levelling of manuals on the player's record. Plundering fills in
 * missing fragments, synthesizing uses them up to make a manual, and levelling consumes stored
 * manuals for a chance to raise another. The synthesis list and the plunder stamina are set up in
 * the record on first use from the configuration, while the level table stays in memory and is
 * only read. Each handler takes the players' lock before it touches the record; the helpers rely
 * on that and take none. load has to succeed before requests are served.
 */
#include "tools/devserver/ManualState.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/RewardState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using namespace fields;

// Empty parts are dropped, so "a||b|" gives "a" and "b", and an empty text gives no ids.
std::vector<std::string> splitIds(const std::string& joined) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start < joined.size()) {
        size_t bar = joined.find('|', start);
        if (bar == std::string::npos) bar = joined.size();
        if (bar > start) ids.push_back(joined.substr(start, bar - start));
        start = bar + 1;
    }
    return ids;
}

const json* findBy(const json& list, const char* key, int value) {
    for (const json& e : list)
        if (intOf(e, key) == value) return &e;
    return nullptr;
}

// Reply 1703 carries a success byte after the message, so its refusals must write a 0 there too;
// other ids end at the message.
Reply refusal(int id, const std::string& text) {
    wire::WireWriter w = result(1, text);
    if (id == 1703) w.u8(0);
    return data(id, w.bytes());
}

}  // namespace

bool ManualState::load(const std::string& folder, const World& world, GameState& game, RewardState& rewards,
                       std::string* error) {
    std::ifstream in(folder + "/manuals.json");
    config_ = in ? json::parse(in, nullptr, false) : json();
    if (!config_.is_object()) {
        if (error) *error = "no manuals.json in " + folder;
        return false;
    }
    if (!loadPlayers(folder, world, error)) return false;
    levels_ = listOf(world.records(7207), "skills");
    items_ = listOf(world.records(7009), "items");
    // Only the addresses are kept, so both states must outlive this one.
    game_ = &game;
    rewards_ = &rewards;
    // A fixed seed makes the levelling draws repeat from one start to the next for the same
    // sequence of requests.
    random_.seed(static_cast<uint32_t>(intOf(config_, "seed", 7207)));
    return true;
}

void ManualState::install(DevServer& server) {
    server.setHandler(1702, [this](const Request& r) { return candidates(r); });
    server.setHandler(1703, [this](const Request& r) { return level(r); });
    server.setHandler(1704, [this](const Request&) { return syntheses(); });
    server.setHandler(1705, [this](const Request& r) { return synthesize(r); });
    server.setHandler(1706, [this](const Request& r) { return targets(r); });
    server.setHandler(1708, [this](const Request& r) { return plunder(r); });
}

// Fills the player's synthesis state the first time it is needed and returns it unchanged
// afterwards. The reference stays valid while "summary" is added to the same record, because JSON
// object members live in a std::map.
json& ManualState::synthesisState() {
    json& player = this->player();
    json& s = player["manualSynthesis"];
    if (!s.is_object()) {
        s = json::object();
        const int64_t now = players().now();
        json list = json::array();
        // Works on a copy of each record, so the configuration keeps its relative "readyIn" for
        // the next player.
        for (json r : listOf(config_, "syntheses")) {
            const int in = intOf(r, "readyIn");
            // Turns a waiting time into a moment on the players' clock: at 1000, a "readyIn" of 60
            // gives 1060. Without a wait it is 0, which is always past.
            r["readyAt"] = in > 0 ? now + in : 0;
            r.erase("readyIn");
            list.push_back(r);
        }
        s["syntheses"] = list;
        s["fights"] = 0;
        // The plunder stamina starts full once.
        json& summary = player["summary"];
        // Stamina already in the record is left alone; only missing values are filled in.
        if (!summary.contains("challengePointsMax")) summary["challengePointsMax"] = intOf(config_, "staminaMax");
        if (!summary.contains("challengePoints")) summary["challengePoints"] = intOf(config_, "stamina");
    }
    return s;
}

Reply ManualState::syntheses() {
    auto lock = players().lock();
    json& s = synthesisState();
    const int64_t now = players().now();
    wire::WireWriter w;
    const json& list = listOf(s, "syntheses");
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& r : list) {
        const int64_t at = int64Of(r, "readyAt");
        w.i32(intOf(r, "itemId")).i32(intOf(r, "skillId")).i16(static_cast<int16_t>(intOf(r, "count")));
        // Goes out as the seconds left, never negative: 1060 seen at 1045 gives 15, and at 1070
        // gives 0.
        w.i32(static_cast<int32_t>(at > now ? at - now : 0));
        const json& frags = listOf(r, "fragments");
        w.i16(static_cast<int16_t>(frags.size()));
        for (const json& f : frags) w.wstr(textOf(f, "name")).i32(intOf(f, "itemId")).i32(intOf(f, "have")).recordEnd();
        w.recordEnd();
    }
    const auto goods = rewards_ ? rewards_->plunderGoods() : std::vector<std::pair<int, int>>{};
    w.i16(static_cast<int16_t>(goods.size()));
    for (const auto& [id, count] : goods) w.i32(id).i32(count).recordEnd();
    return data(1704, w.bytes());
}

Reply ManualState::synthesize(const Request& r) {
    auto lock = players().lock();
    json& s = synthesisState();
    const int skillId = std::atoi(r.value("SkillID").c_str());
    const int64_t now = players().now();
    json* chosen = nullptr;
    bool counting = false;
    // Takes the first record of this skill that has every fragment and whose time has come. A
    // complete one still waiting is only remembered, so that the refusal can name the wait instead
    // of a missing fragment.
    for (json& rec : s["syntheses"]) {
        if (intOf(rec, "skillId") != skillId) continue;
        bool complete = true;
        for (const json& f : listOf(rec, "fragments")) complete = complete && intOf(f, "have") > 0;
        if (!complete) continue;
        if (int64Of(rec, "readyAt") > now) {
            counting = true;
            continue;
        }
        chosen = &rec;
        break;
    }
    if (!chosen)
        return data(1705, result(1, counting ? "The manual is not ready yet." : "A fragment is missing.").bytes());
    const int itemId = intOf(*chosen, "itemId");
    Players::Bundle gain;
    gain.items.emplace_back(itemId, 1);
    // Comes before the fragments are used up, so a full storage costs the player nothing.
    if (players().trade(player(), {}, gain) != Players::Outcome::Done)
        return data(1705, result(1, "The storage is full.").bytes());
    // The new manual teaches the synthesized skill and can rise.
    json& manuals = player()["storage"]["manuals"];
    // Takes the last stored manual as the one the trade just added; the skill set here comes from
    // the request, not from the item.
    if (manuals.is_array() && !manuals.empty()) {
        json& made = manuals.back();
        made["methodId"] = skillId;
        made["canLevel"] = 1;
    }
    // Each fragment had at least one, as checked when the record was chosen, so none falls below
    // 0.
    for (json& f : (*chosen)["fragments"]) f["have"] = intOf(f, "have") - 1;
    (*chosen)["count"] = intOf(*chosen, "count") + 1;
    return data(1705, result(0, "The manual is synthesized.").bytes());
}

Reply ManualState::targets(const Request& r) {
    auto lock = players().lock();
    // Called only for its effect: it fills in the stamina reported at the end of this reply.
    synthesisState();
    (void)r;
    const json& summary = objectOf(player(), "summary");
    wire::WireWriter w;
    const json& list = listOf(config_, "targets");
    const size_t n = std::min<size_t>(list.size(), 4);
    w.i16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const json& t = list[i];
        w.i32(intOf(t, "userId")).wstr(textOf(t, "name")).i32(intOf(t, "level"));
        const json& heroes = listOf(t, "heroes");
        w.i16(static_cast<int16_t>(heroes.size()));
        for (const json& h : heroes) w.i32(h.is_number_integer() ? h.get<int>() : 0).recordEnd();
        w.i16(0).i8(static_cast<int8_t>(intOf(t, "marker"))).recordEnd();
    }
    w.i32(intOf(summary, "challengePoints")).i32(intOf(summary, "challengePointsMax"));
    return data(1706, w.bytes());
}

Reply ManualState::plunder(const Request& r) {
    auto lock = players().lock();
    json& s = synthesisState();
    const int shopId = std::atoi(r.value("ShopId").c_str());
    const int userId = std::atoi(r.value("UserID").c_str());
    const json* target = findBy(listOf(config_, "targets"), "userId", userId);
    // After the message come the same empty text and number that start the rest of a successful
    // reply, with 0 for not won.
    auto refuse = [](const std::string& text) {
        return data(1708, result(1, text).wstr("").i32(0).bytes());
    };
    // Checked before paying, so an unknown target costs no stamina.
    if (!target || !game_) return refuse("That player cannot be plundered.");
    Players::Bundle cost;
    cost.currencies["challengePoints"] = 1;
    if (!players().pay(player(), cost)) return refuse("No plunder stamina left.");
    const int fights = intOf(s, "fights") + 1;
    s["fights"] = fights;
    json enemies = json::array();
    int slot = 0;
    // Slots follow the order of the list from 0; a hero entry that is no integer becomes id 0 but
    // still takes its slot.
    for (const json& h : listOf(*target, "heroes"))
        enemies.push_back({{"generalId", h.is_number_integer() ? h.get<int>() : 0}, {"slot", slot++}, {"hp", 1}});
    int8_t grade = 0;
    // The fight supplies the record to show and the grade; it does not decide whether the fragment
    // is won.
    const BattleRecord record =
        fightOut(game_->playerSide(), game_->enemySide(userId, enemies), 30, SIZE_MAX, false, &grade);
    // Every other fight (the first, the third, ...) takes the fragment.
    const bool won = fights % 2 == 1;
    if (won) {
        // ShopId is matched against the fragments' item ids. Only the first missing one is filled,
        // so two records lacking the same fragment need two wins.
        for (json& rec : s["syntheses"]) {
            bool given = false;
            for (json& f : rec["fragments"])
                if (intOf(f, "itemId") == shopId && intOf(f, "have") <= 0) {
                    f["have"] = 1;
                    given = true;
                    break;
                }
            if (given) break;
        }
        if (rewards_) rewards_->pendPlunderReward(shopId, 1);
    }
    wire::WireWriter w = result(0, won ? "You took the fragment." : "They held on to it.");
    w.wstr("").i32(won ? 1 : 0);
    // A win reports at least grade 1 even if the fight gave 0, and a loss reports 0.
    w.u8(won ? 1 : 0).wstr("").u8(static_cast<uint8_t>(won ? std::max<int8_t>(grade, 1) : 0));
    writeBattleRecord(w, record, false, false);
    return data(1708, w.bytes());
}

// Looks in storage first, then through the manuals worn by each card. The pointer leads into the
// record's own list, so adding to or erasing from that list makes it unusable.
json* ManualState::manual(const std::string& storageId) {
    json& player = this->player();
    auto inList = [&storageId](json& list) -> json* {
        if (!list.is_array()) return nullptr;
        for (json& m : list)
            if (textOf(m, "storageId") == storageId) return &m;
        return nullptr;
    };
    if (json* m = inList(player["storage"]["manuals"])) return m;
    if (player["cards"].is_array())
        for (json& c : player["cards"])
            if (c.is_object() && c.contains("manuals"))
                if (json* m = inList(c["manuals"])) return m;
    return nullptr;
}

const json* ManualState::levelOf(int skillId, int level) const {
    for (const json& l : levels_)
        if (intOf(l, "skillId") == skillId && intOf(l, "level") == level) return &l;
    return nullptr;
}

Reply ManualState::candidates(const Request& r) {
    auto lock = players().lock();
    const std::string id = percentDecoded(r.value("StorageId"));
    const json* m = manual(id);
    if (!m) return data(1702, wire::WireWriter().wstr(id).i32(0).i16(0).i16(0).i16(0).bytes());
    const int level = intOf(*m, "level", 1);
    wire::WireWriter w;
    w.wstr(id).i32(intOf(*m, "methodId")).i16(static_cast<int16_t>(level));
    // The level after this one, or the same level again when the table has no further row for the
    // skill.
    w.i16(static_cast<int16_t>(levelOf(intOf(*m, "methodId"), level + 1) ? level + 1 : level));
    std::vector<const json*> list;
    // Only stored manuals are offered, without the one being raised; worn ones are never listed.
    for (const json& c : listOf(objectOf(player(), "storage"), "manuals"))
        if (textOf(c, "storageId") != id) list.push_back(&c);
    w.i16(static_cast<int16_t>(list.size()));
    for (const json* c : list) {
        w.wstr(textOf(*c, "storageId")).i32(intOf(*c, "itemId")).i32(intOf(*c, "methodId"));
        w.i16(static_cast<int16_t>(intOf(*c, "level", 1))).i32(0).recordEnd();
    }
    return data(1702, w.bytes());
}

// Makes every check before paying, so a refusal takes neither gold nor manuals. Once paid, the
// chosen manuals are consumed and a draw decides whether the target rises.
Reply ManualState::level(const Request& r) {
    auto lock = players().lock();
    const std::string id = percentDecoded(r.value("StorageId"));
    json* m = manual(id);
    if (!m) return refusal(1703, "No such manual.");
    const int skillId = intOf(*m, "methodId");
    const int level = intOf(*m, "level", 1);
    const json* now = levelOf(skillId, level);
    // Needs a table row for both the current and the next level. A manual without "canLevel"
    // counts as able to rise.
    if (!now || !levelOf(skillId, level + 1) || intOf(*m, "canLevel", 1) == 0)
        return refusal(1703, "This manual is at its last level.");
    const std::vector<std::string> used = splitIds(percentDecoded(r.value("UsedStorageId")));
    if (used.empty()) return refusal(1703, "Choose the manuals to consume.");
    if (static_cast<int>(used.size()) > kMaxUsed) return refusal(1703, "At most five manuals can be consumed.");
    const std::set<std::string> distinct(used.begin(), used.end());
    // A repeated id would count its points twice, and the target itself among them would be erased
    // before it could rise.
    if (distinct.size() != used.size() || distinct.count(id)) return refusal(1703, "Each manual can be consumed once.");
    int64_t points = 0;
    json& stored = player()["storage"]["manuals"];
    for (const std::string& u : used) {
        const json* c = nullptr;
        for (const json& s : stored)
            if (textOf(s, "storageId") == u) c = &s;
        if (!c) return refusal(1703, "A chosen manual is not in storage.");
        // A manual whose skill and level have no table row adds no points but is still consumed.
        if (const json* l = levelOf(intOf(*c, "methodId"), intOf(*c, "level", 1))) points += intOf(*l, "int2");
    }
    Players::Bundle cost;
    cost.currencies["coins"] = intOf(*now, "int4");
    if (!players().pay(player(), cost)) return refusal(1703, "Not enough gold.");
    // The consumed manuals go whatever the outcome; the target stays where it is.
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [&distinct](const json& s) { return distinct.count(textOf(s, "storageId")) > 0; }),
                 stored.end());
    // Erasing shifts the stored manuals, so the earlier pointer may now lead to another one or
    // past the end. The level row is unaffected, as it belongs to the table.
    m = manual(id);
    const int need = intOf(*now, "int1");
    const int cap = intOf(*now, "int3");
    // Points count in proportion to the need, up to the cap: 100 points against a need of 400 give
    // 100 * 10000 / 400 = 2500, or 25%. A need of 0 or less gives the cap outright. The 64-bit
    // points keep the product from overflowing.
    const int64_t chance = need <= 0 ? cap : std::min<int64_t>(cap, points * 10000 / need);  // hundredths of a percent
    // The draw runs from 0 to 9999, so a chance of 2500 succeeds on 0 to 2499, 0 never succeeds
    // and 10000 always does.
    const bool success = std::uniform_int_distribution<int>(0, 9999)(random_) < chance;
    if (success && m) (*m)["level"] = level + 1;
    wire::WireWriter w = result(0, success ? "The manual rose a level." : "The manual did not rise this time.");
    w.u8(success ? 1 : 0);
    return data(1703, w.bytes());
}

}  // namespace devserver
