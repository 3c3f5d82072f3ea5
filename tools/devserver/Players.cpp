/*
 * Keeps a json record for each account, along with the clock and the rules for paying and
 * receiving. load builds the seed that new records are copied from; a Scope then makes one
 * account's record the current one, and current hands it out until the Scope ends. trade is the
 * checked way to change a record's goods: affords, fits, spend and add, in that order, under one
 * lock. References to records point into records_, so callers need the lock while using them and
 * must not hold them across load or restore.
 */
#include "tools/devserver/Players.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

using namespace fields;
using nlohmann::json;

namespace {

// Item types as table 7009 gives them. They decide which storage list add uses and whether fits
// counts a slot; an item of another type is a stack in "items".
constexpr int kEquipment = 201;
constexpr int kManual = 1001;
constexpr int kGem = 5;
constexpr int kMaxRecords = 10000;  // accounts the world keeps at most

json readJson(const std::string& folder, const char* name) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name;
    std::ifstream in(path);
    return in ? json::parse(in, nullptr, false) : json();
}

// Callers add in 64 bits first and clamp afterwards, so a large gain stops at the int32 limit
// instead of wrapping round.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Gives the first match. The pointer goes into the list, so adding to the list or erasing from it
// can make it invalid.
json* findBy(json& list, const char* key, int value) {
    if (!list.is_array()) return nullptr;
    for (json& r : list)
        if (intOf(r, key) == value) return &r;
    return nullptr;
}

// The card slots: formation.json's slots (with their heroes' values and
// manuals) joined with player.json's cards.
json cardsOf(const json& player, const json& formation) {
    json cards = json::array();
    const json& own = listOf(player, "cards");
    for (const json& s : listOf(formation, "slots")) {
        json card = {{"cardId", intOf(s, "cardId")}, {"generalId", intOf(s, "generalId")}};
        // The player's own card overrides the slot's fields, but the slot's values and skills are
        // set after it and win over both.
        for (const json& c : own)
            if (intOf(c, "cardId") == intOf(s, "cardId")) card.update(c);
        if (s.contains("values")) card["values"] = s["values"];
        if (s.contains("skills")) card["skills"] = s["skills"];
        cards.push_back(card);
    }
    // Cards that no slot holds follow the slotted ones, so none of the player's cards is lost.
    for (const json& c : own) {
        bool placed = false;
        for (const json& card : cards) placed = placed || intOf(card, "cardId") == intOf(c, "cardId");
        if (!placed) cards.push_back(c);
    }
    return cards;
}

json formationsOf(const json& player, const json& formation) {
    json out = json::object();
    for (const auto& [type, f] : objectOf(formation, "formations").items()) {
        json entry = {{"fightId", intOf(f, "fightId")}, {"potMask", intOf(f, "potMask")}, {"pots", listOf(f, "pots")}};
        out[type] = entry;
    }
    // The first formation of player.json replaces the campaign's pots and name. Its fight id and
    // pot mask are used only when formation.json has no campaign entry.
    const json& saved = listOf(player, "formations");
    if (!saved.empty()) {
        json& campaign = out["campaign"];
        if (!campaign.is_object()) campaign = {{"fightId", intOf(saved[0], "fightId")}, {"potMask", intOf(saved[0], "potMask")}};
        campaign["pots"] = listOf(saved[0], "pots");
        campaign["name"] = textOf(saved[0], "name");
    }
    return out;
}

}  // namespace

// Everything is worked out in locals first and moved into the members under the lock at the end,
// so a failed load leaves the previous world in place.
bool Players::load(const std::string& folder, const World& world, std::string* error) {
    const json player = readJson(folder, "player.json");
    if (!player.is_object()) {
        if (error) *error = "cannot read player.json of " + folder;
        return false;
    }
    json formation = readJson(folder, "formation.json");
    if (!formation.is_object()) formation = json::object();
    json seed = json::object();
    seed["roleId"] = intOf(player, "roleId");
    seed["summary"] = objectOf(player, "summary");
    seed["cards"] = cardsOf(player, formation);
    seed["formations"] = formationsOf(player, formation);
    seed["lineUps"] = json::object();
    json storage = objectOf(player, "storage");
    // With each list present as an array, later code can append to it without testing for a
    // missing one.
    for (const char* list : {"equips", "items", "heroes", "souls", "gems", "manuals", "synthesis", "uses"})
        if (!storage[list].is_array()) storage[list] = json::array();
    seed["storage"] = storage;
    json attempts = json::object();
    for (const auto& [id, s] : objectOf(objectOf(player, "campaign"), "stages").items())
        attempts[id] = intOf(s, "attempts");
    seed["campaign"] = {{"attempts", attempts}, {"stars", json::object()}, {"freeSweeps", intOf(formation, "freeSweeps")}};
    // The stars of the chapters reached, by stage.
    const json& forces = listOf(world.records(7012), "forces");
    for (const json& c : listOf(objectOf(player, "campaign"), "chapters"))
        for (const json& f : forces) {
            if (intOf(f, "forceId") != intOf(c, "forceId")) continue;
            const json& stages = listOf(f, "stages");
            const json& stars = listOf(c, "stars");
            // Stars belong to stages by position: stars [3, 1] against stages 11, 12 and 13 give 3
            // to "11" and 1 to "12", and "13" gets no entry. The shorter list ends the loop.
            for (size_t i = 0; i < stars.size() && i < stages.size(); ++i)
                seed["campaign"]["stars"][std::to_string(intOf(stages[i], "buduiId"))] =
                    stars[i].is_number_integer() ? stars[i].get<int>() : 0;
        }
    seed["progress"] = json::object();
    // A new role's campaign: each stage's full attempts (the stage table's short3).
    json fullAttempts = json::object();
    for (const json& f : forces)
        for (const json& s : listOf(f, "stages")) fullAttempts[std::to_string(intOf(s, "buduiId"))] = intOf(s, "short3");
    json newCampaign = {{"attempts", fullAttempts}, {"stars", json::object()}, {"freeSweeps", intOf(formation, "freeSweeps")}};
    std::map<int, int> types;
    for (const json& i : listOf(world.records(7009), "items")) types[intOf(i, "id")] = intOf(i, "type");
    auto lock = this->lock();
    file_ = player;
    seed_ = std::move(seed);
    newCampaign_ = std::move(newCampaign);
    itemTypes_ = std::move(types);
    records_.clear();
    // The empty name is the key of the first account's record, which also serves as the current
    // one when no Scope is active.
    records_[""] = seed_;
    // It pointed into the records just cleared.
    current_ = nullptr;
    return true;
}

json& Players::current() {
    auto lock = this->lock();
    // A Scope's record comes first. Otherwise the first account's is used, and it is filled from
    // the seed if the lookup had to create it.
    if (current_) return *current_;
    json& first = records_[""];
    if (first.is_null()) first = seed_;
    return first;
}

// An empty role name keeps the seed's nickname. A given one is written in two places, which of
// keeps in step later.
json Players::fresh(const std::string& roleName) const {
    json record = seed_;
    if (!roleName.empty()) {
        record["roleName"] = roleName;
        record["summary"]["nickname"] = roleName;
    }
    return record;
}

// Puts full attempts and no stars in place of the seed's campaign, which copies the progress in
// player.json, and drops the line-ups and elite data.
void Players::startCampaign(json& record) {
    auto lock = this->lock();
    record["campaign"] = newCampaign_;
    record["lineUps"] = json::object();
    record.erase("elite");
    changed();
}

void Players::setFirstAccount(const std::string& account) {
    auto lock = this->lock();
    firstAccount_ = account;
}

json& Players::of(const std::string& name, const std::string& roleName) {
    auto lock = this->lock();
    // The first account's real name leads to the record under the empty key, so it plays the
    // seeded record rather than getting a second one.
    const std::string& account = name == firstAccount_ ? std::string() : name;
    auto it = records_.find(account);
    if (it != records_.end()) {
        // A role made since the record was: the record plays it (a rename stays).
        if (!roleName.empty() && textOf(it->second, "roleName") != roleName) {
            it->second["roleName"] = roleName;
            it->second["summary"]["nickname"] = roleName;
            changed();
        }
        return it->second;
    }
    // An unbounded stream of made-up accounts must not eat the memory.
    if (records_.size() >= kMaxRecords) return current();
    changed();
    return records_[account] = fresh(roleName);
}

// Saves the previous current record before switching, which lets scopes nest as long as they end
// in reverse order. A role id of 0 or less leaves the record's own id.
Players::Scope::Scope(Players& players, const std::string& account, const std::string& roleName, int roleId)
    : players_(players), saved_(players.current_) {
    players_.current_ = &players_.of(account, roleName);
    if (roleId > 0 && intOf(*players_.current_, "roleId") != roleId) {
        (*players_.current_)["roleId"] = roleId;
        players_.changed();
    }
}

Players::Scope::~Scope() { players_.current_ = saved_; }

// ---------------------------------------------------------------- clock

int64_t Players::now() const {
    std::lock_guard<std::mutex> lock(clockMutex_);
    if (fixed_) return fixedNow_;
    const int64_t base = source_ ? source_() : systemNow();
    return base + offset_;
}

void Players::setNow(int64_t seconds) {
    std::lock_guard<std::mutex> lock(clockMutex_);
    fixed_ = true;
    fixedNow_ = seconds;
}

void Players::advance(int64_t seconds) {
    std::lock_guard<std::mutex> lock(clockMutex_);
    if (fixed_)
        fixedNow_ += seconds;
    else
        offset_ += seconds;
}

// Starts the clock running again after setNow and forgets earlier advances. An empty source means
// the system time.
void Players::setSource(std::function<int64_t()> source) {
    std::lock_guard<std::mutex> lock(clockMutex_);
    source_ = std::move(source);
    fixed_ = false;
    offset_ = 0;
}

// ---------------------------------------------------------------- pay and give

int Players::itemType(int itemId) const {
    // An item missing from the table has type 0 and is therefore handled as an ordinary stack.
    auto it = itemTypes_.find(itemId);
    return it == itemTypes_.end() ? 0 : it->second;
}

// Item stacks and single pieces of equipment take slots; manuals and gems do not. The result is
// negative when more is held than the open slots allow.
int Players::freeSlots(const json& player) const {
    const json& storage = objectOf(player, "storage");
    const int held = static_cast<int>(listOf(storage, "items").size() + listOf(storage, "equips").size());
    return intOf(storage, "openSlots") - held;
}

// With exp 90, expNext 100 and a gain of 150, the sum is 240: one level leaves 140 with 120
// needed, a second leaves 20 with 144 needed, and the loop stops. An expNext of 0 means no further
// levels, and testing for it keeps the loop from running forever.
void Players::gainExp(json& summary, int64_t exp) const {
    summary["exp"] = clamp32(static_cast<int64_t>(intOf(summary, "exp")) + exp);
    // Each level needs a fifth more than the one before.
    while (intOf(summary, "expNext") > 0 && intOf(summary, "exp") >= intOf(summary, "expNext")) {
        summary["exp"] = intOf(summary, "exp") - intOf(summary, "expNext");
        summary["level"] = intOf(summary, "level") + 1;
        summary["expNext"] = clamp32(static_cast<int64_t>(intOf(summary, "expNext")) * 6 / 5);
    }
}

// Amounts of 0 or less ask for nothing. An item with no stack counts as short.
bool Players::affords(json& player, const Bundle& cost) const {
    const json& summary = objectOf(player, "summary");
    for (const auto& [key, amount] : cost.currencies)
        if (amount > 0 && intOf(summary, key.c_str()) < amount) return false;
    json& items = player["storage"]["items"];
    for (const auto& [itemId, count] : cost.items) {
        const json* have = findBy(items, "itemId", itemId);
        if (count > 0 && (!have || intOf(*have, "count") < count)) return false;
    }
    return true;
}

// Equipment needs a slot per piece, an ordinary item one slot only if the player has no stack of
// it yet. Two pieces, one new item and one already held need 3 slots. A gain that needs none
// passes even when the storage is overfull.
bool Players::fits(json& player, const Bundle& gain) const {
    int stacks = 0;
    for (const auto& [itemId, count] : gain.items) {
        const int type = itemType(itemId);
        if (type == kEquipment) stacks += std::max(0, count);
        else if (type != kManual && type != kGem && count > 0 && !findBy(player["storage"]["items"], "itemId", itemId))
            ++stacks;
    }
    return stacks == 0 || stacks <= freeSlots(player);
}

// Relies on affords having passed, since it does not check again. A negative amount counts as 0,
// so a cost cannot add currency.
void Players::spend(json& player, const Bundle& cost) {
    json& summary = player["summary"];
    for (const auto& [key, amount] : cost.currencies)
        summary[key] = clamp32(static_cast<int64_t>(intOf(summary, key.c_str())) - std::max<int64_t>(0, amount));
    json& list = player["storage"]["items"];
    for (const auto& [itemId, count] : cost.items) {
        json* have = findBy(list, "itemId", itemId);
        if (!have || count <= 0) continue;
        (*have)["count"] = intOf(*have, "count") - count;
        // An empty stack must go, because a remaining entry would still take a slot in freeSlots.
        // The element is matched by its address, and have is not valid after the erase.
        if (intOf(*have, "count") <= 0)
            list.erase(std::remove_if(list.begin(), list.end(), [&](const json& e) { return &e == have; }), list.end());
    }
}

void Players::add(json& player, const Bundle& gain) {
    json& storage = player["storage"];
    json& summary = player["summary"];
    for (const auto& [key, amount] : gain.currencies) {
        // Experience can raise the level, so it goes through gainExp instead of being added like
        // the other currencies.
        if (key == "exp") gainExp(summary, amount);
        else summary[key] = clamp32(static_cast<int64_t>(intOf(summary, key.c_str())) + amount);
    }
    // This may insert a new key, but a json object is a std::map, so the references to storage and
    // summary stay valid.
    json& progress = player["progress"];
    // One counter in the player's progress serves the three prefixes and is saved with the record,
    // so its ids do not repeat after a restart. For a new player two pieces of equipment and then
    // a new item get EN1, EN2 and IN3.
    auto newId = [&progress](char prefix) {
        const int n = intOf(progress, "nextStorageId", 1);
        progress["nextStorageId"] = n + 1;
        return std::string(1, prefix) + "N" + std::to_string(n);
    };
    for (const auto& [itemId, count] : gain.items) {
        if (count <= 0) continue;
        const int type = itemType(itemId);
        if (type == kEquipment) {
            for (int i = 0; i < count; ++i)
                storage["equips"].push_back({{"storageId", newId('E')}, {"itemId", itemId}, {"level", 1}, {"bind", 0}});
        } else if (type == kManual) {
            for (int i = 0; i < count; ++i)
                storage["manuals"].push_back({{"storageId", newId('M')}, {"itemId", itemId}, {"level", 1}});
        } else if (type == kGem) {
            // Gems are stacked by shopId, and for a gem given as an item its item id is used as
            // that key.
            if (json* g = findBy(storage["gems"], "shopId", itemId)) (*g)["count"] = intOf(*g, "count") + count;
            else storage["gems"].push_back({{"shopId", itemId}, {"count", count}});
        } else if (json* have = findBy(storage["items"], "itemId", itemId)) {
            (*have)["count"] = intOf(*have, "count") + count;
        } else {
            storage["items"].push_back(
                {{"storageId", newId('I')}, {"itemId", itemId}, {"count", count}, {"saleRoute", 1}, {"kind", type}});
        }
    }
    // Gems listed by shop id join the same stacks as those given as items.
    for (const auto& [shopId, count] : gain.gems) {
        if (json* g = findBy(storage["gems"], "shopId", shopId)) (*g)["count"] = intOf(*g, "count") + count;
        else storage["gems"].push_back({{"shopId", shopId}, {"count", count}});
    }
    for (int generalId : gain.heroes) storage["heroes"].push_back({{"generalId", generalId}, {"level", 1}});
}

// Both checks come before the first change, so on Short or Full nothing is paid or given. fits
// also runs before spend, so a slot that the payment would empty does not count yet: with no slot
// free, paying a whole stack for a new item gives Full.
Players::Outcome Players::trade(json& player, const Bundle& cost, const Bundle& gain) {
    auto lock = this->lock();
    if (!affords(player, cost)) return Outcome::Short;
    // What is paid for first leaves, then what comes in must fit.
    if (!fits(player, gain)) return Outcome::Full;
    spend(player, cost);
    add(player, gain);
    changed();
    return Outcome::Done;
}

// ---------------------------------------------------------------- save

json Players::saved() const {
    auto lock = this->lock();
    json doc = {{"version", 1}, {"records", json::object()}};
    for (const auto& [account, record] : records_) doc["records"][account] = record;
    return doc;
}

// Writes the text record by record, without first copying the records into one document as saved
// does. restore can read the parsed result.
std::string Players::savedText(const json& extra) const {
    auto lock = this->lock();
    // A text a player sent that is not UTF-8 is kept with its bad bytes
    // replaced, rather than failing the whole save.
    auto text = [](const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); };
    std::string out = "{\"records\":{";
    bool first = true;
    for (const auto& [account, record] : records_) {
        if (!first) out += ',';
        first = false;
        out += json(account).dump();
        out += ':';
        out += text(record);
    }
    out += "},\"version\":1";
    // The members of extra go beside the records, so {"clock": 5} adds "clock":5 at the top level.
    // Its "records" and "version" are passed over, or the text would hold those keys twice.
    if (extra.is_object())
        for (const auto& [key, value] : extra.items())
            if (key != "records" && key != "version") out += ',' + json(key).dump() + ':' + text(value);
    out += '}';
    return out;
}

bool Players::restore(const json& doc, std::string* error) {
    const json& records = objectOf(doc, "records");
    // A document of another version or without records is refused before the present ones are
    // touched.
    if (intOf(doc, "version") != 1 || records.empty()) {
        if (error) *error = "not a saved world";
        return false;
    }
    auto lock = this->lock();
    records_.clear();
    current_ = nullptr;
    for (const auto& [account, record] : records.items())
        if (record.is_object()) records_[account] = record;
    // The first account's record must exist, as current falls back to it. It comes from the seed,
    // so load has to run before restore.
    if (!records_.count("")) records_[""] = seed_;
    return true;
}

}  // namespace devserver
