#include "tools/devserver/CampaignState.h"

#include <cstdlib>

#include "support/WireWriter.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/TaskClaims.h"

namespace devserver {

using namespace fields;
using nlohmann::json;

namespace {

constexpr int kClaimReply = 3020;
constexpr int kPerfectReward = 0;  // OpType of a chapter's perfect-clear reward
constexpr int kStageRewards = 1;   // reward type whose value is the chapter reward's coins
constexpr int kPerfectRewards = 2;

int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

Reply refusal(const std::string& text) { return data(kClaimReply, result(1, text).i16(0).bytes()); }

// A list of what was given, without the kind byte.
Reply awarded(const Players::Bundle& gain) {
    wire::WireWriter w = result(0, "Reward received.");
    w.i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [id, count] : gain.items) w.i32(id).i32(count).recordEnd();
    return data(kClaimReply, w.bytes());
}

void markIn(json& record, const char* list, const json& value) {
    json& campaign = record["campaign"];
    if (!campaign[list].is_array()) campaign[list] = json::array();
    campaign[list].push_back(value);
}

bool markedIn(const json& record, const char* list, const json& value) {
    for (const json& v : listOf(objectOf(record, "campaign"), list))
        if (v == value) return true;
    return false;
}

}  // namespace

bool CampaignState::load(const GameState& game, TaskClaims& tasks, std::string* error) {
    game_ = &game;
    for (const json* c : game.campaignChapters()) {
        const std::string task = textOf(*c, "text5");
        if (task.empty()) continue;
        const int forceId = intOf(*c, "forceId");
        TaskClaims::Claim claim;
        claim.refusal = [this, forceId, task] {
            if (!game_->chapterCleared(forceId)) return std::string("Clear every stage of the chapter first.");
            if (markedIn(player(), "tasksClaimed", task)) return std::string("This reward was received already.");
            return std::string();
        };
        claim.gain = [c] {
            Players::Bundle gain;
            for (const json& r : listOf(*c, "rewards"))
                if (intOf(r, "rewardType") == kStageRewards) gain.currencies["coins"] += intOf(r, "int1");
            return gain;
        };
        claim.claimed = [this, task] { markIn(player(), "tasksClaimed", task); };
        if (!tasks.add(task, std::move(claim), error)) return false;
    }
    return true;
}

void CampaignState::install(DevServer& server) {
    server.setHandler(kClaimReply, [this](const Request& r) { return award(r); });
}

Reply CampaignState::award(const Request& r) {
    auto lock = players().lock();
    switch (intParam(r, "OpType")) {
        case kPerfectReward:
            return perfectReward(intParam(r, "ForceId"));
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
    markIn(player(), "perfectTaken", forceId);
    return awarded(gain);
}

}  // namespace devserver
