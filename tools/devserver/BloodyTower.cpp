/*
 * Runs a daily climb through numbered floors, with all progress in the "bloody" object of the
 * player's record. Each handler takes the players' lock and then calls state(), which starts the
 * day over when the clock has moved on, so the fields read afterwards belong to today. A won fight
 * raises the floor and opens a bonus offer, which choose closes; after a set number of floors
 * fight refuses until claim has paid the reward. A lost fight resets the climb but not the day's
 * best result, from which the ranking is built.
 */
#include "tools/devserver/BloodyTower.h"

#include <algorithm>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/FormationState.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

using namespace fields;
using nlohmann::json;

namespace {

constexpr int kDaySeconds = 86400;
constexpr int kBloodyTable = 7072;

// The army record of a 7072 floor: difficulty in short2, general in int1;
// a bonus: percent in short2, kind in short3, star cost in short4.
const json* byId(const json& list, const char* key, int id) {
    // The first match wins, and the pointer leads into list, so it is good only as long as list
    // is.
    for (const json& e : list)
        if (intOf(e, key) == id) return &e;
    return nullptr;
}

}  // namespace

bool BloodyTower::load(const std::string& folder, const World& world, const FormationState& formation,
                       std::string* error) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::ifstream in(dir + "bloody.json");
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object, so a missing and a broken file fail in the same way below.
    config_ = in ? json::parse(in, nullptr, false) : json();
    if (!config_.is_object()) {
        if (error) *error = "cannot read " + dir + "bloody.json";
        return false;
    }
    // Nothing tests whether this second file could be read; it only supplies names and levels for
    // the rivals in ranks().
    std::ifstream social(dir + "social.json");
    const json doc = social ? json::parse(social, nullptr, false) : json();
    names_ = json::object();
    for (const json& p : listOf(doc, "players"))
        names_[std::to_string(intOf(p, "userId"))] = {{"name", textOf(p, "nickname")}, {"level", intOf(p, "level")}};
    world_ = &world;
    formation_ = &formation;
    return true;
}

int64_t BloodyTower::now() const { return now_ ? now_() : systemNow(); }

const json* BloodyTower::floorRecord(int floorId) const {
    return world_ ? byId(listOf(world_->records(kBloodyTable), "floors"), "floorId", floorId) : nullptr;
}

// The climb of today; a new day keeps yesterday's rank and starts over.
json& BloodyTower::state() {
    json& s = player()["bloody"];
    if (!s.is_object()) s = json::object();
    // Whole days since the clock's zero: 172805 seconds give day 2, and the day turns at a
    // multiple of 86400.
    const int64_t day = now() / kDaySeconds;
    if (!s.contains("day") || int64Of(s, "day") != day) {
        // The rank must be taken before s is replaced, since it is worked out from the old best
        // result. If the last climb was two or more days ago, the rank is 0.
        const int yesterday = s.contains("day") && int64Of(s, "day") == day - 1 ? ownRank() : 0;
        // "fought" is carried over because it numbers the guids of the fights; starting it again
        // would make new fights replace older records in the store.
        s = json{{"day", day},           {"tries", intOf(config_, "triesPerDay", 3)},
                 {"floor", 1},           {"passed", 0},
                 {"starsGot", 0},        {"starsLeft", 0},
                 {"chosen", 1},          {"offer", 0},
                 {"rewardsTaken", 0},    {"bestPassed", 0},
                 {"bestStars", 0},       {"bonuses", json::object()},
                 {"yesterdayRank", yesterday}, {"fought", intOf(s, "fought")}};
        markChanged();
    }
    return s;
}

// Returns how many floors are still to pass, or 0 while a reward waits. With a reward every 5
// floors, 7 passed and 1 taken give 5 - 2 = 3. With 5 passed and none taken the result is 0, and
// once that reward is taken it is 5. The lower limit of 1 keeps a configured 0 from being a
// divisor.
int BloodyTower::floorsToReward(const json& s) const {
    const int every = std::max(1, intOf(config_, "rewardEvery", 5));
    const int passed = intOf(s, "passed");
    if (passed > 0 && passed / every > intOf(s, "rewardsTaken")) return 0;
    return every - passed % every;
}

std::vector<BloodyTower::Rank> BloodyTower::ranks() {
    std::vector<Rank> out;
    for (const json& r : listOf(config_, "rivals")) {
        const json& n = objectOf(names_, std::to_string(intOf(r, "userId")).c_str());
        out.push_back({intOf(r, "userId"), textOf(n, "name"), intOf(n, "level"), intOf(r, "passed"), intOf(r, "stars"), false});
    }
    // Read straight from the record, because state() itself calls ownRank() while the day changes
    // and would call itself again without end.
    const json& s = player()["bloody"];
    if (intOf(s, "bestPassed") > 0) {
        const json& summary = objectOf(player(), "summary");
        out.push_back({intOf(player(), "roleId"), textOf(summary, "nickname"), intOf(summary, "level"),
                       intOf(s, "bestPassed"), intOf(s, "bestStars"), true});
    }
    // Floors count first and stars break a tie. The sort is stable and the player was added last,
    // so a rival with the same result stays ahead.
    std::stable_sort(out.begin(), out.end(), [](const Rank& a, const Rank& b) {
        return a.passed != b.passed ? a.passed > b.passed : a.stars > b.stars;
    });
    return out;
}

// The place counts from 1; 0 means the player has passed no floor and is not in the list.
int BloodyTower::ownRank() {
    const std::vector<Rank> all = ranks();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].own) return static_cast<int>(i) + 1;
    return 0;
}

Reply BloodyTower::today() {
    auto lock = players().lock();
    json& s = state();
    const int tries = intOf(config_, "triesPerDay", 3);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(s, "bestPassed"))).i32(intOf(s, "bestStars"));
    // Tries used, then tries left: of 3 a day with 2 left, this writes 1 and 2.
    w.i16(static_cast<int16_t>(tries - intOf(s, "tries"))).i16(static_cast<int16_t>(intOf(s, "tries")));
    return data(1765, w.bytes());
}

Reply BloodyTower::climb() {
    auto lock = players().lock();
    json& s = state();
    const int floor = intOf(s, "floor");
    const int due = floorsToReward(s);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(s, "offer"))).i16(static_cast<int16_t>(floor)).i32(0);
    w.i32(intOf(s, "starsLeft")).i16(static_cast<int16_t>(due)).i32(intOf(s, "starsGot"));
    const json* f = floorRecord(floor);
    const json& armies = f ? listOf(*f, "armies") : listOf(json::object(), "armies");
    w.i16(static_cast<int16_t>(armies.size()));
    for (const json& a : armies) w.i16(static_cast<int16_t>(intOf(a, "bloodyId"))).recordEnd();
    const json& bonuses = objectOf(s, "bonuses");
    // All three kinds are sent whether or not they were chosen, so the count is fixed.
    w.i16(3);
    for (int kind = 1; kind <= 3; ++kind)
        w.i16(static_cast<int16_t>(kind)).i16(static_cast<int16_t>(intOf(bonuses, std::to_string(kind).c_str()))).recordEnd();
    w.i16(static_cast<int16_t>(intOf(s, "chosen"))).i32(0).i16(0);
    const json& reward = objectOf(config_, "reward");
    const int ordinal = intOf(s, "rewardsTaken") + 1;
    // The items are listed only when the reward can be claimed now. The coins, caption and ordinal
    // below are sent in both cases.
    if (due <= 0) {
        const json& items = listOf(reward, "items");
        w.i16(static_cast<int16_t>(items.size()));
        for (const json& i : items) w.i32(intOf(i, "id")).i32(intOf(i, "count")).recordEnd();
    } else {
        w.i16(0);
    }
    // The reward grows with its ordinal: a base of 1000 coins shows 2000 for the second one. claim
    // must use the same product.
    w.i32(intOf(reward, "coins") * ordinal).wstr(textOf(reward, "caption"));
    w.i16(static_cast<int16_t>(intOf(reward, "stars") * ordinal)).i16(static_cast<int16_t>(ordinal));
    return data(1766, w.bytes());
}

// Every refusal comes before the first change to the climb, so a refused request costs neither a
// try nor progress.
Reply BloodyTower::fight(const Request& r) {
    auto lock = players().lock();
    json& s = state();
    const int floor = numberItem(r, "FloorId");
    const int army = numberItem(r, "BloodyId");
    if (intOf(s, "tries") <= 0) return resultRefusal(1767, "You have no tries left today.");
    if (floor != intOf(s, "floor")) return resultRefusal(1767, "This is not the floor to fight.");
    if (floorsToReward(s) <= 0) return resultRefusal(1767, "Take the reward of the floors first.");
    const json* f = floorRecord(floor);
    const json* a = f ? byId(listOf(*f, "armies"), "bloodyId", army) : nullptr;
    if (!a) return resultRefusal(1767, "There is no such army on this floor.");
    BattleRecord record;
    int8_t grade = kLostGrade;
    // The percent gathered under kind 1 goes into the fight itself; the keys are the kind numbers
    // as text, as choose writes them.
    const int life = intOf(objectOf(s, "bonuses"), "1");
    if (!formation_ || !formation_->bloodyFight(floor, army, life, &record, &grade))
        return resultRefusal(1767, "There is no such army on this floor.");
    const bool won = wonGrade(grade);
    // The army's difficulty, held between 1 and 3, is also the number of stars a win earns.
    const int difficulty = std::clamp(intOf(*a, "short2"), 1, 3);
    const int stars = won ? difficulty : 0;
    if (won) {
        s["passed"] = intOf(s, "passed") + 1;
        s["floor"] = floor + 1;
        s["starsGot"] = intOf(s, "starsGot") + stars;
        s["starsLeft"] = intOf(s, "starsLeft") + stars;
        // chosen 0 together with the floor just won opens the offer that offer() lists and
        // choose() settles.
        s["chosen"] = 0;
        s["offer"] = floor;
        // More floors beat any number of stars: 7 floors with 12 stars replace 7 with 10, but not
        // 8 with 8.
        if (intOf(s, "passed") > intOf(s, "bestPassed") ||
            (intOf(s, "passed") == intOf(s, "bestPassed") && intOf(s, "starsGot") > intOf(s, "bestStars"))) {
            s["bestPassed"] = intOf(s, "passed");
            s["bestStars"] = intOf(s, "starsGot");
        }
    } else {
        // A defeat ends the climb and spends a try.
        const json keep = s;
        // The best result, yesterday's rank and the fight counter are left alone, so a defeat does
        // not lower the day's ranking.
        s["tries"] = intOf(keep, "tries") - 1;
        s["floor"] = 1;
        s["passed"] = 0;
        s["starsGot"] = 0;
        s["starsLeft"] = 0;
        s["chosen"] = 1;
        s["offer"] = 0;
        s["rewardsTaken"] = 0;
        s["bonuses"] = json::object();
    }
    const int n = intOf(s, "fought") + 1;
    s["fought"] = n;
    // Role 7's third fight gets "bloody-7-3"; the counter also rises on a defeat, so lost fights
    // have records of their own.
    const std::string guid = "bloody-" + std::to_string(intOf(player(), "roleId")) + "-" + std::to_string(n);
    if (battles_) battles_->keepFought(guid, grade, record);
    markChanged();
    int bonus = 0;
    // Summed after the outcome was applied, so a defeat reports 0 because its bonuses have just
    // been cleared.
    for (const auto& [kind, percent] : objectOf(s, "bonuses").items()) bonus += percent.is_number_integer() ? percent.get<int>() : 0;
    wire::WireWriter w;
    w.u8(0).i8(grade).wstr(guid).wstr("");
    writeBattleRecord(w, record, false, false);
    // The rank already includes this fight, as the best result was updated above.
    w.i16(0).i16(static_cast<int16_t>(stars)).i16(1).i32(ownRank());
    // This is the floor just fought, not the next one, while the floors to the reward already
    // count a win.
    w.i16(static_cast<int16_t>(floor)).i16(static_cast<int16_t>(bonus)).i16(static_cast<int16_t>(floorsToReward(s)));
    return data(1767, w.bytes());
}

Reply BloodyTower::ranking() {
    auto lock = players().lock();
    json& s = state();
    const std::vector<Rank> all = ranks();
    int own = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].own) own = static_cast<int>(i) + 1;
    wire::WireWriter w;
    w.i32(own).i32(intOf(s, "yesterdayRank")).i32(static_cast<int32_t>(all.size()));
    for (const Rank& k : all)
        w.i32(0).i16(static_cast<int16_t>(k.passed)).i32(k.stars).i32(k.level).i32(k.userId).wstr(k.name).recordEnd();
    return data(1768, w.bytes());
}

Reply BloodyTower::offer(const Request& r) {
    auto lock = players().lock();
    json& s = state();
    const int floor = numberItem(r, "FloorId");
    // Without a pending choice, or for a floor other than the one just won, the answer is an empty
    // list rather than a refusal.
    const json* f = intOf(s, "chosen") == 0 && floor == intOf(s, "offer") ? floorRecord(floor) : nullptr;
    const json& bonuses = f ? listOf(*f, "additions") : listOf(json::object(), "additions");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(bonuses.size()));
    for (const json& b : bonuses) w.i16(static_cast<int16_t>(intOf(b, "bonusId"))).recordEnd();
    return data(1770, w.bytes());
}

Reply BloodyTower::choose(const Request& r) {
    auto lock = players().lock();
    json& s = state();
    if (intOf(s, "chosen") != 0) return resultRefusal(1771, "No bonus is offered now.");
    const int id = numberItem(r, "BonusId");
    // Id 0 declines the offer: it closes the choice without spending stars.
    if (id != 0) {
        const json* f = floorRecord(intOf(s, "offer"));
        const json* b = f ? byId(listOf(*f, "additions"), "bonusId", id) : nullptr;
        if (!b) return resultRefusal(1771, "This bonus is not offered.");
        const int cost = intOf(*b, "short4");
        if (intOf(s, "starsLeft") < cost) return resultRefusal(1771, "You have too few stars for this bonus.");
        s["starsLeft"] = intOf(s, "starsLeft") - cost;
        const std::string kind = std::to_string(intOf(*b, "short3"));
        // Bonuses of one kind add up over the climb: 10 percent held and 15 chosen make 25.
        s["bonuses"][kind] = intOf(objectOf(s, "bonuses"), kind.c_str()) + intOf(*b, "short2");
    }
    s["chosen"] = 1;
    markChanged();
    return data(1771, result(0, "").bytes());
}

Reply BloodyTower::claim() {
    auto lock = players().lock();
    json& s = state();
    if (floorsToReward(s) > 0) return resultRefusal(1772, "No reward is due yet.");
    const json& reward = objectOf(config_, "reward");
    const int ordinal = intOf(s, "rewardsTaken") + 1;
    Players::Bundle gain;
    gain.currencies["coins"] = intOf(reward, "coins") * ordinal;
    for (const json& i : listOf(reward, "items")) gain.items.emplace_back(intOf(i, "id"), intOf(i, "count"));
    // The ordinal moves only after the trade is done, so a claim refused here can be made again.
    // Moving it is also what lets fight() go on.
    if (players().trade(player(), {}, gain) != Players::Outcome::Done)
        return resultRefusal(1772, "Your storage is full.");
    s["rewardsTaken"] = ordinal;
    markChanged();
    return data(1772, result(0, "").bytes());
}

void BloodyTower::install(DevServer& server) {
    server.setHandler(1765, [this](const Request&) { return today(); });
    server.setHandler(1766, [this](const Request&) { return climb(); });
    server.setHandler(1767, [this](const Request& r) { return fight(r); });
    server.setHandler(1768, [this](const Request&) { return ranking(); });
    server.setHandler(1770, [this](const Request& r) { return offer(r); });
    server.setHandler(1771, [this](const Request& r) { return choose(r); });
    server.setHandler(1772, [this](const Request&) { return claim(); });
}

}  // namespace devserver
