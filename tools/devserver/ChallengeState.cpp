/*
 * Answers the arena, boss and championship requests for the current player, from the fixed data in
 * challenge.json and the progress kept under "challenge" in the player's record. Each part of that
 * progress is filled with starting values when it is first touched, so the screens may be opened
 * in any order after load. Arena, boss and match fights take the same path: refuse what is not
 * allowed, build both sides through GameState, run fightOut, write the outcome to the record, keep
 * the battle and answer. Handlers hold the players' lock and call helpers that take it again, so
 * it must be re-entrant.
 */
#include "tools/devserver/ChallengeState.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using namespace fields;

// Entry kind written for the player's own line on the ladder; the opponents are written with 1.
constexpr int kOwnEntry = 3;
constexpr int kMaxRounds = 30;
constexpr size_t kLogKept = 20;
constexpr int kFightsKept = 20;
constexpr int kBossUserId = 800000;
// The kind under which the cool-down is registered with SpeedUps, not a length of time. The length
// is the boss section's "coolDown".
constexpr int kBossCoolDown = 24;
// The two operations of 1774 that concern strength; the others pass to the city's handler
// unchanged.
constexpr int kStrengthAsk = 3;
constexpr int kStrengthBuy = 4;

int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

// Whatever is not an object is replaced by an empty one, so callers can index the result without a
// check, but a value of another type is lost. The reference points into parent and lives no longer
// than it.
json& objectIn(json& parent, const char* key) {
    if (!parent.is_object()) parent = json::object();
    json& child = parent[key];
    if (!child.is_object()) child = json::object();
    return child;
}

// Adds a 32-bit zero after the result, as the arena's reward and bought-try replies carry one. The
// other replies here that need only a code and a text call result directly.
Reply resultReply(int id, uint8_t code, const std::string& message) {
    wire::WireWriter w = result(code, message);
    w.i32(0);
    return data(id, w.bytes());
}

}  // namespace

bool ChallengeState::load(const std::string& folder, const World& world, const GameState& game,
                          std::string* error) {
    // "data" and "data/" both lead to data/challenge.json, and an empty folder leaves the path
    // relative to the working directory.
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + "challenge.json";
    std::ifstream in(path);
    // Parsing is told not to throw, so a missing file and broken JSON both end as a value that is
    // not an object and meet in the one check below. After a failure game_ is still null and the
    // handlers must not be used.
    config_ = in ? json::parse(in, nullptr, false) : json();
    if (!config_.is_object()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    game_ = &game;
    return loadPlayers(folder, world, error);
}

// A reference into the current player's record, so it is to be used only while the players' lock
// is held.
json& ChallengeState::state() { return objectIn(player(), "challenge"); }

// Arena and boss fights share one counter, so a number is not used twice: role 7 gets arena-7-1
// and then boss-7-2. The counter changes the record, and the caller has to call markChanged
// afterwards.
std::string ChallengeState::nextFightGuid(const char* kind) {
    json& s = state();
    const int n = intOf(s, "fought") + 1;
    s["fought"] = n;
    return std::string(kind) + "-" + std::to_string(intOf(player(), "roleId")) + "-" + std::to_string(n);
}

// Matches are counted for themselves, apart from the counter above, so the type is part of the id.
// It is built from its arguments and the role alone, which lets championDo name an old fight it
// wants to drop.
std::string ChallengeState::championGuid(int type, int n) {
    return "champ-" + std::to_string(intOf(player(), "roleId")) + "-" + std::to_string(type) + "-" + std::to_string(n);
}

void ChallengeState::keepFight(const std::string& guid, int8_t grade, const BattleRecord& record) {
    // Without a battle store the fight is simply not kept; the reply still carries the whole
    // record.
    if (battles_) battles_->keepFought(guid, grade, record);
}

json& ChallengeState::arenaState() {
    json& a = objectIn(state(), "arena");
    const json& c = objectOf(config_, "arena");
    // The rank doubles as the sign that the state was filled. The defaults are written once, so a
    // later change of startRank or tries in the configuration does not reach a player who already
    // has them.
    if (!a.contains("rank")) {
        a["rank"] = intOf(c, "startRank", 100);
        a["left"] = intOf(c, "tries", 5);
        a["bought"] = 0;
        // A time of 0 lies in the past, so the first ranking reward can be taken at once.
        a["rewardAt"] = 0;
        a["ranks"] = json::object();
        a["log"] = json::array();
    }
    return a;
}

// Rebuilt on each call from the configuration and the stored ranks. The entries' cards point into
// config_, so a ladder must not be kept beyond it. The player's own entry gets no cards here;
// arenaSide builds that side instead.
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
    // Added first on purpose: the sort below is stable, so on equal ranks the player stands above
    // the opponent.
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
        // "ranks" holds only opponents whom the player has displaced; the others keep the rank
        // from the configuration.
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
    // The formation names only heroes and places, so each hero's health is looked up on the
    // player's card. A hero without a card, or a card without health, enters with 1. The result
    // has the same generalId, slot and hp form in which the boss is passed, so enemySide can build
    // the player's side too.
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
    // Once maxBuys is used up, the price goes out as 0.
    const bool canBuy = intOf(a, "bought") < intOf(c, "maxBuys");
    const int64_t rewardAt = int64Of(a, "rewardAt");
    // Seconds to wait, never below 0. With rewardAt 4600 at time 1000 the reply carries 3600 and a
    // ready flag of 0; from 4600 on it carries 0 and a flag of 1.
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
    // Begins like the successful answer, with three numbers before the code byte, so that the code
    // is found in the same place in both.
    auto refusedFight = [](const std::string& m) {
        wire::WireWriter w;
        w.i32(0).i32(0).i32(0).recordEnd().u8(1).wstr(m).u8(0);
        return data(3052, w.bytes());
    };
    if (intOf(a, "left") <= 0) return refusedFight("You have no arena tries left today.");
    const std::vector<Entry> all = ladder();
    // Points into the local ladder, which is a snapshot. Its rank therefore still holds the old
    // value after the swap below has been written to the record.
    const Entry* opponent = nullptr;
    for (const Entry& e : all)
        if (!e.own && e.userId == intParam(r, "DefUserId")) opponent = &e;
    if (!opponent) return refusedFight("There is no such opponent.");
    // The request carries both ranks as the client last saw them. If either has moved since, the
    // fight is refused before a try is spent, so nobody swaps into a place they did not choose.
    if (opponent->rank != intParam(r, "DefRanking") || intOf(a, "rank") != intParam(r, "Ranking"))
        return refusedFight("The ranking has changed: look again.");
    // The cards pointer is set for every entry except the player's own, and that one was skipped
    // in the search.
    BattleSide enemy = game_->enemySide(opponent->userId, *opponent->cards);
    enemy.name = opponent->name;
    int8_t grade = 0;
    const BattleRecord record = fightOut(arenaSide(), std::move(enemy), kMaxRounds, SIZE_MAX, false, &grade);
    const bool won = wonGrade(grade);
    // A try is spent on a win and on a loss alike, but only here, so the refusals above cost
    // nothing.
    a["left"] = intOf(a, "left") - 1;
    const int ownRank = intOf(a, "rank");
    std::string text;
    // A smaller number is the better rank. A player at 100 who beats rank 40 takes 40, and the
    // opponent is stored at 100. Beating someone who stands lower changes no rank, since a swap
    // would move the winner down.
    if (won && opponent->rank < ownRank) {
        a["ranks"][std::to_string(opponent->userId)] = ownRank;
        a["rank"] = opponent->rank;
        text = "You beat " + opponent->name + " and rose to rank " + std::to_string(opponent->rank) + ".";
    } else {
        text = (won ? "You beat " : "You lost to ") + opponent->name + ".";
    }
    json& log = a["log"];
    if (!log.is_array()) log = json::array();
    // Newest first, so cutting the list at its end drops the oldest lines.
    log.insert(log.begin(), text);
    if (log.size() > kLogKept) log.erase(log.begin() + static_cast<long>(kLogKept), log.end());
    const int prestige = won ? intOf(objectOf(config_, "arena"), "winPrestige", 10) : 0;
    // Every loss is shown and kept as grade 6, whatever grade fightOut gave.
    const int8_t shown = static_cast<int8_t>(won ? grade : 6);
    const std::string guid = nextFightGuid("arena");
    keepFight(guid, shown, record);
    markChanged();
    wire::WireWriter w;
    w.i32(intOf(a, "rank")).i32(0).i32(prestige).recordEnd().u8(0).wstr("").u8(static_cast<uint8_t>(shown));
    writeBattleRecord(w, record, false, false);
    w.wstr(guid).wstr(text);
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
    // Given before the next time is set, so a reward that could not be given can be claimed again
    // right away.
    if (!players().give(player(), gain)) return resultReply(3054, 1, "The reward cannot be given now.");
    // Counted from the claim and not from the old time, so missed periods do not add up. A claim
    // at 1000 with a period of 3600 opens the next one at 4600.
    a["rewardAt"] = now() + intOf(c, "rewardPeriod", 3600);
    markChanged();
    return resultReply(3054, 0, "You received " + std::to_string(intOf(c, "rewardCoins")) + " coins.");
}

Reply ChallengeState::arenaTries() {
    auto lock = players().lock();
    json& a = arenaState();
    const json& c = objectOf(config_, "arena");
    if (intOf(a, "bought") >= intOf(c, "maxBuys")) return resultReply(3056, 1, "No more tries can be bought today.");
    Players::Bundle cost;
    cost.currencies["premium"] = intOf(c, "price");
    // The payment comes before both counters, so a player who cannot pay keeps the tries and the
    // purchases left as they were. A bought try may lift the tries above the configured number.
    if (!players().pay(player(), cost)) return resultReply(3056, 1, "Not enough ZEV coins.");
    a["bought"] = intOf(a, "bought") + 1;
    a["left"] = intOf(a, "left") + 1;
    markChanged();
    return resultReply(3056, 0, "You bought one more try.");
}

Reply ChallengeState::arenaRanking(const Request& r) {
    auto lock = players().lock();
    // A negative page counts as the first, and a page holds at most 50 rows. A size of 0 gives an
    // empty page.
    const int page = std::max(0, intParam(r, "PageIndex"));
    const int size = std::clamp(intParam(r, "PageSize"), 0, 50);
    const std::vector<Entry> all = ladder();
    // Both ends are cut to the ladder's length, so a page past the end is empty and nothing is
    // read out of range. With 12 entries and a size of 5, page 2 covers 10 and 11, and page 3
    // covers none.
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

// ---------------------------------------------------------------- bosses

json& ChallengeState::bossState() {
    json& b = objectIn(state(), "boss");
    // The bosses are copied from the configuration once. From then on health, state and damage
    // live in the player's record, and a missing list is the sign that this has not happened yet.
    if (!b.contains("bosses")) {
        json list = json::array();
        for (const json& m : listOf(objectOf(config_, "boss"), "met")) {
            json e = m;
            // Either figure may be left out of the configuration: the maximum falls back to the
            // health and the health to the maximum. An entry with only a health of 5000 starts at
            // 5000 of 5000.
            const int max = intOf(m, "maxHealth", intOf(m, "health"));
            e["maxHealth"] = max;
            e["health"] = intOf(m, "health", max);
            e["state"] = intOf(m, "state", 1);
            // The configuration gives seconds from now and the record keeps the moment itself. 0
            // stands for a boss that does not escape.
            e["escapesAt"] = intOf(m, "escapeIn") > 0 ? now() + intOf(m, "escapeIn") : 0;
            e["damage"] = 0;
            list.push_back(e);
        }
        b["bosses"] = list;
        b["readyAt"] = 0;
        b["points"] = 0;
        b["claimed"] = json::array();
    }
    return b;
}

// The pointer leads into the stored list. bosses and bossClaim may replace that list, so it must
// not be used after they have done so. Null means that no boss has this guid.
json* ChallengeState::boss(const std::string& guid) {
    json& list = bossState()["bosses"];
    if (!list.is_array()) return nullptr;
    for (json& e : list)
        if (textOf(e, "guid") == guid) return &e;
    return nullptr;
}

// A boss in the player's list carries only its id; its name and hero are looked up here. Null when
// no figure has the id, which bossFight has to allow for.
const json* ChallengeState::bossConfig(int bossId) const {
    for (const json& c : listOf(objectOf(config_, "boss"), "figures"))
        if (intOf(c, "bossId") == bossId) return &c;
    return nullptr;
}

// There is one cool-down for all bosses together, so a fight against one also delays the others.
int64_t ChallengeState::bossCoolDown() {
    auto lock = players().lock();
    const int64_t at = int64Of(bossState(), "readyAt");
    return at > now() ? at - now() : 0;
}

int ChallengeState::bossHealth(const std::string& guid) {
    auto lock = players().lock();
    const json* b = boss(guid);
    // -1 marks an unknown guid, which keeps 0 free for a boss whose health is gone.
    return b ? intOf(*b, "health") : -1;
}

// 1 is a boss that can be fought, 2 a beaten one whose reward waits and 3 a claimed one on its way
// off the list. An unknown guid gives -1.
int ChallengeState::bossStatus(const std::string& guid) {
    auto lock = players().lock();
    const json* b = boss(guid);
    return b ? intOf(*b, "state") : -1;
}

Reply ChallengeState::bosses() {
    auto lock = players().lock();
    json& b = bossState();
    json& list = b["bosses"];
    // Bosses that escaped leave the list.
    json kept = json::array();
    // Only a boss that can still be fought escapes. A beaten one stays past its time, so that its
    // reward is not lost.
    for (const json& e : list)
        if (intOf(e, "state") != 1 || int64Of(e, "escapesAt") == 0 || int64Of(e, "escapesAt") > now()) kept.push_back(e);
    // The list is written back only when a boss has left it, so merely opening the screen does not
    // mark the record as changed.
    if (kept.size() != list.size()) {
        list = kept;
        markChanged();
    }
    const json& summary = objectOf(player(), "summary");
    wire::WireWriter w;
    w.i32(intOf(summary, "challengePoints")).i32(intOf(summary, "challengePointsMax"));
    w.i32(static_cast<int32_t>(bossCoolDown()));
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& e : list) {
        const int64_t escapes = int64Of(e, "escapesAt");
        // A beaten boss, or one that does not escape, is sent with no time left.
        const int64_t left = intOf(e, "state") == 1 && escapes > now() ? escapes - now() : 0;
        w.wstr(textOf(e, "guid")).wstr(textOf(e, "status")).wstr(textOf(e, "head")).wstr(textOf(e, "text"));
        w.i32(intOf(e, "health")).i32(intOf(e, "maxHealth")).i16(static_cast<int16_t>(intOf(e, "bossId")));
        w.u8(static_cast<uint8_t>(intOf(e, "state"))).i32(static_cast<int32_t>(left)).recordEnd();
    }
    return data(3510, w.bytes());
}

// Shared by 3511 and 3513, whose lists differ only in the width of the count in front: 16 bits for
// the first and 32 for the second.
void ChallengeState::writeHurts(wire::WireWriter& w, const json& b, bool wideCount) {
    struct Hurt {
        std::string head, name;
        int damage;
    };
    std::vector<Hurt> hurts;
    const json& summary = objectOf(player(), "summary");
    // The player is listed only after doing damage, and is added before the others so that the
    // stable sort keeps the player first among equals. Ranks are plain positions, so equal damage
    // still gets different ranks.
    if (intOf(b, "damage") > 0)
        hurts.push_back({"h" + std::to_string(intOf(summary, "headId")), textOf(summary, "nickname"), intOf(b, "damage")});
    for (const json& o : listOf(objectOf(config_, "boss"), "others"))
        hurts.push_back({textOf(o, "head"), textOf(o, "name"), intOf(o, "damage")});
    std::stable_sort(hurts.begin(), hurts.end(), [](const Hurt& x, const Hurt& y) { return x.damage > y.damage; });
    if (wideCount) w.i32(static_cast<int32_t>(hurts.size()));
    else w.i16(static_cast<int16_t>(hurts.size()));
    int rank = 0;
    for (const Hurt& h : hurts) w.i32(++rank).wstr(h.head).wstr(h.name).i32(h.damage).recordEnd();
}

Reply ChallengeState::bossScreen(const Request& r) {
    auto lock = players().lock();
    // The guid is decoded first, because the stored one is plain text and an encoded form would
    // not match it.
    const json* b = boss(percentDecoded(r.value("ManageGuid")));
    if (!b) return refused("There is no such boss.", 0);
    const json& summary = objectOf(player(), "summary");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(objectOf(config_, "boss"), "cost", 1)));
    w.i32(intOf(summary, "challengePoints")).i32(intOf(summary, "challengePointsMax"));
    w.i16(static_cast<int16_t>(intOf(*b, "bossId"))).i32(intOf(*b, "health")).i32(intOf(*b, "maxHealth"));
    w.i32(static_cast<int32_t>(bossCoolDown()));
    writeHurts(w, *b, false);
    return data(3511, w.bytes());
}

// Works as arenaSide does, but for the formation the caller names: 31000 against a boss and 30010
// in a stored decisive battle.
BattleSide ChallengeState::formationSide(const char* type) {
    const json& f = objectOf(objectOf(player(), "formations"), type);
    json pots = json::array();
    for (const json& p : listOf(f, "pots")) {
        int hp = 1;
        for (const json& c : listOf(player(), "cards"))
            if (intOf(c, "generalId") == intOf(p, "generalId")) hp = intOf(c, "hp", 1);
        pots.push_back({{"generalId", intOf(p, "generalId")}, {"slot", intOf(p, "pot")}, {"hp", hp}});
    }
    BattleSide side = game_->enemySide(intOf(player(), "roleId"), pots);
    side.name = textOf(objectOf(player(), "summary"), "nickname");
    return side;
}

Reply ChallengeState::bossFight(const Request& r) {
    auto lock = players().lock();
    auto refusedFight = [](const std::string& m) {
        wire::WireWriter w = result(1, m);
        w.u8(0).i32(0);
        return data(1405, w.bytes());
    };
    json* b = boss(percentDecoded(r.value("ManageGuid")));
    if (!b || intOf(*b, "state") != 1) return refusedFight("This boss cannot be challenged.");
    if (bossCoolDown() > 0) return refusedFight("The boss cool-down is not over yet.");
    const json& c = objectOf(config_, "boss");
    Players::Bundle cost;
    cost.currencies["challengePoints"] = intOf(c, "cost", 1);
    // The last of the checks, because it takes the points. A refusal after it would cost the
    // player strength without a fight.
    if (!players().pay(player(), cost)) return refusedFight("Not enough strength: buy more first.");
    const json* figure = bossConfig(intOf(*b, "bossId"));
    // The boss stands alone in slot 4 with the health that earlier fights have left it, and with
    // at least 1 so that it enters the fight alive.
    const json enemy = json::array({{{"generalId", figure ? intOf(*figure, "generalId") : 0}, {"slot", 4},
                                     {"hp", std::max(1, intOf(*b, "health"))}}});
    BattleSide bossSide = game_->enemySide(kBossUserId, enemy);
    bossSide.name = figure ? textOf(*figure, "name") : "";
    int8_t grade = 0;
    const BattleRecord record = fightOut(formationSide("31000"), std::move(bossSide), kMaxRounds, SIZE_MAX, false, &grade);
    const int health = intOf(*b, "health");
    // A win takes all the health that is left. A loss takes the configured damage but leaves at
    // least 1, so only a won fight can fell the boss. With a damage of 1000, a loss at 5000 health
    // leaves 4000, and a loss at 600 takes 599 and leaves 1.
    const int damage = wonGrade(grade) ? health : std::min(health - 1, intOf(c, "damage", 1000));
    (*b)["health"] = health - damage;
    (*b)["damage"] = intOf(*b, "damage") + damage;
    if (wonGrade(grade)) (*b)["state"] = 2;
    json& s = bossState();
    // Whole points only: at 100 damage per point, 1000 damage brings 10 points and 99 brings none.
    // The lower bound of 1 keeps a configured 0 from dividing by zero.
    s["points"] = intOf(s, "points") + damage / std::max(1, intOf(c, "damagePerPoint", 100));
    // The cool-down starts after a win as well as after a loss.
    s["readyAt"] = now() + intOf(c, "coolDown", 300);
    const std::string text = wonGrade(grade) ? "The boss has fallen!" : "You dealt " + std::to_string(damage) + " damage.";
    const int8_t shown = static_cast<int8_t>(wonGrade(grade) ? grade : 6);
    const std::string guid = nextFightGuid("boss");
    keepFight(guid, shown, record);
    markChanged();
    wire::WireWriter w = result(0, "");
    w.u8(static_cast<uint8_t>(shown)).i32(0);
    writeBattleRecord(w, record, false, false);
    w.wstr(guid).wstr(text);
    return data(1405, w.bytes());
}

Reply ChallengeState::bossClaim(const Request& r) {
    auto lock = players().lock();
    json* b = boss(percentDecoded(r.value("ManageGuid")));
    auto refusedClaim = [] {
        wire::WireWriter w;
        w.u8(1).i16(0);
        return data(3512, w.bytes());
    };
    // Only a beaten boss with its reward still waiting passes. A second claim fails on the guid,
    // since the first took the boss off the list.
    if (!b || intOf(*b, "state") != 2) return refusedClaim();
    const json& rewards = listOf(objectOf(config_, "boss"), "rewards");
    Players::Bundle gain;
    for (const json& i : rewards) gain.items.emplace_back(intOf(i, "itemId"), intOf(i, "count", 1));
    // Must succeed before the state moves on, so that a reward that cannot be given stays
    // claimable.
    if (!players().give(player(), gain)) return refusedClaim();
    (*b)["state"] = 3;  // claimed: off the list
    // State 3 lasts only for this loop, which uses it to find the entry to leave out. The
    // assignment below replaces the list that b points into, so b is not used after it.
    json& list = bossState()["bosses"];
    json kept = json::array();
    for (const json& e : list)
        if (intOf(e, "state") != 3) kept.push_back(e);
    list = kept;
    markChanged();
    wire::WireWriter w;
    w.u8(0).i16(static_cast<int16_t>(rewards.size()));
    for (const json& i : rewards) w.i32(intOf(i, "itemId")).i32(intOf(i, "count", 1)).i16(0);
    return data(3512, w.bytes());
}

Reply ChallengeState::bossRewards(const Request& r) {
    auto lock = players().lock();
    const json* b = boss(percentDecoded(r.value("ManageGuid")));
    if (!b) return refused("There is no such boss.", 0);
    const json& c = objectOf(config_, "boss");
    wire::WireWriter w;
    w.i32(intOf(bossState(), "points")).i32(intOf(c, "fullPoints", 100));
    const json& lines = listOf(c, "lines");
    // Five texts are always written. A shorter list is filled up with empty ones, so the fields
    // behind them keep their places.
    for (size_t i = 0; i < 5; ++i) w.wstr(i < lines.size() && lines[i].is_string() ? lines[i].get<std::string>() : "");
    w.wstr(textOf(c, "countText"));
    writeHurts(w, *b, true);
    // The rewards are listed only while they can be claimed; for a boss that still stands the list
    // is empty.
    const json& rewards = intOf(*b, "state") == 2 ? listOf(c, "rewards") : listOf(json::object(), "none");
    w.i16(static_cast<int16_t>(rewards.size()));
    for (const json& i : rewards) w.wstr(textOf(i, "caption")).i32(intOf(i, "itemId")).recordEnd();
    return data(3513, w.bytes());
}

Reply ChallengeState::bossPoints() {
    auto lock = players().lock();
    const json& a = objectOf(objectOf(config_, "boss"), "activity");
    json& s = bossState();
    const int points = intOf(s, "points");
    const json& claimed = listOf(s, "claimed");
    const json* next = nullptr;
    const json* ready = nullptr;
    // One pass finds both: ready is the first unclaimed reward the points reach, and next is the
    // first unclaimed one they do not. With 50 points and rewards at 20 (claimed), 40 and 100,
    // ready is the one at 40 and next the one at 100. Both follow the order of the configuration,
    // so "first" is the lowest only if the rewards are listed by rising points.
    for (const json& reward : listOf(a, "rewards")) {
        const bool done = std::find(claimed.begin(), claimed.end(), intOf(reward, "activityItemId")) != claimed.end();
        if (done) continue;
        if (points >= intOf(reward, "points")) {
            if (!ready) ready = &reward;
        } else if (!next) {
            next = &reward;
        }
    }
    wire::WireWriter w;
    // The best score shown is never below the current one, even when the configured best is.
    w.i32(points).i32(std::max(points, intOf(a, "best")));
    w.i32(next ? intOf(*next, "itemId") : 0).wstr(next ? textOf(*next, "caption") : "").i32(next ? intOf(*next, "points") : 0);
    w.wstr(ready ? textOf(*ready, "caption") : "").wstr(textOf(a, ready ? "readyHint" : "hint"));
    w.i32(ready ? intOf(*ready, "itemId") : 0).i16(static_cast<int16_t>(ready ? intOf(*ready, "activityItemId") : 0));
    struct Row {
        std::string head, name;
        int points;
    };
    std::vector<Row> rows;
    const json& summary = objectOf(player(), "summary");
    if (points > 0) rows.push_back({"h" + std::to_string(intOf(summary, "headId")), textOf(summary, "nickname"), points});
    for (const json& o : listOf(a, "ranking")) rows.push_back({textOf(o, "head"), textOf(o, "name"), intOf(o, "points")});
    std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.points > y.points; });
    w.i32(static_cast<int32_t>(rows.size()));
    int rank = 0;
    for (const Row& row : rows) w.i32(++rank).wstr(row.head).wstr(row.name).i32(row.points).recordEnd();
    return data(3514, w.bytes());
}

Reply ChallengeState::bossPointClaim(const Request& r) {
    auto lock = players().lock();
    const json& a = objectOf(objectOf(config_, "boss"), "activity");
    json& s = bossState();
    const int asked = intParam(r, "ActivityItemId");
    json& claimed = s["claimed"];
    if (!claimed.is_array()) claimed = json::array();
    for (const json& reward : listOf(a, "rewards")) {
        // An id that cannot be read turns into 0, so 0 is not allowed to match a reward that has
        // no id of its own.
        if (intOf(reward, "activityItemId") != asked || asked == 0) continue;
        if (std::find(claimed.begin(), claimed.end(), asked) != claimed.end())
            return data(3515, result(1, "You have claimed this reward.").bytes());
        // Points are compared but not spent, so one total can open several rewards, each of them
        // once.
        if (intOf(s, "points") < intOf(reward, "points"))
            return data(3515, result(1, "You need more boss points.").bytes());
        Players::Bundle gain;
        gain.items.emplace_back(intOf(reward, "itemId"), intOf(reward, "count", 1));
        if (!players().give(player(), gain)) return data(3515, result(1, "Your storage is full.").bytes());
        // Noted only after the item was given, so a player with full storage can come back for it.
        claimed.push_back(asked);
        markChanged();
        return data(3515, result(0, "You claimed " + textOf(reward, "caption") + ".").bytes());
    }
    return data(3515, result(1, "There is no such reward.").bytes());
}

Reply ChallengeState::strength(const Request& r, const Handler& city) {
    auto lock = players().lock();
    const int op = intParam(r, "OpType");
    if (op != kStrengthAsk && op != kStrengthBuy) return city(r);
    const json& summary = objectOf(player(), "summary");
    // Decided before the city's handler is called, so a purchase at full strength does not reach
    // it at all.
    if (op == kStrengthBuy && intOf(summary, "challengePoints") >= intOf(summary, "challengePointsMax"))
        return data(1774, [&] {
            wire::WireWriter w = result(1, "Your strength is full.");
            w.i32(intOf(summary, "challengePoints"));
            return w.bytes();
        }());
    // The strength is added only to an answer with status 200 whose first byte is 0xEE, the low
    // byte of 1774 (0x6EE). Any other answer goes out as the city gave it.
    Reply reply = city(r);
    // The city's answer, then the strength after it.
    if (reply.status == 200 && reply.body.size() >= 4 && reply.body[0] == static_cast<char>(1774 & 0xFF)) {
        // Read again after the call, because the city's handler may have changed the points.
        const json& after = objectOf(player(), "summary");
        // Points above the maximum are cut off and the cut is stored: with a maximum of 10, a
        // purchase that leads to 12 is kept and sent as 10.
        const int points = std::min(intOf(after, "challengePoints"), intOf(after, "challengePointsMax"));
        if (points != intOf(after, "challengePoints")) {
            player()["summary"]["challengePoints"] = points;
            markChanged();
        }
        wire::WireWriter w;
        w.i32(points);
        reply.body += w.bytes();
    }
    return reply;
}

bool ChallengeState::installCoolDowns(SpeedUps& speedUps, std::string* error) {
    SpeedUps::Kind kind;
    kind.left = [this](int) { return bossCoolDown(); };
    // Clearing the one ready time frees all bosses at once. Both callbacks capture this object, so
    // it must outlive their use by speedUps.
    kind.end = [this](int) {
        auto lock = players().lock();
        bossState()["readyAt"] = 0;
        markChanged();
    };
    return speedUps.add(kBossCoolDown, std::move(kind), error);
}

// ---------------------------------------------------------------- championships

json& ChallengeState::champion(int type) {
    json& all = objectIn(state(), "championships");
    // Every type except 2 counts as 1, so an unknown type shares the first championship's state
    // and does not create a new one.
    const std::string key = std::to_string(type == 2 ? 2 : 1);
    json& c = objectIn(all, key.c_str());
    // The pots are the sign that this state was filled. A deadline of 0 means that no match is
    // running, an opponent of -1 that no rival is picked, and editable 1 that the line-up may
    // change.
    if (!c.contains("pots")) {
        c["pots"] = json::object();
        c["deadline"] = 0;
        c["score"] = 0;
        c["streak"] = 0;
        c["cards"] = 0;
        c["pending"] = 0;
        c["editable"] = 1;
        c["fights"] = json::object();
        c["opponent"] = -1;
    }
    return c;
}

// Returns a copy, so the caller holds nothing inside the record once the lock is released. Values
// that are not whole numbers are left out.
std::map<int, int> ChallengeState::championPots(int type) {
    auto lock = players().lock();
    std::map<int, int> out;
    for (const auto& [pot, general] : objectOf(champion(type), "pots").items())
        if (general.is_number_integer()) out[std::atoi(pot.c_str())] = general.get<int>();
    return out;
}

int64_t ChallengeState::championDeadline(int type) {
    auto lock = players().lock();
    return int64Of(champion(type), "deadline");
}

Reply ChallengeState::championship(const Request& r) {
    auto lock = players().lock();
    const int type = intParam(r, "WFType");
    json& c = champion(type);
    const json& cfg = objectOf(config_, "championship");
    const int64_t deadline = int64Of(c, "deadline");
    wire::WireWriter w;
    w.i32(intOf(c, "score")).i32(intOf(c, "streak")).i16(static_cast<int16_t>(intOf(cfg, "rank", 12)));
    w.i32(intOf(c, "cards")).i32(intOf(cfg, "cardsNeeded", 10));
    // The flag tells whether a match is running and the seconds follow it: a deadline of 1014 at
    // time 1000 sends 1 and 14.
    w.u8(deadline != 0 ? 1 : 0).i32(deadline != 0 ? static_cast<int32_t>(deadline - now()) : 0);
    w.u8(static_cast<uint8_t>(intOf(c, "editable", 1))).i16(static_cast<int16_t>(intOf(c, "pending")));
    const json& pots = objectOf(c, "pots");
    w.i16(static_cast<int16_t>(pots.size()));
    for (const auto& [pot, general] : pots.items()) {
        int level = 1;
        for (const json& card : listOf(player(), "cards"))
            if (intOf(card, "generalId") == general.get<int>()) level = intOf(card, "level", 1);
        w.u8(static_cast<uint8_t>(std::atoi(pot.c_str()))).i32(general.get<int>()).i16(static_cast<int16_t>(level)).recordEnd();
    }
    const json& cards = listOf(player(), "cards");
    int heroes = 0;
    // Counted ahead because the number stands before the rows. The test must stay the same as in
    // the loop below, or the count would not fit the rows that follow.
    for (const json& card : cards) heroes += intOf(card, "generalId") != 0 && game_->general(intOf(card, "generalId")) ? 1 : 0;
    w.i16(static_cast<int16_t>(heroes));
    for (const json& card : cards) {
        const json* g = intOf(card, "generalId") != 0 ? game_->general(intOf(card, "generalId")) : nullptr;
        if (!g) continue;
        w.i32(intOf(card, "generalId")).i16(static_cast<int16_t>(intOf(card, "level", 1))).i16(0).wstr(textOf(*g, "name")).recordEnd();
    }
    return data(3600, w.bytes());
}

Reply ChallengeState::championPlace(const Request& r) {
    auto lock = players().lock();
    json& c = champion(intParam(r, "WFType"));
    const int general = intParam(r, "GeneralId");
    const int pot = intParam(r, "PotIdx");
    auto answer = [](uint8_t code, const std::string& m) { return data(3601, result(code, m).bytes()); };
    // The line-up is fixed while a match runs, so that the heroes who fight are those who stood
    // there when it began, and it stays fixed after a won one.
    if (int64Of(c, "deadline") != 0 || intOf(c, "editable", 1) == 0) return answer(1, "The formation cannot change now.");
    bool owned = false;
    for (const json& card : listOf(player(), "cards")) owned = owned || intOf(card, "generalId") == general;
    // Pot 0 takes a hero out of the line-up and 1 to 9 are the places. Only heroes on the player's
    // cards are accepted.
    if (!owned || pot < 0 || pot > 9) return answer(1, "That hero cannot stand there.");
    json& pots = c["pots"];
    // Kept for comparison at the end, so that a move that changes nothing does not mark the record
    // as changed.
    const json before = pots;
    std::string from;
    for (const auto& [p, g] : pots.items())
        if (g.is_number_integer() && g.get<int>() == general) from = p;
    // Hero 5 moved from pot 1 onto hero 8 in pot 3 leaves 8 in pot 1 and 5 in pot 3. Onto an empty
    // pot, the old place is erased so that the hero does not stand twice. A hero from outside the
    // line-up replaces whoever stands there.
    const std::string to = std::to_string(pot);
    if (pot == 0) {
        if (!from.empty()) pots.erase(from);
    } else {
        // A hero moved onto a taken pot swaps with the one there.
        if (pots.contains(to) && !from.empty()) pots[from] = pots[to];
        else if (!from.empty()) pots.erase(from);
        pots[to] = general;
    }
    if (pots != before) markChanged();
    return answer(0, "");
}

Reply ChallengeState::championMatch(const Request& r) {
    auto lock = players().lock();
    json& c = champion(intParam(r, "WFType"));
    auto answer = [](uint8_t code, const std::string& m) { return data(3602, result(code, m).bytes()); };
    if (int64Of(c, "deadline") != 0) return answer(1, "You are matching already.");
    if (objectOf(c, "pots").empty()) return answer(1, "Place a hero first.");
    // The deadline is both the sign that a match is running and the moment its fight is due: with
    // 14 seconds, a match begun at 1000 is due at 1014.
    c["deadline"] = now() + intOf(objectOf(config_, "championship"), "matchSeconds", 14);
    c["opponent"] = -1;
    markChanged();
    return answer(0, "");
}

// A match is answered in two steps: DoType 1 names the rival before the deadline, and DoType 2
// fights from the deadline on. Each step is refused in the other's time.
Reply ChallengeState::championDo(const Request& r) {
    auto lock = players().lock();
    const int type = intParam(r, "WFType");
    json& c = champion(type);
    const json& opponents = listOf(objectOf(config_, "championship"), "opponents");
    const int64_t deadline = int64Of(c, "deadline");
    auto refusedDo = [](const std::string& m) { return data(3603, result(1, m).bytes()); };
    if (deadline == 0) return refusedDo("You are not matching.");
    if (opponents.empty()) return refusedDo("No rival can be found.");
    int pick = intOf(c, "opponent", -1);
    if (pick < 0) {
        // Worked out from the deadline and not at random, then stored, so the rival named in the
        // first step is the one who is fought. With a deadline of 1014, type 1 and 4 opponents
        // this is 1015 % 4, which is 3.
        pick = static_cast<int>((deadline + type) % static_cast<int64_t>(opponents.size()));
        c["opponent"] = pick;
        markChanged();
    }
    const json& o = opponents[static_cast<size_t>(pick)];
    // Both steps answer in this form. The battle id is empty while the rival is only named and
    // filled once the fight has been held.
    auto announce = [&](const std::string& battleId) {
        wire::WireWriter w = result(0, "");
        w.wstr(battleId).i32(0).wstr(textOf(o, "name")).i32(0).i16(static_cast<int16_t>(intOf(o, "badge", 1)));
        w.wstr(textOf(o, "taunt")).wstr(textOf(o, "answer")).i16(static_cast<int16_t>(intOf(o, "level", 1)));
        w.i32(intOf(o, "soldierId", 1));
        return data(3603, w.bytes());
    };
    const int op = intParam(r, "DoType");
    if (op == 1) {
        if (now() >= deadline) return refusedDo("The match is due: fight now.");
        return announce("");
    }
    if (op != 2) return refusedDo("Unknown match step.");
    if (now() < deadline) return refusedDo("Your rival is not ready yet.");
    // The fight of the placed heroes against the rival's line-up.
    json pots = json::array();
    for (const auto& [pot, general] : objectOf(c, "pots").items()) {
        int hp = 1;
        for (const json& card : listOf(player(), "cards"))
            if (intOf(card, "generalId") == general.get<int>()) hp = intOf(card, "hp", 1);
        // The places are numbered from 1 and the battle's slots from 0, so a hero in pot 1 fights
        // in slot 0.
        pots.push_back({{"generalId", general.get<int>()}, {"slot", std::atoi(pot.c_str()) - 1}, {"hp", hp}});
    }
    BattleSide own = game_->enemySide(intOf(player(), "roleId"), pots);
    own.name = textOf(objectOf(player(), "summary"), "nickname");
    BattleSide rival = game_->enemySide(intOf(o, "userId", 900100), listOf(o, "cards"));
    rival.name = textOf(o, "name");
    int8_t grade = 0;
    const BattleRecord record = fightOut(std::move(own), std::move(rival), kMaxRounds, SIZE_MAX, false, &grade);
    const bool won = wonGrade(grade);
    const int n = intOf(c, "fightCount") + 1;
    c["fightCount"] = n;
    const std::string battleId = championGuid(type, n);
    // Written without the leading result, because championFight puts its own in front when the
    // fight is watched again.
    wire::WireWriter body;
    body.u8(won ? 0 : 1).wstr(won ? "You won the match." : "You lost the match.").u8(static_cast<uint8_t>(won ? grade : 6));
    writeBattleRecord(body, record, false, false);
    std::string hex;
    static const char* digits = "0123456789abcdef";
    // The body is binary, while text in JSON has to be UTF-8, so each byte is stored as two
    // digits: 0x1f becomes 1f. The loop needs unsigned values, since a negative one would index
    // outside the digits.
    for (unsigned char ch : body.bytes()) hex += {digits[ch >> 4], digits[ch & 15]};
    // The latest fights only: a replay of an older one is no longer kept.
    json& fights = c["fights"];
    if (!fights.is_object()) fights = json::object();
    fights[battleId] = hex;
    // Fight 25 drops fight 5, which leaves 20. Up to the twentieth fight the number is 0 or less,
    // no such id exists and nothing is erased.
    fights.erase(championGuid(type, n - kFightsKept));
    keepFight(battleId, static_cast<int8_t>(won ? grade : 6), record);
    // Cleared together after the fight, so that the next match can be started and picks a rival
    // anew.
    c["deadline"] = 0;
    c["opponent"] = -1;
    // A win brings 3 points and a loss 1. A win also lengthens the streak, adds one pending and
    // locks the line-up, while a loss ends the streak and leaves the line-up open.
    c["score"] = intOf(c, "score") + (won ? 3 : 1);
    c["streak"] = won ? intOf(c, "streak") + 1 : 0;
    c["cards"] = intOf(c, "cards") + 1;
    c["editable"] = won ? 0 : 1;
    if (won) c["pending"] = intOf(c, "pending") + 1;
    markChanged();
    return announce(battleId);
}

Reply ChallengeState::championFight(const Request& r) {
    auto lock = players().lock();
    const std::string id = percentDecoded(r.value("BattleID"));
    std::string hex;
    // The request names only the battle, so the kept fights of both championships are searched.
    for (int type : {1, 2}) {
        const json& fights = objectOf(champion(type), "fights");
        if (fights.contains(id) && fights[id].is_string()) hex = fights[id].get<std::string>();
    }
    for (const json& b : listOf(objectOf(config_, "championship"), "decisive"))
        if (textOf(b, "battleId") == id && hex.empty()) {
            // A stored decisive battle: the player's heroes against the finalist's.
            BattleSide own = formationSide("30010");
            // Fought on each request with the formation and health as they stand, and nothing is
            // stored. This is reached only when no kept fight has the id.
            BattleSide rival = game_->enemySide(900200, listOf(b, "cards"));
            rival.name = textOf(b, "opponent");
            int8_t grade = 0;
            const BattleRecord record = fightOut(std::move(own), std::move(rival), kMaxRounds, SIZE_MAX, false, &grade);
            wire::WireWriter w = result(0, "");
            w.u8(wonGrade(grade) ? 0 : 1).wstr("").u8(static_cast<uint8_t>(wonGrade(grade) ? grade : 6));
            writeBattleRecord(w, record, false, false);
            return data(3650, w.bytes());
        }
    if (hex.empty()) return data(3650, result(1, "This fight is no longer kept.").bytes());
    std::string bytes;
    // Turns each pair of digits back into its byte. Text that is not hexadecimal would make stoi
    // throw, so the list must hold only what championDo wrote.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    wire::WireWriter w = result(0, "");
    // The kept bytes begin with the won flag, so behind the result they form the same reply as a
    // decisive battle does.
    w.raw(bytes);
    return data(3650, w.bytes());
}

Reply ChallengeState::finalists() {
    auto lock = players().lock();
    const json& cfg = objectOf(config_, "championship");
    wire::WireWriter w;
    const json& top = listOf(cfg, "finalists");
    w.i16(static_cast<int16_t>(top.size()));
    for (const json& f : top)
        w.i32(0).i32(0).wstr(textOf(f, "head")).wstr(textOf(f, "name")).i16(static_cast<int16_t>(intOf(f, "level", 1)))
            .i32(intOf(f, "strength")).i32(intOf(f, "generalId")).recordEnd();
    const json& battles = listOf(cfg, "decisive");
    // The hint is sent only while there are no decisive battles to list.
    w.wstr(battles.empty() ? textOf(cfg, "hint") : "");
    w.i16(static_cast<int16_t>(battles.size()));
    for (const json& b : battles)
        w.i16(static_cast<int16_t>(intOf(b, "round", 1))).i32(0).wstr(textOf(b, "opponent")).u8(static_cast<uint8_t>(intOf(b, "won")))
            .wstr(textOf(b, "battleId")).recordEnd();
    return data(3605, w.bytes());
}

// The handlers capture this object, so it must live as long as the server may call them.
void ChallengeState::install(DevServer& server) {
    server.setHandler(3051, [this](const Request&) { return arena(); });
    server.setHandler(3052, [this](const Request& r) { return arenaFight(r); });
    server.setHandler(3053, [this](const Request&) { return arenaLog(); });
    server.setHandler(3054, [this](const Request&) { return arenaReward(); });
    server.setHandler(3056, [this](const Request&) { return arenaTries(); });
    server.setHandler(6003, [this](const Request& r) { return arenaRanking(r); });
    server.setHandler(3510, [this](const Request&) { return bosses(); });
    server.setHandler(3511, [this](const Request& r) { return bossScreen(r); });
    server.setHandler(1405, [this](const Request& r) { return bossFight(r); });
    server.setHandler(3512, [this](const Request& r) { return bossClaim(r); });
    server.setHandler(3513, [this](const Request& r) { return bossRewards(r); });
    server.setHandler(3514, [this](const Request&) { return bossPoints(); });
    server.setHandler(3515, [this](const Request& r) { return bossPointClaim(r); });
    server.setHandler(3600, [this](const Request& r) { return championship(r); });
    server.setHandler(3601, [this](const Request& r) { return championPlace(r); });
    server.setHandler(3602, [this](const Request& r) { return championMatch(r); });
    server.setHandler(3603, [this](const Request& r) { return championDo(r); });
    server.setHandler(3605, [this](const Request&) { return finalists(); });
    server.setHandler(3650, [this](const Request& r) { return championFight(r); });
    // Extended and not set, because 1774 belongs to the city: its handler is passed along and
    // still does the work for every operation that strength does not refuse itself.
    server.extend(1774, [this](Handler city) {
        return [this, city](const Request& r) { return strength(r, city); };
    });
}

}  // namespace devserver
