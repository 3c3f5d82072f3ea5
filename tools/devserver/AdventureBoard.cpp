/*
 * Runs a dice-board game whose maps come from a world table and whose rewards and costs come from
 * a config file. load() must succeed first, since it checks the start map that board() falls back
 * to. Each handler takes the players' lock, gets the saved state through board() and marks the
 * record changed once it has altered it. The saved throw counter drives the seeded face, the
 * player met, the outcome of the meeting and the question asked. Payments and rewards go through
 * payAndGive(), or give() for the map's gift, before the board moves.
 */
#include "tools/devserver/AdventureBoard.h"

#include <algorithm>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

// A file that cannot be opened gives null and bad JSON gives a discarded value instead of an
// exception, so callers need only test is_object().
json readJson(const std::string& folder, const char* name) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + name);
    return in ? json::parse(in, nullptr, false) : json();
}

// An entry without a count stands for one piece.
std::vector<std::pair<int, int>> itemsOf(const json& list) {
    std::vector<std::pair<int, int>> out;
    for (const json& i : list) out.emplace_back(intOf(i, "id"), intOf(i, "count", 1));
    return out;
}

// The rewards given with the payment; when the storage has no room only the
// payment is made and nothing is given (false when even that fails).
bool payAndGive(Players& players, json& player, const Players::Bundle& cost,
                std::vector<std::pair<int, int>>* items) {
    // The gain is a copy of the list, so on the Full path items can be emptied to match what was
    // really given. Callers must build their answer from items after this call, not before.
    Players::Bundle gain;
    gain.items = *items;
    const Players::Outcome o = players.trade(player, cost, gain);
    if (o == Players::Outcome::Done) return true;
    if (o == Players::Outcome::Full && players.trade(player, cost, {}) == Players::Outcome::Done) {
        items->clear();
        return true;
    }
    return false;
}

}  // namespace

bool AdventureBoard::load(const std::string& folder, const World& world, std::string* error) {
    const json doc = readJson(folder, "adventure.json");
    if (!doc.is_object()) {
        if (error) *error = folder + "/adventure.json: missing or not JSON";
        return false;
    }
    config_ = doc;
    maps_ = listOf(world.records(7215), "maps");
    questions_ = listOf(world.records(7211), "questions");
    const json social = readJson(folder, "social.json");
    // social.json is optional: without it the list is empty and metPlayer() finds nobody.
    players_ = social.is_object() ? listOf(social, "players") : json::array();
    // board() restarts a record on this map, so a start map the table lacks has to stop the load
    // here.
    if (maps_.empty() || !map(intOf(config_, "startMap"))) {
        if (error) *error = folder + "/adventure.json: the start map is not in table 7215";
        return false;
    }
    return true;
}

// The handlers keep a pointer to this object, so it must outlive the server's use of them.
void AdventureBoard::install(DevServer& server) {
    server.setHandler(1411, [this](const Request& r) { return turn(r); });
    server.setHandler(1412, [this](const Request& r) { return answer(r); });
    server.setHandler(1413, [this](const Request& r) { return roll(r); });
    server.setHandler(1414, [this](const Request&) { return state(); });
    server.setHandler(1415, [this](const Request&) { return gift(); });
}

// A pure hash of seed and throw number, so the same pair yields the same face after a restart. The
// arithmetic is unsigned so that overflow wraps. Seed 0 with throw 0 ends at 1907878902, which
// divides by 6 without remainder and gives face 1.
int AdventureBoard::seededFace(int seed, int n) {
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + static_cast<uint32_t>(n) * 40503u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<int>(x % 6) + 1;
}

// The pointer leads into maps_ and holds only until the next load(); null means the table has no
// such map.
const json* AdventureBoard::map(int mapTypeId) const {
    for (const json& m : maps_)
        if (intOf(m, "mapTypeId") == mapTypeId) return &m;
    return nullptr;
}

// The configured ids are used in turn: with three ids, throw 4 takes index 1. Null comes back when
// no ids are set or social.json lacks the player, and roll() then writes zeros and empty texts.
const json* AdventureBoard::metPlayer(int n) const {
    const json& ids = listOf(config_, "metPlayers");
    if (ids.empty()) return nullptr;
    const int id = ids[static_cast<size_t>(n) % ids.size()].is_number_integer()
                       ? ids[static_cast<size_t>(n) % ids.size()].get<int>()
                       : 0;
    for (const json& p : players_)
        if (intOf(p, "userId") == id) return &p;
    return nullptr;
}

// Call with the players' lock held; the reference points into the player's record. A missing
// board, or one on a map the table no longer has, is rebuilt from the config, which also sets the
// throw counter to 0 and so starts the seeded faces over.
json& AdventureBoard::board() {
    json& b = player()["ordeal"];
    if (!b.is_object() || !map(intOf(b, "map"))) {
        const int start = intOf(config_, "startMap");
        const json* m = map(start);
        const json& cells = m ? listOf(*m, "grids") : json::array();
        b = json{{"map", start},
                 {"grid", cells.empty() ? 0 : intOf(cells[0], "gridId")},
                 {"progress", 0},
                 {"luckyDice", intOf(config_, "luckyDice")},
                 {"guide", intOf(config_, "guideFlag")},
                 {"rolls", 0},
                 {"turns", 0}};
    }
    return b;
}

// The order and widths of these fields are the wire layout of 1414.
std::string AdventureBoard::stateBody() {
    json& b = board();
    wire::WireWriter w;
    w.i32(intOf(b, "map")).i32(intOf(b, "grid")).u8(static_cast<uint8_t>(intOf(b, "progress")));
    w.i16(static_cast<int16_t>(intOf(b, "guide"))).i32(intOf(b, "luckyDice"));
    return w.bytes();
}

Reply AdventureBoard::state() {
    auto lock = players().lock();
    // The body has to be built before the flag is cleared below, or the client would never see the
    // guide flag set.
    const std::string body = stateBody();
    // The guide flag is said once.
    json& b = board();
    if (intOf(b, "guide") != 0) {
        b["guide"] = 0;
        markChanged();
    }
    return data(1414, body);
}

Reply AdventureBoard::roll(const Request& r) {
    auto lock = players().lock();
    json& b = board();
    const int asked = numberItem(r, "SieveNum");
    const bool luckyDie = numberItem(r, "IsDiceItem") == 1;
    int face = 0;
    if (luckyDie) {
        if (asked < 1 || asked > 6) return refused("Choose a face from 1 to 6.", 1);
        if (intOf(b, "luckyDice") <= 0) return refused("You have no lucky dice.", 1);
        face = asked;
    } else if (asked == 3 || asked == 6) {
        face = asked;  // the tutorial's throws
    } else {
        face = seededFace(intOf(config_, "seed"), intOf(b, "rolls"));
    }
    const json* m = map(intOf(b, "map"));
    const json& cells = m ? listOf(*m, "grids") : json::array();
    if (cells.empty()) return refused("This map has no cells.", 1);

    // The walk along the map's cells in table order, round to the start.
    size_t at = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (intOf(cells[i], "gridId") == intOf(b, "grid")) at = i;
    std::vector<int> path;
    // The path leaves out the starting cell and includes the stop. On 10 cells, from index 8 with
    // face 4, it visits 9, 0, 1 and 2.
    for (int s = 1; s <= face; ++s) path.push_back(intOf(cells[(at + static_cast<size_t>(s)) % cells.size()], "gridId"));
    const json& stop = cells[(at + static_cast<size_t>(face)) % cells.size()];
    const int event = eventOf(intOf(stop, "byte1"));
    // The number before this throw is counted; the event below picks its player, outcome and
    // question with it.
    const int n = intOf(b, "rolls");

    // What the event brings, given with the strength paid.
    std::vector<std::pair<int, int>> items;
    // Box rewards are looked up under the event number as text, such as "3" or "7". Events 4, 5, 9
    // and 10 give nothing at this point.
    if (event == 1 || event == 2) items = itemsOf(listOf(config_, "encounterRewards"));
    else if (event == 3 || (event >= 6 && event <= 8)) items = itemsOf(listOf(objectOf(config_, "boxRewards"), std::to_string(event).c_str()));
    Players::Bundle cost;
    cost.currencies["challengePoints"] = intOf(config_, "strengthCost", 1);
    // This comes before any change to the board, so a refused throw uses up neither a lucky die
    // nor a seeded face.
    if (!payAndGive(players(), player(), cost, &items)) return refused("Not enough strength: buy more first.", 1);
    if (luckyDie) b["luckyDice"] = intOf(b, "luckyDice") - 1;
    b["rolls"] = n + 1;
    b["grid"] = path.back();
    // With the default of 5 per step, face 4 adds 20, so 90 becomes 100 and not 110. gift() waits
    // for exactly this 100.
    b["progress"] = std::min(100, intOf(b, "progress") + face * intOf(config_, "progressPerStep", 5));
    markChanged();

    // Read after the trade, so the client gets the strength left once the throw is paid.
    const json& summary = objectOf(player(), "summary");
    // AdventureEvents::heard() reads this body back field by field up to the event and on into the
    // shop and boss parts. A change to the order or width of a field must be made there too.
    wire::WireWriter w;
    w.i32(intOf(summary, "challengePoints")).i32(intOf(summary, "resource")).i16(static_cast<int16_t>(intOf(summary, "level")));
    w.u8(static_cast<uint8_t>(face)).i16(static_cast<int16_t>(path.size()));
    for (int g : path) w.i32(g).recordEnd();
    w.u8(static_cast<uint8_t>(intOf(b, "progress"))).i32(intOf(b, "luckyDice")).u8(static_cast<uint8_t>(event));
    switch (event) {
        case 1:
        case 2: {
            const json* p = metPlayer(n);
            // The shifted seed gives a sequence separate from the dice; 4, 5 and 6 win. The
            // outcome sets the flag and the text, while the items were settled with the payment
            // above.
            const bool won = seededFace(intOf(config_, "seed") + 7, n) > 3;
            const std::string name = p ? textOf(*p, "nickname") : "";
            w.i32(p ? intOf(*p, "userId") : 0).i16(static_cast<int16_t>(p ? intOf(*p, "zone") : 0)).wstr(name);
            w.wstr(p ? textOf(*p, "head") : "").i16(static_cast<int16_t>(p ? intOf(*p, "level") : 0)).wstr("");
            w.u8(won ? 1 : 0).wstr(textOf(config_, "encounterGuid"));
            w.wstr(won ? "You beat " + name + " on the road." : name + " was too strong this time.");
            w.i16(static_cast<int16_t>(items.size()));
            for (const auto& [id, count] : items) w.i32(id).i32(count).recordEnd();
            break;
        }
        case 3:
        case 4:
        case 6:
        case 7:
        case 8: {
            // Shop goods are only listed here, not given; buying them is a separate request. Their
            // entries lack the two extra fields of the box events, and the premium balance follows
            // the list.
            if (event == 4) items = itemsOf(listOf(config_, "shopGoods"));
            w.wstr("").i16(static_cast<int16_t>(items.size()));
            for (const auto& [id, count] : items) {
                w.i32(id).i32(count);
                if (event != 4) w.i16(0).wstr("");
                w.recordEnd();
            }
            if (event == 4) w.i32(intOf(summary, "premium"));
            break;
        }
        case 5: {
            const json& boss = objectOf(config_, "boss");
            w.i16(static_cast<int16_t>(intOf(boss, "bossId"))).wstr(textOf(boss, "guid")).wstr(textOf(boss, "text"));
            break;
        }
        case 9:
            w.i32(questions_.empty() ? 0 : intOf(questions_[static_cast<size_t>(n) % questions_.size()], "questionId"));
            break;
        case 10:
            w.i16(0);
            break;
        default:
            break;
    }
    return data(1413, w.bytes());
}

Reply AdventureBoard::gift() {
    auto lock = players().lock();
    json& b = board();
    // The progress falls to 0 only after a successful gift, so each walked map pays once.
    if (intOf(b, "progress") < 100) return resultRefusal(1415, "Walk the whole map first.");
    const json* m = map(intOf(b, "map"));
    std::vector<std::pair<int, int>> items;
    // A map without a positive item id gives an empty list, and the player still moves on.
    if (m && intOf(*m, "int1") > 0) items.emplace_back(intOf(*m, "int1"), 1);
    Players::Bundle gain;
    gain.items = items;
    // A full storage returns before the board changes, so the progress stays at 100 and the gift
    // can be asked for again.
    if (!players().give(player(), gain)) return resultRefusal(1415, "Your storage is full.");
    // The next map of the table, round to the first.
    size_t at = 0;
    for (size_t i = 0; i < maps_.size(); ++i)
        if (intOf(maps_[i], "mapTypeId") == intOf(b, "map")) at = i;
    // After the last map comes the first: with three maps, index 2 leads to index 0. Lucky dice,
    // throws and card turns carry over.
    const json& next = maps_[(at + 1) % maps_.size()];
    const json& cells = listOf(next, "grids");
    b["map"] = intOf(next, "mapTypeId");
    b["grid"] = cells.empty() ? 0 : intOf(cells[0], "gridId");
    b["progress"] = 0;
    markChanged();
    wire::WireWriter w = result(0, "");
    w.i16(static_cast<int16_t>(items.size()));
    for (const auto& [id, count] : items) w.i16(0).i32(count).i32(id).u8(0).recordEnd();
    return data(1415, w.bytes());
}

Reply AdventureBoard::answer(const Request& r) {
    auto lock = players().lock();
    const int questionId = numberItem(r, "QuestionId");
    const int answerId = numberItem(r, "AnswerId");
    // An unknown question or answer id counts as wrong.
    bool right = false;
    for (const json& q : questions_)
        if (intOf(q, "questionId") == questionId)
            for (const json& a : listOf(q, "answers"))
                if (intOf(a, "answerId") == answerId) right = intOf(a, "byte1") == 1;
    std::vector<std::pair<int, int>> items;
    if (right) {
        items = itemsOf(listOf(config_, "quizRewards"));
        // There is no cost here, so a full storage still lets the answer stand as right, with an
        // empty reward list.
        if (!payAndGive(players(), player(), {}, &items)) items.clear();
        markChanged();
    }
    wire::WireWriter w;
    w.u8(right ? 1 : 0).i16(static_cast<int16_t>(items.size()));
    for (const auto& [id, count] : items) w.i32(id).i32(count).recordEnd();
    return data(1412, w.bytes());
}

Reply AdventureBoard::turn(const Request&) {
    auto lock = players().lock();
    json& b = board();
    const json& prizes = listOf(config_, "cardPrizes");
    const int turns = intOf(b, "turns") + 1;
    // At least one turn is allowed, whatever the config says. With the default of 2, the first
    // turn stores 1 and the second is the last and stores 0.
    const int allowed = std::max(1, intOf(config_, "cardTurns", 2));
    const bool last = turns >= allowed;
    std::vector<std::pair<int, int>> won;
    // Prizes come in list order by turn number, so turn 1 wins the first entry; the remainder
    // wraps when there are more turns than prizes.
    if (!prizes.empty()) won.emplace_back(intOf(prizes[static_cast<size_t>(turns - 1) % prizes.size()], "id"),
                                          intOf(prizes[static_cast<size_t>(turns - 1) % prizes.size()], "count", 1));
    if (!payAndGive(players(), player(), {}, &won)) won.clear();
    b["turns"] = last ? 0 : turns;
    markChanged();
    wire::WireWriter w;
    // The won entry, and at the end the cards missed.
    std::vector<std::pair<int, int>> missed;
    if (last)
        for (size_t i = 0; missed.size() < 8 && i < prizes.size() * 8 && !prizes.empty(); ++i)
            missed.emplace_back(intOf(prizes[i % prizes.size()], "id"), intOf(prizes[i % prizes.size()], "count", 1));
    w.i16(static_cast<int16_t>(won.size() + missed.size()));
    for (const auto& [id, count] : missed) w.i32(id).i32(count).u8(0).recordEnd();
    for (const auto& [id, count] : won) w.i32(id).i32(count).u8(1).recordEnd();
    // 1 tells the client that another turn remains, 0 that the round is over.
    w.i16(last ? 0 : 1);
    return data(1411, w.bytes());
}

}  // namespace devserver
