/*
 * Keeps one social world per account on top of a shared cast of players. read fills the members
 * from social.json and saves them as template_; each answer that concerns an account then opens a
 * View, which locks mutex_, loads that account's copy into the same members and writes it back
 * when the answer is done. Between answers the members hold whatever the last account left, so
 * code that uses them needs a View, while the cast in players_ needs just the lock. Fights also go
 * to the battle store, when one is set, so that they can be replayed by guid. load comes before
 * the answers, since they work from the cast and the template it builds.
 */
#include "tools/devserver/SocialWorld.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

namespace {

using namespace fields;
using nlohmann::json;

// Text without a leading number becomes 0, which matches none of the operation types and no player
// of the world.
int intParam(const Request& request, const char* key) {
    return std::atoi(request.value(key).c_str());
}

// An error reply whose message the game shows as a tip.
Reply unknown(const char* what) {
    return Reply{200, wire::errorReply(0, std::string(what) + "#0")};
}

constexpr int kMaxRounds = 30;
// The AttackGetID value that turns a fight into a revenge, with its enemy check and its cool-down.
constexpr int kRevengeAttack = 2;

// result 0 with the message, or a refusal: result 1 with the message.
std::string resultBody(bool ok, const std::string& message) {
    wire::WireWriter w;
    w.u8(ok ? 0 : 1).wstr(message);
    return w.bytes();
}

Reply result(int id, bool ok, const std::string& message) {
    return data(id, resultBody(ok, message));
}

// Entries that are not whole numbers are skipped, so the result can be shorter than the list.
std::vector<int16_t> shortsOf(const json& list) {
    std::vector<int16_t> out;
    for (const json& v : list)
        if (v.is_number_integer()) out.push_back(static_cast<int16_t>(v.get<int>()));
    return out;
}

}  // namespace

// Counts from 0 but names from 1: the first report is "report-1".
std::string SocialWorld::reportGuid(int i) {
    return "report-" + std::to_string(i + 1);
}

// read has released mutex_ by the time keepReports takes it; the mutex is not recursive, so the
// two cannot be nested.
bool SocialWorld::load(const std::string& folder, const GameState& game, std::string* error) {
    if (!read(folder, game, error)) return false;
    // A world loaded again replays its own reports.
    keepReports(game);
    return true;
}

bool SocialWorld::read(const std::string& folder, const GameState& game, std::string* error) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream in(dir + "social.json");
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) return fail("cannot read " + dir + "social.json");
    const json& playerFile = game.seed();
    if (!playerFile.is_object()) return fail("cannot read " + dir + "player.json");

    std::lock_guard<std::mutex> lock(mutex_);
    const json& summary = objectOf(playerFile, "summary");
    // The own player comes first because the checks on the cast and the weekly rows below compare
    // with its id.
    self_ = Player{};
    self_.userId = intOf(playerFile, "roleId");
    self_.nickname = textOf(summary, "nickname");
    self_.level = static_cast<int16_t>(intOf(summary, "level"));
    self_.fightStrength = intOf(summary, "fightStrength");
    if (const json* lord = game.general(intOf(summary, "headId"))) self_.head = textOf(*lord, "headImage");
    ownDesignations_ = shortsOf(listOf(doc, "designations"));
    // The cool-downs are in seconds, the unit of now(). A file without these keys gets the values
    // given here.
    friendLimit_ = intOf(doc, "friendLimit", 30);
    interactCooldown_ = intOf(doc, "interactCooldown", 30);
    revengeCooldown_ = intOf(doc, "revengeCooldown", 1800);
    interactActivity_ = intOf(doc, "interactActivity", 10);
    enemiesHeader_ = textOf(doc, "enemiesHeader");

    players_.clear();
    for (const json& p : listOf(doc, "players")) {
        Player v;
        v.userId = intOf(p, "userId");
        v.zone = static_cast<int16_t>(intOf(p, "zone"));
        v.passportId = textOf(p, "passportId");
        v.nickname = textOf(p, "nickname");
        v.head = textOf(p, "head");
        v.note = textOf(p, "note");
        v.level = static_cast<int16_t>(intOf(p, "level"));
        v.fightStrength = intOf(p, "fightStrength");
        v.soldierId = intOf(p, "soldierId");
        v.designation = static_cast<int16_t>(intOf(p, "designation"));
        v.designations = shortsOf(listOf(p, "designations"));
        v.cards = listOf(p, "cards");
        // Id 0 is refused because replay uses it for "no such report". The own id is refused
        // because player() would answer with self_ instead, and a repeated id would overwrite the
        // earlier player.
        if (v.userId == 0 || v.userId == self_.userId || players_.count(v.userId))
            return fail("social.json: player " + std::to_string(v.userId) + " is not a new other player");
        // cards() dereferences the general of each card without a test and relies on this check.
        for (const json& c : v.cards)
            if (!game.general(intOf(c, "generalId")))
                return fail("social.json: " + v.nickname + " has a card of an unknown general");
        players_[v.userId] = std::move(v);
    }
    // Knows the cast but not the own player, which is why the weekly rows below allow the own id
    // separately.
    auto known = [this](int32_t id) { return players_.count(id) != 0; };
    // Read once, so all cool-downs of this load count from the same moment.
    const int64_t t = now();
    // Friends and enemies: players in order, each with the end of a cool-down.
    auto cooling = [&](const char* key, const char* what, std::vector<int32_t>& order,
                       std::map<int32_t, int64_t>& ends) {
        order.clear();
        ends.clear();
        for (const json& f : listOf(doc, key)) {
            const int32_t id = intOf(f, "userId");
            if (!known(id))
                return fail(std::string("social.json: unknown ") + what + " " + std::to_string(id));
            // The vector keeps the file's order for the lists, and the map holds when each
            // cool-down ends. At t = 1000 a cool-down of 30 is stored as 1030. Both must hold the
            // same ids.
            order.push_back(id);
            ends[id] = t + intOf(f, "cooldown");
        }
        return true;
    };
    if (!cooling("friends", "friend", friendOrder_, friends_)) return false;
    summonRests_.clear();
    // These rests are not part of saved(), so they stay the world's and are the same for each
    // account.
    for (const json& f : listOf(doc, "friends")) summonRests_[intOf(f, "userId")] = intOf(f, "summonRest");
    applications_.clear();
    for (const json& a : listOf(doc, "applications")) {
        const int32_t id = intOf(a, "userId");
        if (!known(id)) return fail("social.json: unknown applicant " + std::to_string(id));
        applications_.push_back({id, textOf(a, "text")});
    }
    if (!cooling("enemies", "enemy", enemyOrder_, enemies_)) return false;
    recommended_.clear();
    for (const json& r : listOf(doc, "recommended")) {
        // An entry that is not a number becomes 0, which cannot be a known player, so it fails the
        // check below.
        const int32_t id = r.is_number_integer() ? r.get<int32_t>() : 0;
        if (!known(id)) return fail("social.json: unknown recommended player " + std::to_string(id));
        recommended_.push_back(id);
    }
    week_.clear();
    for (const json& w : listOf(doc, "weekly")) {
        const int32_t id = intOf(w, "userId");
        if (id != self_.userId && !known(id))
            return fail("social.json: unknown weekly row " + std::to_string(id));
        week_.push_back({id, intOf(w, "activity"), intOf(w, "lastWeek") != 0});
    }
    reports_.clear();
    for (const json& r : listOf(doc, "reports")) {
        Report v;
        // Taken before the push, so the size is this report's index: the first gets "report-1".
        // keepReports stores the fight under the same guid.
        v.guid = reportGuid(static_cast<int>(reports_.size()));
        v.opponent = intOf(r, "opponent");
        v.kind = static_cast<int16_t>(intOf(r, "kind", 1));
        v.mark = static_cast<int16_t>(intOf(r, "mark"));
        v.win = intOf(r, "win") != 0;
        v.title = textOf(r, "title");
        v.when = textOf(r, "when");
        v.text = textOf(r, "text");
        if (!known(v.opponent))
            return fail("social.json: report against unknown player " + std::to_string(v.opponent));
        reports_.push_back(std::move(v));
    }
    applied_.clear();
    fights_ = 0;
    game_ = &game;
    // Copies kept under the earlier number no longer match, so pull starts those accounts again
    // from the new template.
    ++generation_;
    // Every account's social world starts as the world's.
    templateSelf_ = self_;
    // saved() writes out the members filled above, so it has to come after all of them.
    template_ = saved();
    return true;
}

void SocialWorld::setClock(std::function<int64_t()> nowSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read with the old clock, before it is replaced. If it says 5000 and the new clock says 100,
    // the shift is -4900, and a template cool-down that ended at 5030 ends at 130, still 30
    // seconds away.
    const int64_t before = now();
    clock_ = std::move(nowSeconds);
    // Cool-downs keep what is left of them.
    const int64_t shift = now() - before;
    for (const char* list : {"friends", "enemies"})
        for (json& e : template_[list]) e["readyAt"] = int64Of(e, "readyAt") + shift;
}

// Seconds from the given clock, else from the steady clock, which does not jump when the system
// time is set. Its starting point is arbitrary, so differences carry the meaning, not single
// values.
int64_t SocialWorld::now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An end in the past gives 0, so callers can test for more than 0 and send the value as it is.
int32_t SocialWorld::left(int64_t end) const {
    return static_cast<int32_t>(std::max<int64_t>(0, end - now()));
}

// The own player first, then the cast; null for an unknown id. While a View is open, self_ is the
// account being answered, so the same id can give another result for another account.
const SocialWorld::Player* SocialWorld::player(int32_t userId) const {
    if (userId == self_.userId) return &self_;
    auto it = players_.find(userId);
    return it == players_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- each account's social world

json SocialWorld::saved() const {
    // The form kept in a record and in template_. push compares it with the stored one to see
    // whether anything changed, so state that has to last from one answer to the next must be
    // written here and read back in restoreFrom.
    json out = {{"friends", json::array()}, {"applications", json::array()}, {"enemies", json::array()},
                {"applied", json::array()}, {"week", json::array()},         {"reports", json::array()},
                {"designation", self_.designation}, {"generation", generation_},
                {"fought", fights_}};
    for (int32_t id : friendOrder_) {
        auto end = friends_.find(id);
        out["friends"].push_back({{"userId", id}, {"readyAt", end == friends_.end() ? 0 : end->second}});
    }
    for (const Application& a : applications_) out["applications"].push_back({{"userId", a.userId}, {"text", a.text}});
    for (int32_t id : enemyOrder_) {
        auto end = enemies_.find(id);
        out["enemies"].push_back({{"userId", id}, {"readyAt", end == enemies_.end() ? 0 : end->second}});
    }
    for (int32_t id : applied_) out["applied"].push_back(id);
    for (const WeekRow& w : week_)
        out["week"].push_back({{"userId", w.userId}, {"activity", w.activity}, {"lastWeek", w.lastWeek ? 1 : 0}});
    for (const Report& r : reports_)
        out["reports"].push_back({{"guid", r.guid}, {"opponent", r.opponent}, {"kind", r.kind}, {"mark", r.mark},
                                  {"win", r.win ? 1 : 0}, {"title", r.title}, {"when", r.when}, {"text", r.text}});
    return out;
}

// Needs self_ set beforehand, as both player() and who() use it. If the template's own player is 1
// and the account's role is 7, the template's weekly row of 1 becomes the row of 7. For an
// account's own copy the two ids are equal and nothing is renamed.
void SocialWorld::restoreFrom(const json& w, int32_t worldSelf) {
    // The world's own player's rows are the account's.
    auto who = [&](int32_t id) { return id == worldSelf ? self_.userId : id; };
    // Rows of players the world does not know are dropped, because list dereferences player(id)
    // for friends, enemies and applicants. A repeated id is dropped too, so the order and the map
    // keep the same ids.
    friendOrder_.clear();
    friends_.clear();
    for (const json& f : listOf(w, "friends"))
        if (player(intOf(f, "userId")) && !friends_.count(intOf(f, "userId"))) {
            friendOrder_.push_back(intOf(f, "userId"));
            friends_[intOf(f, "userId")] = int64Of(f, "readyAt");
        }
    applications_.clear();
    for (const json& a : listOf(w, "applications"))
        if (player(intOf(a, "userId"))) applications_.push_back({intOf(a, "userId"), textOf(a, "text")});
    enemyOrder_.clear();
    enemies_.clear();
    for (const json& e : listOf(w, "enemies"))
        if (player(intOf(e, "userId")) && !enemies_.count(intOf(e, "userId"))) {
            enemyOrder_.push_back(intOf(e, "userId"));
            enemies_[intOf(e, "userId")] = int64Of(e, "readyAt");
        }
    applied_.clear();
    for (const json& id : listOf(w, "applied"))
        if (id.is_number_integer()) applied_.insert(id.get<int32_t>());
    week_.clear();
    for (const json& row : listOf(w, "week"))
        week_.push_back({who(intOf(row, "userId")), intOf(row, "activity"), intOf(row, "lastWeek") != 0});
    // Reports stay even when the opponent is unknown; reports() sends an empty name and level 0
    // for them.
    reports_.clear();
    for (const json& r : listOf(w, "reports")) {
        Report v;
        v.guid = textOf(r, "guid");
        v.opponent = intOf(r, "opponent");
        v.kind = static_cast<int16_t>(intOf(r, "kind", 1));
        v.mark = static_cast<int16_t>(intOf(r, "mark"));
        v.win = intOf(r, "win") != 0;
        v.title = textOf(r, "title");
        v.when = textOf(r, "when");
        v.text = textOf(r, "text");
        reports_.push_back(std::move(v));
    }
    // A fight of this account keeps its number taken.
    fights_ = intOf(w, "fought");
    self_.designation = static_cast<int16_t>(intOf(w, "designation"));
}

// The record of the account being answered, or own_ when no accounts are linked, so that a single
// player works the same way.
json& SocialWorld::mine() const {
    return accounts_.current ? accounts_.current() : own_;
}

void SocialWorld::pull() {
    json& record = mine();
    // Starting from the template clears what the previous account left in self_. A record without
    // a summary keeps the world's own player.
    self_ = templateSelf_;
    const json& summary = objectOf(record, "summary");
    if (!summary.empty()) {
        self_.userId = intOf(record, "roleId", self_.userId);
        self_.nickname = textOf(summary, "nickname");
        self_.level = static_cast<int16_t>(intOf(summary, "level"));
        self_.fightStrength = intOf(summary, "fightStrength");
        const json* lord = game_ ? game_->general(intOf(summary, "headId")) : nullptr;
        self_.head = lord ? textOf(*lord, "headImage") : std::string();
    }
    // A world loaded again starts every account's social world over.
    const json& kept = objectOf(objectOf(record, "social"), "world");
    // A copy counts just when it was saved under the current generation. An account with no copy,
    // or with one from an earlier load, gets the template.
    const bool fresh = kept.empty() || intOf(kept, "generation") != generation_;
    // The second argument tells restoreFrom whose id stands for the own player in the rows: the
    // template's for a fresh start, the account's own otherwise.
    restoreFrom(fresh ? template_ : kept, fresh ? templateSelf_.userId : self_.userId);
}

void SocialWorld::push() {
    json& record = mine();
    json now = saved();
    if (!record.is_object()) record = json::object();
    json& social = record["social"];
    if (!social.is_object()) social = json::object();
    // An answer that changed nothing ends here without reporting a change. The first answer of a
    // fresh account does save, since its record has no copy yet.
    if (social.contains("world") && social["world"] == now) return;
    // Just "world" is replaced. The friends and applications between accounts lie beside it in
    // "social" and are changed directly through links.
    social["world"] = std::move(now);
    if (accounts_.changed) accounts_.changed();
}

// One answer's view of the social world of the account being answered.
class SocialWorld::View {
public:
    // The lock is taken in the initializer list, before pull runs in the body. The const_cast lets
    // const answers such as profile use a View, though pull and push change the members. Helpers
    // called while one is open, such as battle and operateAccount, must not open another, as the
    // mutex would be locked twice.
    explicit View(const SocialWorld& social) : social_(const_cast<SocialWorld&>(social)), lock_(social.mutex_) {
        social_.pull();
    }
    // The body runs before lock_ is destroyed, so the copy is written back under the same lock.
    // This happens on early returns as well, so a change made before a refusal would be kept.
    ~View() { social_.push(); }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

private:
    SocialWorld& social_;
    std::lock_guard<std::mutex> lock_;
};

void SocialWorld::useBattles(BattleStore& battles, const GameState& game) {
    {
        // This scope ends before keepReports takes the same mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        battles_ = &battles;
    }
    keepReports(game);
}

void SocialWorld::keepReports(const GameState& game) {
    // The opponents' sides under this object's lock; the player's side and
    // the fights outside it (the players' lock comes before this one).
    std::vector<std::pair<std::string, BattleSide>> fights;
    BattleStore* battles = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        battles = battles_;
        // The template's reports and not reports_, which hold those of the account answered last.
        for (const json& r : listOf(template_, "reports")) {
            const Player* p = player(intOf(r, "opponent"));
            // An opponent must be one of the cast, since the fight is built from that player's
            // cards.
            if (!p || p == &self_) continue;
            BattleSide enemy = game.enemySide(p->userId, p->cards);
            enemy.name = p->nickname;
            fights.emplace_back(textOf(r, "guid"), std::move(enemy));
        }
    }
    // With no store yet there is nowhere to keep the fights. load and useBattles both come here,
    // so the reports are kept whichever of the two is called last.
    if (!battles) return;
    // The world's reports are fights of its own player.
    for (auto& [guid, enemy] : fights) {
        int8_t grade = 0;
        const BattleRecord record = fightOut(game.playerSide(), std::move(enemy), kMaxRounds, SIZE_MAX, false, &grade);
        wire::WireWriter w;
        // The stored bytes begin as replay's own answer does: 1, an empty text and the grade,
        // followed by the battle.
        w.i8(1).wstr("").i8(grade);
        writeBattleRecord(w, record, false, false);
        battles->keepRecord(guid, w.bytes());
    }
}

void SocialWorld::linkAccounts(Accounts accounts) {
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_ = std::move(accounts);
}

std::vector<SocialWorld::Summonable> SocialWorld::summonable() const {
    View view(*this);
    std::vector<Summonable> out;
    // Friends of the world without a card have no one to lend and are passed over; the others
    // offer their first card, with the rest given in the world's file.
    for (int32_t id : friendOrder_) {
        const Player* p = player(id);
        if (!p || !p->cards.is_array() || p->cards.empty()) continue;
        const auto rest = summonRests_.find(id);
        out.push_back({id, p->nickname, p->head, p->level, p->fightStrength,
                       rest == summonRests_.end() ? 0 : rest->second, p->cards[0]});
    }
    if (!accounts_.current) return out;
    // Friends who are other accounts are kept as role ids in the record, apart from friends_, and
    // come after the world's friends.
    for (const json& id : links(accounts_.current(), "friends")) {
        Player other;
        if (!id.is_number_integer() || !accountPlayer(id.get<int32_t>(), &other)) continue;
        // No test is needed here: accountPlayer has just found this role through the same
        // callback.
        const json* record = accounts_.recordOfRole(other.userId);
        const json* card = nullptr;
        // The first card that has a general is used, and a role with no such card is left out.
        for (const json& c : listOf(*record, "cards"))
            if (!card && intOf(c, "generalId") != 0) card = &c;
        if (card)
            out.push_back(
                {other.userId, other.nickname, other.head, other.level, other.fightStrength, 0, *card});
    }
    return out;
}

// Creates the list when it is missing or of another kind, so the reference can be appended to at
// once. It may therefore change a record that is just being read. Friends are plain role ids,
// applications are objects with a userId and a text.
json& SocialWorld::links(json& record, const char* key) {
    json& list = record["social"][key];
    if (!list.is_array()) list = json::array();
    return list;
}

// Builds a player from another account's record; false when accounts are not linked or the role is
// unknown, and out is then left as it was. Fields not set here, such as the passport id, the note
// and the cards, keep their defaults.
bool SocialWorld::accountPlayer(int32_t roleId, Player* out) const {
    const json* record = accounts_.recordOfRole ? accounts_.recordOfRole(roleId) : nullptr;
    if (!record) return false;
    const json& summary = objectOf(*record, "summary");
    *out = Player{};
    out->userId = roleId;
    out->zone = 1;
    out->nickname = textOf(summary, "nickname");
    out->head = "h" + std::to_string(intOf(summary, "headId"));
    out->level = static_cast<int16_t>(intOf(summary, "level"));
    out->fightStrength = intOf(summary, "fightStrength");
    return true;
}

// Adds to the own row of this week; without such a row nobody gains anything.
void SocialWorld::addActivity(int32_t amount) {
    for (WeekRow& row : week_)
        if (row.userId == self_.userId && !row.lastWeek) row.activity += amount;
    // This week's rows by activity, best first; last week's after them.
    std::stable_sort(week_.begin(), week_.end(), [](const WeekRow& a, const WeekRow& b) {
        if (a.lastWeek != b.lastWeek) return !a.lastWeek;
        // Two rows of last week count as equal, and the stable sort leaves those and ties in their
        // earlier order. This week's 30 and 50 and last week's 90 become 50, 30, 90.
        return !a.lastWeek && a.activity > b.activity;
    });
}

Reply SocialWorld::list(const Request& r) {
    View view(*this);
    const int opType = intParam(r, "OpType");
    wire::WireWriter w;
    int count = 0;
    // The count stands before the rows on the wire but is known after them, so the rows are
    // gathered in a writer of their own and appended at the end.
    wire::WireWriter rows;
    auto row = [&](const Player& p, const std::string& note, const std::string& text, int32_t cooldown,
                   bool lastWeek, int32_t activity) {
        rows.wstr(note).i32(p.userId).wstr(p.head).wstr(p.nickname).i16(p.level).wstr(text).i16(p.zone);
        rows.i32(cooldown).i16(0).u8(lastWeek ? 1 : 0).i16(0).i32(activity).i32(p.fightStrength).recordEnd();
        ++count;
    };
    switch (opType) {
        case 1:
            w.wstr("Friends " + std::to_string(friendOrder_.size()) + "/" + std::to_string(friendLimit_));
            // Dereferencing is allowed because restoreFrom kept just friends whom player() knows.
            for (int32_t id : friendOrder_) row(*player(id), "", "", left(friends_[id]), false, 0);
            // Accounts befriended through operateAccount follow with a cool-down of 0, as interact
            // keeps cool-downs for the world's friends.
            if (accounts_.current)
                for (const json& id : links(accounts_.current(), "friends"))
                    if (Player other; id.is_number_integer() && accountPlayer(id.get<int32_t>(), &other))
                        row(other, "", "", 0, false, 0);
            break;
        case 2:
            w.wstr(enemiesHeader_);
            for (int32_t id : enemyOrder_) row(*player(id), "", "", left(enemies_[id]), false, 0);
            break;
        case 3:
            w.wstr("");
            for (const Application& a : applications_) row(*player(a.userId), "", a.text, 0, false, 0);
            if (accounts_.current)
                for (const json& a : links(accounts_.current(), "applications"))
                    if (Player other; accountPlayer(intOf(a, "userId"), &other)) row(other, "", textOf(a, "text"), 0, false, 0);
            break;
        case 4:
            w.wstr("");
            // Someone who has become a friend is no longer recommended, and comes back after the
            // friendship ends.
            for (int32_t id : recommended_)
                if (!friends_.count(id)) row(*player(id), player(id)->note, "", 0, false, 0);
            break;
        case 6:
            w.wstr("");
            for (const WeekRow& week : week_)
                if (const Player* p = player(week.userId)) row(*p, "", "", 0, week.lastWeek, week.activity);
            break;
        default:
            return unknown("Unknown list");
    }
    w.i16(static_cast<int16_t>(count)).raw(rows.bytes());
    return data(2001, w.bytes());
}

Reply SocialWorld::interact(const Request& r) {
    View view(*this);
    const int opType = intParam(r, "OpType");
    // Each answer is the usual result with the seconds to wait behind it; 0 when there is nothing
    // to wait for or the greeting was for all friends.
    auto reply = [](bool ok, const std::string& message, int32_t cooldown) {
        wire::WireWriter w;
        w.raw(resultBody(ok, message)).i32(cooldown);
        return data(2002, w.bytes());
    };
    if (opType == 1) {
        const int32_t id = intParam(r, "DefUserId");
        auto it = friends_.find(id);
        if (it == friends_.end()) return reply(false, "You can only greet your friends.", 0);
        const std::string& name = player(id)->nickname;
        if (left(it->second) > 0)
            return reply(false, "You greeted " + name + " a moment ago.", left(it->second));
        // Stored as an end time: a greeting at 1000 with a cool-down of 30 blocks the next one
        // until 1030.
        it->second = now() + interactCooldown_;
        addActivity(interactActivity_);
        return reply(true, "You greeted " + name + ".", interactCooldown_);
    }
    if (opType == 2) {
        int greeted = 0;
        for (auto& [id, end] : friends_) {
            // Friends still cooling down are passed over and keep their end time, so greeting all
            // of them does not lengthen a wait.
            if (left(end) > 0) continue;
            end = now() + interactCooldown_;
            ++greeted;
        }
        if (greeted == 0) return reply(false, "Every friend has been greeted; try again later.", 0);
        // Each friend greeted counts like a single greeting: three friends at 10 each add 30.
        addActivity(interactActivity_ * greeted);
        return reply(true, "You greeted " + std::to_string(greeted) + " friends.", 0);
    }
    return reply(false, "Unknown greeting.", 0);
}

// Read from the record, with the id in self_ as the fallback when the record has no role id.
int32_t SocialWorld::selfId() const {
    return accounts_.current ? intOf(accounts_.current(), "roleId", self_.userId) : self_.userId;
}

// Applying to another account's role, and answering its application: both
// records change together.
Reply SocialWorld::operateAccount(int opType, const Player& other) {
    // Runs under the View that operate opened. It works on the two records themselves and not on
    // friendOrder_ or applications_, which hold the world's players.
    auto ok = [](const std::string& m) { return result(2003, true, m); };
    auto refused = [](const std::string& m) { return result(2003, false, m); };
    json& self = accounts_.current();
    json* theirs = accounts_.recordOfRole(other.userId);
    if (!theirs) return refused("There is no such player.");
    const int32_t me = selfId();
    // Friends are stored as numbers and applications as objects, so has and drop accept an id in
    // either form.
    auto has = [](const json& list, int32_t id) {
        for (const json& e : list)
            if ((e.is_number_integer() && e.get<int32_t>() == id) || intOf(e, "userId") == id) return true;
        return false;
    };
    auto drop = [](json& list, int32_t id) {
        json kept = json::array();
        for (const json& e : list)
            if (!((e.is_number_integer() && e.get<int32_t>() == id) || intOf(e, "userId") == id)) kept.push_back(e);
        list = kept;
    };
    // Stays valid while links adds other keys beside it, since the library's default object is a
    // std::map, whose references survive an insert.
    json& mine = links(self, "friends");
    switch (opType) {
        case 1:
        case 2:
            if (!has(links(self, "applications"), other.userId)) return refused(other.nickname + " has not applied to you.");
            // Both kinds of friends share one limit: with a limit of 30, 20 friends of the world
            // and 10 accounts fill the list. The refusal comes before the drop below, so the
            // application stays for later.
            if (opType == 1 && !has(mine, other.userId) &&
                static_cast<int>(friends_.size() + mine.size()) >= friendLimit_)
                return refused("Your friend list is full.");
            drop(links(self, "applications"), other.userId);
            if (opType == 2) return ok("You turned " + other.nickname + " down.");
            // Each side is tested by itself, so a friendship already present on one side is
            // completed and not entered twice.
            if (!has(mine, other.userId)) mine.push_back(other.userId);
            if (!has(links(*theirs, "friends"), me)) links(*theirs, "friends").push_back(me);
            return ok(other.nickname + " is now your friend.");
        case 3:
            if (!has(mine, other.userId)) return refused(other.nickname + " is not your friend.");
            // Taken off both lists, or the other account would go on showing a friend who has
            // left.
            drop(mine, other.userId);
            drop(links(*theirs, "friends"), me);
            return ok(other.nickname + " is no longer your friend.");
        case 5:
            if (has(mine, other.userId)) return refused(other.nickname + " is your friend already.");
            // An application is kept in the receiver's record, where its list shows it, so a
            // second one is found there and not in the sender's.
            if (has(links(*theirs, "applications"), me)) return refused("You have applied to " + other.nickname + " already.");
            links(*theirs, "applications").push_back({{"userId", me}, {"text", "Let us be friends!"}});
            return ok("Your application to " + other.nickname + " has been sent.");
        default:
            return refused("Unknown operation.");
    }
}

Reply SocialWorld::operate(const Request& r) {
    View view(*this);
    const int opType = intParam(r, "OpType");
    const int32_t id = intParam(r, "DefUserId");
    auto ok = [](const std::string& m) { return result(2003, true, m); };
    auto refused = [](const std::string& m) { return result(2003, false, m); };
    // The cast without the own player, so an operation on oneself gets no target and is refused
    // below.
    const Player* p = players_.count(id) ? &players_.at(id) : nullptr;
    Player other;
    // An id outside the cast may be another account's role. The cast is asked first, so it wins
    // when an id is in both.
    if (!p && accounts_.current && id != selfId() && accountPlayer(id, &other)) {
        // Both records may change (a refusal's save writes nothing).
        if (accounts_.changed) accounts_.changed();
        return operateAccount(opType, other);
    }
    if (!p) return refused(id == selfId() ? "That is you." : "There is no such player.");
    const std::string& name = p->nickname;
    // Keeps the order in step with the map. An id erased from friends_ but left in friendOrder_
    // would still be listed.
    auto drop = [id](std::vector<int32_t>& order) {
        order.erase(std::remove(order.begin(), order.end(), id), order.end());
    };
    auto application = std::find_if(applications_.begin(), applications_.end(),
                                    [id](const Application& a) { return a.userId == id; });
    switch (opType) {
        case 1:
        case 2:
            if (application == applications_.end()) return refused(name + " has not applied to you.");
            // A full friend list takes no one more; the application stays.
            if (opType == 1 && !friends_.count(id) && static_cast<int>(friends_.size()) >= friendLimit_)
                return refused("Your friend list is full.");
            applications_.erase(application);
            if (opType == 2) return ok("You turned " + name + " down.");
            if (!friends_.count(id)) {
                friendOrder_.push_back(id);
                // The end time is now, so nothing is left to wait for and the new friend can be
                // greeted at once.
                friends_[id] = now();
            }
            return ok(name + " is now your friend.");
        case 3:
            // erase returns how many it removed, so the test for a friend and the removal are one
            // step.
            if (!friends_.erase(id)) return refused(name + " is not your friend.");
            drop(friendOrder_);
            return ok(name + " is no longer your friend.");
        case 4:
            if (!enemies_.erase(id)) return refused(name + " is not your enemy.");
            drop(enemyOrder_);
            return ok(name + " is no longer your enemy.");
        case 5:
            if (friends_.count(id)) return refused(name + " is your friend already.");
            // insert reports false for an id already there, which catches a second application.
            // The players of the world do not answer, so the id just stays in the set.
            if (!applied_.insert(id).second) return refused("You have applied to " + name + " already.");
            return ok("Your application to " + name + " has been sent.");
        case 6:
            if (enemies_.count(id)) return refused(name + " is your enemy already.");
            enemyOrder_.push_back(id);
            // As with a new friend, the end time is now: a revenge on a new enemy is possible at
            // once.
            enemies_[id] = now();
            return ok(name + " is now your enemy.");
        default:
            return refused("Unknown operation.");
    }
}

Reply SocialWorld::search(const Request& r) {
    // Just the lock and no View: the search reads the cast, which is the same for each account.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string text = percentDecoded(r.value("PassportID"));
    wire::WireWriter rows;
    int count = 0;
    for (const auto& [id, p] : players_) {
        // The passport id must match whole, a nickname in part and in the same case. Empty text is
        // turned away first because it would be found in each nickname.
        if (text.empty() || (p.passportId != text && p.nickname.find(text) == std::string::npos)) continue;
        rows.wstr(p.note).i32(p.userId).wstr(p.head).wstr(p.nickname).i16(p.level).i16(p.zone).recordEnd();
        ++count;
    }
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(count)).raw(rows.bytes());
    return data(2004, w.bytes());
}

Reply SocialWorld::reports(const Request& r) {
    View view(*this);
    const int page = std::max(0, intParam(r, "PageIndex"));
    const int size = std::clamp(intParam(r, "PageSize"), 0, 50);
    // Pages count from 0. With 25 reports and a size of 10, page 2 covers 20 to 25 and sends 5
    // rows. Page 9 starts at 90, past the end, so the count is 0 and the loop does not run. The
    // casts come before the product, so a large page number is not multiplied as int.
    const size_t first = static_cast<size_t>(page) * static_cast<size_t>(size);
    const size_t last = std::min(reports_.size(), first + static_cast<size_t>(size));
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(reports_.size()))
        .i16(static_cast<int16_t>(page))
        .i16(static_cast<int16_t>(size))
        .i16(0);
    w.i16(static_cast<int16_t>(first < last ? last - first : 0));
    for (size_t i = first; i < last; ++i) {
        const Report& rep = reports_[i];
        const Player* p = player(rep.opponent);
        w.wstr(rep.title)
            .wstr(p ? p->nickname : "")
            .wstr(rep.when)
            .wstr(rep.text)
            .i32(rep.opponent)
            .wstr(rep.guid);
        w.i16(rep.kind).i16(rep.mark).i16(0).u8(rep.win ? 1 : 0).i16(p ? p->level : 0);
        // Looked up now rather than stored with the report, so it follows the account's current
        // enemies.
        w.u8(enemies_.count(rep.opponent) ? 1 : 0).recordEnd();
    }
    return data(2012, w.bytes());
}

// Fights the battle and returns its record without the leading fields, because fight and replay
// each put different ones in front. Empty when the opponent is unknown or the own player, and
// grade is then left alone. The caller holds the lock through its View.
std::string SocialWorld::battle(int32_t opponent, const GameState& game, int8_t* grade) const {
    const Player* p = player(opponent);
    if (!p || p == &self_) return {};
    BattleSide enemy = game.enemySide(p->userId, p->cards);
    enemy.name = p->nickname;
    const BattleRecord record =
        fightOut(game.playerSide(), std::move(enemy), kMaxRounds, SIZE_MAX, false, grade);
    wire::WireWriter w;
    writeBattleRecord(w, record, false, false);
    return w.bytes();
}

Reply SocialWorld::fight(const Request& r, const GameState& game) {
    View view(*this);
    const int32_t id = intParam(r, "ToUserId");
    const bool revenge = intParam(r, "AttackGetID") == kRevengeAttack;
    auto refused = [](const std::string& m) { return result(3004, false, m); };
    const Player* p = players_.count(id) ? &players_.at(id) : nullptr;
    if (!p) return refused("There is no such player.");
    if (revenge) {
        auto it = enemies_.find(id);
        if (it == enemies_.end()) return refused(p->nickname + " is not your enemy.");
        if (left(it->second) > 0) return refused("Your revenge on " + p->nickname + " is not ready yet.");
        // Set before the fight, so a lost revenge costs the wait as well. At 1000 with a cool-down
        // of 1800 the next one is possible at 2800.
        it->second = now() + revengeCooldown_;
    }
    int8_t grade = 0;
    const std::string body = battle(id, game, &grade);
    Report rep;
    // The one battle store holds every account's fights: the role id in the
    // guid keeps them apart.
    rep.guid = "fight-" + std::to_string(self_.userId) + "-" + std::to_string(++fights_);
    rep.opponent = id;
    rep.kind = 1;
    rep.win = wonGrade(grade);
    rep.title = revenge ? "Revenge" : "Attack";
    rep.when = "today";
    rep.text = (rep.win ? "You beat " : "You lost to ") + p->nickname + ".";
    // Newest first, so the first page of reports begins with this fight. The list takes a copy,
    // and rep is still read below.
    reports_.insert(reports_.begin(), rep);
    // Stored in the form in which replay answers, so that the bytes can be sent unchanged.
    if (battles_) {
        wire::WireWriter replay;
        replay.i8(1).wstr("").i8(grade).raw(body);
        battles_->keepFoughtRecord(rep.guid, replay.bytes());
    }
    wire::WireWriter w;
    // The number after the grade is ten times the opponent's level for a win, such as 250 against
    // level 25, and 0 for a loss.
    w.i8(0).wstr("").i8(grade).i32(rep.win ? 10 * p->level : 0).raw(body);
    w.wstr(rep.guid).wstr(rep.text).i16(0);
    return data(3004, w.bytes());
}

Reply SocialWorld::replay(const Request& r, const GameState& game) {
    const std::string guid = percentDecoded(r.value("Guid"));
    View view(*this);
    int32_t opponent = 0;
    for (const Report& rep : reports_)
        if (rep.guid == guid) opponent = rep.opponent;
    // Not among this account's reports, so the guid is tried in the battles the game has stored. 0
    // can stand for "not found" because read refuses a player with that id.
    if (opponent == 0) {
        const std::string stored = game.storedBattle(guid);
        return stored.empty() ? unknown("Unknown battle") : data(3010, stored);
    }
    int8_t grade = 0;
    // A fight from the report list is fought out again with both sides as they are now, and not
    // read from the store.
    const std::string body = battle(opponent, game, &grade);
    wire::WireWriter w;
    w.i8(1).wstr("").i8(grade).raw(body);
    return data(3010, w.bytes());
}

Reply SocialWorld::profile(const Request& r) const {
    // Needed even though nothing is changed here: the own player and the cool-downs below belong
    // to the account being answered.
    View view(*this);
    const int32_t id = intParam(r, "UserID");
    const Player* p = player(id);
    if (!p) return unknown("There is no such player");
    wire::WireWriter w;
    w.wstr(p->passportId)
        .i32(p->userId)
        .i16(p->level)
        .i32(p->fightStrength)
        .wstr(p->nickname)
        .i32(p->soldierId);
    w.wstr("").i16(p->designation).i16(static_cast<int16_t>(p->designations.size()));
    for (int16_t d : p->designations) w.i16(d).recordEnd();
    auto f = friends_.find(id);
    auto e = enemies_.find(id);
    // Seconds left before this player can be greeted and before a revenge is possible; 0 also when
    // the player is not a friend or not an enemy.
    w.i32(f == friends_.end() ? 0 : left(f->second)).i32(e == enemies_.end() ? 0 : left(e->second));
    return data(1057, w.bytes());
}

Reply SocialWorld::designation(const Request& r) {
    View view(*this);
    const int16_t id = static_cast<int16_t>(intParam(r, "DesId"));
    // 0 takes the designation off and needs no ownership. Text without a number is read as 0 and
    // does the same.
    if (id != 0 && std::find(ownDesignations_.begin(), ownDesignations_.end(), id) == ownDesignations_.end())
        return result(1300, false, "You do not hold that designation.");
    // The View saves this with the account's copy, and restoreFrom puts it back for the next
    // answer.
    self_.designation = id;
    return result(1300, true,
                  id == 0 ? "You wear no designation now." : "Your designation has been changed.");
}

Reply SocialWorld::cards(const Request& r, const GameState& game) const {
    // The cards belong to the cast and are the same for each account, so the lock is enough.
    std::lock_guard<std::mutex> lock(mutex_);
    const Player* p =
        players_.count(intParam(r, "DefUserId")) ? &players_.at(intParam(r, "DefUserId")) : nullptr;
    if (!p) return unknown("There is no such player");
    wire::WireWriter w;
    w.i16(0).i16(static_cast<int16_t>(p->cards.size()));
    int16_t slot = 0;
    for (const json& c : p->cards) {
        // read refused a world with a card of an unknown general, so this pointer is not null as
        // long as game is the one the world was read with.
        const json& g = *game.general(intOf(c, "generalId"));
        // Slots count from 1, as the number is raised before it is written.
        w.i16(++slot).u8(1).i32(intOf(g, "generalId")).i32(0).i32(0).i32(0).i32(intOf(c, "hp"));
        w.i16(static_cast<int16_t>(intOf(c, "level"))).u8(static_cast<uint8_t>(intOf(g, "quality")));
        // Soldier (the portrait) and hero type.
        w.i32(intOf(g, "stat2")).i32(intOf(g, "stat3")).i16(static_cast<int16_t>(intOf(g, "soldierId")));
        w.i16(static_cast<int16_t>(intOf(g, "kind")))
            .i16(static_cast<int16_t>(intOf(g, "methodId")))
            .wstr(textOf(g, "name"))
            .wstr(textOf(g, "headImage"));
        w.i16(0).wstr("").recordEnd();                     // no lit karma; the owned block ends
        w.i16(0).i16(0).i16(0).i32(0).i32(0).recordEnd();  // no pieces, no manuals
    }
    return data(1045, w.bytes());
}

// Adds the replay and the card list to what installOwn registers; calling installOwn alone leaves
// 3010 and 1045 to the caller. The handlers keep this object and game by reference, so both must
// outlive the server's use of them.
void SocialWorld::install(DevServer& server, const GameState& game) {
    installOwn(server, game);
    server.setHandler(3010, [this, &game](const Request& r) { return replay(r, game); });
    server.setHandler(1045, [this, &game](const Request& r) { return cards(r, game); });
}

void SocialWorld::installOwn(DevServer& server, const GameState& game) {
    server.setHandler(2001, [this](const Request& r) { return list(r); });
    server.setHandler(2002, [this](const Request& r) { return interact(r); });
    server.setHandler(2003, [this](const Request& r) { return operate(r); });
    server.setHandler(2004, [this](const Request& r) { return search(r); });
    server.setHandler(2012, [this](const Request& r) { return reports(r); });
    // fight takes the game with each call for the two sides of the battle, unlike the other
    // answers here, which need nothing beyond the request and this object.
    server.setHandler(3004, [this, &game](const Request& r) { return fight(r, game); });
    server.setHandler(1057, [this](const Request& r) { return profile(r); });
    server.setHandler(1300, [this](const Request& r) { return designation(r); });
}

}  // namespace devserver
