#include "tools/devserver/ManualState.h"

#include <algorithm>
#include <set>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using namespace fields;

std::vector<std::string> splitIds(const std::string& joined) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start < joined.size()) {
        size_t bar = joined.find('|', start);
        if (bar == std::string::npos) bar = joined.size();
        if (bar > start) ids.push_back(joined.substr(start, bar - start));
        start = bar + 1;
    }
    return ids;
}

Reply refusal(int id, const std::string& text) {
    wire::WireWriter w = result(1, text);
    if (id == 1703) w.u8(0);
    return data(id, w.bytes());
}

}  // namespace

bool ManualState::load(const std::string& folder, const World& world, std::string* error) {
    if (!loadPlayers(folder, world, error)) return false;
    levels_ = listOf(world.records(7207), "skills");
    return true;
}

void ManualState::install(DevServer& server) {
    server.setHandler(1702, [this](const Request& r) { return candidates(r); });
    server.setHandler(1703, [this](const Request& r) { return level(r); });
}

json* ManualState::manual(const std::string& storageId) {
    json& player = this->player();
    auto inList = [&storageId](json& list) -> json* {
        if (!list.is_array()) return nullptr;
        for (json& m : list)
            if (textOf(m, "storageId") == storageId) return &m;
        return nullptr;
    };
    if (json* m = inList(player["storage"]["manuals"])) return m;
    if (player["cards"].is_array())
        for (json& c : player["cards"])
            if (c.is_object() && c.contains("manuals"))
                if (json* m = inList(c["manuals"])) return m;
    return nullptr;
}

const json* ManualState::levelOf(int skillId, int level) const {
    for (const json& l : levels_)
        if (intOf(l, "skillId") == skillId && intOf(l, "level") == level) return &l;
    return nullptr;
}

Reply ManualState::candidates(const Request& r) {
    auto lock = players().lock();
    const std::string id = percentDecoded(r.value("StorageId"));
    const json* m = manual(id);
    if (!m) return data(1702, wire::WireWriter().wstr(id).i32(0).i16(0).i16(0).i16(0).bytes());
    const int level = intOf(*m, "level", 1);
    wire::WireWriter w;
    w.wstr(id).i32(intOf(*m, "methodId")).i16(static_cast<int16_t>(level));
    w.i16(static_cast<int16_t>(levelOf(intOf(*m, "methodId"), level + 1) ? level + 1 : level));
    std::vector<const json*> list;
    for (const json& c : listOf(objectOf(player(), "storage"), "manuals"))
        if (textOf(c, "storageId") != id) list.push_back(&c);
    w.i16(static_cast<int16_t>(list.size()));
    for (const json* c : list) {
        w.wstr(textOf(*c, "storageId")).i32(intOf(*c, "itemId")).i32(intOf(*c, "methodId"));
        w.i16(static_cast<int16_t>(intOf(*c, "level", 1))).i32(0).recordEnd();
    }
    return data(1702, w.bytes());
}

Reply ManualState::level(const Request& r) {
    auto lock = players().lock();
    const std::string id = percentDecoded(r.value("StorageId"));
    json* m = manual(id);
    if (!m) return refusal(1703, "No such manual.");
    const int skillId = intOf(*m, "methodId");
    const int level = intOf(*m, "level", 1);
    const json* now = levelOf(skillId, level);
    if (!now || !levelOf(skillId, level + 1) || intOf(*m, "canLevel", 1) == 0)
        return refusal(1703, "This manual is at its last level.");
    const std::vector<std::string> used = splitIds(percentDecoded(r.value("UsedStorageId")));
    if (used.empty()) return refusal(1703, "Choose the manuals to consume.");
    if (static_cast<int>(used.size()) > kMaxUsed) return refusal(1703, "At most five manuals can be consumed.");
    const std::set<std::string> distinct(used.begin(), used.end());
    if (distinct.size() != used.size() || distinct.count(id)) return refusal(1703, "Each manual can be consumed once.");
    int64_t points = 0;
    json& stored = player()["storage"]["manuals"];
    for (const std::string& u : used) {
        const json* c = nullptr;
        for (const json& s : stored)
            if (textOf(s, "storageId") == u) c = &s;
        if (!c) return refusal(1703, "A chosen manual is not in storage.");
        if (const json* l = levelOf(intOf(*c, "methodId"), intOf(*c, "level", 1))) points += intOf(*l, "int2");
    }
    Players::Bundle cost;
    cost.currencies["coins"] = intOf(*now, "int4");
    if (!players().pay(player(), cost)) return refusal(1703, "Not enough gold.");
    // The consumed manuals go whatever the outcome; the target stays where it is.
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [&distinct](const json& s) { return distinct.count(textOf(s, "storageId")) > 0; }),
                 stored.end());
    m = manual(id);
    const int need = intOf(*now, "int1");
    const int cap = intOf(*now, "int3");
    const int64_t chance = need <= 0 ? cap : std::min<int64_t>(cap, points * 10000 / need);  // hundredths of a percent
    const bool success = std::uniform_int_distribution<int>(0, 9999)(random_) < chance;
    if (success && m) (*m)["level"] = level + 1;
    wire::WireWriter w = result(0, success ? "The manual rose a level." : "The manual did not rise this time.");
    w.u8(success ? 1 : 0);
    return data(1703, w.bytes());
}

}  // namespace devserver
