/*
 * Gives each account its place in an ordered list of tutorial guides. A request is first resolved
 * from its session id to an account; one without an account is told to log in again. The place
 * lives in the account's player record once keepIn has supplied one, otherwise in a map here, and
 * mutex_ guards both. The 1071 reply and the summary 1005 both read it through current, so load
 * and install must run before requests arrive.
 */
#include "tools/devserver/GuideProgress.h"

#include <algorithm>
#include <cstdlib>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using fields::data;
using fields::intOf;
using fields::listOf;

constexpr int kGuideReply = 1071;
constexpr int kSummaryReply = 1005;
constexpr int kGuideDone = 1;  // NoviceType of a started or finished guide

Reply logInAgain() {
    return fields::refused("Please log in again", 10);
}

}  // namespace

void GuideProgress::load(const World& world) {
    guides_.clear();
    for (const nlohmann::json& g : listOf(world.records(7048), "guides"))
        guides_.push_back(static_cast<int16_t>(intOf(g, "guideId")));
}

void GuideProgress::install(DevServer& server, AccountOf accountOf, Summary summary, Veteran veteran) {
    accountOf_ = std::move(accountOf);
    summary_ = std::move(summary);
    veteran_ = std::move(veteran);
    // The handlers capture this, and the extension of 1005 drops the handler it is given, so
    // summaryReply is the whole answer.
    server.setHandler(kGuideReply, [this](const Request& r) { return advance(r); });
    // The city owns the summary; the guide adds its progress to it.
    server.extend(kSummaryReply, [this](Handler) { return [this](const Request& r) { return summaryReply(r); }; });
}

void GuideProgress::keepIn(Record record) { keepIn(std::move(record), {}); }

void GuideProgress::keepIn(Record record, std::function<void()> changed) {
    std::lock_guard<std::mutex> lock(mutex_);
    record_ = std::move(record);
    changed_ = std::move(changed);
}

int16_t GuideProgress::current(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (record_) {
        // Indexing creates a missing "progress" as null, and contains is false on null, so a fresh
        // record falls through to the first-time choice below.
        nlohmann::json& progress = record_(account)["progress"];
        if (progress.contains("guide") && progress["guide"].is_number_integer())
            return static_cast<int16_t>(progress["guide"].get<int>());
    } else if (auto it = progress_.find(account); it != progress_.end()) {
        return it->second;
    }
    // The first read also stores the choice, so a later change in the veteran test does not move
    // an account already placed.
    const int16_t first = guides_.empty() || (veteran_ && veteran_(account)) ? 0 : guides_.front();
    set(account, first);
    return first;
}

void GuideProgress::restart(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    set(account, guides_.empty() ? 0 : guides_.front());
}

// The caller holds mutex_, which is not recursive; changed_ therefore must not call back into
// current or restart.
void GuideProgress::set(const std::string& account, int16_t guide) {
    if (!record_) {
        progress_[account] = guide;
        return;
    }
    record_(account)["progress"]["guide"] = guide;
    if (changed_) changed_();
}

// With guides 3, 5, 8 in the table, 5 gives 8, 8 gives 0 and 4 gives -1.
int16_t GuideProgress::next(int16_t guideId) const {
    auto it = std::find(guides_.begin(), guides_.end(), guideId);
    if (it == guides_.end()) return -1;
    return ++it == guides_.end() ? 0 : *it;
}

Reply GuideProgress::advance(const Request& request) {
    const std::string account = accountOf_ ? accountOf_(request.value("Sid")) : std::string();
    if (account.empty()) return logInAgain();
    // current locks mutex_ itself, so it is called before the lock below is taken.
    int16_t guide = current(account);
    if (std::atoi(request.value("NoviceType").c_str()) == kGuideDone) {
        const int16_t after = next(static_cast<int16_t>(std::atoi(request.value("NoviceGuideId").c_str())));
        // An unlisted guide id gives -1 and leaves the account where it was; the reply then
        // repeats its current guide.
        if (after >= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            set(account, guide = after);
        }
    }
    wire::WireWriter w;
    w.i16(guide).wstr("");
    return data(kGuideReply, w.bytes());
}

Reply GuideProgress::summaryReply(const Request& request) {
    const std::string account = accountOf_ ? accountOf_(request.value("Sid")) : std::string();
    if (account.empty()) return logInAgain();
    nlohmann::json summary = summary_ ? summary_(account) : nlohmann::json::object();
    if (!summary.is_object()) summary = nlohmann::json::object();
    summary["guideId"] = current(account);
    return data(kSummaryReply, GameState::summaryBody(summary));
}

}  // namespace devserver
