/*
 * Turns chosen storage entries into spirit and gold, all or nothing. The request's three id lists
 * are worked through on a copy of the storage, where each entry found is removed and its value
 * added to a running sum. The copy replaces the real storage only when every id was found, and it
 * is put back if the gain is refused. The catalogues come from the world kept by load, which must
 * have succeeded before a request is answered.
 */
#include "tools/devserver/SpiritRefining.h"

#include <sstream>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using nlohmann::json;

constexpr int kGoldPerEntry = 10;

std::vector<std::string> idsOf(const Request& r, const char* key) {
    std::vector<std::string> out;
    std::stringstream in(percentDecoded(r.value(key)));
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) out.push_back(id);
    return out;
}

const json* byId(const json& list, const char* key, int id) {
    for (const json& e : list)
        if (fields::intOf(e, key) == id) return &e;
    return nullptr;
}

}  // namespace

bool SpiritRefining::load(const std::string& folder, const World& world, std::string* error) {
    if (!loadPlayers(folder, world, error)) return false;
    world_ = &world;
    return true;
}

Reply SpiritRefining::refine(const Request& request) {
    auto lock = players().lock();
    auto answer = [](uint8_t code, const std::string& message, int spirit, int gold) {
        wire::WireWriter w = fields::result(code, message);
        // A refusal carries no numbers, so the zeros passed with it are not sent.
        if (code == 0) w.i32(spirit).i32(gold);
        return dataReply(3700, w.bytes());
    };
    const json& items = fields::listOf(world_->records(7009), "items");
    const json& generals = fields::listOf(world_->records(7013), "generals");
    json copy = player()["storage"];
    if (!copy.is_object()) return answer(1, "There is nothing to refine.", 0, 0);
    int spirit = 0, entries = 0;
    // Takes the first entry matching, with its value; false when none does.
    auto take = [&](const char* list, auto matches, auto value) {
        // Works on the copy, so an early return from the method leaves the player's storage as it
        // was. A missing list becomes null here and counts as no match.
        json& l = copy[list];
        if (!l.is_array()) return false;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (matches(*it)) {
                spirit += value(*it);
                ++entries;
                // Erasing at once means an id sent twice needs two matching entries; otherwise the
                // second lookup refuses the whole request.
                l.erase(it);
                return true;
            }
        return false;
    };
    auto itemValue = [&](const json& e) {
        const json* item = byId(items, "id", fields::intOf(e, "itemId"));
        // A count of 3 with an int3 of 40 gives 120. An item the catalogue lacks adds no spirit
        // but still counts as an entry.
        return item ? fields::intOf(e, "count", 1) * fields::intOf(*item, "int3") : 0;
    };
    for (const std::string& id : idsOf(request, "Ids3"))
        if (!take("equips", [&](const json& e) { return fields::textOf(e, "storageId") == id; }, itemValue))
            return answer(1, "That equipment is no longer in your storage.", 0, 0);
    for (const std::string& id : idsOf(request, "Ids1")) {
        const int general = std::atoi(id.c_str());
        auto heroValue = [&](const json&) {
            const json* g = byId(generals, "generalId", general);
            return g ? fields::intOf(*g, "spiritValue") : 0;
        };
        if (!take("heroes", [&](const json& e) { return fields::intOf(e, "generalId") == general; }, heroValue))
            return answer(1, "That hero is no longer in your storage.", 0, 0);
    }
    for (const std::string& id : idsOf(request, "Ids2")) {
        const int itemId = std::atoi(id.c_str());
        if (!take("souls", [&](const json& e) { return fields::intOf(e, "itemId") == itemId; }, itemValue))
            return answer(1, "Those souls are no longer in your storage.", 0, 0);
    }
    if (entries == 0) return answer(1, "There is nothing to refine.", 0, 0);
    Players::Bundle gain;
    gain.currencies["spiritValue"] = spirit;
    gain.currencies["coins"] = kGoldPerEntry * entries;
    // The entries go and the gains come together.
    json& player = this->player();
    // Kept for the rollback below, because the storage is replaced before the gain is tried.
    const json before = player["storage"];
    player["storage"] = copy;
    if (!players().give(player, gain)) {
        player["storage"] = before;
        return answer(1, "The refining failed.", 0, 0);
    }
    return answer(0, "", spirit, kGoldPerEntry * entries);
}

void SpiritRefining::install(DevServer& server) {
    server.setHandler(3700, [this](const Request& r) { return refine(r); });
}

}  // namespace devserver
