/*
 * Answers the daily fortune with two requests that share one day counter in the player's record.
 * today() starts the counter over when the stored day is not the current one, and left() subtracts
 * its tries from the configured number. Both handlers take the players' lock before they reach the
 * record, because these helpers do not lock. A try picks its prize by the number of tries already
 * made and raises that number only after the trade went through, so a failed payment leaves the
 * same prize waiting.
 */
#include "tools/devserver/FortuneService.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

constexpr int64_t kDay = 86400;

std::string format(const std::string& pattern, int a, int b = 0) {
    char out[256];
    std::snprintf(out, sizeof out, pattern.c_str(), a, b);
    return out;
}

}  // namespace

bool FortuneService::load(const std::string& folder, std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "fortune.json");
    // Parsing without exceptions turns broken text into a discarded value, which is no object, so
    // a missing and a malformed file end in the same refusal below.
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/fortune.json: missing or not JSON";
        return false;
    }
    config_ = doc;
    return true;
}

void FortuneService::install(DevServer& server) {
    server.setHandler(4007, [this](const Request&) { return state(); });
    server.setHandler(4008, [this](const Request&) { return tryFortune(); });
}

json& FortuneService::today() {
    json& f = player()["fortune"];
    // Whole days since the epoch: second 86399 is still day 0 and 86400 is day 1. A clock set back
    // also gives a different day, and so a new count.
    const int64_t day = players().now() / kDay;
    if (!f.is_object() || intOf(f, "day") != day) f = json{{"day", day}, {"tries", 0}};
    return f;
}

int FortuneService::left() {
    // The floor matters when triesPerDay is lowered below what a player has already used today.
    return std::max(0, intOf(config_, "triesPerDay") - intOf(today(), "tries"));
}

std::string FortuneService::stateText(int n) const {
    return n > 0 ? format(textOf(config_, "availableText"), n, intOf(config_, "price")) : textOf(config_, "noneText");
}

Reply FortuneService::state() {
    auto lock = players().lock();
    const int n = left();
    wire::WireWriter w;
    w.u8(n > 0 ? 1 : 0).wstr(stateText(n));
    return data(4007, w.bytes());
}

Reply FortuneService::tryFortune() {
    auto lock = players().lock();
    const int n = left();
    std::string message;
    int code = 1;
    if (n == 0) {
        message = textOf(config_, "spentText");
    } else {
        const json& gold = listOf(config_, "gold");
        json& f = today();
        const int tries = intOf(f, "tries");
        // The list is walked in turn and wraps: with three amounts, tries 0, 1, 2 and 3 bring the
        // first, second, third and first again.
        const json& pick = gold.empty() ? json() : gold[static_cast<size_t>(tries) % gold.size()];
        const int won = pick.is_number_integer() ? pick.get<int>() : 0;
        Players::Bundle cost, gain;
        cost.currencies["premium"] = intOf(config_, "price");
        gain.currencies["coins"] = won;
        if (players().trade(player(), cost, gain) == Players::Outcome::Done) {
            f["tries"] = tries + 1;
            code = 0;
            message = format(textOf(config_, "wonText"), won);
        } else {
            message = textOf(config_, "shortText");
        }
    }
    const int after = left();
    const json& summary = objectOf(player(), "summary");
    wire::WireWriter w = result(static_cast<uint8_t>(code), message);
    w.u8(after > 0 ? 1 : 0).wstr(stateText(after)).i32(intOf(summary, "coins")).i32(intOf(summary, "premium"));
    return data(4008, w.bytes());
}

}  // namespace devserver
