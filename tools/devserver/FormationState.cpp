/*
 * Serves the player's battle formations, the line-ups kept per stage with a summoned friend, the
 * choice of manuals, stage fights and sweeps. Each answer opens a View, which takes the world's
 * lock and copies the player's document into the members with pull(); helpers then work on those
 * members, and the end of the View writes the differences back with push(). Fights are settled by
 * fightOut() from two BattleSides. load() has to run first, because the rest reads world_ and
 * game_; useBattles() needs its data and belongs before install(), which registers the report
 * request only while no battle store is set.
 */
#include "tools/devserver/FormationState.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>

#include "support/WireWriter.h"
#include "tools/devserver/CityState.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

using namespace fields;

namespace {

using nlohmann::json;

constexpr int kPots = 9;
// (1 << 9) - 1 = 511: one bit for each place from 0 to 8, all set.
constexpr int kAllPots = (1 << kPots) - 1;
constexpr int kMaxRounds = 30;
constexpr int kStageEnemyUserId = 0;
constexpr int kStrategyUserId = 900000;
constexpr int kEnemyLevel = 10;
constexpr int kFriendRest = 600;  // seconds a friend rests after a fight
constexpr int kGainItem = 1;
constexpr int kGainSpirit = 2;
constexpr int kGainGold = 3;
constexpr int kGainExp = 11;
constexpr const char* kFightTypes[] = {"31000", "30010", "30011", "32000", "30012", "30013"};

// A missing item has an empty value and so reads as 0, as does text that is no number. Callers
// rely on this: Optype 0 falls through to the unknown change, and ForceId 0 asks for the current
// chapter.
int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

bool onGrid(int pot) { return pot >= 0 && pot < kPots; }
// onGrid() is tested first so that the shift count stays between 0 and 8 whatever the client sent.
// With mask 27 (binary 11011) the places 0, 1, 3 and 4 are open; 27 >> 2 is 6, whose low bit is 0,
// so place 2 is closed.
bool isOpen(int mask, int pot) { return onGrid(pot) && (mask >> pot & 1) != 0; }


// Returns the reason for a failure, or an empty string on success. Parsing runs without
// exceptions: broken JSON yields a discarded value, which is no object and is reported just like a
// file that cannot be opened.
std::string readFile(const std::string& folder, const char* name, json& out) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name;
    std::ifstream in(path);
    out = in ? json::parse(in, nullptr, false) : json();
    return out.is_object() ? std::string() : "cannot read " + path;
}

std::vector<FormationState::Skill> skillsOf(const json& list) {
    std::vector<FormationState::Skill> out;
    for (const json& s : list)
        out.push_back({textOf(s, "storageId"), intOf(s, "methodId"), intOf(s, "level", 1), intOf(s, "selected") == 1});
    return out;
}

// Always fills all three values; a missing or non-integer one becomes 0, so the caller's array
// never keeps an old number.
void valuesOf(const json& list, int (&values)[3]) {
    for (size_t i = 0; i < 3; ++i) values[i] = i < list.size() && list[i].is_number_integer() ? list[i].get<int>() : 0;
}

// The pointer leads into f.pots and is void as soon as a pot is added or erased.
FormationState::Pot* potOf(FormationState::Formation& f, int pot) {
    for (FormationState::Pot& p : f.pots)
        if (p.pot == pot) return &p;
    return nullptr;
}

// The answer to a change: code 0 for done or 1 for refused, the message, and the place the client
// should look at.
Reply changed(uint8_t code, const std::string& text, int pot) {
    return data(1048, result(code, text).u8(static_cast<uint8_t>(pot)).bytes());
}

}  // namespace

// Reads the formation data and checks it against the heroes the player starts with, so that a
// formation naming an absent hero is caught here and not during a fight. The players' lock is
// taken after loadPlayers() and held through the checks.
bool FormationState::load(const std::string& folder, const World& world, const GameState& game, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    json formation;
    if (std::string why = readFile(folder, "formation.json", formation); !why.empty()) return fail(why);
    if (!loadPlayers(folder, world, error)) return false;
    auto lock = players().lock();
    world_ = formation;
    // Set before the checks below, because general() looks through game_ and finds nothing while
    // it is null.
    game_ = &game;
    forces_ = listOf(world.records(7012), "forces");
    methods_ = listOf(world.records(7029), "methods");
    manualItemBase_ = intOf(world_, "manualItemBase");

    // The heroes on the starting player's cards. Both the file's slots and the formations are
    // measured against this set.
    std::set<int> owned;
    for (const json& c : listOf(seed(), "cards")) owned.insert(intOf(c, "generalId"));
    for (const json& s : listOf(world_, "slots")) {
        const int gid = intOf(s, "generalId");
        if (gid != 0 && (!owned.count(gid) || !general(gid)))
            return fail("formation.json: slot of a hero the player has not: " + std::to_string(gid));
    }
    const json& formations = objectOf(world_, "formations");
    for (const auto& [type, f] : formations.items()) {
        // The campaign formation is checked as the seeded player has it, the first of the seed's
        // formations; the file's own version counts only when the seed has none.
        const json& seeded = type == "campaign" && !listOf(seed(), "formations").empty()
                                 ? listOf(seed(), "formations")[0]
                                 : f;
        for (const json& p : listOf(seeded, "pots"))
            if (!owned.count(intOf(p, "generalId")))
                return fail("formation " + type + " holds a hero the player has not");
    }
    // formation() quietly gives an empty formation for an unknown name, so a missing one has to be
    // refused here to be noticed at all.
    for (const char* needed : {"campaign", "elite", "bloody"})
        if (!formations.contains(needed)) return fail(std::string("formation.json: no formation ") + needed);
    for (const char* needed : kFightTypes)
        if (!formations.contains(needed)) return fail(std::string("formation.json: no formation ") + needed);

    // A clock given to setClock() before loading is kept; the system clock steps in only when
    // there is none.
    if (!now_) now_ = systemNow;
    return true;
}

namespace {

FormationState::Formation formationOf(const json& f) {
    FormationState::Formation out{intOf(f, "fightId"), intOf(f, "potMask"), {}, textOf(f, "name")};
    for (const json& p : listOf(f, "pots")) out.pots.push_back({intOf(p, "pot"), intOf(p, "generalId"), intOf(p, "ownerId")});
    return out;
}

// Owner 0 and an empty name are left out, so the player's own heroes are stored with just a place
// and an id.
json jsonOf(const FormationState::Formation& f) {
    json pots = json::array();
    for (const FormationState::Pot& p : f.pots) {
        json pot = {{"pot", p.pot}, {"generalId", p.generalId}};
        if (p.ownerId != 0) pot["ownerId"] = p.ownerId;
        pots.push_back(pot);
    }
    json out = {{"fightId", f.fightId}, {"potMask", f.mask}, {"pots", pots}};
    if (!f.name.empty()) out["name"] = f.name;
    return out;
}

json jsonOf(const std::vector<FormationState::Skill>& skills) {
    json out = json::array();
    for (const FormationState::Skill& s : skills)
        out.push_back({{"storageId", s.storageId}, {"methodId", s.methodId}, {"level", s.level}, {"selected", s.selected ? 1 : 0}});
    return out;
}

}  // namespace

// Rebuilds the members from the current player's document. Each container is cleared first, so
// nothing of the previously served state is left over. It is const because the const answers need
// it too.
void FormationState::pull() const {
    json& p = player();
    slots_.clear();
    heroes_.clear();
    for (const json& c : listOf(p, "cards")) {
        const int gid = intOf(c, "generalId");
        slots_.emplace_back(intOf(c, "cardId"), gid);
        // An empty card slot keeps its place in slots_, which writeCards() sends, but adds no
        // hero.
        if (gid == 0) continue;
        Hero h;
        h.generalId = gid;
        h.level = intOf(c, "level", 1);
        h.hp = intOf(c, "hp", 1);
        valuesOf(listOf(c, "values"), h.values);
        h.skills = skillsOf(listOf(c, "skills"));
        heroes_[gid] = h;
    }
    formations_.clear();
    for (const auto& [type, f] : objectOf(p, "formations").items()) formations_[type] = formationOf(f);
    lineUps_.clear();
    // The document keys line-ups by stage id as text; atoi turns the key back into the number that
    // lineUpOf() looks up.
    for (const auto& [id, l] : objectOf(p, "lineUps").items())
        lineUps_[std::atoi(id.c_str())] = LineUp{intOf(l, "forceId"), intOf(l, "buduiId"), formationOf(l)};
    const json& campaign = objectOf(p, "campaign");
    attempts_.clear();
    for (const auto& [id, n] : objectOf(campaign, "attempts").items())
        attempts_[std::atoi(id.c_str())] = n.is_number_integer() ? n.get<int>() : 0;
    stars_.clear();
    for (const auto& [id, n] : objectOf(campaign, "stars").items())
        stars_[std::atoi(id.c_str())] = n.is_number_integer() ? n.get<int>() : 0;
    freeSweeps_ = intOf(campaign, "freeSweeps");
    // The friends who can be summoned are the player's friends of the social world.
    friends_.clear();
    // Without a social world the list is empty, and every invitation is then refused as coming
    // from no friend.
    for (const SocialWorld::Summonable& s :
         social_ ? social_->summonable() : std::vector<SocialWorld::Summonable>{}) {
        Friend out;
        out.userId = s.userId;
        out.name = s.name;
        out.head = s.head;
        out.level = s.level;
        out.strength = s.strength;
        out.relation = 1;
        out.cooldown = s.rest;
        out.hero.generalId = intOf(s.card, "generalId");
        out.hero.level = intOf(s.card, "level", 1);
        out.hero.hp = intOf(s.card, "hp", 1);
        valuesOf(listOf(s.card, "values"), out.hero.values);
        out.hero.skills = skillsOf(listOf(s.card, "skills"));
        // A friend whose hero has no general record is dropped, since the replies draw names and
        // fight values from that record.
        if (general(out.hero.generalId)) friends_.push_back(out);
    }
    const json& rests = objectOf(objectOf(p, "progress"), "friendsReadyAt");
    // -1 marks a rest whose end is not fixed yet. readyAt() fixes it on first use, and push()
    // stores only ends of 0 or later.
    for (Friend& f : friends_) {
        const std::string key = std::to_string(f.userId);
        f.readyAt = rests.contains(key) && rests[key].is_number_integer() ? rests[key].get<int64_t>() : -1;
    }
}

// Writes the members back into the player's document. Of a hero only the skills are returned;
// level and hit points are not changed here, so the card stays in charge of them.
void FormationState::push() {
    json& p = player();
    // Only what the answer changed marks the world changed.
    bool moved = false;
    // An equal value is left alone and `moved` stays false, so answers that merely read do not
    // mark the world as changed.
    auto put = [&moved](json& at, json value) {
        if (at == value) return;
        at = std::move(value);
        moved = true;
    };
    for (json& c : p["cards"]) {
        auto it = heroes_.find(intOf(c, "generalId"));
        // A card that never had a skills field gets one only when there is something to put in it;
        // an empty list would count as a change.
        if (it != heroes_.end() && (c.contains("skills") || !it->second.skills.empty())) put(c["skills"], jsonOf(it->second.skills));
    }
    json& formations = p["formations"];
    // Formations are merged by type, as attempts and stars are by stage below, so entries missing
    // from the members survive.
    for (const auto& [type, f] : formations_) put(formations[type], jsonOf(f));
    // The line-ups are built anew and replace the stored object as a whole, unlike the formations
    // above: a line-up erased from lineUps_ disappears from the document too.
    json lineUps = json::object();
    for (const auto& [budui, l] : lineUps_) {
        json entry = jsonOf(l.own);
        entry["forceId"] = l.forceId;
        entry["buduiId"] = l.buduiId;
        lineUps[std::to_string(budui)] = entry;
    }
    put(p["lineUps"], lineUps);
    json& campaign = p["campaign"];
    for (const auto& [budui, n] : attempts_) put(campaign["attempts"][std::to_string(budui)], n);
    for (const auto& [budui, n] : stars_) put(campaign["stars"][std::to_string(budui)], n);
    put(campaign["freeSweeps"], freeSweeps_);
    json& rests = p["progress"]["friendsReadyAt"];
    for (const Friend& f : friends_)
        if (f.readyAt >= 0) put(rests[std::to_string(f.userId)], f.readyAt);
    if (moved) markChanged();
}

// One answer's view of the player, under the world's lock.
class FormationState::View {
public:
    // The lock is taken in the initializer list, before pull() touches the members. The const_cast
    // is there because const answers write back as well, for instance a rest that has just been
    // fixed. Do not open a second View inside another: the mutex is recursive and would let it
    // through, but its pull() would throw away what the outer one has changed and not yet pushed.
    explicit View(const FormationState& state) : state_(const_cast<FormationState&>(state)), lock_(state.players().lock()) {
        state_.pull();
    }
    // Runs on every way out of an answer, refusals included, and while lock_ is still held, since
    // members are destroyed after the destructor's body. The return value has been built by then.
    ~View() { state_.push(); }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

private:
    FormationState& state_;
    std::unique_lock<std::recursive_mutex> lock_;
};

void FormationState::useSocial(const SocialWorld& social) {
    auto lock = players().lock();
    social_ = &social;
}

// An empty function brings the system clock back.
void FormationState::setClock(Now now) {
    auto lock = players().lock();
    now_ = now ? std::move(now) : Now(systemNow);
}

// Turns a relative rest into a fixed moment once. With a cooldown of 120 at time 1000 it stores
// 1120; a call at 1060 still gets 1120, so 60 seconds remain. Adding the cooldown to now() on each
// call would keep the friend resting forever.
int64_t FormationState::readyAt(Friend& f) const {
    if (f.readyAt < 0) f.readyAt = now() + f.cooldown;
    return f.readyAt;
}

const json* FormationState::general(int generalId) const { return game_ ? game_->general(generalId) : nullptr; }

const json* FormationState::stage(int buduiId, int* forceId) const {
    return game_ ? game_->stage(buduiId, forceId) : nullptr;
}

// With an owner the friend alone decides which hero is meant and generalId is not looked at; null
// means that this user is not among the friends. Owner 0 stands for the player's own heroes.
const FormationState::Hero* FormationState::hero(int generalId, int ownerId) const {
    if (ownerId != 0) {
        for (const Friend& f : friends_)
            if (f.userId == ownerId) return &f.hero;
        return nullptr;
    }
    auto it = heroes_.find(generalId);
    return it == heroes_.end() ? nullptr : &it->second;
}

FormationState::Hero* FormationState::ownHero(int generalId) {
    auto it = heroes_.find(generalId);
    return it == heroes_.end() ? nullptr : &it->second;
}

// An unknown type yields a shared empty formation, so callers can keep the reference without
// testing for null.
const FormationState::Formation& FormationState::formation(const std::string& type) const {
    static const Formation kNone;
    auto it = formations_.find(type);
    return it == formations_.end() ? kNone : it->second;
}

FormationState::Formation* FormationState::formationById(int fightId) {
    for (auto& [type, f] : formations_)
        if (f.fightId == fightId) return &f;
    return nullptr;
}

FormationState::LineUp* FormationState::lineUpById(int fightId) {
    for (auto& [budui, l] : lineUps_)
        if (l.own.fightId == fightId) return &l;
    return nullptr;
}

// Finds the stage's line-up or creates it on first use, which push() then stores. The reference
// points into a std::map and stays valid while other stages are added.
FormationState::LineUp& FormationState::lineUpOf(int forceId, int buduiId) {
    auto it = lineUps_.find(buduiId);
    if (it != lineUps_.end()) return it->second;
    // A stage's line-up starts as the campaign formation.
    LineUp l{forceId, buduiId, formations_["campaign"]};
    // The copy needs a fight id of its own, or lineUpById() could not tell the stages apart. With
    // a base of 5000, stage 12 gets 5012.
    l.own.fightId = intOf(world_, "stageFightIdBase") + buduiId;
    return lineUps_[buduiId] = l;
}

// The manual marked as selected counts; a hero without one falls back to the method in its general
// record, and to 0 when there is no such record.
int FormationState::activeManual(const Hero& h) const {
    for (const Skill& s : h.skills)
        if (s.selected) return s.methodId;
    const json* g = general(h.generalId);
    return g ? intOf(*g, "methodId") : 0;
}

int FormationState::badge(const Hero& h) const {
    const int manual = activeManual(h);
    for (const json& m : methods_)
        if (intOf(m, "methodId") == manual) return intOf(m, "quality");
    return 0;
}

// Adds each general's power and ten times the level of its hero: power 300 at level 12 counts 420.
// The owner is passed on, so a summoned friend counts with the friend's level. A part that cannot
// be found adds 0.
int FormationState::strength(const Formation& f) const {
    int total = 0;
    for (const Pot& p : f.pots) {
        const json* g = general(p.generalId);
        const Hero* h = hero(p.generalId, p.ownerId);
        total += (g ? intOf(*g, "power") : 0) + (h ? h->level * 10 : 0);
    }
    return total;
}

void FormationState::writeSkills(wire::WireWriter& w, const std::vector<Skill>& skills) const {
    w.i16(static_cast<int16_t>(skills.size()));
    for (const Skill& s : skills) {
        // The item id is derived from the last three digits of the method id: with a base of
        // 70000, method 4012 becomes 70012.
        w.wstr(s.storageId).i32(manualItemBase_ + s.methodId % 1000).i32(s.methodId);
        w.i16(static_cast<int16_t>(s.level)).i8(s.selected ? 1 : 0).i8(0).recordEnd();
    }
}

// Sends the card slots in their stored order. The byte after the card id tells whether a hero
// follows: 0 ends the record at once, 1 is followed by the hero's values and skills.
void FormationState::writeCards(wire::WireWriter& w) const {
    w.i16(static_cast<int16_t>(slots_.size()));
    for (const auto& [cardId, gid] : slots_) {
        w.i16(static_cast<int16_t>(cardId));
        const Hero* h = gid != 0 ? hero(gid, 0) : nullptr;
        const json* g = general(gid);
        if (!h || !g) {
            w.u8(0).recordEnd();
            continue;
        }
        // Hero does not carry descId, so it is read from the player's document directly.
        int descId = 0;
        for (const json& c : listOf(player(), "cards"))
            if (intOf(c, "generalId") == gid) descId = intOf(c, "descId");
        w.u8(1).i32(gid).i16(static_cast<int16_t>(h->level)).i32(h->hp).i32(0).i16(0);
        for (int v : h->values) w.i16(static_cast<int16_t>(v));
        w.i16(static_cast<int16_t>(badge(*h))).i16(static_cast<int16_t>(descId));
        w.i16(static_cast<int16_t>(activeManual(*h))).wstr(textOf(*g, "name")).wstr(textOf(*g, "headImage")).i16(0);
        writeSkills(w, h->skills);
        w.recordEnd().recordEnd();
    }
}

// Cards, formation and strength in the order that the fight formation answer and both line-up
// answers share; a change here alters all of them.
std::string FormationState::fightBody(const Formation& f) const {
    wire::WireWriter w;
    writeCards(w);
    w.i16(static_cast<int16_t>(f.fightId)).i16(static_cast<int16_t>(f.mask)).i16(static_cast<int16_t>(f.pots.size()));
    for (const Pot& p : f.pots) w.u8(static_cast<uint8_t>(p.pot)).i32(p.generalId).recordEnd();
    w.i32(strength(f));
    return w.bytes();
}

void FormationState::writeHero(wire::WireWriter& w, int pot, int generalId, const Hero* h, const std::string& name,
                               const std::string& head) const {
    const json* g = general(generalId);
    int values[3] = {0, 0, 0};
    // A known hero brings its own values. Without one the general's three stats stand in, and
    // below the level becomes kEnemyLevel and the hit points 1.
    if (h)
        std::copy(std::begin(h->values), std::end(h->values), values);
    else if (g)
        values[0] = intOf(*g, "stat2"), values[1] = intOf(*g, "stat3"), values[2] = intOf(*g, "stat4");
    const int manual = h ? activeManual(*h) : (g ? intOf(*g, "methodId") : 0);
    int kind = 0;
    for (const json& m : methods_)
        if (intOf(m, "methodId") == manual) kind = intOf(m, "quality");
    w.i8(static_cast<int8_t>(pot)).i32(generalId).i16(static_cast<int16_t>(h ? h->level : kEnemyLevel));
    w.i32(h ? h->hp : 1).i32(0);
    for (int v : values) w.i16(static_cast<int16_t>(v));
    w.i16(0).i16(0).i16(static_cast<int16_t>(kind)).i16(static_cast<int16_t>(manual)).wstr(name).wstr(head);
}

// Enemies go out as a formation with fight id 0 and every place open. The temporary Hero has no
// skills, so activeManual() falls back to the general's own method, and writeHero() needs no
// special case for enemies.
void FormationState::writeEnemies(wire::WireWriter& w, const json& enemies) const {
    w.i16(0).i16(kAllPots).i16(static_cast<int16_t>(enemies.size()));
    for (const json& e : enemies) {
        const json* g = general(intOf(e, "generalId"));
        Hero shown;
        shown.generalId = intOf(e, "generalId");
        shown.level = kEnemyLevel;
        shown.hp = intOf(e, "hp", 1);
        if (g) shown.values[0] = intOf(*g, "stat2"), shown.values[1] = intOf(*g, "stat3"), shown.values[2] = intOf(*g, "stat4");
        writeHero(w, intOf(e, "slot"), shown.generalId, &shown, g ? textOf(*g, "name") : "", g ? textOf(*g, "headImage") : "");
        w.recordEnd();
    }
}

Reply FormationState::lineUpReply(int id, const Formation& own, const json& enemies) const {
    wire::WireWriter w;
    w.raw(fightBody(own));
    writeEnemies(w, enemies);
    return data(id, w.bytes());
}

// ---------------------------------------------------------------- answers

Reply FormationState::campaignFormation() const {
    View view(*this);
    const Formation& f = formation("campaign");
    wire::WireWriter w;
    writeCards(w);
    w.i16(1).i16(static_cast<int16_t>(f.fightId)).i16(static_cast<int16_t>(f.mask)).u8(0).i16(0);
    w.i16(static_cast<int16_t>(f.pots.size()));
    for (const Pot& p : f.pots) w.u8(static_cast<uint8_t>(p.pot)).i32(p.generalId).recordEnd();
    w.wstr(f.name).i16(0).i16(0).i32(strength(f)).recordEnd();
    return data(1047, w.bytes());
}

Reply FormationState::fightFormation(const Request& r) const {
    View view(*this);
    auto it = formations_.find(r.value("FightType"));
    // These three have requests of their own: 1047 for campaign, 3517 for elite and 1769 for
    // bloody.
    if (it == formations_.end() || it->first == "campaign" || it->first == "elite" || it->first == "bloody")
        return refused("Unknown fight type", 0);
    return data(3516, fightBody(it->second));
}

Reply FormationState::eliteLineUp(const Request& r) const {
    View view(*this);
    const json& enemies = listOf(objectOf(objectOf(world_, "elite"), r.value("ForceId").c_str()), r.value("BuduiID").c_str());
    // The nested lookup gives an empty list when either id is unknown, so this one test covers a
    // wrong chapter, a wrong stage and a stage without enemies.
    if (enemies.empty()) return refused("Unknown elite stage", 0);
    return lineUpReply(3517, formation("elite"), enemies);
}

// Fights the elite formation against the stage's enemies for a caller outside this class. False
// means an unknown stage, and then neither record nor grade has been written. Nothing is charged
// or rewarded here.
bool FormationState::eliteFight(int forceId, int buduiId, BattleRecord* record, int8_t* grade) const {
    View view(*this);
    const json& enemies =
        listOf(objectOf(objectOf(world_, "elite"), std::to_string(forceId).c_str()), std::to_string(buduiId).c_str());
    if (enemies.empty()) return false;
    BattleSide own;
    own.userId = intOf(player(), "roleId");
    own.name = textOf(objectOf(player(), "summary"), "nickname");
    for (const Pot& p : formation("elite").pots) {
        const Hero* h = hero(p.generalId, p.ownerId);
        own.generals.push_back(battleGeneral(own.userId, p.generalId, p.pot, h ? h->hp : 1));
    }
    BattleSide enemy;
    enemy.userId = kStageEnemyUserId;
    for (const json& e : enemies)
        enemy.generals.push_back(battleGeneral(kStageEnemyUserId, intOf(e, "generalId"), intOf(e, "slot"), intOf(e, "hp", 1)));
    *record = fightOut(std::move(own), std::move(enemy), kMaxRounds, SIZE_MAX, false, grade);
    return true;
}

bool FormationState::bloodyFight(int floorId, int bloodyId, int lifePercent, BattleRecord* record,
                                 int8_t* grade) const {
    View view(*this);
    const json& enemies =
        listOf(objectOf(objectOf(world_, "bloody"), std::to_string(floorId).c_str()), std::to_string(bloodyId).c_str());
    if (enemies.empty()) return false;
    BattleSide own;
    own.userId = intOf(player(), "roleId");
    own.name = textOf(objectOf(player(), "summary"), "nickname");
    for (const Pot& p : formation("bloody").pots) {
        const Hero* h = hero(p.generalId, p.ownerId);
        // Raises hit points by a percentage: 250 with 20 percent is 250 * 120 / 100 = 300. A
        // negative percentage counts as 0. The product is formed in 64 bits and capped at 1 << 30
        // below, so it fits an int again.
        const int64_t hp = static_cast<int64_t>(h ? h->hp : 1) * (100 + std::max(0, lifePercent)) / 100;
        own.generals.push_back(battleGeneral(own.userId, p.generalId, p.pot, static_cast<int>(std::min<int64_t>(hp, 1 << 30))));
    }
    BattleSide enemy;
    enemy.userId = kStageEnemyUserId;
    for (const json& e : enemies)
        enemy.generals.push_back(battleGeneral(kStageEnemyUserId, intOf(e, "generalId"), intOf(e, "slot"), intOf(e, "hp", 1)));
    *record = fightOut(std::move(own), std::move(enemy), kMaxRounds, SIZE_MAX, false, grade);
    return true;
}

Reply FormationState::bloodyLineUp(const Request& r) const {
    View view(*this);
    const json& enemies = listOf(objectOf(objectOf(world_, "bloody"), r.value("FloorId").c_str()), r.value("BloodyId").c_str());
    if (enemies.empty()) return refused("Unknown bloody army", 0);
    return lineUpReply(1769, formation("bloody"), enemies);
}

Reply FormationState::change(const Request& r) {
    View view(*this);
    const int fightId = intParam(r, "FightId");
    const int op = intParam(r, "Optype");
    const int pot = intParam(r, "PotIdx");
    const int generalId = intParam(r, "GernalID");
    const int pot2 = intParam(r, "PotIdX2");
    // Operations 1 to 3 work on the named formations and 4 to 6 on the stages' line-ups. The fight
    // id is searched in the matching table only, so an id of the other kind is refused as unknown.
    if (op >= 1 && op <= 3) {
        Formation* f = formationById(fightId);
        return f ? changeFormation(*f, op, pot, generalId, pot2) : changed(1, "This formation is unknown.", 0);
    }
    if (op >= 4 && op <= 6) {
        LineUp* l = lineUpById(fightId);
        return l ? changeLineUp(*l, op, pot, generalId, pot2, intParam(r, "InviteUserId"))
                 : changed(1, "This line-up is unknown.", 0);
    }
    return changed(1, "Unknown change.", 0);
}

Reply FormationState::changeFormation(Formation& f, int op, int pot, int generalId, int pot2) {
    switch (op) {
        case 1: {
            if (!isOpen(f.mask, pot)) return changed(1, "This place is not open yet.", pot);
            if (!heroes_.count(generalId)) return changed(1, "You do not have this hero.", pot);
            // `from` is where the hero stands now, if anywhere. Together with `to`, the pot on the
            // wanted place, it settles the four cases below and keeps a hero from standing twice
            // in one formation.
            Pot* from = nullptr;
            for (Pot& p : f.pots)
                if (p.generalId == generalId) from = &p;
            Pot* to = potOf(f, pot);
            // The hero is already there. This is answered as done, without a change.
            if (from && to == from) return changed(0, "", pot);
            // Both places are taken, so the two swap. With hero 7 on place 2 and hero 9 on place
            // 4, putting 7 on 4 sends 9 to 2. The order matters: from->pot has to be read before
            // it is overwritten.
            if (to && from) {
                to->pot = from->pot;  // the hero there takes the other's place
                from->pot = pot;
            } else if (from) {
                from->pot = pot;
            } else if (to) {
                // The hero comes from outside the formation and replaces the one on this place,
                // who leaves it.
                to->generalId = generalId;
            } else {
                f.pots.push_back({pot, generalId, 0});
            }
            return changed(0, "", pot);
        }
        case 2: {
            // Place and hero must both match, so a request based on an outdated view does not
            // remove whoever stands there now.
            auto it = std::find_if(f.pots.begin(), f.pots.end(),
                                   [&](const Pot& p) { return p.pot == pot && p.generalId == generalId; });
            if (it == f.pots.end()) return changed(1, "This hero is not on this place.", pot);
            f.pots.erase(it);
            return changed(0, "", pot);
        }
        default: {
            Pot* from = potOf(f, pot);
            if (!from) return changed(1, "No hero stands on this place.", pot);
            if (!isOpen(f.mask, pot2)) return changed(1, "This place is not open yet.", pot2);
            // The hero on the target place is moved before from->pot changes; afterwards two pots
            // would share pot2 and the search could return the moving hero itself.
            if (Pot* to = potOf(f, pot2)) to->pot = pot;
            from->pot = pot2;
            return changed(0, "", pot2);
        }
    }
}

Reply FormationState::changeLineUp(LineUp& l, int op, int pot, int generalId, int pot2, int inviteUserId) {
    Formation& f = l.own;
    switch (op) {
        case 4: {
            Pot* from = potOf(f, pot);
            if (!from) return changed(1, "No hero stands on this place.", pot);
            // An occupied target means a swap and is accepted without looking at the mask; an
            // empty one has to be open. Here too the other hero is moved first.
            Pot* to = onGrid(pot2) ? potOf(f, pot2) : nullptr;
            if (!to && !isOpen(f.mask, pot2)) return changed(1, "This place is not open yet.", pot2);
            if (to) to->pot = pot;
            from->pot = pot2;
            return changed(0, "", pot2);
        }
        case 5: {
            auto fr = std::find_if(friends_.begin(), friends_.end(),
                                   [&](const Friend& x) { return x.userId == inviteUserId; });
            if (fr == friends_.end()) return changed(1, "This player is not your friend.", 0);
            // Asking readyAt() also fixes the end of a rest that has not begun to count, so a
            // refused invitation still starts the friend's countdown.
            if (readyAt(*fr) > now()) return changed(1, fr->name + " is still resting.", 0);
            // One summoned friend per line-up: a pot with an owner other than 0 is a friend's.
            for (const Pot& p : f.pots)
                if (p.ownerId != 0) return changed(1, "A friend already fights with you.", 0);
            // Looks for the first open and empty place, then for the first open one at all. With
            // mask 27 and heroes on 0 and 1, place 2 is closed and 3 is taken. With 0, 1, 3 and 4
            // all occupied, the second loop picks 0 and its hero makes room.
            int at = -1;
            for (int i = 0; i < kPots && at < 0; ++i)
                if (isOpen(f.mask, i) && !potOf(f, i)) at = i;
            for (int i = 0; i < kPots && at < 0; ++i)
                if (isOpen(f.mask, i)) at = i;
            if (at < 0) return changed(1, "No place is open.", 0);
            // Removes the hero standing on the chosen place, or nothing when the first loop found
            // an empty one. Either way no two pots end up on the same place.
            f.pots.erase(std::remove_if(f.pots.begin(), f.pots.end(), [at](const Pot& p) { return p.pot == at; }),
                         f.pots.end());
            f.pots.push_back({at, fr->hero.generalId, fr->userId});
            return changed(0, "", at);
        }
        default: {
            auto it = std::find_if(f.pots.begin(), f.pots.end(), [&](const Pot& p) {
                // The owner test keeps this operation to friends; a hero of the player on the same
                // place is refused.
                return p.pot == pot && p.generalId == generalId && p.ownerId != 0;
            });
            if (it == f.pots.end()) return changed(1, "No summoned friend stands there.", pot);
            f.pots.erase(it);
            return changed(0, "", pot);
        }
    }
}

Reply FormationState::chooseSkill(const Request& r) {
    View view(*this);
    const std::string storageId = r.value("StorageId");
    for (auto& [gid, h] : heroes_) {
        auto it = std::find_if(h.skills.begin(), h.skills.end(), [&](const Skill& s) { return s.storageId == storageId; });
        if (it == h.skills.end()) continue;
        // Comparing addresses selects the found manual and clears the others of this hero in one
        // pass, so exactly one stays selected. The other heroes are not touched.
        for (Skill& s : h.skills) s.selected = &s == &*it;
        return data(1709, result(0, "").bytes());
    }
    return data(1709, result(1, "You have no such manual.").bytes());
}

Reply FormationState::stageLineUp(const Request& r) {
    View view(*this);
    const int forceId = intParam(r, "ForceId");
    const int buduiId = intParam(r, "BuduiID");
    int chapterOf = 0;
    // The stage has to belong to the chapter the client named, not merely exist; otherwise a
    // line-up would be stored under the wrong chapter.
    if (!stage(buduiId, &chapterOf) || chapterOf != forceId) return refused("Unknown stage", 0);
    // The first look at a stage already creates and stores its line-up, which gives the client a
    // fight id for the changes that follow.
    const LineUp& l = lineUpOf(forceId, buduiId);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(l.own.fightId)).i16(static_cast<int16_t>(l.own.mask));
    w.i16(static_cast<int16_t>(l.own.pots.size()));
    for (const Pot& p : l.own.pots) {
        const Hero* h = hero(p.generalId, p.ownerId);
        const json* g = general(p.generalId);
        std::string name = g ? textOf(*g, "name") : "";
        std::string head = g ? textOf(*g, "headImage") : "";
        // A summoned friend is shown under the friend's own name and picture in place of the
        // general's.
        for (const Friend& f : friends_)
            if (p.ownerId != 0 && f.userId == p.ownerId) name = f.name, head = f.head;
        writeHero(w, p.pot, p.generalId, h, name, head);
        writeSkills(w, h ? h->skills : std::vector<Skill>{});
        w.recordEnd();
    }
    const json& progress = objectOf(objectOf(objectOf(seed(), "campaign"), "stages"), std::to_string(buduiId).c_str());
    writeEnemies(w, listOf(progress, "enemies"));
    w.i16(static_cast<int16_t>(friends_.size()));
    for (Friend& f : friends_) {
        bool summoned = false;
        for (const Pot& p : l.own.pots) summoned = summoned || p.ownerId == f.userId;
        // The seconds left are clamped to 0, since a rest that ended long ago would turn negative.
        // As in the invitation, the first look starts the countdown.
        const int64_t left = std::max<int64_t>(0, readyAt(f) - now());
        w.i32(f.userId).i32(static_cast<int32_t>(left)).wstr(f.name).i32(f.strength).i16(static_cast<int16_t>(f.level));
        w.wstr("").i16(static_cast<int16_t>(f.relation)).wstr(f.head).i32(f.hero.generalId).i32(f.hero.hp).i32(0);
        for (int v : f.hero.values) w.i16(static_cast<int16_t>(v));
        w.i16(static_cast<int16_t>(badge(f.hero))).i16(static_cast<int16_t>(activeManual(f.hero)));
        w.i16(summoned ? 1 : 0).wstr("").wstr("");
        writeSkills(w, f.hero.skills);
        w.recordEnd();
    }
    const json& strategies = listOf(objectOf(world_, "strategies"), std::to_string(buduiId).c_str());
    w.i16(static_cast<int16_t>(strategies.size()));
    for (const json& s : strategies) {
        const json* g = general(intOf(s, "generalId"));
        // The kind is the quality of the general's own method and stays 0 when the general or the
        // method is not listed.
        int kind = 0;
        for (const json& m : methods_)
            if (g && intOf(m, "methodId") == intOf(*g, "methodId")) kind = intOf(m, "quality");
        w.i32(intOf(s, "value")).i32(0).wstr(textOf(s, "name")).i32(intOf(s, "strength"));
        w.i16(static_cast<int16_t>(intOf(s, "level"))).wstr(textOf(s, "head")).i32(intOf(s, "generalId"));
        w.i16(static_cast<int16_t>(kind)).wstr(textOf(s, "guid")).recordEnd();
    }
    w.i16(static_cast<int16_t>(freeSweeps_));
    return data(3007, w.bytes());
}

Reply FormationState::chapter(const Request& r) const {
    View view(*this);
    int forceId = intParam(r, "ForceId");
    if (forceId == 0 && game_) forceId = game_->currentChapter();
    // Refuses a chapter that exists but is not released. An unknown id passes this test, gets an
    // empty body below and is refused there with a different message.
    if (game_ && game_->chapterRecord(forceId) && !game_->chapterReleased(forceId))
        return refused("This chapter is not open yet", 0);
    // GameState writes the chapter and calls back for each stage's progress, so the player's
    // numbers stay in this class. A stage without entries reports 0 attempts and 0 stars.
    const std::string body = game_ ? game_->chapter(forceId, [this](int buduiId) {
        const auto a = attempts_.find(buduiId);
        const auto s = stars_.find(buduiId);
        // The best grade: 1 for three stars, 3 for two, 5 for one; 0 never won.
        const int stars = s == stars_.end() ? 0 : s->second;
        const int grade = stars >= 3 ? 1 : stars == 2 ? 3 : stars == 1 ? 5 : 0;
        return GameState::StageProgress{grade, a == attempts_.end() ? 0 : a->second, stars};
    })
                                   : std::string();
    return body.empty() ? refused("Unknown chapter", 0) : data(3001, body);
}

BattleGeneral FormationState::battleGeneral(int ownerId, int generalId, int slot, int hp) const {
    static const json kUnknown = json::object();
    const json* g = general(generalId);
    // Hit points are raised to at least 1, and an id without a record is handed on with an empty
    // object in its place.
    return battleGeneralOf(g ? *g : kUnknown, ownerId, generalId, slot, std::max(1, hp));
}

// The stage's defenders as the seed lists them. Real fights and the recorded strategies both use
// this side, so they meet the same enemies.
BattleSide FormationState::enemySide(int buduiId) const {
    BattleSide side;
    side.userId = kStageEnemyUserId;
    if (const json* s = stage(buduiId)) side.name = textOf(*s, "name");
    const json& progress = objectOf(objectOf(objectOf(seed(), "campaign"), "stages"), std::to_string(buduiId).c_str());
    for (const json& e : listOf(progress, "enemies"))
        side.generals.push_back(battleGeneral(kStageEnemyUserId, intOf(e, "generalId"), intOf(e, "slot"), intOf(e, "hp", 1)));
    return side;
}

BattleRecord FormationState::stageRecord(const LineUp& l, int8_t* grade) const {
    BattleSide own;
    own.userId = intOf(player(), "roleId");
    own.name = textOf(objectOf(player(), "summary"), "nickname");
    for (const Pot& p : l.own.pots) {
        const Hero* h = hero(p.generalId, p.ownerId);
        // A friend's general enters under the friend's user id, though it fights on the player's
        // side. A missing hero fights with 1 hit point.
        BattleGeneral g = battleGeneral(p.ownerId != 0 ? p.ownerId : own.userId, p.generalId, p.pot, h ? h->hp : 1);
        // The manual chosen with request 1709 takes effect here; without a hero the value from
        // battleGeneral() stays.
        if (h) g.methodId = static_cast<int16_t>(activeManual(*h));
        own.generals.push_back(g);
    }
    return fightOut(std::move(own), enemySide(l.buduiId), kMaxRounds, SIZE_MAX, false, grade);
}

// Runs one stage fight: checks, the fight itself, stars and drops, the friend's rest, payment,
// then the reply. All refusals come before the first change, so a refused fight costs nothing. A
// lost one still costs stamina and, unless it is a storm, an attempt.
Reply FormationState::fight(const Request& r) {
    View view(*this);
    const int forceId = intParam(r, "ForceId");
    const int buduiId = intParam(r, "BuduiID");
    const bool storm = intParam(r, "ForceFight") == 1;
    int chapterOf = 0;
    const json* s = stage(buduiId, &chapterOf);
    if (!s || chapterOf != forceId) return refused("Unknown stage", 0);
    const std::string fault = game_->stageReplyFault(buduiId);
    if (fault == "error") return GameState::refusedBattle();
    // A copy taken before the trade. The reply needs the values after it and reads the summary
    // again further down.
    const json summary = city_->summary();
    const json& campaign = objectOf(seed(), "campaign");
    if (intOf(summary, "stamina") < 1) return refused("Not enough stamina", 0);
    // A stage without a count gets 0 attempts here and is refused unless stormed. The reference
    // stays valid because map entries do not move.
    int& left = attempts_[buduiId];
    if (!storm && left <= 0) return refused("No attempts left today", 0);
    const int flowers = intOf(campaign, "stormPrice");
    // A storm skips the attempt limit and is bound instead to a VIP level and a price in flowers,
    // both taken from the seed's campaign.
    if (storm && intOf(summary, "vipLevel") < intOf(campaign, "stormVip")) return refused("Your VIP level is too low", 0);
    if (storm && intOf(summary, "resource") < flowers) return refused("Not enough flowers", 0);

    LineUp& l = lineUpOf(forceId, buduiId);
    int8_t grade = 0;
    // Fought while the friend is still in the line-up; the pots are emptied of friends further
    // down.
    const BattleRecord record = stageRecord(l, &grade);
    const bool won = wonGrade(grade);
    // An int2 of 250 gives 25 experience. A lost fight gives none.
    const int exp = won ? intOf(*s, "int2") / 10 : 0;
    if (!storm) --left;
    // The follow-ups of a first three-star win and of a first clear.
    const json* chapterRecord = game_->chapterRecord(forceId);
    // Tells whether each stage of the chapter has at least one star at the moment of the call. It
    // is called before and after the stars are updated, and the difference marks a first clear.
    auto cleared = [&] {
        if (!chapterRecord) return false;
        for (const json& st : listOf(*chapterRecord, "stages"))
            if (stars_[intOf(st, "buduiId")] < 1) return false;
        return true;
    };
    // These two, like the choice of first-win drops below, have to read stars_ before the win is
    // entered, or a first win would look like a repeated one.
    const bool clearedBefore = cleared();
    const bool threeBefore = stars_[buduiId] >= 3;
    // A first win drops the stage's first-win drops before its own.
    json drops = stars_[buduiId] < 1 ? listOf(objectOf(objectOf(objectOf(seed(), "campaign"), "stages"),
                                                        std::to_string(buduiId).c_str()),
                                               "firstWinDrops")
                                      : json::array();
    // drops is a copy, so appending here and renaming texts later leaves the seed and the stage
    // record unchanged.
    for (const json& d : listOf(*s, "totalDrops")) drops.push_back(d);
    if (won) {
        // Grade 1 gives three stars, 3 gives two and any other won grade one, the reverse of the
        // mapping in chapter(). The better result is kept: one star after an earlier three leaves
        // three.
        const int starsWon = grade == 1 ? 3 : grade == 3 ? 2 : 1;
        stars_[buduiId] = std::max(stars_[buduiId], starsWon);
    }
    std::string recordText, clearText, goOnText;
    if (won && !threeBefore && stars_[buduiId] >= 3) recordText = "Three stars on " + textOf(*s, "name") + "!";
    if (won && !clearedBefore && cleared()) {
        clearText = textOf(*chapterRecord, "name") + " is cleared. Its reward awaits you.";
        // short1 of the chapter record is used as the id of the chapter that follows; without a
        // record for it the text stays empty.
        const json* next = game_->chapterRecord(intOf(*chapterRecord, "short1"));
        if (next) goOnText = "The road goes on to " + textOf(*next, "name") + ".";
    }
    // A summoned friend fought once and rests.
    for (Friend& f : friends_)
        for (const Pot& p : l.own.pots)
            if (p.ownerId == f.userId) f.readyAt = now() + kFriendRest;
    // The line-up goes back to the player's own heroes. This comes after the loop above, which
    // recognises the friend by the pot's owner.
    l.own.pots.erase(
        std::remove_if(l.own.pots.begin(), l.own.pots.end(), [](const Pot& p) { return p.ownerId != 0; }),
        l.own.pots.end());
    // Stamina and a storm's flowers were checked above.
    Players::Bundle cost, gain;
    cost.currencies["stamina"] = 1;
    if (storm) cost.currencies["resource"] = flowers;
    gain.currencies["exp"] = exp;
    players().trade(player(), cost, gain);
    if (won) {
        // What the fight drops goes into the storage, as far as it has room;
        // a piece of equipment or a manual is named by its new storage id
        // (the result's chest wears it at once), anything else by its text.
        for (json& d : drops) {
            // Each drop is handed over on its own, so one that finds no room does not hold back
            // the rest.
            Players::Bundle drop;
            drop.items.emplace_back(intOf(d, "itemId"), 1);
            json& storage = player()["storage"];
            // The sizes before giving reveal afterwards which list has grown; the new piece is
            // then taken from that list's end.
            const size_t equips = listOf(storage, "equips").size(), manuals = listOf(storage, "manuals").size();
            if (!players().give(player(), drop)) continue;
            if (listOf(storage, "equips").size() > equips) d["text"] = textOf(storage["equips"].back(), "storageId");
            else if (listOf(storage, "manuals").size() > manuals) d["text"] = textOf(storage["manuals"].back(), "storageId");
        }
    }
    const json after = city_->summary();

    wire::WireWriter w;
    // With int2 = 250 and int1 = 480, a win writes 25 experience, then 12 and 48; a loss writes
    // kLostGrade and zeros. The field order is what the client reads, so a new field cannot simply
    // be put in between.
    w.i8(static_cast<int8_t>(won ? 1 : kLostGrade)).wstr("").i8(grade).i32(exp).i32(won ? intOf(*s, "int2") / 20 : 0);
    w.i32(won ? intOf(*s, "int1") / 10 : 0).i16(static_cast<int16_t>(intOf(after, "level")));
    w.i16(static_cast<int16_t>(intOf(after, "vipLevel"))).i32(0).wstr("");
    w.i16(static_cast<int16_t>(won ? drops.size() : 0));
    if (won)
        for (const json& d : drops) w.wstr(textOf(d, "text")).i32(intOf(d, "itemId")).i32(1).recordEnd();
    // The one battle store holds every account's fights: the role id in the
    // guid keeps them apart.
    const std::string guid = "stage-" + std::to_string(intOf(player(), "roleId")) + "-" + std::to_string(buduiId);
    if (battles_) {
        // The record as 3010 replays it.
        wire::WireWriter replay;
        replay.i8(1).wstr("").i8(grade);
        if (fault == "truncated") replay.raw(GameState::truncatedRecord(record));
        else writeBattleRecord(replay, record, false, false);
        battles_->keepFoughtRecord(guid, replay.bytes());
    }
    // The scripted fault ends the reply with the shortened record and sends none of the fields
    // after it. By now the fight has been paid for and its stars and drops are entered.
    if (fault == "truncated") return data(3002, w.raw(GameState::truncatedRecord(record)).bytes());
    writeBattleRecord(w, record, false, false);
    w.wstr(guid).wstr(textOf(*s, "name")).wstr(goOnText).i32(game_->campaignValue(buduiId));
    w.wstr(clearText).i8(0).wstr(recordText);
    // The drops go out a second time, now by item id and count without the text. The count has to
    // match the loop: 0 for a loss.
    w.i16(static_cast<int16_t>(won ? drops.size() : 0));
    if (won)
        for (const json& d : drops) w.i32(intOf(d, "itemId")).i32(1).i8(0).recordEnd();
    w.i16(0);
    return data(3002, w.bytes());
}

// Collects a stage's rewards without a fight. It needs an earlier win, an attempt and stamina, and
// uses a free sweep or, once confirmed, ZEV coins.
Reply FormationState::sweep(const Request& r) {
    View view(*this);
    const int forceId = intParam(r, "Forceid");
    const int buduiId = intParam(r, "BuduiID");
    const bool forced = intParam(r, "IsForceAttack") == 1;
    const int price = intOf(world_, "sweepPrice");
    int chapterOf = 0;
    const json* s = stage(buduiId, &chapterOf);
    json summary = city_->summary();
    // The lambda captures by reference and so reports the numbers as they are when it is called:
    // unchanged for a refusal, already reduced at the end of a successful sweep.
    auto answer = [&](uint8_t code, uint8_t confirm, const std::string& text, const std::vector<std::array<int, 3>>& gains) {
        wire::WireWriter w = result(code, text);
        const auto a = attempts_.find(buduiId);
        w.i8(static_cast<int8_t>(confirm)).i16(static_cast<int16_t>(freeSweeps_));
        w.i16(static_cast<int16_t>(a == attempts_.end() ? 0 : a->second)).i16(static_cast<int16_t>(intOf(summary, "stamina")));
        w.i16(static_cast<int16_t>(gains.size()));
        for (const auto& g : gains) w.i16(static_cast<int16_t>(g[0])).i32(g[1]).i32(g[2]).recordEnd();
        w.i16(static_cast<int16_t>(intOf(summary, "level"))).i16(static_cast<int16_t>(intOf(summary, "vipLevel")));
        return data(3100, w.bytes());
    };
    if (!s || chapterOf != forceId) return answer(1, 0, "This stage is unknown.", {});
    if (stars_[buduiId] <= 0) return answer(1, 0, "Win this stage before sweeping it.", {});
    if (attempts_[buduiId] <= 0) return answer(1, 0, "No attempts left today.", {});
    if (intOf(summary, "stamina") < 1) return answer(1, 0, "Not enough stamina.", {});
    const bool paid = freeSweeps_ <= 0;
    // The confirm byte 1 tells the client to ask the player. The same request with IsForceAttack=1
    // then passes this test and pays.
    if (paid && !forced)
        return answer(1, 1, "No free sweep is left. Sweep for " + std::to_string(price) + " ZEV coins?", {});
    if (paid && intOf(summary, "premium") < price) return answer(1, 0, "Not enough ZEV coins.", {});

    const int gold = intOf(*s, "int1") / 10;
    const int exp = intOf(*s, "int2") / 10;
    const int spirit = 5;
    // Each gain is kind, item id and amount; currencies have item id 0. With int1 = 480 and int2 =
    // 250 the sweep brings 48 gold, 25 experience and 5 spirit.
    std::vector<std::array<int, 3>> gains = {
        {kGainGold, 0, gold}, {kGainExp, 0, exp}, {kGainSpirit, 0, spirit}};
    Players::Bundle cost, gain;
    cost.currencies["stamina"] = 1;
    if (paid) cost.currencies["premium"] = price;
    gain.currencies = {{"coins", gold}, {"spiritValue", spirit}, {"exp", exp}};
    // Cost and gain go through one trade, and the counters below change only after it succeeds, so
    // a failed payment uses up neither a sweep nor an attempt.
    if (players().trade(player(), cost, gain) != Players::Outcome::Done)
        return answer(1, 0, "Not enough ZEV coins.", {});
    // A sweep gives just the first of the stage's drops, and the drop is listed among the gains
    // only if the storage took it.
    const json& drops = listOf(*s, "totalDrops");
    if (!drops.empty()) {
        Players::Bundle drop;
        drop.items.emplace_back(intOf(drops[0], "itemId"), 1);
        if (players().give(player(), drop)) gains.push_back({kGainItem, intOf(drops[0], "itemId"), 1});
    }
    // A paid sweep leaves the free ones alone, but both kinds use up an attempt.
    if (!paid) --freeSweeps_;
    --attempts_[buduiId];
    // Read again so that the answer shows stamina and level after the trade.
    summary = city_->summary();
    return answer(0, 0, "", gains);
}

// Fights a listed strategy's heroes against the stage's enemies and returns the bytes in the
// layout that fight() keeps for replays: 1, an empty string, the grade, the record.
std::string FormationState::strategyRecord(int buduiId, const json& strategy) const {
    BattleSide side;
    side.userId = kStrategyUserId;
    side.name = textOf(strategy, "name");
    for (const json& g : listOf(strategy, "slots"))
        side.generals.push_back(battleGeneral(kStrategyUserId, intOf(g, "generalId"), intOf(g, "slot"), intOf(g, "hp", 1)));
    int8_t grade = 0;
    const BattleRecord record = fightOut(std::move(side), enemySide(buduiId), kMaxRounds, SIZE_MAX, false, &grade);
    wire::WireWriter w;
    w.i8(1).wstr("").i8(grade);
    writeBattleRecord(w, record, false, false);
    return w.bytes();
}

// Hands the store the strategies' records in advance. It needs no View, because it reads world_
// and the seed and none of the members that pull() fills.
void FormationState::useBattles(BattleStore& battles) {
    auto lock = players().lock();
    battles_ = &battles;
    for (const auto& [budui, list] : objectOf(world_, "strategies").items())
        for (const json& s : list) battles.keepRecord(textOf(s, "guid"), strategyRecord(std::atoi(budui.c_str()), s));
}

Reply FormationState::report(const Request& r) const {
    View view(*this);
    // Request items arrive raw, so the guid is decoded before it is compared with the stored ones.
    const std::string guid = percentDecoded(r.value("Guid"));
    for (const auto& [budui, list] : objectOf(world_, "strategies").items())
        for (const json& s : list)
            if (textOf(s, "guid") == guid) return data(3010, strategyRecord(std::atoi(budui.c_str()), s));
    // The strategies come first, then the handler passed to install(), whose answer is final; the
    // game's stored battles are reached only when there is no such handler.
    if (otherReports_) return otherReports_(r);
    const std::string body = game_ ? game_->storedBattle(guid) : std::string();
    return body.empty() ? refused("Unknown battle", 0) : data(3010, body);
}

// ---------------------------------------------------------------- tests' view

std::map<int, int> FormationState::pots(int fightId) const {
    View view(*this);
    std::map<int, int> out;
    // The finders are not const because they hand out pointers for changing; here they are used
    // for reading only.
    auto* self = const_cast<FormationState*>(this);
    const Formation* f = self->formationById(fightId);
    // Formations are searched first and the stages' line-ups second. An unknown fight id gives an
    // empty map.
    if (!f)
        if (const LineUp* l = self->lineUpById(fightId)) f = &l->own;
    if (f)
        for (const Pot& p : f->pots) out[p.pot] = p.generalId;
    return out;
}

int FormationState::attempts(int buduiId) const {
    View view(*this);
    auto it = attempts_.find(buduiId);
    return it == attempts_.end() ? 0 : it->second;
}

int FormationState::freeSweeps() const {
    View view(*this);
    return freeSweeps_;
}

// Returns the general id of the friend's hero, not the friend's user id; 0 means no friend or no
// line-up yet.
int FormationState::summonedFriend(int buduiId) const {
    View view(*this);
    auto it = lineUps_.find(buduiId);
    if (it == lineUps_.end()) return 0;
    for (const Pot& p : it->second.own.pots)
        if (p.ownerId != 0) return p.generalId;
    return 0;
}

void FormationState::install(DevServer& server, CityState& city, Handler otherReports) {
    // fight() and sweep() use city_ without testing it, so it is set before their handlers are
    // registered. The handlers keep `this` and the city's address, so both must outlive the
    // server's use of them.
    city_ = &city;
    otherReports_ = std::move(otherReports);
    server.setHandler(1047, [this](const Request&) { return campaignFormation(); });
    server.setHandler(3516, [this](const Request& r) { return fightFormation(r); });
    server.setHandler(3517, [this](const Request& r) { return eliteLineUp(r); });
    server.setHandler(1769, [this](const Request& r) { return bloodyLineUp(r); });
    server.setHandler(1048, [this](const Request& r) { return change(r); });
    server.setHandler(1709, [this](const Request& r) { return chooseSkill(r); });
    server.setHandler(3007, [this](const Request& r) { return stageLineUp(r); });
    server.setHandler(3001, [this](const Request& r) { return chapter(r); });
    server.setHandler(3002, [this](const Request& r) { return fight(r); });
    server.setHandler(3100, [this](const Request& r) { return sweep(r); });
    // With the store the fights' records are its to answer.
    if (!battles_) server.setHandler(3010, [this](const Request& r) { return report(r); });
}

}  // namespace devserver
