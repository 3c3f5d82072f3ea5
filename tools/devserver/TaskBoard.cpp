/*
 * Serves the activity list and its gift boxes from a copy of the seed kept in the player's record.
 * load reads the seed, install wires the two requests, and both handlers take the players' lock
 * before they reach the record through state(), which seeds it on first use. Whether a box is
 * locked or openable is worked out from the points at each listing, while its opened flag is
 * stored.
 */
#include "tools/devserver/TaskBoard.h"

#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

constexpr int kLocked = 0;
constexpr int kOpenable = 1;
constexpr int kOpened = 2;

}  // namespace

bool TaskBoard::load(const std::string& folder, std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "messages.json");
    // Parsing runs without exceptions: bad JSON gives a discarded value and an unreadable file a
    // null one. Neither is an object, so both end in the refusal below.
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/messages.json: missing or not JSON";
        return false;
    }
    seed_ = objectOf(doc, "activity");
    return true;
}

void TaskBoard::install(DevServer& server) {
    server.setHandler(1087, [this](const Request&) { return activity(); });
    server.setHandler(1088, [this](const Request& r) { return openGift(r); });
}

json& TaskBoard::state() {
    // operator[] adds a null entry for a player without tasks, which the check replaces with the
    // seed. A record that holds an object already keeps it, whatever the seed says now.
    json& s = player()["tasks"];
    if (!s.is_object()) s = seed_;
    return s;
}

Reply TaskBoard::activity() {
    auto lock = players().lock();
    json& s = state();
    const int points = intOf(s, "points");
    wire::WireWriter w;
    const json& tasks = listOf(s, "tasks");
    w.i16(static_cast<int16_t>(tasks.size()));
    for (const json& t : tasks) {
        w.wstr("").i8(0).wstr("").wstr(textOf(t, "content")).i16(static_cast<int16_t>(intOf(t, "points")));
        w.i16(static_cast<int16_t>(intOf(t, "done"))).i16(static_cast<int16_t>(intOf(t, "needed")));
        w.wstr(textOf(t, "shortcut")).i8(intOf(t, "module") != 0 ? 1 : 0).i8(static_cast<int8_t>(intOf(t, "module")));
        w.recordEnd();
    }
    w.i32(points).wstr(std::to_string(points) + "/100");
    const json& gifts = listOf(s, "gifts");
    w.i16(static_cast<int16_t>(gifts.size()));
    for (const json& g : gifts) {
        // Opened wins over the points. Otherwise the threshold is inclusive: with a threshold of
        // 40, 39 points give kLocked and 40 give kOpenable.
        const int st = g.value("opened", false) ? kOpened : points >= intOf(g, "threshold") ? kOpenable : kLocked;
        w.i32(intOf(g, "id")).i32(intOf(g, "box")).wstr(textOf(g, "name")).i8(static_cast<int8_t>(st)).recordEnd();
    }
    return data(1087, w.bytes());
}

Reply TaskBoard::openGift(const Request& r) {
    auto lock = players().lock();
    json& s = state();
    const int id = std::atoi(r.value("GiftID").c_str());
    // Iterates by reference into the record, because the opened flag set below has to stay there.
    for (json& g : s["gifts"]) {
        if (intOf(g, "id") != id) continue;
        if (g.value("opened", false)) return data(1088, result(1, "This box is open already.").bytes());
        if (intOf(s, "points") < intOf(g, "threshold"))
            return data(1088, result(1, "Not enough activity points yet.").bytes());
        Players::Bundle gain;
        for (const json& i : listOf(g, "items")) gain.items.emplace_back(intOf(i, "id"), intOf(i, "count"));
        // Giving comes before marking, so a full storage leaves the box unopened and the request
        // can be repeated.
        if (!players().give(player(), gain)) return data(1088, result(1, "Your storage is full.").bytes());
        g["opened"] = true;
        markChanged();
        wire::WireWriter w = result(0, "");
        w.i16(static_cast<int16_t>(gain.items.size()));
        for (const auto& [item, count] : gain.items) w.i32(item).i32(count).i8(0).recordEnd();
        return data(1088, w.bytes());
    }
    return data(1088, result(1, "There is no such box.").bytes());
}

}  // namespace devserver
