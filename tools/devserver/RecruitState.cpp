/*
 * Runs the recruit houses: lists them with their free draws and countdowns, and draws heroes
 * against a price or a free turn. The world's tables say which houses and heroes exist,
 * recruit.json adds prices and timings, and the two are joined by modeId. What changes per player
 * lives under "recruit" in the record, which state_ creates on first use. draw settles the whole
 * batch in one trade before it touches the free count or the countdown, so a refused draw leaves
 * both as they were.
 */
#include "tools/devserver/RecruitState.h"

#include <algorithm>
#include <fstream>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using namespace fields;

int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

// Gives the first match as a pointer into the list, valid only as long as that list is; null when
// nothing matches or the value is not an array.
const json* findBy(const json& list, const char* key, int value) {
    if (!list.is_array()) return nullptr;
    for (const json& e : list)
        if (intOf(e, key) == value) return &e;
    return nullptr;
}

// A hero may sit in a card slot or in the storage, so both are searched.
bool holdsHero(const json& player, int generalId) {
    for (const json& c : listOf(player, "cards"))
        if (intOf(c, "generalId") == generalId) return true;
    return findBy(listOf(objectOf(player, "storage"), "heroes"), "generalId", generalId) != nullptr;
}

}  // namespace

bool RecruitState::load(const std::string& folder, const World& world, std::string* error) {
    std::ifstream in(folder + "/recruit.json");
    config_ = in ? json::parse(in, nullptr, false) : json();
    if (!config_.is_object()) {
        if (error) *error = "no recruit.json in " + folder;
        return false;
    }
    if (!loadPlayers(folder, world, error)) return false;
    houses_ = listOf(world.records(7202), "modes");
    heroes_ = listOf(world.records(7013), "generals");
    // The same seed followed by the same draws gives the same heroes again after a restart.
    random_.seed(static_cast<uint32_t>(intOf(config_, "seed", 1)));
    return true;
}

void RecruitState::install(DevServer& server) {
    server.setHandler(1402, [this](const Request&) { return houses(); });
    server.setHandler(1403, [this](const Request& r) { return draw(r); });
}

const json* RecruitState::houseConfig(int houseId) const {
    return findBy(listOf(config_, "houses"), "modeId", houseId);
}

// Callers hold the players' lock, since this may write to the record and returns a reference into
// it.
json& RecruitState::state_() {
    json& player = this->player();
    json& state = player["recruit"];
    if (!state.is_object()) {
        state = json::object();
        const int64_t now = players().now();
        for (const json& h : listOf(config_, "houses")) {
            // The countdown is stored as an end time: readyIn 600 at time 1000 gives readyAt 1600.
            // A readyIn of 0 gives 0, which is ready at once.
            const int readyIn = intOf(h, "readyIn");
            state["houses"][std::to_string(intOf(h, "modeId"))] = {
                {"free", intOf(h, "free")}, {"readyAt", readyIn > 0 ? now + readyIn : 0}};
        }
        // The counter the houses' tokens are counted in starts with a few.
        const std::string tokens = textOf(config_, "counterB");
        json& summary = player["summary"];
        // A counter the summary already has is left alone, so tokens the player owns are not
        // overwritten.
        if (!tokens.empty() && !summary.contains(tokens)) summary[tokens] = intOf(config_, "startTokens");
    }
    return state;
}

// Reads the record at the moment of the call. draw calls it after the trade, so its reply shows
// the amounts left after paying.
void RecruitState::counters(wire::WireWriter& w) const {
    const json& summary = objectOf(player(), "summary");
    w.i32(intOf(summary, textOf(config_, "counterA").c_str()));
    w.i32(intOf(summary, textOf(config_, "counterB").c_str()));
}

Reply RecruitState::houses() {
    auto lock = players().lock();
    json& state = state_();
    const int64_t now = players().now();
    wire::WireWriter w;
    counters(w);
    w.i16(static_cast<int16_t>(houses_.size()));
    for (const json& h : houses_) {
        const json& s = objectOf(objectOf(state, "houses"), std::to_string(intOf(h, "modeId")).c_str());
        w.i16(static_cast<int16_t>(intOf(h, "modeId")));
        w.i8(static_cast<int8_t>(intOf(s, "free")));
        // The reply carries seconds left, not the end time: 1600 at time 1000 is sent as 600, and
        // a time already past as 0.
        w.i32(static_cast<int32_t>(std::max<int64_t>(0, int64Of(s, "readyAt") - now))).i16(0);
    }
    const json& recent = listOf(config_, "recent");
    w.i16(static_cast<int16_t>(recent.size()));
    for (const json& u : recent) {
        w.i32(intOf(u, "generalId")).i32(intOf(u, "userId")).wstr(textOf(u, "name"));
        w.i16(static_cast<int16_t>(intOf(u, "zone"))).wstr(textOf(u, "text")).i16(0);
    }
    return data(1402, w.bytes());
}

Reply RecruitState::draw(const Request& r) {
    auto lock = players().lock();
    json& state = state_();
    const int houseId = intParam(r, "HouseTypeID");
    const int type = intParam(r, "ActionType");
    const json* house = findBy(houses_, "modeId", houseId);
    const json* config = houseConfig(houseId);
    const json* price = config ? findBy(listOf(*config, "prices"), "type", type) : nullptr;
    // A refusal has the layout of a successful reply, with the counters, an empty list of heroes
    // and the same two closing fields.
    auto refuse = [this](const std::string& text) {
        wire::WireWriter w = result(1, text);
        counters(w);
        w.i16(0).u8(0).i16(0);
        return data(1403, w.bytes());
    };
    // The offer must be in both recruit.json and the world's table. A price that was found also
    // means config is not null, which the cooldown below relies on.
    if (!house || !price || !findBy(listOf(*house, "items"), "itemType", type)) return refuse("No such recruit offer.");
    const int quality = intOf(*house, "byte1");
    std::vector<const json*> pool;
    for (const json& g : heroes_)
        if (intOf(g, "quality") == quality) pool.push_back(&g);
    // The random range below ends at size minus 1, which would wrap round to a huge index for an
    // empty pool.
    if (pool.empty()) return refuse("This house has no heroes to give.");

    // The first price of a house is free while it has free draws and no countdown.
    json& own = state["houses"][std::to_string(houseId)];
    const int64_t now = players().now();
    const json& items = listOf(*house, "items");
    const bool first = !items.empty() && intOf(items[0], "itemType") == type;
    // Free covers the whole price, however many draws it holds; cost then stays empty.
    const bool free = first && intOf(own, "free") > 0 && int64Of(own, "readyAt") <= now;
    Players::Bundle cost, gain;
    if (!free) cost.currencies[textOf(*price, "currency")] = intOf(*price, "amount");

    struct Drawn {
        int generalId;
        bool owned;
    };
    std::vector<Drawn> drawn;
    const json& repeat = objectOf(config_, "repeatItem");
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    const int draws = std::max(1, intOf(*price, "draws", 1));
    for (int i = 0; i < draws; ++i) {
        const int id = intOf(*pool[pick(random_)], "generalId");
        // Nothing is handed over until the trade, so the record cannot show heroes drawn earlier
        // in this batch and gain is searched too. Drawing 7, 7 and 9 with neither held gives
        // heroes 7 and 9 and one repeat item.
        bool owned = holdsHero(player(), id) ||
                     std::find(gain.heroes.begin(), gain.heroes.end(), id) != gain.heroes.end();
        drawn.push_back({id, owned});
        if (owned) gain.items.emplace_back(intOf(repeat, "itemId"), intOf(repeat, "count"));
        else gain.heroes.push_back(id);
    }
    switch (players().trade(player(), cost, gain)) {
        case Players::Outcome::Short: return refuse("Not enough to pay for this recruit.");
        case Players::Outcome::Full: return refuse("The storage is full.");
        case Players::Outcome::Done: break;
    }
    if (free) {
        // Only a free draw uses up the count and restarts the countdown: at time 1000 with a
        // cooldown of 300, the next is ready at 1300.
        own["free"] = std::max(0, intOf(own, "free") - 1);
        own["readyAt"] = now + intOf(*config, "cooldown");
    }
    // Read before the flag is set. It belongs to the player, not to a house, so the guide value
    // goes out with the first successful draw only.
    const bool firstDraw = !state.value("drawn", false);
    state["drawn"] = true;

    wire::WireWriter w = result(0, "");
    counters(w);
    w.i16(static_cast<int16_t>(drawn.size()));
    const json& grades = objectOf(config_, "grades");
    for (const Drawn& d : drawn) {
        w.i32(d.generalId).u8(d.owned ? 1 : 0).i16(0);
        w.i32(d.owned ? intOf(repeat, "itemId") : 0).wstr("");
        w.i32(d.owned ? intOf(repeat, "count") : 0).i16(0);
        // The pool holds a single quality, so all heroes of a batch share one grade.
        w.i32(intOf(grades, std::to_string(quality).c_str()));
        w.i16(0);
    }
    w.u8(0).i16(static_cast<int16_t>(firstDraw ? intOf(config_, "firstDrawGuide") : 0));
    return data(1403, w.bytes());
}

}  // namespace devserver
