/*
 * Answers the requests for chapter rewards and for the elite tower, and keeps what was claimed,
 * beaten and swept in the player's JSON record. A claim first checks that it is earned and not yet
 * taken, then trades the reward in, and only then marks it, so a refused trade leaves it open.
 * Tower progress is derived from the list of beaten armies: the current floor is the first one
 * with an army left. A sweep is a flag, a floor count and an end time, and its state is worked out
 * from the clock whenever it is asked for. load must run before the handlers are used.
 */
#include "tools/devserver/CampaignState.h"

#include <algorithm>
#include <cstdlib>

#include "support/WireWriter.h"
#include "tools/devserver/FormationState.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/SpeedUps.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

using namespace fields;
using nlohmann::json;

namespace {

constexpr int kClaimReply = 3020;
constexpr int kPerfectReward = 0;  // OpType of a chapter's perfect-clear reward
constexpr int kFloorChest = 1;     // OpType of an elite floor's chest
constexpr int kChestCoins = 300;   // a chest's coins per floor number
constexpr int kSweepStart = 1;
constexpr int kSweepEnd = 2;       // cancels a running sweep, takes a finished one
constexpr int kStageRewards = 1;   // reward type whose value is the chapter reward's coins
constexpr int kPerfectRewards = 2;

// Empty or non-numeric text reads as 0, so an OpType that cannot be parsed lands on kPerfectReward
// in award.
int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

// The zero after the text is an empty item list, so a refusal has the same shape as an award with
// nothing in it.
Reply refusal(const std::string& text) { return data(kClaimReply, result(1, text).i16(0).bytes()); }

// A list of what was given, without the kind byte.
Reply awarded(const Players::Bundle& gain) {
    // Only items are listed. Coins in the bundle are given but not written, so a floor's chest
    // shows its item 101 and not its coins.
    wire::WireWriter w = result(0, "Reward received.");
    w.i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [id, count] : gain.items) w.i32(id).i32(count).recordEnd();
    return data(kClaimReply, w.bytes());
}

// Creates the campaign object and the list on first use. It does not look for duplicates, so
// callers ask markedIn first.
void markIn(json& record, const char* list, const json& value) {
    json& campaign = record["campaign"];
    if (!campaign[list].is_array()) campaign[list] = json::array();
    campaign[list].push_back(value);
}

// Values compare as JSON, so the number 12 does not match the text "12". Task ids are kept as
// text, and army, floor and chapter ids as numbers; a caller must ask with the type it marked
// with.
bool markedIn(const json& record, const char* list, const json& value) {
    for (const json& v : listOf(objectOf(record, "campaign"), list))
        if (v == value) return true;
    return false;
}

}  // namespace

bool CampaignState::load(const GameState& game, const FormationState& formation, SpeedUps& speedUps,
                         std::string* error) {
    // Only the addresses are kept, and the callbacks below capture this object, so game, formation
    // and this object must outlive their use by the server and the speed-ups.
    game_ = &game;
    formation_ = &formation;
    SpeedUps::Kind kind;
    // A cancelled sweep leaves its end time in the record, so the state is checked first;
    // otherwise the old time would still count as a wait.
    kind.left = [this](int) { return sweepState() == 1 ? sweepLeft() : int64_t(0); };
    // Moving the end to now turns the sweep into a finished one. The flag stays set, so the coins
    // still have to be taken with kSweepEnd.
    kind.end = [this](int) { elite()["sweepEndsAt"] = now(); };
    return speedUps.add(kSweepColdType, std::move(kind), error);
}

// The result tells whose task it is, not whether the claim worked: true with a refusal in reply
// for a chapter's task, false with reply untouched when the next handler should answer.
bool CampaignState::chapterTask(const Request& r, Reply* reply) {
    const std::string task = r.value("TaskID");
    const json* chapter = nullptr;
    // An empty id is ruled out because it could match a chapter without a task. If two chapters
    // name the same task, the later one is used.
    for (const json* c : game_->campaignChapters())
        if (!task.empty() && textOf(*c, "text5") == task) chapter = c;
    if (!chapter) return false;
    auto lock = players().lock();
    auto answer = [](uint8_t code, const std::string& text) { return data(1019, result(code, text).i16(0).bytes()); };
    const int forceId = intOf(*chapter, "forceId");
    if (!game_->chapterCleared(forceId)) {
        *reply = answer(1, "Clear every stage of the chapter first.");
        return true;
    }
    if (markedIn(player(), "tasksClaimed", task)) {
        *reply = answer(1, "This reward was received already.");
        return true;
    }
    Players::Bundle gain;
    // The same list also holds the perfect-clear rows, which perfectReward pays. Several stage
    // rows add up: 200 and 300 give 500 coins.
    for (const json& reward : listOf(*chapter, "rewards"))
        if (intOf(reward, "rewardType") == kStageRewards) gain.currencies["coins"] += intOf(reward, "int1");
    if (players().trade(player(), {}, gain) != Players::Outcome::Done) {
        *reply = answer(1, "This reward cannot be given.");
        return true;
    }
    markIn(player(), "tasksClaimed", task);
    *reply = answer(0, "Reward received.");
    return true;
}

void CampaignState::install(DevServer& server) {
    server.setHandler(kClaimReply, [this](const Request& r) { return award(r); });
    // The chapters' reward tasks; the other tasks are the owner's.
    server.extend(1019, [this](Handler owner) {
        // The earlier handler is captured by value, so it lives as long as the new one. Without
        // one, a task that is no chapter's gets an empty Reply.
        return [this, owner](const Request& r) {
            Reply reply;
            if (chapterTask(r, &reply)) return reply;
            return owner ? owner(r) : Reply{};
        };
    });
    server.setHandler(3400, [this](const Request&) { return tower(); });
    server.setHandler(3401, [this](const Request& r) { return eliteFight(r); });
    server.setHandler(3402, [this](const Request&) { return reset(); });
    server.setHandler(3403, [this](const Request& r) { return sweep(r); });
}

Reply CampaignState::award(const Request& r) {
    // Held over the whole claim, so that no other request comes between check and mark.
    // perfectReward and chest rely on it, and chest's helpers take it again, so the lock must be
    // re-entrant.
    auto lock = players().lock();
    switch (intParam(r, "OpType")) {
        case kPerfectReward:
            return perfectReward(intParam(r, "ForceId"));
        case kFloorChest:
            return chest(intParam(r, "ForceId"));
        default:
            return refusal("There is nothing to receive.");
    }
}

Reply CampaignState::perfectReward(int forceId) {
    const json* c = game_ ? game_->chapterRecord(forceId) : nullptr;
    if (!c) return refusal("Unknown chapter.");
    if (game_->perfectTaken(forceId)) return refusal("This reward was received already.");
    if (!game_->chapterPerfect(forceId)) return refusal("Win every stage of the chapter with three stars first.");
    Players::Bundle gain;
    // For this reward type int1 is an item id, where the stage rewards use it as an amount of
    // coins. One of each item is given.
    for (const json& r : listOf(*c, "rewards"))
        if (intOf(r, "rewardType") == kPerfectRewards) gain.items.emplace_back(intOf(r, "int1"), 1);
    switch (players().trade(player(), {}, gain)) {
        case Players::Outcome::Done:
            break;
        case Players::Outcome::Full:
            return refusal("Your storage is full.");
        case Players::Outcome::Short:
            return refusal("This reward cannot be given.");
    }
    // The mark is written here but the check above is asked of GameState, so both must agree on
    // where it is kept.
    markIn(player(), "perfectTaken", forceId);
    return awarded(gain);
}

// ---------------------------------------------------------------- the elite tower

json& CampaignState::elite() const {
    // Const, yet it returns a writable reference into the player's record and creates the object
    // when it is missing, so even a query such as sweepState can add it.
    json& e = player()["elite"];
    if (!e.is_object()) e = json::object();
    return e;
}

bool CampaignState::beaten(int buduiId) const {
    auto lock = players().lock();
    return markedIn(player(), "eliteBeaten", buduiId);
}

bool CampaignState::floorBeaten(int floorId) const {
    const json* f = game_->chapterRecord(floorId);
    // A floor with no armies counts as not beaten. Without this the loop below would pass over
    // nothing and its chest would be free.
    if (!f || listOf(*f, "stages").empty()) return false;
    for (const json& s : listOf(*f, "stages"))
        if (!beaten(intOf(s, "buduiId"))) return false;
    return true;
}

bool CampaignState::chestTaken(int floorId) const {
    auto lock = players().lock();
    return markedIn(player(), "eliteChests", floorId);
}

// With floors 11 and 12 beaten this gives 13, even if a later floor were beaten too. The 0 at the
// end is no tower floor, so no army is open then.
int CampaignState::currentFloor() const {
    for (int f = kFirstFloor; f < kFirstFloor + kFloors; ++f)
        if (!floorBeaten(f)) return f;
    return 0;  // every floor beaten
}

bool CampaignState::stageOpen(int floorId, int buduiId) const {
    if (floorId != currentFloor()) return false;
    const json* f = game_->chapterRecord(floorId);
    if (!f) return false;
    // An army opens when the one before it in the list is beaten, and the first is open at once.
    // With three armies and only the first beaten, the second is open and the third is not. A
    // beaten army of this floor also comes out as open.
    bool previousBeaten = true;
    for (const json& s : listOf(*f, "stages")) {
        if (intOf(s, "buduiId") == buduiId) return previousBeaten;
        previousBeaten = beaten(intOf(s, "buduiId"));
    }
    return false;
}

int64_t CampaignState::sweepLeft() const {
    const json& e = elite();
    // A missing end time counts as 0. An end of 1120 at time 1000 leaves 120 seconds, and at 1130
    // it leaves 0, not -10.
    return std::max<int64_t>(0, (e.contains("sweepEndsAt") && e["sweepEndsAt"].is_number_integer()
                                     ? e["sweepEndsAt"].get<int64_t>()
                                     : 0) -
                                    now());
}

int CampaignState::sweepState() const {
    auto lock = players().lock();
    if (!elite().value("sweeping", false)) return 0;
    // Nothing has to fire when the time runs out: the next call finds no time left and reports the
    // sweep as finished.
    return sweepLeft() > 0 ? 1 : 2;
}

Reply CampaignState::tower() const {
    auto lock = players().lock();
    const int current = currentFloor();
    int won = 0, all = 0;
    // The floors go into a writer of their own because the totals stand before them in the reply
    // and are known only after the loop.
    wire::WireWriter floors;
    for (int f = kFirstFloor; f < kFirstFloor + kFloors; ++f) {
        const json* c = game_->chapterRecord(f);
        const json& stages = c ? listOf(*c, "stages") : listOf(json::object(), "stages");
        const bool done = floorBeaten(f);
        // 0 for a floor not beaten, 1 for a beaten one whose chest waits, 2 once the chest is
        // taken.
        const uint8_t state = done ? (chestTaken(f) ? 2 : 1) : 0;
        floors.i16(static_cast<int16_t>(f)).u8(state).u8(f == current ? 1 : 0);
        floors.i16(static_cast<int16_t>(stages.size()));
        for (const json& s : stages) {
            const int id = intOf(s, "buduiId");
            ++all;
            won += beaten(id) ? 1 : 0;
            // stageOpen knows only the current floor, so beaten is asked as well to keep the
            // armies of earlier floors open on the screen.
            floors.i16(static_cast<int16_t>(id)).u8(stageOpen(f, id) || beaten(id) ? 1 : 0).u8(beaten(id) ? 1 : 0);
            floors.recordEnd();
        }
        floors.i16(0);  // no gifts
        floors.recordEnd();
    }
    const int state = sweepState();
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(elite().value("round", 1))).i32(won).i32(all).wstr("armies of the tower");
    w.wstr("Reset the tower? Every floor starts again and its chests can be won anew.");
    w.i16(kFloors).raw(floors.bytes());
    w.u8(static_cast<uint8_t>(state)).i16(static_cast<int16_t>(elite().value("sweepFloors", 0)));
    w.i32(state == 1 ? static_cast<int32_t>(sweepLeft()) : 0).u8(0);
    w.wstr(state == 0 ? "" : "floors");
    return data(3400, w.bytes());
}

Reply CampaignState::eliteFight(const Request& r) {
    auto lock = players().lock();
    const int floor = intParam(r, "Forceid");
    const int stage = intParam(r, "BuduiID");
    if (sweepState() != 0) return refused("The tower is being swept", 0);
    // Must come before stageOpen, which still accepts a beaten army of the current floor;
    // otherwise it could be fought again for coins.
    if (beaten(stage)) return refused("This army is beaten already", 0);
    if (!stageOpen(floor, stage)) return refused("This army cannot be attacked yet", 0);
    BattleRecord record;
    int8_t grade = kLostGrade;
    if (!formation_ || !formation_->eliteFight(floor, stage, &record, &grade)) return refused("Unknown elite army", 0);
    const bool won = wonGrade(grade);
    // Floor 11 pays 100 coins and floor 13 pays 300. A lost fight pays nothing.
    const int coins = won ? 100 * (floor - kFirstFloor + 1) : 0;
    if (won) {
        markIn(player(), "eliteBeaten", stage);
        Players::Bundle gain;
        gain.currencies["coins"] = coins;
        players().trade(player(), {}, gain);
    }
    wire::WireWriter w;
    w.i8(static_cast<int8_t>(won ? 1 : kLostGrade)).wstr("").i8(grade).i32(coins).i32(0).wstr("").i16(0);
    writeBattleRecord(w, record, false, false);
    w.wstr("elite-" + std::to_string(stage)).wstr("");
    return data(3401, w.bytes());
}

Reply CampaignState::chest(int floorId) {
    // Floors share their numbering with the chapters. Below 11 the coin formula would give zero or
    // less, as floor 9 would come to -300.
    if (floorId < kFirstFloor || floorId >= kFirstFloor + kFloors) return refusal("Unknown floor.");
    if (chestTaken(floorId)) return refusal("This chest is opened already.");
    if (!floorBeaten(floorId)) return refusal("Beat every army of the floor first.");
    Players::Bundle gain;
    // Floor 11 gives 300 coins and floor 17 gives 2100.
    gain.currencies["coins"] = kChestCoins * (floorId - kFirstFloor + 1);
    gain.items.emplace_back(101, 1);
    switch (players().trade(player(), {}, gain)) {
        case Players::Outcome::Done:
            break;
        case Players::Outcome::Full:
            return refusal("Your storage is full.");
        case Players::Outcome::Short:
            return refusal("This reward cannot be given.");
    }
    markIn(player(), "eliteChests", floorId);
    return awarded(gain);
}

Reply CampaignState::reset() {
    auto lock = players().lock();
    if (sweepState() != 0) return data(3402, result(1, "Finish the sweep first.").bytes());
    json& e = elite();
    // A missing round counts as 1, so the first reset makes it 2. The chapter claims in the same
    // campaign object are left alone.
    e["round"] = e.value("round", 1) + 1;
    player()["campaign"]["eliteBeaten"] = json::array();
    player()["campaign"]["eliteChests"] = json::array();
    return data(3402, result(0, "The tower starts again.").bytes());
}

Reply CampaignState::sweep(const Request& r) {
    auto lock = players().lock();
    const int op = intParam(r, "OpType");
    json& e = elite();
    const int state = sweepState();
    if (op == kSweepStart) {
        if (state != 0) return data(3403, result(1, "A sweep is running already.").bytes());
        int floors = 0;
        // The count is fixed when the sweep starts and paid from the record when it ends: three
        // beaten floors bring 600 coins.
        for (int f = kFirstFloor; f < kFirstFloor + kFloors; ++f) floors += floorBeaten(f) ? 1 : 0;
        if (floors == 0) return data(3403, result(1, "Beat a floor before sweeping it.").bytes());
        e["sweeping"] = true;
        e["sweepFloors"] = floors;
        e["sweepEndsAt"] = now() + kSweepSeconds;
        return data(3403, result(0, "The sweep begins.").bytes());
    }
    if (op != kSweepEnd || state == 0) return data(3403, result(1, "No sweep is running.").bytes());
    // Read before it is cleared, because the payment needs it. The state was also taken before the
    // flag is cleared, and it tells a cancelled sweep, which pays nothing, from a finished one.
    const int floors = e.value("sweepFloors", 0);
    e["sweeping"] = false;
    e["sweepFloors"] = 0;
    if (state == 1) return data(3403, result(0, "The sweep is cancelled.").bytes());
    Players::Bundle gain;
    gain.currencies["coins"] = 200 * floors;
    players().trade(player(), {}, gain);
    return data(3403, result(0, "The sweep brought " + std::to_string(200 * floors) + " coins.").bytes());
}

}  // namespace devserver
