/*
 * Answers the list and claim requests for two kinds of rewarded entries, tasks and achievements,
 * kept as JSON arrays in the player's record. load takes the starting arrays from messages.json,
 * and list copies one into the record when the record has none yet. A claim finds its entry,
 * passes the reward to the players' trade and moves the entry's state on only when that trade is
 * done. Each handler holds the players' lock from its first touch of the record until its reply is
 * built.
 */
#include "tools/devserver/QuickPasses.h"

#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

// Tasks and achievements number their states differently: 2 is a task ready to be claimed, but an
// achievement whose claim is done.
constexpr int kFinished = 2;
constexpr int kClaimed = 4;
constexpr int kClaimable = 1;
constexpr int kAchieved = 2;

// The gained items of a claim after its result.
Reply claimed(int id, const Players::Bundle& gain, bool withUnused) {
    wire::WireWriter w = result(0, "");
    // The extra int32 depends on the request id, not on the outcome: 1776 has it in claims and
    // refusals alike, 1019 in neither.
    if (withUnused) w.i32(0);
    // Only items are listed. Currencies in the gain are not written, so an achievement that pays
    // coins answers with a count of 0.
    w.i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [item, count] : gain.items) w.i32(item).i32(count).i8(0).recordEnd();
    return data(id, w.bytes());
}

Reply refusal(int id, const std::string& message, bool withUnused) {
    wire::WireWriter w = result(1, message);
    if (withUnused) w.i32(0);
    return data(id, w.bytes());
}

}  // namespace

bool QuickPasses::load(const std::string& folder, std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "messages.json");
    // With exceptions off, bad JSON parses to a discarded value, which is not an object, so one
    // check covers both a missing and a broken file.
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/messages.json: missing or not JSON";
        return false;
    }
    passSeed_ = listOf(doc, "quickPass");
    achieveSeed_ = listOf(doc, "achievements");
    return true;
}

// The handlers capture this object, so it must outlive the server's use of them.
void QuickPasses::install(DevServer& server) {
    server.setHandler(1018, [this](const Request&) { return passTasks(); });
    server.setHandler(1019, [this](const Request& r) { return claimPass(r); });
    server.setHandler(1775, [this](const Request&) { return achievements(); });
    server.setHandler(1776, [this](const Request& r) { return claimAchievement(r); });
}

// Returns a reference into the current record, so callers hold the lock while they use it. Once
// the record has its own array, the seed no longer matters to it.
json& QuickPasses::list(const char* key, const json& seed) {
    json& l = player()[key];
    if (!l.is_array()) l = seed;
    return l;
}

Reply QuickPasses::passTasks() {
    auto lock = players().lock();
    const json& tasks = list("passTasks", passSeed_);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(tasks.size()));
    for (const json& t : tasks) {
        w.wstr(textOf(t, "id")).wstr(textOf(t, "name")).wstr(textOf(t, "about")).wstr(textOf(t, "goal"));
        w.i16(static_cast<int16_t>(intOf(t, "state")));
        const json& lines = listOf(t, "rewardLines");
        w.i16(static_cast<int16_t>(lines.size()));
        // A line that is not text is still written, as an empty string, so that the count sent
        // before the lines stays right.
        for (const json& line : lines) w.wstr(line.is_string() ? line.get<std::string>() : "").recordEnd();
        w.recordEnd();
    }
    return data(1018, w.bytes());
}

Reply QuickPasses::claimPass(const Request& r) {
    auto lock = players().lock();
    const std::string id = percentDecoded(r.value("TaskID"));
    for (json& t : list("passTasks", passSeed_)) {
        if (textOf(t, "id") != id) continue;
        // A claimed task has state 4 and stops here, so the reward is paid once.
        if (intOf(t, "state") != kFinished) return refusal(1019, "This task cannot be claimed.", false);
        Players::Bundle gain;
        for (const json& i : listOf(t, "items")) gain.items.emplace_back(intOf(i, "id"), intOf(i, "count"));
        // The state changes only after the gain went in. With a full storage the task stays
        // finished and can be claimed later.
        if (!players().give(player(), gain)) return refusal(1019, "Your storage is full.", false);
        t["state"] = kClaimed;
        markChanged();
        return claimed(1019, gain, false);
    }
    return refusal(1019, "There is no such task.", false);
}

Reply QuickPasses::achievements() {
    auto lock = players().lock();
    const json& all = list("achieved", achieveSeed_);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(all.size()));
    for (const json& a : all) {
        w.i16(static_cast<int16_t>(intOf(a, "type"))).i32(intOf(a, "id")).i32(intOf(a, "progress"));
        w.i8(static_cast<int8_t>(intOf(a, "state"))).i32(intOf(a, "target")).recordEnd();
    }
    return data(1775, w.bytes());
}

Reply QuickPasses::claimAchievement(const Request& r) {
    auto lock = players().lock();
    const int id = std::atoi(r.value("AchieveId").c_str());
    const int type = std::atoi(r.value("AchieveType").c_str());
    for (json& a : list("achieved", achieveSeed_)) {
        // Id and type must both match, so entries of different types may share an id.
        if (intOf(a, "id") != id || intOf(a, "type") != type) continue;
        if (intOf(a, "state") != kClaimable) return refusal(1776, "This achievement is not reached yet.", true);
        Players::Bundle gain;
        if (intOf(a, "coins") > 0) gain.currencies["coins"] = intOf(a, "coins");
        if (!players().give(player(), gain)) return refusal(1776, "Your storage is full.", true);
        a["state"] = kAchieved;
        markChanged();
        return claimed(1776, gain, true);
    }
    return refusal(1776, "There is no such achievement.", true);
}

}  // namespace devserver
