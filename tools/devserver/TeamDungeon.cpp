/*
 * Runs battles of three-fighter teams against the armies of chapter stages, from the stage list
 * and room through applications to fight, replay and award. Progress sits in the "team" object of
 * the player's record, which the handlers use under the players' lock. A fight checks the request,
 * takes the hire price and decides the win from the army grades; it then leaves the guid that
 * replay looks up and, after a win, the count that award needs. The beaten stages it records open
 * the later ones through unlocked.
 */
#include "tools/devserver/TeamDungeon.h"

#include <cstdlib>

#include "support/WireWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/ResultServices.h"

namespace devserver {

using namespace fields;
using nlohmann::json;

namespace {

// Sent as the default of a stage's "short1" and as the fixed field after it.
constexpr int kNone = 999;  // no requirement
constexpr int kApply = 1;
constexpr int kCancel = 2;

int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

// One row of the fixed fighter tables. The head is text because the room reply writes it as a
// string, like the player's own headId.
struct Known {
    int userId;
    const char* name;
    const char* head;
    int level;
};
// The applicants and the fighters for hire of every room.
constexpr Known kApplicants[] = {{502, "Mei Lin", "10002", 14}, {503, "Old Zhao", "10003", 11}, {504, "Su Wen", "10004", 9}};
constexpr Known kFighters[] = {{9001, "Hired Blade", "10005", 10}, {9002, "Hired Spear", "10006", 10}};

// Kind 0 is the player, 1 an applicant, and anything else is looked up among the hired fighters;
// parseLineUp has already refused kinds above 2. An id counts only under its own kind, so 502 is
// known as kind 1 but not as kind 2.
bool known(int kind, int userId, int self) {
    if (kind == 0) return userId == self;
    if (kind == 1) {
        for (const Known& k : kApplicants)
            if (k.userId == userId) return true;
        return false;
    }
    for (const Known& k : kFighters)
        if (k.userId == userId) return true;
    return false;
}

}  // namespace

// Collects the army ids of a stage in the order fight checks them. The result is empty when there
// is no game state, chapter or matching stage, and entries that are not integers are skipped.
std::vector<int> TeamDungeon::opponents(int forceId, int buduiId) const {
    std::vector<int> out;
    const json* c = game_ ? game_->chapterRecord(forceId) : nullptr;
    if (!c) return out;
    for (const json& s : listOf(*c, "stages"))
        if (intOf(s, "buduiId") == buduiId)
            for (const json& id : listOf(s, "containBudui"))
                if (id.is_number_integer()) out.push_back(id.get<int>());
    return out;
}

// Creates the object in the record when it is missing, so writers can use the reference directly.
// Code that only reads goes through objectOf instead.
json& TeamDungeon::team() const {
    json& t = player()["team"];
    if (!t.is_object()) t = json::object();
    return t;
}

bool TeamDungeon::beaten(int buduiId) const {
    for (const json& v : listOf(objectOf(player(), "team"), "beaten"))
        if (v == buduiId) return true;
    return false;
}

// A chapter's first stage is open; every later one once the one before it is beaten.
bool TeamDungeon::unlocked(int forceId, int buduiId) const {
    // Walks the stages in order, carrying whether the one before was beaten. With stages 10, 20,
    // 30 and only 10 beaten, 10 and 20 are open and 30 is not. A stage absent from the chapter is
    // closed. A true result also proves that game_ is set, which fight relies on.
    const json* c = game_ ? game_->chapterRecord(forceId) : nullptr;
    if (!c || forceId < kFirstChapter || forceId >= kFirstChapter + kChapters) return false;
    bool previous = true;
    for (const json& s : listOf(*c, "stages")) {
        if (intOf(s, "buduiId") == buduiId) return previous;
        previous = beaten(intOf(s, "buduiId"));
    }
    return false;
}

// Splits "kind:userId" parts at the bars, so "0:7|1:502|2:9001" gives three members. Returns false
// for any other shape or count; out may then hold the members read so far, so callers must not use
// it.
bool TeamDungeon::parseLineUp(const std::string& text, std::vector<Member>* out) {
    out->clear();
    size_t start = 0;
    // The <= lets an empty text or a trailing bar produce one last empty part, which is refused
    // for having no colon.
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const size_t colon = part.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 >= part.size()) return false;
        for (size_t i = 0; i < part.size(); ++i)
            if (i != colon && (part[i] < '0' || part[i] > '9')) return false;
        // One digit for the kind, and at most nine for the id, so that atoi cannot overflow an
        // int: the largest is 999999999.
        if (colon > 1 || part.size() - colon - 1 > 9) return false;
        Member m{part[0] - '0', std::atoi(part.c_str() + colon + 1)};
        if (m.kind > 2) return false;
        out->push_back(m);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out->size() == 3;
}

// The handlers capture this, so the object must outlive the server's use of them.
void TeamDungeon::install(DevServer& server) {
    server.setHandler(3520, [this](const Request&) { return chapters(); });
    server.setHandler(3521, [this](const Request& r) { return room(r); });
    server.setHandler(3522, [this](const Request& r) { return apply(r); });
    // Request 3020 is shared: only kAwardOp is answered here, and other ops go to the handler that
    // held the id before, or get an empty Reply if there was none.
    server.extend(3020, [this](Handler owner) {
        return [this, owner](const Request& r) {
            if (intParam(r, "OpType") == kAwardOp) return award();
            return owner ? owner(r) : Reply{};
        };
    });
    // The earlier handlers of 3523 and 3524 are dropped, so these two ids are answered here alone.
    server.extend(3523, [this](Handler) { return [this](const Request& r) { return fight(r); }; });
    server.extend(3524, [this](Handler) { return [this](const Request&) { return replay(); }; });
}

Reply TeamDungeon::chapters() const {
    auto lock = players().lock();
    const json& t = objectOf(player(), "team");
    wire::WireWriter w;
    // The chapters found are gathered first because their count is written ahead of them, and
    // chapters without a record are left out.
    std::vector<const json*> list;
    for (int f = kFirstChapter; f < kFirstChapter + kChapters; ++f)
        if (const json* c = game_ ? game_->chapterRecord(f) : nullptr) list.push_back(c);
    w.i16(static_cast<int16_t>(list.size()));
    for (const json* c : list) {
        const int forceId = intOf(*c, "forceId");
        const json& stages = listOf(*c, "stages");
        w.i16(static_cast<int16_t>(forceId)).i16(static_cast<int16_t>(stages.size()));
        for (const json& s : stages) {
            const int id = intOf(s, "buduiId");
            bool applied = false;
            for (const json& a : listOf(t, "applied")) applied = applied || a == id;
            w.i16(static_cast<int16_t>(id)).i16(static_cast<int16_t>(intOf(s, "short1", kNone))).i16(kNone);
            w.i16(static_cast<int16_t>(beaten(id) ? 3 : 1)).u8(applied ? 1 : 0).u8(unlocked(forceId, id) ? 1 : 0);
            w.i16(static_cast<int16_t>(beaten(id) ? 1 : 0)).recordEnd();
        }
        w.recordEnd();
    }
    w.wstr("Win with a team of three.");
    w.wstr(textOf(t, "lastBattle")).u8(intOf(t, "award") > 0 ? 1 : 0).i32(intOf(t, "wins"));
    return data(3520, w.bytes());
}

Reply TeamDungeon::room(const Request& r) const {
    auto lock = players().lock();
    if (!unlocked(intParam(r, "ForceId"), intParam(r, "BuduiID")))
        return refused("This stage is not open to teams yet", 0);
    const json& summary = objectOf(player(), "summary");
    wire::WireWriter w;
    // The player plus both tables, 1 + 3 + 2 = 6 rows; it must match the records written below.
    const int count = 1 + static_cast<int>(std::size(kApplicants) + std::size(kFighters));
    w.i16(static_cast<int16_t>(count));
    w.i32(intOf(player(), "roleId")).wstr(textOf(summary, "nickname")).wstr(std::to_string(intOf(summary, "headId")));
    // The last number of each row is the fighter's kind, 0, 1 or 2, the same one known() expects
    // in a line-up.
    w.i16(static_cast<int16_t>(intOf(summary, "level"))).i16(0).recordEnd();
    for (const Known& k : kApplicants)
        w.i32(k.userId).wstr(k.name).wstr(k.head).i16(static_cast<int16_t>(k.level)).i16(1).recordEnd();
    for (const Known& k : kFighters)
        w.i32(k.userId).wstr(k.name).wstr(k.head).i16(static_cast<int16_t>(k.level)).i16(2).recordEnd();
    w.i32(kSummonPrice);
    return data(3521, w.bytes());
}

Reply TeamDungeon::apply(const Request& r) {
    auto lock = players().lock();
    const int op = intParam(r, "OpType");
    const int forceId = intParam(r, "ForceId");
    const int stage = intParam(r, "BuduiID");
    auto answer = [](uint8_t code, const std::string& text) { return data(3522, result(code, text).bytes()); };
    if (op != kApply && op != kCancel) return answer(1, "Nothing was done.");
    if (!unlocked(forceId, stage)) return answer(1, "This stage is not open to teams yet.");
    json& t = team();
    // kept becomes the applied list without this stage. Applying appends the stage and cancelling
    // stores the list as it is; the refusals return before the record's list is touched.
    json kept = json::array();
    bool was = false;
    for (const json& a : listOf(t, "applied"))
        if (a == stage) was = true;
        else kept.push_back(a);
    if (op == kApply) {
        if (was) return answer(1, "You have applied to this stage already.");
        kept.push_back(stage);
        t["applied"] = kept;
        return answer(0, "You applied to join a team.");
    }
    if (!was) return answer(1, "You have not applied to this stage.");
    t["applied"] = kept;
    return answer(0, "Your application is withdrawn.");
}

Reply TeamDungeon::fight(const Request& r) {
    auto lock = players().lock();
    const int forceId = intParam(r, "ForceId");
    const int stage = intParam(r, "BuduiID");
    std::vector<Member> lineUp;
    // The checks from here to the trade change nothing in the record, so a refused line-up costs
    // no coins.
    if (!parseLineUp(percentDecoded(r.value("LineUp")), &lineUp)) return refused("The line-up is not a team of three", 0);
    if (!unlocked(forceId, stage)) return refused("This stage is not open to teams yet", 0);
    const int self = intOf(player(), "roleId");
    int hired = 0, own = 0;
    for (size_t i = 0; i < lineUp.size(); ++i) {
        const Member& m = lineUp[i];
        if (!known(m.kind, m.userId, self)) return refused("The line-up names an unknown fighter", 0);
        // Compares with the earlier members only, which covers each pair once. Kind and id must
        // both match to count as the same fighter.
        for (size_t j = 0; j < i; ++j)
            if (lineUp[j].kind == m.kind && lineUp[j].userId == m.userId) return refused("A fighter stands twice", 0);
        hired += m.kind == 2 ? 1 : 0;
        own += m.kind == 0 ? 1 : 0;
    }
    // A repeated player was refused above, so this catches a line-up without the player.
    if (own != 1) return refused("You lead your own team", 0);
    Players::Bundle cost;
    // The price is per hired fighter, widened to 64 bits before multiplying; applicants are free.
    // It is taken before the battle, so a lost fight costs it too.
    if (hired > 0) cost.currencies["premium"] = int64_t(kSummonPrice) * hired;
    if (players().trade(player(), cost, {}) != Players::Outcome::Done) return refused("Not enough ZEV coins", 0);
    // The team fights the stage's armies one after another.
    const std::vector<int> armies = opponents(forceId, stage);
    const std::string body = ResultServices::teamBattle(*game_, armies);
    // A stage without armies cannot be won, and one lost army loses the whole fight.
    bool won = !armies.empty();
    for (int army : armies) {
        // Preset to lost, so an army whose grade is not filled in counts as a defeat.
        int8_t grade = kLostGrade;
        game_->stageRecord(army, &grade);
        won = won && wonGrade(grade);
    }
    json& t = team();
    if (won) {
        // A stage is listed once however often it is won, while award and wins rise with each
        // victory.
        if (!beaten(stage)) {
            if (!t["beaten"].is_array()) t["beaten"] = json::array();
            t["beaten"].push_back(stage);
        }
        t["award"] = intOf(t, "award") + 1;
        t["wins"] = intOf(t, "wins") + 1;
    }
    // The one battle store holds every account's fights: the role id in
    // the guid keeps them apart. The replay is this fight as it was fought.
    const std::string guid = "team-" + std::to_string(self) + "-" + std::to_string(stage);
    // Stored already wrapped as a 3524 reply, so replay can return it unchanged.
    if (battles_) battles_->keepFoughtReply(guid, data(3524, body));
    t["lastBattle"] = guid;
    t["lastForce"] = forceId;
    t["lastStage"] = stage;
    return data(3523, body);
}

Reply TeamDungeon::replay() const {
    auto lock = players().lock();
    const json& t = objectOf(player(), "team");
    const std::string guid = textOf(t, "lastBattle");
    Reply kept;
    // Refused alike when no fight was recorded, no store is set or the store does not have the
    // guid.
    if (guid.empty() || !battles_ || !battles_->find(guid, &kept)) return refused("There is no team battle to watch", 0);
    return kept;
}

Reply TeamDungeon::award() {
    auto lock = players().lock();
    auto refusal = [](const std::string& text) { return data(3020, result(1, text).i16(0).bytes()); };
    json& t = team();
    // Answers both a player who has not won yet and one whose award was already received.
    if (intOf(t, "award") <= 0) return refusal("There is no team award to receive.");
    Players::Bundle gain;
    gain.currencies["coins"] = 500;
    gain.items.emplace_back(101, 1);
    switch (players().trade(player(), {}, gain)) {
        case Players::Outcome::Done:
            break;
        case Players::Outcome::Full:
            return refusal("Your storage is full.");
        case Players::Outcome::Short:
            return refusal("This reward cannot be given.");
    }
    // Cleared only after the trade went through, so the award can still be claimed once there is
    // room in the storage.
    t["award"] = 0;
    wire::WireWriter w = result(0, "Reward received.");
    w.i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [id, count] : gain.items) w.i32(id).i32(count).recordEnd();
    return data(3020, w.bytes());
}

}  // namespace devserver
