/*
 * Follows up what a dice throw brings: a gift after a meeting, goods at a roadside shop and a
 * fight with a boss. It wraps the server's existing handlers, reads each throw's reply in heard()
 * and notes the open events in the player's record. gift(), buy() and fightBoss() then serve only
 * what was noted and pass other shop and boss requests to the wrapped handler. load() must succeed
 * before requests arrive, because the handlers use the pointers it sets.
 */
#include "tools/devserver/AdventureEvents.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/ShopState.h"
#include "tools/devserver/World.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

constexpr int kMaxRounds = 30;
constexpr int kBossUserId = 800001;  // the board boss's side in the record

// Entries that are not integers are passed over, so a damaged saved list cannot throw here.
bool holds(const json& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const json& e) { return e.is_number_integer() && e.get<int>() == id; });
}

// Reads a reply's body as the wire writer writes it; past its end every
// read is 0 and cut() holds.
class BodyReader {
public:
    // Only a reference is kept, so the string must outlive the reader.
    explicit BodyReader(const std::string& bytes) : b_(bytes) {}
    int u8() { return take(1) ? static_cast<uint8_t>(b_[p_ - 1]) : 0; }
    // The low byte comes first: bytes 85 05 in hex make 0x0585, which is 1413.
    int i16() {
        if (!take(2)) return 0;
        return static_cast<int16_t>(static_cast<uint8_t>(b_[p_ - 2]) | (static_cast<uint8_t>(b_[p_ - 1]) << 8));
    }
    int32_t i32() {
        if (!take(4)) return 0;
        uint32_t v = 0;
        // Walks back from the last byte taken, so the highest byte goes in first: 01 02 00 00
        // gives 513.
        for (int k = 1; k <= 4; ++k) v = (v << 8) | static_cast<uint8_t>(b_[p_ - static_cast<size_t>(k)]);
        return static_cast<int32_t>(v);
    }
    // A UTF-16 text of ASCII characters.
    std::string wstr() {
        // The length counts bytes, not characters, and the mask turns a length read as negative
        // back into its unsigned value.
        const int n = i16() & 0xffff;
        std::string out;
        // Keeps the low byte of each pair; an odd last byte is skipped below so that the next
        // field starts in the right place.
        for (int i = 0; i + 1 < n && take(2); i += 2) out += b_[p_ - 2];
        if (n % 2) take(1);
        return out;
    }
    // Skips a record's trailer: a length, then that many bytes if it is positive.
    void end() {
        const int skip = i16();
        if (skip > 0) take(static_cast<size_t>(skip));
    }
    bool cut() const { return cut_; }

private:
    // Once a read fails, all later ones fail too, so callers can read several fields and test
    // cut() once at the end.
    bool take(size_t n) {
        if (cut_ || p_ + n > b_.size()) {
            cut_ = true;
            return false;
        }
        p_ += n;
        return true;
    }
    const std::string& b_;
    size_t p_ = 0;
    bool cut_ = false;
};

}  // namespace

bool AdventureEvents::load(const std::string& folder, const World& world, const GameState& game, BattleStore& battles,
                           std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "adventure-events.json");
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/adventure-events.json: missing or not JSON";
        return false;
    }
    config_ = doc;
    // Only the addresses are stored, so world, game and battles must outlive this object.
    world_ = &world;
    game_ = &game;
    battles_ = &battles;
    return true;
}

void AdventureEvents::install(DevServer& server) {
    server.setHandler(3055, [this](const Request& r) { return gift(r); });
    server.extend(1413, [this](Handler board) -> Handler {
        return [this, board](const Request& r) {
            Reply reply = board ? board(r) : fields::refused("There is no board.", 1);
            // The board's handler has returned and released its lock by now; heard() takes the
            // lock itself.
            heard(reply);
            return reply;
        };
    });
    server.extend(5001, [this](Handler shops) -> Handler {
        return [this, shops](const Request& r) { return buy(r, shops); };
    });
    server.extend(1405, [this](Handler bosses) -> Handler {
        return [this, bosses](const Request& r) { return fightBoss(r, bosses); };
    });
}

// Call with the players' lock held. Missing or mistyped lists are replaced by empty ones, so
// callers can index them without checks.
json& AdventureEvents::state() {
    json& s = player()["adventureEvents"];
    if (!s.is_object()) s = json::object();
    for (const char* list : {"shop", "bought"})
        if (!s[list].is_array()) s[list] = json::array();
    if (!s["bosses"].is_object()) s["bosses"] = json::object();
    return s;
}

const json* AdventureEvents::catalogueItem(int id) const {
    for (const json& i : listOf(world_->records(7009), "items"))
        if (intOf(i, "id") == id) return &i;
    return nullptr;
}

void AdventureEvents::heard(const Reply& roll) {
    BodyReader r(roll.body);
    if (r.i16() != 1413) return;  // a refusal: the board stays as it was
    r.i16();
    // Strength, resource, level and face are read only to move past them; the path, progress and
    // lucky dice follow.
    r.i32(), r.i32(), r.i16(), r.u8();
    const int steps = r.i16();
    for (int i = 0; i < steps && !r.cut(); ++i) r.i32(), r.end();
    r.u8(), r.i32();
    const int event = r.u8();
    // Nothing has been stored yet, so a reply that ends early leaves the last events in place.
    if (r.cut()) return;
    auto lock = players().lock();
    json& s = state();
    const json before = s;
    // A new throw closes the previous shop and drops a gift not yet taken. Bosses stay until they
    // are fought.
    s["shop"] = json::array();
    s["bought"] = json::array();
    s["gift"] = event == 1 || event == 2;
    if (event == 4) {
        // The empty text that the board writes before its goods.
        r.wstr();
        const int n = r.i16();
        for (int i = 0; i < n && !r.cut(); ++i) {
            const int id = r.i32();
            // The count is skipped, as buy() sells one piece per entry.
            r.i32();
            r.end();
            if (!r.cut()) s["shop"].push_back(id);
        }
    } else if (event == 5) {
        const int bossId = r.i16();
        const std::string guid = r.wstr();
        if (!r.cut() && !guid.empty()) s["bosses"][guid] = bossId;
    }
    // Throws that open or close nothing leave the record unmarked.
    if (s != before) markChanged();
}

Reply AdventureEvents::gift(const Request& r) {
    auto lock = players().lock();
    json& s = state();
    wire::WireWriter w;
    // Any other OpType, or no gift waiting, gets an empty list and leaves the gift as it is.
    if (numberItem(r, "OpType") != 1 || !s.value("gift", false)) {
        w.wstr("").i16(0);
        return data(3055, w.bytes());
    }
    Players::Bundle gain;
    for (const json& g : listOf(config_, "metGift")) gain.items.emplace_back(intOf(g, "id"), intOf(g, "count", 1));
    // No room in the storage: the gift waits for the next 3055.
    if (!players().give(player(), gain)) {
        w.wstr("Your storage is full.").i16(0);
        return data(3055, w.bytes());
    }
    s["gift"] = false;
    markChanged();
    w.wstr("").i16(static_cast<int16_t>(gain.items.size()));
    for (const auto& [id, count] : gain.items) w.i32(id).i32(count).recordEnd();
    return data(3055, w.bytes());
}

Reply AdventureEvents::buy(const Request& r, const Handler& shops) {
    auto lock = players().lock();
    const int id = numberItem(r, "ShopId");
    json& s = state();
    // Goods that are not in the open roadside shop belong to the ordinary shop, whose handler runs
    // while this lock is held.
    if (!holds(s["shop"], id)) return shops ? shops(r) : resultRefusal(5001, "There are no such goods.");
    auto answer = [this](uint8_t code, const std::string& message) {
        // The balances are read when the answer is built, so after a purchase they show what is
        // left.
        const json& summary = objectOf(player(), "summary");
        wire::WireWriter w = result(code, message);
        w.i32(intOf(summary, "coins")).i32(intOf(summary, "premium")).i32(intOf(summary, "challengePoints"));
        return data(5001, w.bytes());
    };
    if (holds(s["bought"], id)) return answer(1, "You have bought these goods already.");
    const json* item = catalogueItem(id);
    if (!item) return answer(1, "There are no such goods.");
    const std::string refusal = buyOneAtCataloguePrice(players(), player(), *item);
    if (!refusal.empty()) return answer(1, refusal);
    // Noted only after the purchase went through, so a refused one can be tried again.
    s["bought"].push_back(id);
    markChanged();
    return answer(0, "You bought 1 " + textOf(*item, "name") + ".");
}

Reply AdventureEvents::fightBoss(const Request& r, const Handler& bosses) {
    auto lock = players().lock();
    // Decoded so that it matches the guid kept by heard().
    const std::string guid = percentDecoded(r.value("ManageGuid"));
    json& met = state()["bosses"];
    if (numberItem(r, "OperType") != 0 || !met.contains(guid))
        return bosses ? bosses(r) : resultRefusal(1405, "This boss cannot be challenged.");
    const int bossId = met[guid].is_number_integer() ? met[guid].get<int>() : 0;
    // The meeting is used up before the fight, win or lose; the boss must be met again for another
    // one. The id is read first because this removes it.
    met.erase(guid);
    markChanged();
    // A boss missing from the config leaves an empty object, so the fight runs with general 0 and
    // 1 hit point.
    json b = json::object();
    for (const json& e : listOf(config_, "bosses"))
        if (intOf(e, "bossId") == bossId) b = e;
    const json enemy = json::array({{{"generalId", intOf(b, "generalId")}, {"slot", 4}, {"hp", std::max(1, intOf(b, "hp", 1))}}});
    BattleSide bossSide = game_->enemySide(kBossUserId, enemy);
    bossSide.name = textOf(b, "name");
    int8_t grade = 0;
    const BattleRecord record = fightOut(game_->playerSide(), std::move(bossSide), kMaxRounds, SIZE_MAX, false, &grade);
    const bool won = wonGrade(grade);
    // The reply carries the same key the record is stored under, so the fight can be looked up
    // later; guid "b1" gives "b1-fight".
    const std::string fight = guid + "-fight";
    if (battles_) battles_->keepFought(fight, grade, record);
    wire::WireWriter w = result(0, "");
    w.u8(static_cast<uint8_t>(grade)).i32(0);
    writeBattleRecord(w, record, false, false);
    w.wstr(fight).wstr(won ? "The boss gives way." : "The boss holds the road.");
    return data(1405, w.bytes());
}

}  // namespace devserver
