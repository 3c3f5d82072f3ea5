/*
 * Looks up a claimed task by id and runs its three callbacks in a fixed order: refusal, gain, then
 * claimed once the trade is done. Features register through add, and answer runs the callbacks
 * with the players' lock held.
 */
#include "tools/devserver/TaskClaims.h"

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

using namespace fields;

bool TaskClaims::add(const std::string& taskId, Claim claim, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An id keeps its first claim. All three callbacks are required here because answer calls them
    // without testing, and calling an empty std::function throws.
    if (taskId.empty() || claims_.count(taskId) || !claim.refusal || !claim.gain || !claim.claimed) {
        if (error) *error = "task " + taskId + " has a claim already or it is incomplete";
        return false;
    }
    claims_[taskId] = std::move(claim);
    return true;
}

void TaskClaims::install(DevServer& server) {
    server.setHandler(1019, [this](const Request& r) { return answer(r); });
}

Reply TaskClaims::answer(const Request& r) {
    // The players' lock is taken first and mutex_ inside it. The claim is copied out so that
    // mutex_ is released before the callbacks run.
    auto players = this->players().lock();
    const std::string task = r.value("TaskID");
    Claim claim;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = claims_.find(task);
        // Refusals carry an item count of 0, so they keep the layout of a successful reply.
        if (it == claims_.end()) return data(1019, result(1, "This task has no reward.").i16(0).bytes());
        claim = it->second;
    }
    const std::string refusal = claim.refusal();
    if (!refusal.empty()) return data(1019, result(1, refusal).i16(0).bytes());
    const Players::Bundle gain = claim.gain();
    switch (this->players().trade(player(), {}, gain)) {
        case Players::Outcome::Done:
            break;
        case Players::Outcome::Full:
            return data(1019, result(1, "Your storage is full.").i16(0).bytes());
        case Players::Outcome::Short:
            return data(1019, result(1, "This reward cannot be given.").i16(0).bytes());
    }
    // Reached only after Outcome::Done, so a failed trade leaves the task unclaimed.
    claim.claimed();
    wire::WireWriter w = result(0, "Reward received.");
    w.i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [id, count] : gain.items) w.i32(id).i32(count).i8(0).recordEnd();
    return data(1019, w.bytes());
}

}  // namespace devserver
