/*
 * Answers the requests about a player's cards, worn pieces, manuals, gems and collections from the
 * player's record and the world's catalogues. load fills the catalogues, and install then
 * registers the handlers, some replacing what was there and others taking one case and passing the
 * rest to the previous handler. A handler locks the players, finds its card or piece in the record
 * by storage id or card id, edits it in place and calls markChanged. Costs and returned gems go
 * through the players' trade, and a trade that fails ends the request before the piece is altered.
 */
#include "tools/devserver/HeroesState.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

using json = nlohmann::json;
using fields::intOf;
using fields::listOf;
using fields::objectOf;
using fields::result;
using fields::textOf;

constexpr int kOk = 0;
// OpType of 1046 that is answered here; other values go to the previous handler.
constexpr int kUnload = 4;
// OpType values of 1233: kStrip takes the gem off, kMount puts one on.
constexpr int kStrip = 1;
constexpr int kMount = 2;
// The SpectrumType of 1410 that collects generals; other types collect from equipment.
constexpr int kHeroes = 1;
// Each strengthening whose running number divides by kBigStepEvery raises the piece by kBigStep
// levels instead of one.
constexpr int kBigStepEvery = 3;
constexpr int kBigStep = 3;

// A refusal is still a data reply of the same id, with result 1 where success has kOk.
Reply refusal(int id, const std::string& message) { return fields::data(id, result(1, message).bytes()); }

// The whole text must be a number: "4" gives 4, while "4x" and an empty or missing value give 0.
// Callers therefore treat 0 as not given.
int valueOf(const Request& r, const char* key) {
    const std::string v = r.value(key);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end && *end == '\0' && !v.empty() ? static_cast<int>(n) : 0;
}

// Makes sure a list is there to append to, replacing a missing member or one of another kind with
// an empty list. The object itself must be an object or null, since indexing by key throws on
// other kinds.
json& listIn(json& object, const char* key) {
    if (!object[key].is_array()) object[key] = json::array();
    return object[key];
}

// Level 4 with the text "Attack" gives "LV5 Attack".
std::string nextLevel(const std::string& text, int level) { return "LV" + std::to_string(level + 1) + " " + text; }

}  // namespace

void HeroesState::load(const World& world) {
    for (const json& i : listOf(world.records(7009), "items")) items_[intOf(i, "id")] = i;
    for (const json& g : listOf(world.records(7013), "generals")) generals_[intOf(g, "generalId")] = g;
    for (const json& l : listOf(world.records(7071), "levels")) levelCaps_[intOf(l, "level")] = intOf(l, "mainLevelLimit");
    groups_ = listOf(world.records(7068), "types");
    slotCards_ = listOf(world.records(7201), "cards");
}

// An unknown id gives a shared empty object, so callers can read members with their fallbacks, or
// test empty() as details does.
const json& HeroesState::general(int generalId) const {
    static const json kNone = json::object();
    auto it = generals_.find(generalId);
    return it == generals_.end() ? kNone : it->second;
}

// The pointer leads into the player's own record, so writing through it changes the piece itself.
// It holds only until that card's equips list is altered. The first match wins, and cardOut is
// left untouched when nothing matches.
json* HeroesState::piece(const std::string& storageId, json** cardOut) const {
    for (json& c : cards()) {
        if (!c.is_object() || !c["equips"].is_array()) continue;
        for (json& e : c["equips"])
            if (textOf(e, "storageId") == storageId) {
                if (cardOut) *cardOut = &c;
                return &e;
            }
    }
    return nullptr;
}

// The player's level has to be listed exactly; a level the table lacks gives a cap of 0, at which
// strengthen refuses a piece of level 0 or higher.
int HeroesState::levelCap() const {
    auto it = levelCaps_.find(intOf(player()["summary"], "level"));
    return it == levelCaps_.end() ? 0 : it->second;
}

void HeroesState::install(DevServer& server) {
    // Wraps a member handler so that the players stay locked from its first read to its last
    // write; the handlers themselves take no lock and rely on this.
    auto locked = [this](Reply (HeroesState::*handler)(const Request&)) {
        return [this, handler](const Request& r) {
            auto lock = players().lock();
            return (this->*handler)(r);
        };
    };
    server.setHandler(1013, locked(&HeroesState::strengthen));
    server.setHandler(1111, locked(&HeroesState::details));
    server.setHandler(1232, locked(&HeroesState::gems));
    server.setHandler(1233, locked(&HeroesState::mount));
    server.setHandler(1410, locked(&HeroesState::groups));
    server.extend(1012, [this](Handler) {
        return [this](const Request&) {
            auto lock = players().lock();
            return cards1012();
        };
    });
    server.extend(1045, [this](Handler owner) {
        return [this, owner](const Request& r) {
            // The decision to pass a request on comes before the lock, so the previous handler
            // runs without it and may take it itself. 1046 and 1701 follow the same order.
            if (valueOf(r, "DefUserId") != 0) return owner ? owner(r) : refusal(1045, "There is no such player.");
            auto lock = players().lock();
            return cards1045();
        };
    });
    server.extend(1046, [this](Handler owner) {
        return [this, owner](const Request& r) {
            if (valueOf(r, "OpType") != kUnload) return owner ? owner(r) : refusal(1046, "Unknown operation.");
            auto lock = players().lock();
            return unload(r);
        };
    });
    server.extend(1701, [this](Handler owner) {
        return [this, owner](const Request& r) {
            if (valueOf(r, "Index") != 0) return owner ? owner(r) : refusal(1701, "No such manual slot.");
            auto lock = players().lock();
            return unloadManual(r);
        };
    });
    server.extend(1709, [this](Handler owner) {
        return [this, owner](const Request& r) {
            {
                // The inner block ends the lock before the previous handler is called. That
                // handler gets the request whenever no worn battle manual has the id asked for.
                auto lock = players().lock();
                if (chooseBattle(r)) return fields::data(1709, result(kOk, "The battle manual is chosen.").bytes());
            }
            return owner ? owner(r) : refusal(1709, "You have no such manual.");
        };
    });
}

// ------------------------------------------------------------------ cards

Reply HeroesState::cards1045() {
    // Looks for the first slot card, in table order, that the player does not hold yet and that
    // has a text2. The reply opens with its id, or 0 when there is none.
    std::set<int> held;
    for (const json& c : cards()) held.insert(intOf(c, "cardId"));
    int16_t next = 0;
    for (const json& s : slotCards_)
        if (!held.count(intOf(s, "cardId")) && !textOf(s, "text2").empty()) {
            next = static_cast<int16_t>(intOf(s, "cardId"));
            break;
        }
    wire::WireWriter w;
    w.i16(next).i16(static_cast<int16_t>(cards().size()));
    for (const json& c : cards()) {
        const int generalId = intOf(c, "generalId");
        const json& g = general(generalId);
        const int level = intOf(c, "level", 1);
        // The byte tells the reader whether a general's block follows. A card without a general
        // skips that block and goes straight on to its equipment, so the flag and the condition
        // below must agree.
        w.i16(static_cast<int16_t>(intOf(c, "cardId"))).u8(generalId != 0 ? 1 : 0);
        if (generalId != 0) {
            w.i32(generalId).i32(0).i32(0).i32(0).i32(intOf(c, "hp"));
            w.i16(static_cast<int16_t>(level)).u8(static_cast<uint8_t>(intOf(c, "stars", intOf(g, "quality"))));
            // The stats grow linearly with the level: a stat1 of 80 at level 5 is sent as 400.
            w.i32(intOf(g, "stat1") * level).i32(intOf(g, "stat2") * level);
            w.i16(static_cast<int16_t>(intOf(g, "soldierId"))).i16(static_cast<int16_t>(intOf(c, "descId", intOf(g, "kind"))));
            // The manual chosen through 1709 takes precedence; until one is chosen the general's
            // own method from the catalogue is sent.
            w.i16(static_cast<int16_t>(intOf(c, "battleManual", intOf(g, "methodId"))));
            w.wstr(textOf(g, "name")).wstr(textOf(g, "headImage"));
            const json& lit = listOf(c, "litKarma");
            w.i16(static_cast<int16_t>(lit.size()));
            for (const json& k : lit) w.i32(k.is_number_integer() ? k.get<int>() : 0).recordEnd();
            w.wstr("").recordEnd();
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
        for (const json& m : manuals) {
            w.i16(static_cast<int16_t>(intOf(m, "slot"))).wstr(textOf(m, "storageId")).i32(intOf(m, "itemId"));
            w.i32(intOf(m, "methodId")).i16(static_cast<int16_t>(intOf(m, "level", 1)));
            w.i8(static_cast<int8_t>(intOf(m, "talent"))).i8(static_cast<int8_t>(intOf(m, "canBattle")));
            w.i8(static_cast<int8_t>(intOf(m, "canLevel"))).recordEnd();
        }
        w.i32(0).i32(0).recordEnd();
    }
    return fields::data(1045, w.bytes());
}

Reply HeroesState::cards1012() {
    wire::WireWriter w;
    int16_t count = 0;
    // Counts the cards the loop below will write, by the same catalogue test. If the two tests
    // differed, the reader would expect the wrong number of records and misread the rest.
    for (const json& c : cards()) count += generals_.count(intOf(c, "generalId")) ? 1 : 0;
    w.i16(count);
    for (const json& c : cards()) {
        const int generalId = intOf(c, "generalId");
        if (!generals_.count(generalId)) continue;
        const json& g = general(generalId);
        w.i16(static_cast<int16_t>(intOf(c, "cardId")));
        const json& worn = listOf(c, "equips");
        w.i16(static_cast<int16_t>(worn.size()));
        for (const json& e : worn) {
            const int level = intOf(e, "level");
            w.wstr(textOf(e, "storageId")).i32(intOf(e, "itemId")).i16(static_cast<int16_t>(level));
            // The price shown comes from the same function strengthen charges by, so the two must
            // keep using the same level.
            w.wstr(textOf(e, "text1")).wstr(textOf(e, "text2")).i32(upgradeGold(level));
            w.wstr(nextLevel(textOf(e, "text1"), level)).wstr(nextLevel(textOf(e, "text2"), level));
            w.i32(0).u8(0).i32(0).i32(intOf(e, "gem")).recordEnd();
        }
        w.i32(generalId).i32(0).i32(0).i32(0).i32(intOf(c, "hp"));
        w.i16(static_cast<int16_t>(intOf(c, "level", 1))).i8(static_cast<int8_t>(intOf(g, "quality")));
        w.i8(static_cast<int8_t>(intOf(c, "stars", intOf(g, "quality"))));
        w.i16(0).i16(0).i16(0).i16(static_cast<int16_t>(intOf(g, "soldierId")));
        w.i16(static_cast<int16_t>(intOf(c, "descId"))).i16(static_cast<int16_t>(intOf(g, "methodId")));
        w.wstr(textOf(g, "name")).wstr(textOf(g, "headImage")).recordEnd();
    }
    w.i32(intOf(player()["summary"], "coins"));
    return fields::data(1012, w.bytes());
}

Reply HeroesState::unload(const Request& r) {
    json* card = nullptr;
    json* e = piece(percentDecoded(r.value("OldStorageId")), &card);
    if (!e || !card) return refusal(1046, "Nothing worn there.");
    // The copy has to be made before the erase, after which e no longer points to this piece.
    json back = *e;
    json& worn = (*card)["equips"];
    // A JSON array keeps its elements in one contiguous vector, so the distance from the first
    // element is the index: for the third piece it is 2.
    worn.erase(worn.begin() + (e - &worn[0]));
    listIn(player()["storage"], "equips").push_back(back);
    markChanged();
    return fields::data(1046, result(kOk, "Unloaded.").bytes());
}

Reply HeroesState::unloadManual(const Request& r) {
    const std::string id = percentDecoded(r.value("StorageId"));
    for (json& c : cards()) {
        if (intOf(c, "cardId") != valueOf(r, "CardBitID") || !c["manuals"].is_array()) continue;
        json& worn = c["manuals"];
        for (size_t i = 0; i < worn.size(); ++i) {
            if (textOf(worn[i], "storageId") != id) continue;
            // Checked before anything is moved, so a refused talent manual stays in its slot.
            if (intOf(worn[i], "talent") != 0) return refusal(1701, "A talent manual cannot be taken off.");
            json back = worn[i];
            // The slot belongs to the place on the card; a manual in storage has none.
            back.erase("slot");
            worn.erase(worn.begin() + static_cast<long>(i));
            listIn(player()["storage"], "manuals").push_back(back);
            markChanged();
            return fields::data(1701, result(kOk, "The manual is taken off.").bytes());
        }
    }
    return refusal(1701, "No such manual.");
}

// Searches the manuals worn on cards, not those in storage, and needs canBattle set. The choice is
// kept on the card that wears the manual. False leaves the request to the previous handler.
bool HeroesState::chooseBattle(const Request& r) {
    const std::string id = percentDecoded(r.value("StorageId"));
    for (json& c : cards())
        for (const json& m : listOf(c, "manuals"))
            if (textOf(m, "storageId") == id && intOf(m, "canBattle") != 0) {
                // The fallback -1 makes a card without a choice differ from an ordinary method id,
                // so a first choice is written. Choosing the same manual again still succeeds but
                // marks no change.
                if (intOf(c, "battleManual", -1) != intOf(m, "methodId")) {
                    c["battleManual"] = intOf(m, "methodId");
                    markChanged();
                }
                return true;
            }
    return false;
}

// ------------------------------------------------------------------ pieces and gems

Reply HeroesState::strengthen(const Request& r) {
    json* e = piece(percentDecoded(r.value("StorageId")));
    if (!e) return refusal(1013, "No such piece.");
    const int level = intOf(*e, "level");
    const int cap = levelCap();
    // The cap is checked before the trade, so a piece that cannot rise costs nothing.
    if (level >= cap) return refusal(1013, "The piece is at the level cap.");
    Players::Bundle cost;
    // The price follows the level before the step, so a rise of three costs the same as a rise of
    // one from that level.
    cost.currencies["coins"] = upgradeGold(level);
    if (players().trade(player(), cost, {}) != Players::Outcome::Done) return refusal(1013, "Not enough gold.");
    json& progress = player()["heroes"];
    if (!progress.is_object()) progress = json::object();
    // The count is the player's, over all pieces together, so the big step may fall on a different
    // piece than the two strengthenings before it.
    const int times = intOf(progress, "strengthened") + 1;
    progress["strengthened"] = times;
    // The rise never passes the cap. On the sixth strengthening a piece at level 18 with cap 20
    // rises by min(3, 2) = 2; on the fifth it would rise by 1.
    const int rise = std::min(times % kBigStepEvery == 0 ? kBigStep : 1, cap - level);
    (*e)["level"] = level + rise;
    markChanged();
    wire::WireWriter w = result(kOk, "Strengthened.");
    w.i32(rise);
    return fields::data(1013, w.bytes());
}

Reply HeroesState::gems(const Request& r) {
    const std::string id = percentDecoded(r.value("StorageId"));
    const json* e = piece(id);
    wire::WireWriter w;
    w.wstr(id);
    const json& stored = listOf(objectOf(player(), "storage"), "gems");
    const int mounted = e ? intOf(*e, "gem") : 0;
    // The count has to match the records written below: a mounted gem and four stored kinds give 1
    // + 4 = 5. An unknown piece gives 0, with no gems listed.
    w.i16(static_cast<int16_t>((mounted != 0 ? 1 : 0) + (e ? stored.size() : 0)));
    // The last byte tells the mounted gem, 1, from the stored ones, 0.
    if (mounted != 0) w.i32(mounted).i32(1).i8(1).recordEnd();
    if (e)
        for (const json& g : stored) w.i32(intOf(g, "shopId")).i32(intOf(g, "count")).i8(0).recordEnd();
    return fields::data(1232, w.bytes());
}

Reply HeroesState::mount(const Request& r) {
    json* e = piece(percentDecoded(r.value("StorageId")));
    if (!e) return refusal(1233, "No such piece.");
    const int op = valueOf(r, "OpType");
    const int mounted = intOf(*e, "gem");
    if (op == kStrip) {
        if (mounted == 0) return refusal(1233, "No gem is mounted.");
        Players::Bundle back;
        back.gems.emplace_back(mounted, 1);
        // The gem goes back to storage first and the piece is cleared only when that worked, so a
        // failed trade leaves the gem mounted.
        if (players().trade(player(), {}, back) != Players::Outcome::Done) return refusal(1233, "The storage is full.");
        (*e)["gem"] = 0;
        markChanged();
        return fields::data(1233, result(kOk, "The gem is stripped.").bytes());
    }
    if (op != kMount) return refusal(1233, "Unknown operation.");
    // A piece holds one gem, and writing a new one over it would lose the old one.
    if (mounted != 0) return refusal(1233, "Strip the mounted gem first.");
    const int gem = valueOf(r, "ShopId");
    Players::Bundle cost;
    cost.gems.emplace_back(gem, 1);
    // A missing or unreadable ShopId is 0 and is refused before any trade is tried.
    if (gem == 0 || players().trade(player(), cost, {}) != Players::Outcome::Done)
        return refusal(1233, "You have no such gem.");
    (*e)["gem"] = gem;
    markChanged();
    return fields::data(1233, result(kOk, "The gem is mounted.").bytes());
}

// ------------------------------------------------------------------ details and collections

Reply HeroesState::details(const Request& r) {
    const int generalId = valueOf(r, "GeneralId");
    const json& g = general(generalId);
    if (g.empty()) return refusal(1111, "No such hero.");
    int level = 1;
    int type = intOf(g, "kind");
    // UserID 0 asks about the player's own hero, whose card gives the level and type; when several
    // cards hold the general, the last one counts. For another user, or a hero on no card, level 1
    // and the catalogue's kind stand.
    if (valueOf(r, "UserID") == 0)
        for (const json& c : cards())
            if (intOf(c, "generalId") == generalId) {
                level = intOf(c, "level", 1);
                type = intOf(c, "descId", type);
            }
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(level)).i16(static_cast<int16_t>(type));
    const int stats[] = {intOf(g, "stat1"), intOf(g, "stat2"), intOf(g, "stat3"), intOf(g, "stat4")};
    for (int s : stats) w.wstr(std::to_string(s));
    // A tenth of each stat, rounded down but at least 1: 87 gives "+8" and 5 gives "+1".
    for (int s : stats) w.wstr("+" + std::to_string(std::max(1, s / 10)));
    w.wstr(std::to_string(stats[0] * level));
    // Multiplying before halving keeps the odd part until the end: 35 at level 3 is 105 / 2 = 52.
    // The first stat above is not halved.
    for (int i = 1; i < 4; ++i) w.wstr(std::to_string(stats[i] * level / 2));
    return fields::data(1111, w.bytes());
}

Reply HeroesState::groups(const Request& r) {
    const int type = valueOf(r, "SpectrumType");
    // A set, so a general or piece held several times counts once towards a collection.
    std::set<int> owned;
    if (type == kHeroes) {
        for (const json& c : cards()) owned.insert(intOf(c, "generalId"));
        for (const json& h : listOf(objectOf(player(), "storage"), "heroes")) owned.insert(intOf(h, "generalId"));
    } else {
        // A piece counts by its item's linkedId, not by its own item id; items the catalogue lacks
        // or of another type are left out.
        auto add = [&](const json& e) {
            auto it = items_.find(intOf(e, "itemId"));
            if (it != items_.end() && intOf(it->second, "type") == 201) owned.insert(intOf(it->second, "linkedId"));
        };
        for (const json& c : cards())
            for (const json& e : listOf(c, "equips")) add(e);
        for (const json& e : listOf(objectOf(player(), "storage"), "equips")) add(e);
    }
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(type));
    const json* maps = nullptr;
    for (const json& t : groups_)
        if (intOf(t, "typeId") == type) maps = &listOf(t, "maps");
    // A type the table does not list is answered with no maps rather than refused.
    w.i16(static_cast<int16_t>(maps ? maps->size() : 0));
    if (maps)
        for (const json& m : *maps) {
            // Keeps the owned ids in the order of the map's own list; its size is what the goals
            // below are measured against.
            std::vector<int> have;
            for (const json& id : listOf(m, "values"))
                if (id.is_number_integer() && owned.count(id.get<int>())) have.push_back(id.get<int>());
            w.i32(intOf(m, "mapId")).i16(static_cast<int16_t>(have.size()));
            for (int id : have) w.i32(id).recordEnd();
            const json& goals = listOf(m, "effects");
            // A goal is flagged 1 once the owned count reaches its short2: with three owned, a
            // goal of 3 is met and one of 4 is not.
            w.i16(static_cast<int16_t>(goals.size()));
            for (const json& goal : goals)
                w.i16(static_cast<int16_t>(intOf(goal, "effectId")))
                    .i8(static_cast<int8_t>(static_cast<int>(have.size()) >= intOf(goal, "short2") ? 1 : 0))
                    .recordEnd();
            w.recordEnd();
        }
    return fields::data(1410, w.bytes());
}

}  // namespace devserver
