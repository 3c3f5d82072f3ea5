/*
 * Answers the requests about a player's storage: slots, equipment, heroes, souls, items, gems and
 * manuals, and the battle cards that wear them. Handlers registered by install lead to answer,
 * which takes the players' lock, marks the requests that may change something, and hands on to
 * dispatch. The methods then edit the player's JSON in place, move records between the storage
 * lists and the cards, and write a binary reply. Catalogue records are copied into maps by load,
 * which has to run first. Since records are reached by pointers into JSON arrays, a push or erase
 * on an array ends the use of pointers into it.
 */
#include "tools/devserver/StorageState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <vector>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using nlohmann::json;
using fields::intOf;
using fields::listOf;
using fields::objectOf;
using fields::result;
using fields::systemNow;
using fields::textOf;

Reply refusal(int id, const std::string& message) {
    return fields::data(id, result(1, message).bytes());
}

// The whole value must be a decimal number: "12" gives 12, while "12a" and an empty value give 0.
// Callers therefore treat 0 as absent or unusable.
int valueOf(const Request& r, const char* key) {
    const std::string v = r.value(key);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end && *end == '\0' && !v.empty() ? static_cast<int>(n) : 0;
}

// A query value as the game escaped it.
std::string decoded(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Both hex digits must be there, so "%41" becomes "A" while a cut-off "%4" or a "%zz" is
        // copied as it stands. A plus sign is not turned into a space.
        if (raw[i] == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a letter stored in two
// bytes counts once.
size_t characters(const std::string& utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Copies the records, so lookups do not depend on the source list afterwards. When two records
// share a key, emplace keeps the first.
std::map<int, json> byId(const json& list, const char* key) {
    std::map<int, json> out;
    for (const json& r : list)
        if (r.is_object()) out.emplace(intOf(r, key), r);
    return out;
}

// The pointer leads into the array itself, so edits through it reach the player's data. It must be
// looked up again after the array grows or loses an element.
json* find(json& list, const char* key, int value) {
    for (json& r : list)
        if (intOf(r, key) == value) return &r;
    return nullptr;
}

json* findText(json& list, const char* key, const std::string& value) {
    for (json& r : list)
        if (textOf(r, key) == value) return &r;
    return nullptr;
}

// Compares addresses, not contents, so the record must be an element of this very list; a pointer
// to a copy removes nothing. The caller's pointer must not be used afterwards.
void erase(json& list, const json* record) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == record) {
            list.erase(it);
            return;
        }
}

constexpr uint8_t kOk = 0;
// The bind field runs 0 (free), 1 (bound), 2 (unbinding), 3 (waiting to be received) and back to
// 0. Cancelling goes from 2 to 1.
constexpr int kBound = 1;
constexpr int kUnbinding = 2;
constexpr int kReceivable = 3;
constexpr int kHeroKind = 30;
constexpr int kMaxName = 12;
constexpr int kKindBox = 102;
constexpr int kKindRename = 110;
// Soul entries are given this kind by use, whatever their record says.
constexpr int kKindSoulStone = 114;
constexpr int kWearAtOnce = 5;

}  // namespace

// The players must be loaded before the lock and the seed record can be used. A missing storage
// object stops the load before any catalogue is filled.
bool StorageState::load(const std::string& folder, const World& world, std::string* error) {
    if (!loadPlayers(folder, world, error)) return false;
    auto lock = players().lock();
    const json& player = seed();
    if (!player.contains("storage") || !player["storage"].is_object()) {
        if (error) *error = "no storage object in the player.json of " + folder;
        return false;
    }
    // The starting point goldDelta subtracts from the present coins.
    goldAtLoad_ = intOf(objectOf(player, "summary"), "coins");
    items_ = byId(listOf(world.records(7009), "items"), "id");
    gifts_ = byId(listOf(world.records(7009), "gifts"), "giftId");
    generals_ = byId(listOf(world.records(7013), "generals"), "generalId");
    gems_ = byId(listOf(world.records(7066), "gems"), "shopId");
    equipDefs_ = byId(listOf(world.records(7010), "equips"), "id");
    methods_ = byId(listOf(world.records(7029), "methods"), "methodId");
    // A clock set before loading is kept; the system clock only fills the gap.
    if (!now_) now_ = systemNow;
    return true;
}

// An empty function brings back the system clock, so now_ can be called after this.
void StorageState::setClock(Now now) {
    auto lock = players().lock();
    now_ = now ? std::move(now) : Now(systemNow);
}

// The result is a copy taken under the lock, so the caller can read it while requests go on
// changing the player.
json StorageState::storage() const {
    auto lock = players().lock();
    return storage_();
}

std::string StorageState::nickname() const {
    auto lock = players().lock();
    return textOf(summary(), "nickname");
}

// Negative once the player has spent more than was gained since load: 500 at load and 420 now give
// -80.
int64_t StorageState::goldDelta() const {
    auto lock = players().lock();
    return intOf(summary(), "coins") - goldAtLoad_;
}

// Takes no lock itself; the request methods here call it while answer holds the players' lock.
void StorageState::gainGold(int64_t gold) {
    Players::Bundle gain;
    gain.currencies["coins"] = gold;
    players().give(player(), gain);
}

// One lambda serves every id and dispatch tells them apart by r.id, so a new id needs an entry
// here, a case in dispatch and, if it changes the player, one in answer's switch.
void StorageState::install(DevServer& server, Handler otherCards) {
    otherCards_ = std::move(otherCards);
    for (int id : {1003, 1007, 1010, 1026, 1027, 1045, 1046, 1120, 1230, 1231, 1700, 1701, 1710, 2013, 4002, 4006,
                   4010})
        server.setHandler(id, [this](const Request& r) { return answer(r); });
}

Reply StorageState::answer(const Request& r) {
    // Another player's cards are not the storage's to answer.
    if (r.id == 1045 && valueOf(r, "DefUserId") != 0 && otherCards_) return otherCards_(r);
    auto lock = players().lock();
    // The answers that can change the world mark it (a refusal's save
    // writes nothing: the text is the same).
    switch (r.id) {
        // 1010 is left out although listing can end an unbinding; settle marks that change itself.
        case 1007: case 1027: case 1046: case 1120: case 1231: case 1701: case 4002: case 4006: case 4010:
            markChanged();
            break;
        default:
            break;
    }
    return dispatch(r);
}

// Expects the players' lock to be held, as the methods below read and write the player without
// taking it.
Reply StorageState::dispatch(const Request& r) {
    switch (r.id) {
        case 1003: return slotPrice(r);
        case 1007: return buySlots(r);
        case 1010: return items(r);
        case 1026: return heroes();
        case 1027: return putHero(r);
        case 1045: return cards();
        case 1046: return wear(r);
        case 1120: return bind(r);
        case 1230: return gemList();
        case 1231: return compose(r);
        case 1700: return manuals();
        case 1701: return wearManual(r);
        case 1710: return cardSkills();
        case 2013: return showOff(r);
        case 4002: return use(r);
        case 4006: return sell(r);
        case 4010: return dismiss(r);
        default: return refusal(r.id, "Unknown request.");
    }
}

// ---------------------------------------------------------------- lookups

const json& StorageState::item(int itemId) const {
    // A shared empty object stands for an unknown id, so callers can read fields from the result
    // and get defaults without a null check. It is static because a reference to it is returned.
    static const json kNone = json::object();
    auto it = items_.find(itemId);
    return it == items_.end() ? kNone : it->second;
}

const json& StorageState::general(int generalId) const {
    static const json kNone = json::object();
    auto it = generals_.find(generalId);
    return it == generals_.end() ? kNone : it->second;
}

// A positive int2 is the price as it stands. Otherwise the shop price is divided by sellShare,
// which is 2 if not set and is held to at least 1 to avoid dividing by zero: a price of 101 gives
// 50.
int StorageState::saleValue(int itemId) const {
    const json& entry = item(itemId);
    const int value = intOf(entry, "int2");
    return value > 0 ? value : intOf(entry, "price") / std::max(1, intOf(storage_(), "sellShare", 2));
}

bool StorageState::inBattle(int generalId) const {
    // A card with generalId 0 is an empty slot, so 0 must not match it.
    if (generalId == 0) return false;
    for (const json& c : cards_())
        if (intOf(c, "generalId") == generalId) return true;
    return false;
}

// A hero who is not in the storage list, or has no level there, counts as level 1.
int StorageState::levelOf(int generalId) const {
    for (const json& h : storage_()["heroes"])
        if (intOf(h, "generalId") == generalId) return intOf(h, "level", 1);
    return 1;
}

json* StorageState::card(int cardId) {
    return find(cards_(), "cardId", cardId);
}

// Adds a new entry at level 1 without looking for one with the same generalId.
void StorageState::addHero(int generalId) {
    storage_()["heroes"].push_back({{"generalId", generalId}, {"level", 1}});
}

// The counter lives in the player's progress and goes up with each id, so numbers are not handed
// out twice. With no counter yet, prefix 'I' gives "IN1", then "IN2".
std::string StorageState::newStorageId(char prefix) {
    json& progress = player()["progress"];
    const int n = intOf(progress, "nextStorageId", 1);
    progress["nextStorageId"] = n + 1;
    return std::string(1, prefix) + "N" + std::to_string(n);
}

// Brings an unbinding piece up to date when it is looked at; no timer runs. The first look turns a
// waiting time into the moment it ends, and a look at or after that moment makes the piece
// receivable. A wait of 0 seconds does both in one call.
void StorageState::settle(json& e) {
    if (intOf(e, "bind") != kUnbinding) return;
    if (!e.contains("unbindAt")) {
        // The piece's own unbindIn wins over the storage's general unbindSeconds.
        e["unbindAt"] = now() + intOf(e, "unbindIn", intOf(storage_(), "unbindSeconds"));
        markChanged();
    }
    if (now() >= fields::int64Of(e, "unbindAt")) {
        markChanged();
        e["bind"] = kReceivable;
        // The times go with the old state, so a later unbinding cannot pick up a moment that has
        // passed.
        e.erase("unbindAt");
        e.erase("unbindIn");
    }
}

// ---------------------------------------------------------------- lists

int StorageState::equipType(const json& piece) const {
    // The type is two steps away: the piece's item names a linkedId, and that is the key of the
    // equipment definition. A broken link gives 0, which wear takes as "no known kind".
    auto it = equipDefs_.find(intOf(item(intOf(piece, "itemId")), "linkedId"));
    return it == equipDefs_.end() ? 0 : intOf(it->second, "equipType");
}

Reply StorageState::items(const Request& r) {
    // An EquipType of 0, also the result of a missing one, lists every piece.
    const int slotKind = valueOf(r, "EquipType");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(intOf(storage_(), "openSlots"))).i32(0);
    // Collected first because the count is written ahead of the records. The pointers stay good,
    // since settle edits a piece in place and does not move the array's elements.
    std::vector<json*> shown;
    for (json& e : storage_()["equips"]) {
        // Runs before the filter, so pieces that are not shown are brought up to date too.
        settle(e);
        if (slotKind == 0 || equipType(e) == slotKind) shown.push_back(&e);
    }
    w.i16(static_cast<int16_t>(shown.size()));
    for (const json* e : shown) {
        int secondsLeft = 0;
        // Written as time left, not as a moment: an end at 1000 seen at 940 is sent as 60. Other
        // bind states send 0.
        if (intOf(*e, "bind") == kUnbinding && e->contains("unbindAt"))
            secondsLeft = static_cast<int>(std::max<int64_t>(0, fields::int64Of(*e, "unbindAt") - now()));
        w.wstr(textOf(*e, "storageId")).i32(intOf(*e, "itemId")).i32(intOf(*e, "count", 1));
        w.i16(static_cast<int16_t>(intOf(*e, "level"))).wstr(textOf(*e, "text1")).wstr(textOf(*e, "text2"));
        w.i8(static_cast<int8_t>(intOf(*e, "bind"))).i32(secondsLeft).i32(intOf(*e, "value")).i32(intOf(*e, "gem"));
        w.recordEnd();
    }
    w.i32(0).i16(0);
    const json& list = storage_()["items"];
    w.i32(static_cast<int32_t>(list.size()));
    for (const json& i : list) {
        w.wstr(textOf(i, "storageId")).i32(intOf(i, "itemId")).i32(intOf(i, "count"));
        w.i16(static_cast<int16_t>(intOf(i, "saleRoute", 1))).i16(static_cast<int16_t>(intOf(i, "kind"))).recordEnd();
    }
    w.i16(0);
    return fields::data(1010, w.bytes());
}

Reply StorageState::heroes() const {
    wire::WireWriter w;
    const json& heroes = storage_()["heroes"];
    w.u8(0).i16(static_cast<int16_t>(heroes.size()));
    for (const json& h : heroes) {
        // The storage keeps little more than id and level; strength, stats, name and picture are
        // joined in from the catalogue for the reply.
        const json& g = general(intOf(h, "generalId"));
        w.i32(intOf(h, "generalId")).i16(static_cast<int16_t>(intOf(h, "level", 1)));
        w.i32(intOf(g, "power")).i32(0);
        for (const char* stat : {"stat1", "stat2", "stat3", "stat4"}) w.i16(static_cast<int16_t>(intOf(g, stat)));
        w.u8(static_cast<uint8_t>(intOf(g, "quality"))).i32(0).u8(0).u8(0);
        w.i16(static_cast<int16_t>(intOf(g, "soldierId"))).i16(static_cast<int16_t>(intOf(g, "kind")));
        w.i16(static_cast<int16_t>(intOf(g, "methodId")));
        w.wstr(textOf(g, "name")).wstr(textOf(g, "headImage")).recordEnd();
    }
    const json& souls = storage_()["souls"];
    w.u8(0).i16(static_cast<int16_t>(souls.size()));
    for (const json& soul : souls)
        w.wstr(textOf(item(intOf(soul, "itemId")), "name")).i32(intOf(soul, "itemId")).i32(intOf(soul, "count")).recordEnd();
    return fields::data(1026, w.bytes());
}

// Lists the manuals lying in the storage. Worn ones have been moved to their card by wearManual
// and are sent with the cards.
Reply StorageState::manuals() const {
    wire::WireWriter w;
    const json& list = storage_()["manuals"];
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& m : list) {
        w.wstr(textOf(m, "storageId")).i32(intOf(m, "itemId")).i32(intOf(m, "methodId"));
        w.i16(static_cast<int16_t>(intOf(m, "level", 1))).i8(static_cast<int8_t>(intOf(m, "canLevel"))).recordEnd();
    }
    return fields::data(1700, w.bytes());
}

Reply StorageState::gemList() const {
    wire::WireWriter w;
    const json& list = storage_()["gems"];
    w.wstr("").i16(static_cast<int16_t>(list.size()));
    for (const json& g : list) w.i32(intOf(g, "shopId")).i32(intOf(g, "count")).recordEnd();
    return fields::data(1230, w.bytes());
}

// ---------------------------------------------------------------- slots

Reply StorageState::slotPrice(const Request& r) const {
    // Quotes the price and changes nothing. buySlots works everything out again from its own
    // request, so the two must keep the same limit and formula.
    const int sum = valueOf(r, "OpenSum");
    const int open = intOf(storage_(), "openSlots");
    if (sum <= 0 || open + sum > intOf(storage_(), "maxSlots", 90)) return refusal(1003, "The storage cannot grow that far.");
    // With a slotPrice of 100, 5 slots cost 500.
    const int price = sum * intOf(storage_(), "slotPrice");
    return fields::data(1003, result(kOk, "Open " + std::to_string(sum) + " more slots for " + std::to_string(price) +
                                              " gold?")
                                  .bytes());
}

Reply StorageState::buySlots(const Request& r) {
    const int sum = valueOf(r, "OpenSum");
    const int open = intOf(storage_(), "openSlots");
    // The limit is on the total: with 88 open and a maximum of 90, 2 more are allowed and 3 are
    // refused. Zero and negative sums stop here too, before they can become a free or negative
    // price.
    if (sum <= 0 || open + sum > intOf(storage_(), "maxSlots", 90)) return refusal(1007, "The storage cannot grow that far.");
    const int price = sum * intOf(storage_(), "slotPrice");
    Players::Bundle cost;
    cost.currencies["coins"] = price;
    // The slots grow only after the payment went through.
    if (!players().pay(player(), cost)) return refusal(1007, "Not enough gold: " + std::to_string(price) + " needed.");
    storage_()["openSlots"] = open + sum;
    wire::WireWriter w = result(kOk, std::to_string(sum) + " slots opened.");
    // The coins are read after paying, so the reply shows the new balance.
    w.i16(static_cast<int16_t>(open + sum)).i32(intOf(summary(), "coins"));
    return fields::data(1007, w.bytes());
}

// ---------------------------------------------------------------- equipment

Reply StorageState::bind(const Request& r) {
    const int op = valueOf(r, "OpType");
    json& equips = storage_()["equips"];
    json* e = findText(equips, "storageId", decoded(r.value("StorageId")));
    if (!e) return refusal(1120, "No such equipment.");
    // Must come before the state is read: a wait that has run out then counts as receivable, so
    // operation 2 works and operation 5 is refused.
    settle(*e);
    const int state = intOf(*e, "bind");
    std::string message;
    int32_t gained = 0;
    switch (op) {
        case 1: {
            // A missing or zero count sells as one piece.
            gained = saleValue(intOf(*e, "itemId")) * std::max(1, intOf(*e, "count", 1));
            message = "Sold for " + std::to_string(gained) + " gold.";
            gainGold(gained);
            erase(equips, e);
            // The record is gone after the erase. Null makes the reply below send an empty id and
            // state 0 instead of reading it.
            e = nullptr;
            break;
        }
        case 2:
            if (state != kReceivable) return refusal(1120, "Nothing to receive yet.");
            (*e)["bind"] = 0;
            message = "Received.";
            break;
        case 3:
            if (state != 0) return refusal(1120, "It is bound already.");
            (*e)["bind"] = kBound;
            message = "Bound.";
            break;
        case 4:
            if (state != kBound) return refusal(1120, "It is not bound.");
            (*e)["bind"] = kUnbinding;
            (*e)["unbindIn"] = intOf(storage_(), "unbindSeconds");
            // Dropping an old end time makes settle work out a new one from unbindIn, so the wait
            // starts now and not at the next listing.
            e->erase("unbindAt");
            settle(*e);
            message = "Unbinding has begun.";
            break;
        case 5:
            if (state != kUnbinding) return refusal(1120, "It is not unbinding.");
            (*e)["bind"] = kBound;
            // Without this, a later unbinding would have old times to start from.
            e->erase("unbindAt");
            e->erase("unbindIn");
            message = "Unbinding cancelled.";
            break;
        default:
            return refusal(1120, "Unknown operation.");
    }
    wire::WireWriter w = result(kOk, message);
    w.i32(gained).wstr(e ? textOf(*e, "storageId") : std::string()).i32(0).i32(0);
    w.i16(static_cast<int16_t>(e ? intOf(*e, "bind") : 0)).wstr("").wstr("").u8(0);
    return fields::data(1120, w.bytes());
}

Reply StorageState::showOff(const Request& r) {
    // Searches the storage list, so a piece worn on a card is not found and is refused.
    const json* e = findText(storage_()["equips"], "storageId", decoded(r.value("StorageId")));
    if (!e) return refusal(2013, "No such equipment.");
    return fields::data(2013, result(kOk, textOf(item(intOf(*e, "itemId")), "name") + " is shown in the chat.").bytes());
}

Reply StorageState::wear(const Request& r) {
    // Operation 1 puts a piece on, 2 swaps it for a named worn piece, and 5 puts it on the lord,
    // displacing a piece of the same type. The piece moves between the storage's list and the
    // card's, so it is in one of them at a time.
    const int op = valueOf(r, "OpType");
    json* c = card(valueOf(r, "CardBitId"));
    // Worn at once: a new piece goes on the lord.
    if (op == kWearAtOnce) {
        // The card named in the request is ignored here; the one holding the lord is searched for.
        // The test against 0 keeps an empty slot from matching when no lord is set.
        c = nullptr;
        for (json& card : cards_())
            if (intOf(card, "generalId") != 0 && intOf(card, "generalId") == intOf(summary(), "headId")) c = &card;
        if (!findText(storage_()["equips"], "storageId", decoded(r.value("NewStorageId"))))
            return refusal(1046, "There is nothing to wear.");
    }
    json& equips = storage_()["equips"];
    json* chosen = findText(equips, "storageId", decoded(r.value("NewStorageId")));
    if (!c || intOf(*c, "generalId") == 0) return refusal(1046, "No hero in that slot.");
    if (!chosen || intOf(item(intOf(*chosen, "itemId")), "type") != 201) return refusal(1046, "That cannot be worn.");
    // The index creates a missing key as null, and the array replaces it so that pieces can be
    // pushed.
    if (!(*c)["equips"].is_array()) (*c)["equips"] = json::array();
    json& worn = (*c)["equips"];
    if (op == 2) {
        json* old = findText(worn, "storageId", decoded(r.value("OldStorageId")));
        if (!old) return refusal(1046, "Nothing worn there.");
        // The old piece is copied back before it is erased from the card, as erasing first would
        // leave nothing to copy.
        equips.push_back(*old);
        erase(worn, old);
        // The push may have moved the storage array's elements, so the earlier pointer cannot be
        // trusted and the piece is looked up again by its id.
        chosen = findText(equips, "storageId", decoded(r.value("NewStorageId")));
    } else if (op == kWearAtOnce) {
        // The lord's piece of the same kind goes back into the storage.
        const int kind = equipType(*chosen);
        // A type of 0 means the kind is unknown; then nothing is displaced and the new piece is
        // simply added.
        json* old = nullptr;
        for (json& w : worn)
            if (!old && kind != 0 && equipType(w) == kind) old = &w;
        if (old) {
            equips.push_back(*old);
            erase(worn, old);
            chosen = findText(equips, "storageId", decoded(r.value("NewStorageId")));
        }
    } else if (op != 1) {
        return refusal(1046, "Unknown operation.");
    }
    // Copy first, then erase. The push goes into the card's array, so chosen, which points into
    // the storage's, is still good for the erase.
    worn.push_back(*chosen);
    erase(equips, chosen);
    return fields::data(1046, result(kOk, op == 1   ? "Equipped."
                                          : op == 2 ? "Replaced."
                                                    : "Worn by your lord at once.")
                                  .bytes());
}

// ---------------------------------------------------------------- heroes

Reply StorageState::putHero(const Request& r) {
    // Type 0 replaces the hero in a slot and type 1 fills an empty or new one. The hero stays in
    // the storage list; the card gets the id, level and hit points.
    const int type = valueOf(r, "ActionType");
    const int cardId = valueOf(r, "CardBitId");
    const int generalId = valueOf(r, "GeneralId");
    const json* hero = find(storage_()["heroes"], "generalId", generalId);
    if (!hero) return refusal(1027, "No such hero.");
    // Keeps a hero from standing on two cards.
    if (inBattle(generalId)) return refusal(1027, "That hero is in battle already.");
    json* c = card(cardId);
    if (type == 0) {
        // The client keeps the old hero's id in 16 bits: its catalogue key.
        const int old = valueOf(r, "OldGeneralId");
        // Both sides are cut to 16 bits, or a large id would not match what the client sends:
        // 70000 is held there as 70000 - 65536 = 4464.
        if (!c || static_cast<int16_t>(intOf(*c, "generalId")) != static_cast<int16_t>(old))
            return refusal(1027, "That hero is not in the slot.");
    } else if (type != 1) {
        return refusal(1027, "Unknown operation.");
    } else if (c && intOf(*c, "generalId") != 0) {
        return refusal(1027, "The slot holds a hero already.");
    }
    // Only type 1 gets here without a card, as type 0 was refused above. The pointer is taken
    // after the push, which may move the other cards. Hit points are then set to 100 a level, so
    // level 7 starts with 700.
    if (!c) {
        cards_().push_back({{"cardId", cardId}, {"descId", 1}});
        c = &cards_().back();
    }
    (*c)["generalId"] = generalId;
    (*c)["level"] = levelOf(generalId);
    (*c)["hp"] = 100 * levelOf(generalId);
    return fields::data(1027, result(kOk, textOf(general(generalId), "name") + " joins the battle.").bytes());
}

Reply StorageState::dismiss(const Request& r) {
    const int generalId = valueOf(r, "GeneralId");
    json& heroes = storage_()["heroes"];
    json* hero = find(heroes, "generalId", generalId);
    if (valueOf(r, "Optype") != 2 || !hero) return refusal(4010, "No such hero.");
    // The lord and heroes on cards must stay, or headId and the cards would name a hero the
    // storage no longer has.
    if (generalId == intOf(summary(), "headId")) return refusal(4010, "The lord cannot leave.");
    if (inBattle(generalId)) return refusal(4010, "A hero in battle cannot leave.");
    // The gold gained is the power in the hero catalogue; the hero's own level plays no part.
    const int32_t gained = intOf(general(generalId), "power");
    gainGold(gained);
    erase(heroes, hero);
    wire::WireWriter w = result(kOk, "The hero leaves; " + std::to_string(gained) + " gold gained.");
    w.i32(gained);
    return fields::data(4010, w.bytes());
}

// ---------------------------------------------------------------- items

StorageState::Held StorageState::held(int itemId) {
    // Items are searched before souls, so an id in both lists is found among the items. The list
    // is returned with the entry because erasing needs the array that holds it.
    for (const char* key : {"items", "souls"}) {
        json& list = storage_()[key];
        if (json* e = find(list, "itemId", itemId)) return {&list, e, std::string(key) == "souls"};
    }
    return {};
}

Reply StorageState::use(const Request& r) {
    const int itemId = valueOf(r, "ShopId");
    json& list = storage_()["items"];
    const Held h = held(itemId);
    if (!h.entry) return refusal(4002, "You have no such item.");
    json* holder = h.list;
    json* entry = h.entry;
    // Decides the branch below: a rename, a box, pieces for a hero, or an entry in the storage's
    // uses table. Anything else is refused with nothing spent.
    const int kind = h.soul ? kKindSoulStone : intOf(*entry, "kind");
    std::vector<std::array<int, 3>> gained;  // id, count, kind
    std::string message;
    // May erase the entry, so entry must not be read after this. Each branch makes its checks
    // first, as a spent item is not given back.
    auto spend = [&](int n) {
        (*entry)["count"] = intOf(*entry, "count") - n;
        if (intOf(*entry, "count") <= 0) erase(*holder, entry);
    };
    if (kind == kKindRename) {
        const std::string name = decoded(r.value("PropsStr"));
        // The limit counts characters and not bytes, so 12 letters of several bytes each still
        // fit.
        if (name.empty() || characters(name) > kMaxName)
            return refusal(4002, "A name has 1 to " + std::to_string(kMaxName) + " characters.");
        summary()["nickname"] = name;
        message = "You are now known as " + name + ".";
        spend(1);
    } else if (kind == kKindBox) {
        auto gift = gifts_.find(itemId);
        const json& contents = gift == gifts_.end() ? json::array() : listOf(gift->second, "contents");
        // Counts the stacks there would be after opening: one more for each content with no stack
        // yet, one less if the last box goes. With 10 open slots, 10 stacks and one new content,
        // the last box can be opened (10 + 1 - 1 = 10), but one of two boxes cannot (11).
        size_t stacks = list.size();
        for (const json& c : contents)
            if (!find(list, "itemId", intOf(c, "itemId"))) ++stacks;
        if (intOf(*entry, "count") <= 1) --stacks;
        if (static_cast<int>(stacks) > intOf(storage_(), "openSlots")) return refusal(4002, "The storage is full.");
        // Spent before the contents are added, because a push could move the box's entry and leave
        // the pointer behind.
        spend(1);
        for (const json& c : contents) {
            const int id = intOf(c, "itemId"), n = intOf(c, "count");
            // Contents join a stack of the same item; a new stack with its own storage id is made
            // only where there is none.
            if (json* have = find(list, "itemId", id)) {
                (*have)["count"] = intOf(*have, "count") + n;
            } else {
                list.push_back({{"storageId", newStorageId('I')}, {"itemId", id}, {"count", n}, {"saleRoute", 1},
                                {"kind", intOf(item(id), "type")}});
            }
            gained.push_back({id, n, intOf(item(id), "type")});
        }
        message = "Opened.";
    } else if (kind == kKindSoulStone) {
        const json* rule = find(storage_()["synthesis"], "itemId", itemId);
        // No rule gives 0, which is refused next. A need of 0 must not pass, as it would give a
        // hero for nothing.
        const int need = rule ? intOf(*rule, "need") : 0;
        if (!rule || need <= 0) return refusal(4002, "Nothing comes of it.");
        if (intOf(*entry, "count") < need) return refusal(4002, "Not enough pieces: " + std::to_string(need) + " needed.");
        const int generalId = intOf(*rule, "generalId");
        // One hero is made per request, whatever is left: with 45 pieces and a need of 30, 15
        // remain.
        spend(need);
        addHero(generalId);
        gained.push_back({generalId, 1, kHeroKind});
        message = textOf(general(generalId), "name") + " joins you.";
    } else if (const json* effect = find(storage_()["uses"], "itemId", itemId)) {
        const int coins = intOf(*effect, "coins");
        gainGold(coins);
        spend(1);
        message = "Used: " + std::to_string(coins) + " gold gained.";
    } else {
        return refusal(4002, "This item is used elsewhere.");
    }
    wire::WireWriter w = result(kOk, message);
    // The list of gains is filled by boxes and hero pieces; a rename or a gold item sends a count
    // of 0.
    w.i32(0).i32(0).i16(static_cast<int16_t>(gained.size()));
    for (const auto& g : gained) w.i32(g[0]).i32(g[1]).i8(static_cast<int8_t>(g[2])).recordEnd();
    return fields::data(4002, w.bytes());
}

Reply StorageState::sell(const Request& r) {
    const int itemId = valueOf(r, "ShopId");
    const Held h = held(itemId);
    if (valueOf(r, "Optype") != 2 || !h.entry) return refusal(4006, "You have no such item.");
    // The whole stack is sold: a sale value of 50 and a count of 3 give 150 gold. The count is
    // read before the entry is erased.
    const int32_t gained = saleValue(itemId) * intOf(*h.entry, "count");
    gainGold(gained);
    erase(*h.list, h.entry);
    wire::WireWriter w = result(kOk, "Sold for " + std::to_string(gained) + " gold.");
    w.i32(gained).i32(0);
    return fields::data(4006, w.bytes());
}

// ---------------------------------------------------------------- gems

Reply StorageState::compose(const Request& r) {
    json& list = storage_()["gems"];
    // In the gem catalogue, int2 is how many gems make one of the next and int3 is the next gem's
    // shopId. A gem that is not in the catalogue gives 0 for both, which stops it from being
    // composed.
    auto need = [&](int shopId) { return gems_.count(shopId) ? intOf(gems_.at(shopId), "int2") : 0; };
    auto next = [&](int shopId) { return gems_.count(shopId) ? intOf(gems_.at(shopId), "int3") : 0; };
    auto add = [&](int shopId, int n) {
        if (json* g = find(list, "shopId", shopId))
            (*g)["count"] = intOf(*g, "count") + n;
        else
            list.push_back({{"shopId", shopId}, {"count", n}});
    };
    auto drop = [&](int shopId, int n) {
        // The result is used without a null check, so callers must have found the gem and checked
        // its count first.
        json* g = find(list, "shopId", shopId);
        (*g)["count"] = intOf(*g, "count") - n;
        if (intOf(*g, "count") <= 0) erase(list, g);
    };
    if (valueOf(r, "OpType") == 2) {
        // Everything, lowest gems first, so a line composes on and on.
        int made = 0;
        // The map runs by rising shopId, so gems made in one step can be used in a later one if
        // their id is higher. With a need of 3, nine gems 1 become three gems 2, then one gem 3,
        // and made is 4.
        for (const auto& [shopId, def] : gems_) {
            const json* g = find(list, "shopId", shopId);
            // Whole division leaves the rest in the stack: 8 gems at a need of 3 make 2 and keep
            // 2. The test on need also guards the division.
            const int n = g && need(shopId) > 0 && next(shopId) != 0 ? intOf(*g, "count") / need(shopId) : 0;
            if (n <= 0) continue;
            drop(shopId, n * need(shopId));
            add(next(shopId), n);
            made += n;
        }
        if (made == 0) return refusal(1231, "Nothing can be composed.");
        return fields::data(1231, result(kOk, std::to_string(made) + " gems composed.").bytes());
    }
    const int shopId = valueOf(r, "ShopId");
    const int times = valueOf(r, "CompositeNum");
    const json* g = find(list, "shopId", shopId);
    if (!g || times <= 0) return refusal(1231, "No such gem.");
    if (next(shopId) == 0 || need(shopId) <= 0) return refusal(1231, "This gem is the last of its line.");
    // Checked for the whole order before anything is taken, so 4 gems at a need of 3 cannot be
    // composed twice; that takes 6.
    if (intOf(*g, "count") < need(shopId) * times)
        return refusal(1231, "Not enough gems: " + std::to_string(need(shopId) * times) + " needed.");
    drop(shopId, need(shopId) * times);
    add(next(shopId), times);
    return fields::data(1231, result(kOk, std::to_string(times) + " gems composed.").bytes());
}

// ---------------------------------------------------------------- manuals

Reply StorageState::wearManual(const Request& r) {
    json* c = card(valueOf(r, "CardBitID"));
    const int slot = valueOf(r, "Index");
    json& list = storage_()["manuals"];
    json* chosen = findText(list, "storageId", decoded(r.value("StorageId")));
    if (!c || intOf(*c, "generalId") == 0) return refusal(1701, "No hero in that slot.");
    if (!(*c)["manuals"].is_array()) (*c)["manuals"] = json::array();
    json& worn = (*c)["manuals"];
    if (!chosen) return refusal(1701, "No such manual.");
    // Slots count from 1, so a missing Index, read as 0, is refused here.
    if (slot < 1 || slot > 4) return refusal(1701, "No such manual slot.");
    // Tested before anything moves, so a refusal leaves both lists as they were.
    if (const json* old = find(worn, "slot", slot); old && intOf(*old, "talent") != 0)
        return refusal(1701, "A talent manual cannot be replaced.");
    // A copy is needed because the original is erased next, and that must happen before the old
    // manual is pushed into the same list, which could move it.
    json wearing = *chosen;
    wearing["slot"] = slot;
    erase(list, chosen);
    if (json* old = find(worn, "slot", slot)) {
        json back = *old;
        // The slot number belongs to worn manuals only, so it is taken off when one returns to the
        // storage.
        back.erase("slot");
        list.push_back(back);
        erase(worn, old);
    }
    worn.push_back(wearing);
    return fields::data(1701, result(kOk, "The manual is worn.").bytes());
}

// ---------------------------------------------------------------- cards

namespace {

// A manual a card wears: its slot, storage id, item, method and level, the
// flag bytes before the level-up flag (1045 has two, 1710 three).
void wornManual(wire::WireWriter& w, const json& m, int flagsBefore) {
    // Shared by both card replies so their manual records stay alike; the number of flag bytes is
    // the one difference, and the caller's value must fit its reply.
    w.i16(static_cast<int16_t>(intOf(m, "slot"))).wstr(textOf(m, "storageId")).i32(intOf(m, "itemId"));
    w.i32(intOf(m, "methodId")).i16(static_cast<int16_t>(intOf(m, "level", 1)));
    // 1710's second flag says the manual is its hero's talent (fixed on it).
    for (int i = 0; i < flagsBefore; ++i) w.i8(static_cast<int8_t>(flagsBefore == 3 && i == 1 ? intOf(m, "talent") : 0));
    w.i8(static_cast<int8_t>(intOf(m, "canLevel"))).recordEnd();
}

}  // namespace

Reply StorageState::cards() {
    wire::WireWriter w;
    w.i16(0).i16(static_cast<int16_t>(cards_().size()));
    for (const json& c : cards_()) {
        const int generalId = intOf(c, "generalId");
        const json& g = general(generalId);
        // The byte after the card id says whether a hero block follows. An empty slot leaves that
        // block out, but its equipment and manual lists are still written.
        w.i16(static_cast<int16_t>(intOf(c, "cardId"))).u8(generalId != 0 ? 1 : 0);
        if (generalId != 0) {
            w.i32(generalId).i32(0).i32(0).i32(0).i32(intOf(c, "hp"));
            w.i16(static_cast<int16_t>(intOf(c, "level", 1))).u8(0).i32(intOf(g, "stat1")).i32(intOf(g, "stat2"));
            w.i16(0).i16(static_cast<int16_t>(intOf(c, "descId"))).i16(static_cast<int16_t>(intOf(g, "methodId")));
            w.wstr(textOf(g, "name")).wstr(textOf(g, "headImage")).i16(0).wstr("").recordEnd();
        }
        const json& worn = listOf(c, "equips");
        w.i16(static_cast<int16_t>(worn.size()));
        for (const json& e : worn) {
            w.wstr(textOf(e, "storageId")).i32(intOf(e, "itemId")).i16(static_cast<int16_t>(intOf(e, "level")));
            w.wstr(textOf(e, "text1")).wstr(textOf(e, "text2")).i32(intOf(e, "gem")).recordEnd();
        }
        w.i16(0);
        const json& manuals = listOf(c, "manuals");
        w.i16(static_cast<int16_t>(manuals.size()));
        for (const json& m : manuals) wornManual(w, m, 2);
        w.i32(0).i32(0).recordEnd();
    }
    return fields::data(1045, w.bytes());
}

Reply StorageState::cardSkills() const {
    wire::WireWriter w;
    // Unlike the reply in cards, there is no flag for an empty slot: the hero fields are written
    // for each card, with id 0 and catalogue defaults where no hero stands.
    w.i16(static_cast<int16_t>(cards_().size()));
    for (const json& c : cards_()) {
        const int generalId = intOf(c, "generalId");
        const json& g = general(generalId);
        w.i16(static_cast<int16_t>(intOf(c, "cardId")));
        const json& manuals = listOf(c, "manuals");
        w.i16(static_cast<int16_t>(manuals.size()));
        for (const json& m : manuals) wornManual(w, m, 3);
        w.i32(generalId).i32(0).i32(0).i32(0).i32(intOf(c, "hp"));
        w.i16(static_cast<int16_t>(intOf(c, "level", 1))).i8(static_cast<int8_t>(intOf(g, "quality"))).i8(0);
        // The soldier, whose picture the manual window's card shows.
        w.i16(0).i16(0).i16(0).i16(static_cast<int16_t>(intOf(g, "soldierId")));
        w.i16(static_cast<int16_t>(intOf(c, "descId")));
        w.i16(static_cast<int16_t>(intOf(g, "methodId"))).wstr(textOf(g, "name")).wstr(textOf(g, "headImage"));
        w.recordEnd();
    }
    w.i16(0);
    return fields::data(1710, w.bytes());
}

}  // namespace devserver
