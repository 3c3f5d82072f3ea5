/*
 * Fights the campaign's battles and writes the answers about a player's cards, formations,
 * chapters and stages. load reads the player seed and indexes the world's tables, then rejects a
 * seed whose ids don't resolve, so the later methods can look generals up unchecked. A stage
 * battle gathers the player's side and the seed's enemies, runs them through fightOut and writes
 * the resulting record behind a header built from the grade. The answer methods read the tables
 * and the player and change neither; those that read the player do so under the players' lock. The
 * handlers turn an empty body into an error reply.
 */
#include "tools/devserver/GameState.h"

#include <algorithm>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/World.h"

namespace devserver {

using namespace fields;

namespace {

using nlohmann::json;

// The error travels in the body, so the reply itself keeps the code 200.
Reply unknown(const char* what) {
    return Reply{200, wire::errorReply(0, std::string(what) + "#0")};
}

// atoi gives 0 for text that doesn't start with a number, so callers have to treat 0 as "not
// given".
int intParam(const Request& request, const char* key) {
    return std::atoi(request.value(key).c_str());
}

// The limit for a stage whose seed entry has no "rounds" of its own.
constexpr int kMaxRounds = 30;
constexpr int kStageEnemyUserId = 0;
// The two intro sides need different owner ids: actions and effects name a general by owner and
// general id, and the same general may stand on both sides.
constexpr int kIntroPlayerId = 1;
constexpr int kIntroEnemyId = 2;

// The running hp is kept here, apart from the general, so the record still holds the hp each
// general entered with once the fight is over.
struct Fighter {
    BattleGeneral* general;
    int32_t hp;
};

}  // namespace

// Nothing here is random: the same sides and rules give the same record again, and storedBattle
// relies on that. Each round walks the slots 0 to 8, and in a slot side 1 moves before side 2. A
// general in a slot outside that range can be hit but gets no turn. The fight ends when a side has
// nobody standing, or at the limit of rounds or actions.
BattleRecord fightOut(BattleSide side1, BattleSide side2, const FightRules& rules, int8_t* grade) {
    BattleRecord record;
    // The sides move into the record before the fighters are made, because each fighter points at
    // a general inside it. The generals' lists must not grow or be reordered during the fight.
    record.side1 = std::move(side1);
    record.side2 = std::move(side2);
    BattleSide* sides[2] = {&record.side1, &record.side2};
    std::vector<Fighter> fighters[2];
    for (int s = 0; s < 2; ++s) {
        for (BattleGeneral& g : sides[s]->generals) fighters[s].push_back({&g, g.hp});
        std::sort(fighters[s].begin(), fighters[s].end(),
                  [](const Fighter& a, const Fighter& b) { return a.general->slot < b.general->slot; });
    }
    // The front of a side: its living general in the lowest slot, found because the fighters are
    // sorted by slot. The end iterator means that the side is beaten.
    auto standing = [&](int s) {
        return std::find_if(fighters[s].begin(), fighters[s].end(),
                            [](const Fighter& f) { return f.hp > 0; });
    };
    // Filled after the sort, so that anger[s][i] belongs to fighters[s][i]; sorting the fighters
    // later would hand the anger to the wrong generals.
    std::vector<int16_t> anger[2];
    for (int s = 0; s < 2; ++s)
        for (const Fighter& f : fighters[s]) anger[s].push_back(f.general->anger);
    // A divisor of 0 or less counts as 1, which avoids a division by zero and makes a plain blow
    // worth the attacker's full maxHp.
    const int divisor = std::max(1, rules.damageDivisor);
    bool over = false;
    for (int round = 1; round <= rules.maxRounds && !over; ++round) {
        for (int slot = 0; slot <= 8 && !over; ++slot) {
            for (int s = 0; s < 2 && !over; ++s) {
                for (size_t i = 0; i < fighters[s].size() && !over; ++i) {
                    Fighter& attacker = fighters[s][i];
                    // The fallen are skipped here, at their turn, so a general struck down earlier
                    // in the round doesn't move any more.
                    if (attacker.general->slot != slot || attacker.hp <= 0) continue;
                    const int other = 1 - s;
                    auto target = standing(other);
                    // Tested before the move is made, so the record holds at most maxActions
                    // actions: with a limit of 7 the eighth attempt ends the fight. No action is
                    // added once the other side is down.
                    if (target == fighters[other].end() || record.actions.size() >= rules.maxActions) {
                        over = true;
                        break;
                    }
                    BattleAction a;
                    a.side = static_cast<int8_t>(s + 1);
                    a.attackerOwnerId = attacker.general->ownerId;
                    a.attackerGeneralId = attacker.general->generalId;
                    a.targetOwnerId = target->general->ownerId;
                    a.targetGeneralId = target->general->generalId;
                    // A plot fight carries round 0 in each of its actions, whichever round it was
                    // really fought in.
                    a.round = rules.plot ? 0 : round;
                    // The blow depends on the attacker's maxHp, not on the hp left, so a wounded
                    // general hits as hard as a fresh one. With maxHp 400 and a divisor of 4 it is
                    // 100; the floor of 1 lets weak generals still wear the other side down.
                    int32_t damage = std::max(1, attacker.general->maxHp / divisor);
                    int16_t& rage = anger[s][i];
                    // Each turn adds 50 before the test, so a general who starts at 0 and isn't
                    // hit uses the skill on the second turn. Every hit taken adds 10 more: five
                    // hits after the first turn bring 50 to 100, and the next turn then fires at
                    // 150.
                    rage = static_cast<int16_t>(rage + 50);
                    bool wholeField = false;
                    if (rage >= 100) {
                        a.skillId = attacker.general->methodId;
                        wholeField = rules.wholeField.count(a.skillId) != 0;
                        damage *= 2;
                        rage = 0;
                    }
                    // Every fifth action of the whole fight, counted over both sides, is a strike.
                    // It adds half of what the blow is worth by then, so a skill counts first: 100
                    // becomes 200 and then 300.
                    a.strike = (record.actions.size() % 5 == 4) ? 1 : 0;
                    if (a.strike) damage += damage / 2;
                    int32_t counterDamage = 0;
                    // effects1 holds what happens to side 1's generals and effects2 what happens
                    // to side 2's, whoever acts. The hits therefore go to the other side's list,
                    // and the attacker's own effect further down goes to the opposite one.
                    auto& hits = s == 0 ? a.effects2 : a.effects1;
                    for (size_t t = 0; t < fighters[other].size(); ++t) {
                        Fighter& hit = fighters[other][t];
                        const bool aimed = &hit == &*target;
                        // A normal blow reaches the aimed general alone; a whole-field skill
                        // reaches each living general of the side with the full damage, not a
                        // share of it.
                        if (hit.hp <= 0 || (!aimed && !wholeField)) continue;
                        hit.hp -= damage;
                        int16_t& targetRage = anger[other][t];
                        // Capped at 100, unlike the attacker's own gain. A general brought down by
                        // this very hit gains the 10 as well, and the effect shows it.
                        targetRage = static_cast<int16_t>(std::min(100, targetRage + 10));
                        // The effect carries the whole damage even when it exceeds the hp left:
                        // 200 on a general with 50 hp is written as -200, with the fallen flag
                        // set.
                        BattleEffect e{hit.general->ownerId, hit.general->generalId, {}, 0, -damage, targetRage,
                                       static_cast<int8_t>(hit.hp <= 0 ? 1 : 0)};
                        if (wholeField) e.states = {0, 0, 0, 1};  // state 3 while the volley burns
                        // Only the aimed general strikes back, only if the blow left him standing,
                        // used no skill, and his type is 2. The counter is an eighth of his own
                        // maxHp, at least 1: a maxHp of 400 returns 50.
                        if (aimed && hit.hp > 0 && a.skillId == 0 && hit.general->generalType == 2) {
                            e.kind = 3;
                            counterDamage = std::max(1, hit.general->maxHp / 8);
                        }
                        hits.push_back(e);
                    }
                    // Taken once all hits are dealt, so a counter that fells the attacker doesn't
                    // undo his blow. His own effect is written even without a counter, because it
                    // also carries his new anger.
                    attacker.hp -= counterDamage;
                    BattleEffect self{attacker.general->ownerId, attacker.general->generalId, {}, 0, -counterDamage,
                                      rage, static_cast<int8_t>(counterDamage > 0 && attacker.hp <= 0 ? 1 : 0)};
                    (s == 0 ? a.effects1 : a.effects2).push_back(self);
                    record.actions.push_back(std::move(a));
                }
            }
        }
    }
    // Side 1 wins only by bringing down everybody on side 2. Running out of rounds or actions with
    // an enemy standing is a loss, and so is a fight against a side that had no generals at all.
    const bool won = standing(1) == fighters[1].end() && !fighters[1].empty();
    // Counts each general of side 1 without hp at the end, a summoned friend included. A win with
    // nobody lost is grade 1, with one lost grade 3, with two or more grade 5.
    const auto lost =
        std::count_if(fighters[0].begin(), fighters[0].end(), [](const Fighter& f) { return f.hp <= 0; });
    if (grade) *grade = !won ? kLostGrade : lost == 0 ? 1 : lost == 1 ? 3 : 5;
    return record;
}

// Leaves the damage divisor and the whole-field skills at the defaults of FightRules; a caller
// that needs those must pass the rules themselves.
BattleRecord fightOut(BattleSide side1, BattleSide side2, int maxRounds, size_t maxActions, bool plot,
                      int8_t* grade) {
    FightRules rules;
    rules.maxRounds = maxRounds;
    rules.maxActions = maxActions;
    rules.plot = plot;
    return fightOut(std::move(side1), std::move(side2), rules, grade);
}

// The order matters: the seed has to be read before its cards and stages can be checked, and
// general() and stage() answer from the tables filled here. On a failure the new tables stay in
// place, so the state must not be used after false.
bool GameState::load(const std::string& folder, const World& world, std::string* error) {
    if (!loadPlayers(folder, world, error)) return false;
    generals_.clear();
    // Should the table repeat a generalId, the later record wins.
    for (const json& g : listOf(world.records(7013), "generals")) generals_[intOf(g, "generalId")] = g;
    forces_ = listOf(world.records(7012), "forces");
    methods_ = listOf(world.records(7029), "methods");
    wholeField_.clear();
    // A method whose int1 is 1 hits the whole field; fightOut looks its id up in this set when a
    // general's anger is full.
    for (const json& m : methods_)
        if (intOf(m, "int1") == 1) wholeField_.insert(static_cast<int16_t>(intOf(m, "methodId")));

    auto fail = [error](const std::string& why) {
        if (error) *error = "player.json: " + why;
        return false;
    };
    for (const json& card : listOf(seed(), "cards"))
        if (!general(intOf(card, "generalId")))
            return fail("card of unknown general " + std::to_string(intOf(card, "generalId")));
    for (const json& f : listOf(seed(), "formations"))
        for (const json& pot : listOf(f, "pots"))
            if (!general(intOf(pot, "generalId"))) return fail("formation holds unknown general");
    const json& stages = objectOf(objectOf(seed(), "campaign"), "stages");
    for (const auto& [id, s] : stages.items()) {
        // The check runs both ways: each stage of the seed must exist in the chapter table, and
        // further down each campaign stage must have an entry in the seed.
        if (!stage(std::atoi(id.c_str()))) return fail("stage " + id + " is not in the chapter table");
        for (const json& e : listOf(s, "enemies"))
            if (!general(intOf(e, "generalId"))) return fail("stage " + id + " has an unknown enemy");
        const json& helper = objectOf(s, "friend");
        if (!helper.empty() && !general(intOf(helper, "generalId")))
            return fail("stage " + id + " has an unknown friend's general");
        // Only these switches are known to the answers: "error" refuses the battle and "truncated"
        // cuts its record short. Another word would be passed over in silence later, so it stops
        // the load here.
        const std::string fault = textOf(s, "reply");
        if (!fault.empty() && fault != "error" && fault != "truncated")
            return fail("stage " + id + " has an unknown reply switch " + fault);
    }
    // The campaign's stages (the elite floors fight the formation's armies).
    for (const json* f : campaignChapters())
        for (const json& s : listOf(*f, "stages"))
            if (!stages.contains(std::to_string(intOf(s, "buduiId"))))
                return fail("no enemies for stage " + std::to_string(intOf(s, "buduiId")));
    const json& intro = objectOf(seed(), "intro");
    for (const char* side : {"player", "enemy"})
        for (const json& g : listOf(intro, side))
            if (!general(intOf(g, "generalId"))) return fail("the intro names an unknown general");
    return true;
}

// The pointer leads into the table and holds until the next load; null means an unknown id.
const json* GameState::general(int generalId) const {
    auto it = generals_.find(generalId);
    return it == generals_.end() ? nullptr : &it->second;
}

// Searches all chapters, not just the campaign's, and takes the first match. forceId is written
// only when the stage is found, so a caller has to set its own value beforehand.
const json* GameState::stage(int buduiId, int* forceId) const {
    for (const json& f : forces_)
        for (const json& s : listOf(f, "stages"))
            if (intOf(s, "buduiId") == buduiId) {
                if (forceId) *forceId = intOf(f, "forceId");
                return &s;
            }
    return nullptr;
}

std::string GameState::summary() const {
    auto lock = players().lock();
    return summaryBody(objectOf(player(), "summary"));
}

// The values carry no names, so their order and widths are the format: dropping a constant 0 or
// widening a number would shift all that follows. Numbers written as 16 bits must fit them.
std::string GameState::summaryBody(const json& s) {
    wire::WireWriter w;
    w.wstr(textOf(s, "nickname"))
        .i32(intOf(s, "headId"))
        .i16(static_cast<int16_t>(intOf(s, "level")))
        .i32(intOf(s, "premium"));
    w.i16(static_cast<int16_t>(intOf(s, "stamina"))).i16(static_cast<int16_t>(intOf(s, "staminaMax")));
    w.i32(intOf(s, "resource"))
        .i32(intOf(s, "coins"))
        .i16(static_cast<int16_t>(intOf(s, "vipLevel")))
        .i16(0)
        .wstr("")
        .u8(0);
    w.i32(intOf(s, "chatFlags"))
        .i32(intOf(s, "fightStrength"))
        .u8(0)
        .i16(static_cast<int16_t>(intOf(s, "guideId")));
    w.i16(static_cast<int16_t>(intOf(s, "unlockModuleId"))).i32(intOf(s, "exp")).i32(intOf(s, "expNext"));
    w.i32(intOf(s, "challengePoints")).i32(intOf(s, "challengePointsMax"));
    // The count goes first and the rows after it, and the two must agree. Each tip is read
    // directly as a number, so the list may hold nothing else.
    const json& tips = listOf(s, "tipModuleIds");
    w.i16(static_cast<int16_t>(tips.size()));
    for (const json& t : tips) w.i16(static_cast<int16_t>(t.get<int>())).recordEnd();
    w.i32(intOf(s, "spiritValue"))
        .i16(static_cast<int16_t>(intOf(s, "pendingGuideId")))
        .i16(static_cast<int16_t>(intOf(s, "fingerModuleId")));
    return w.bytes();
}

namespace {

// The card slots that hold a hero of the catalogue.
std::vector<std::pair<const json*, const json*>> heldCards(const json& cards, const std::map<int, json>& generals) {
    // Filtering comes before any writing, so that the size of this list can serve as the row
    // count. The pairs point into the player's cards and the catalogue, so the caller must hold
    // the players' lock while using them.
    std::vector<std::pair<const json*, const json*>> out;
    for (const json& c : cards) {
        auto g = generals.find(intOf(c, "generalId"));
        if (intOf(c, "generalId") != 0 && g != generals.end()) out.emplace_back(&c, &g->second);
    }
    return out;
}

const json& campaignFormation(const json& player) {
    return objectOf(objectOf(player, "formations"), "campaign");
}

}  // namespace

std::string GameState::cards() const {
    auto lock = players().lock();
    const auto cards = heldCards(listOf(player(), "cards"), generals_);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(cards.size()));
    for (const auto& [card, general] : cards) {
        const json& c = *card;
        const json& g = *general;
        w.i16(static_cast<int16_t>(intOf(c, "cardId"))).i16(0);  // no worn pieces
        w.i32(intOf(g, "generalId"))
            .i32(0)
            .i32(0)
            .i32(0)
            .i32(intOf(c, "hp"))
            .i16(static_cast<int16_t>(intOf(c, "level")));
        w.i8(static_cast<int8_t>(intOf(g, "quality"))).i8(0).i16(0).i16(0).i16(0).i16(0);
        w.i16(static_cast<int16_t>(intOf(c, "descId"))).i16(static_cast<int16_t>(intOf(g, "methodId")));
        w.wstr(textOf(g, "name")).wstr(textOf(g, "headImage")).recordEnd();
    }
    w.i32(0);
    return w.bytes();
}

namespace {

// Cards of 1047 and 3516: every card of the card table, owned or not.
void ownedCards(wire::WireWriter& w, const json& playerCards, const std::map<int, json>& generals,
                const json& methods) {
    const auto cards = heldCards(playerCards, generals);
    w.i16(static_cast<int16_t>(cards.size()));
    for (const auto& [card, general] : cards) {
        const json& c = *card;
        const json& g = *general;
        w.i16(static_cast<int16_t>(intOf(c, "cardId"))).u8(1);
        w.i32(intOf(g, "generalId")).i16(0).i32(0).i32(0).i16(0).i16(0).i16(0).i16(0).i16(0);
        w.i16(static_cast<int16_t>(intOf(c, "descId"))).i16(static_cast<int16_t>(intOf(g, "methodId")));
        w.wstr(textOf(g, "name")).wstr("").i16(0);
        // Stays empty when the general's methodId is not in the table; the method's row is written
        // all the same, so each card has the same shape.
        std::string methodName;
        for (const json& m : methods)
            if (intOf(m, "methodId") == intOf(g, "methodId")) methodName = textOf(m, "name");
        w.i16(1).wstr(methodName).i32(0).i32(intOf(g, "methodId")).i16(1).i8(0).i8(0).recordEnd();
        w.recordEnd().recordEnd();
    }
}

void pots(wire::WireWriter& w, const json& formation) {
    const json& list = listOf(formation, "pots");
    w.i16(static_cast<int16_t>(list.size()));
    for (const json& p : list)
        w.u8(static_cast<uint8_t>(intOf(p, "pot"))).i32(intOf(p, "generalId")).recordEnd();
}

}  // namespace

std::string GameState::cardsAndFormations() const {
    auto lock = players().lock();
    wire::WireWriter w;
    ownedCards(w, listOf(player(), "cards"), generals_, methods_);
    const json& campaign = campaignFormation(player());
    // Without a campaign formation the list is empty and its count 0, instead of one row of blank
    // fields.
    const json formations = campaign.empty() ? json::array() : json::array({campaign});
    w.i16(static_cast<int16_t>(formations.size()));
    for (const json& f : formations) {
        w.i16(static_cast<int16_t>(intOf(f, "fightId")))
            .i16(static_cast<int16_t>(intOf(f, "potMask")))
            .u8(0)
            .i16(0);
        pots(w, f);
        w.wstr(textOf(f, "name")).i16(0).i16(0).i32(0).recordEnd();
    }
    return w.bytes();
}

std::string GameState::formationEditor() const {
    auto lock = players().lock();
    wire::WireWriter w;
    ownedCards(w, listOf(player(), "cards"), generals_, methods_);
    // There is no count in this answer, so a player without a campaign formation still gets the
    // same fields.
    const json& first = campaignFormation(player());
    w.i16(static_cast<int16_t>(intOf(first, "fightId"))).i16(0);
    pots(w, first);
    w.i32(0);
    return w.bytes();
}

// A chapter belongs to the campaign when no part of its linkIds, split at '#', reads as 0. "3#4"
// is one; "3#0" is not, nor is "3#", whose last part is empty and reads as 0, nor an empty text.
// The chapters keep the order of the table, which chapterReleased and currentChapter depend on.
std::vector<const json*> GameState::campaignChapters() const {
    std::vector<const json*> out;
    for (const json& f : forces_) {
        const std::string links = textOf(f, "linkIds");
        bool zero = links.empty();
        size_t start = 0;
        while (!zero) {
            const size_t hash = links.find('#', start);
            if (std::atoi(links.substr(start, hash == std::string::npos ? std::string::npos : hash - start).c_str()) == 0)
                zero = true;
            if (hash == std::string::npos) break;
            start = hash + 1;
        }
        if (!zero) out.push_back(&f);
    }
    return out;
}

const json* GameState::chapterRecord(int forceId) const {
    for (const json& f : forces_)
        if (intOf(f, "forceId") == forceId) return &f;
    return nullptr;
}

// The stars are kept in the player's campaign under the stage's id written as text.
int GameState::stageStars(int buduiId) const {
    auto lock = players().lock();
    return intOf(objectOf(objectOf(player(), "campaign"), "stars"), std::to_string(buduiId).c_str());
}

bool GameState::chapterCleared(int forceId) const {
    const json* f = chapterRecord(forceId);
    // Without this test a chapter that has no stages would pass the loop and count as cleared,
    // which would release the chapter after it.
    if (!f || listOf(*f, "stages").empty()) return false;
    for (const json& s : listOf(*f, "stages"))
        if (stageStars(intOf(s, "buduiId")) < 1) return false;
    return true;
}

bool GameState::chapterPerfect(int forceId) const {
    const json* f = chapterRecord(forceId);
    if (!f || listOf(*f, "stages").empty()) return false;
    for (const json& s : listOf(*f, "stages"))
        if (stageStars(intOf(s, "buduiId")) < 3) return false;
    return true;
}

// The first campaign chapter is open from the start. Any other opens when a campaign chapter that
// names it in short1 is cleared: if chapter 1 has short1 2, then one star on each stage of chapter
// 1 releases chapter 2. Only that direct predecessor is looked at.
bool GameState::chapterReleased(int forceId) const {
    const std::vector<const json*> list = campaignChapters();
    if (list.empty()) return false;
    if (intOf(*list.front(), "forceId") == forceId) return true;
    for (const json* c : list)
        if (intOf(*c, "short1") == forceId && chapterCleared(intOf(*c, "forceId"))) return true;
    return false;
}

bool GameState::perfectTaken(int forceId) const {
    auto lock = players().lock();
    for (const json& id : listOf(objectOf(player(), "campaign"), "perfectTaken"))
        if (id.is_number_integer() && id.get<int>() == forceId) return true;
    return false;
}

std::string GameState::chapters() const {
    std::vector<const json*> released;
    for (const json* c : campaignChapters())
        if (chapterReleased(intOf(*c, "forceId"))) released.push_back(c);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(released.size()));
    for (const json* c : released) {
        // One value: the fewest stars of a stage (3: a perfect clear).
        int fewest = 3;
        for (const json& s : listOf(*c, "stages")) fewest = std::min(fewest, stageStars(intOf(s, "buduiId")));
        w.i16(static_cast<int16_t>(intOf(*c, "forceId"))).i16(0).i16(1);
        w.i16(static_cast<int16_t>(fewest)).recordEnd();
        w.recordEnd();
    }
    w.i16(static_cast<int16_t>(currentChapter()));
    return w.bytes();
}

// The last released chapter in table order, not the one with the highest id; 0 when none is
// released.
int GameState::currentChapter() const {
    int current = 0;
    for (const json* c : campaignChapters())
        if (chapterReleased(intOf(*c, "forceId"))) current = intOf(*c, "forceId");
    return current;
}

std::string GameState::chapter(int forceId) const {
    const json& stages = objectOf(objectOf(seed(), "campaign"), "stages");
    return chapter(forceId, [this, &stages](int buduiId) {
        const int stars = stageStars(buduiId);
        // Turns stars back into the grade fightOut gives for such a win: 3 stars are grade 1, 2
        // are grade 3, 1 is grade 5, and a stage not yet won is 0.
        return StageProgress{stars >= 3 ? 1 : stars == 2 ? 3 : stars == 1 ? 5 : 0,
                             intOf(objectOf(stages, std::to_string(buduiId).c_str()), "attempts"), stars};
    });
}

// The caller supplies each stage's progress, so the same layout can serve other sources than the
// player's stars. progress is called once per stage, in order, and not after the return. An
// unknown chapter gives an empty text.
std::string GameState::chapter(int forceId, const std::function<StageProgress(int buduiId)>& progress) const {
    const json& campaign = objectOf(seed(), "campaign");
    const json* f = chapterRecord(forceId);
    if (!f) return {};
    const json& list = listOf(*f, "stages");
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(forceId)).i16(0).i16(static_cast<int16_t>(list.size()));
    // A stage opens once the one before it is won.
    bool open = chapterReleased(forceId);
    for (const json& s : list) {
        const int budui = intOf(s, "buduiId");
        const StageProgress p = progress(budui);
        const bool stageOpen = open && intOf(s, "byte1") != 0;
        w.i16(static_cast<int16_t>(budui)).u8(stageOpen ? 1 : 0);
        w.u8(static_cast<uint8_t>(p.grade)).i16(static_cast<int16_t>(p.attempts)).i32(p.stars).i32(0).recordEnd();
        // A closed stage closes all that follow, whatever stars they have. With stars 3, 0, 0 the
        // first two stages are open and the third is closed; a stage with byte1 0 shuts itself and
        // the rest.
        open = stageOpen && p.stars >= 1;
    }
    const int next = intOf(*f, "short1");
    // 2 when the reward is taken, 1 when the chapter is perfect but the reward is not taken,
    // otherwise 0. Taken is tested first, since a taken chapter is usually perfect as well.
    const uint8_t perfect = perfectTaken(forceId) ? 2 : chapterPerfect(forceId) ? 1 : 0;
    w.u8(0).u8(next > 0 && chapterReleased(next) ? 1 : 0).wstr(textOf(*f, "name"));
    w.i16(static_cast<int16_t>(intOf(campaign, "stormPrice")));
    w.i16(static_cast<int16_t>(intOf(campaign, "stormVip"))).i16(chapterCleared(forceId) ? 1 : 0).u8(perfect);
    return w.bytes();
}

// The general enters at full strength, hp being both the current and the highest value. As
// fightOut derives blows and counters from maxHp, this number sets how hard he hits too.
BattleGeneral battleGeneralOf(const json& g, int ownerId, int generalId, int slot, int hp) {
    BattleGeneral b;
    b.ownerId = ownerId;
    b.generalId = generalId;
    b.slot = static_cast<int8_t>(slot);
    b.maxHp = hp;
    b.hp = hp;
    b.name = textOf(g, "name");
    b.soldierId = intOf(g, "soldierId");
    b.generalType = static_cast<int16_t>(intOf(g, "kind"));
    b.methodId = static_cast<int16_t>(intOf(g, "methodId"));
    b.headImage = textOf(g, "headImage");
    return b;
}

// The id must be in the catalogue, as the lookup is not tested here. load has checked the seed's
// enemies, friends and intro generals; playerSide tests each pot before it calls.
BattleGeneral GameState::battleGeneral(int ownerId, int generalId, int slot, int hp) const {
    return battleGeneralOf(*general(generalId), ownerId, generalId, slot, hp);
}

BattleSide GameState::playerSide() const {
    auto lock = players().lock();
    const json& player = this->player();
    BattleSide side;
    side.userId = intOf(player, "roleId");
    side.name = textOf(objectOf(player, "summary"), "nickname");
    for (const json& p : listOf(campaignFormation(player), "pots")) {
        // The player's own heroes only: a summoned friend fights for a stage.
        if (intOf(p, "ownerId") != 0 || !general(intOf(p, "generalId"))) continue;
        // A general in the formation without a card of his own fights with 1 hp instead of being
        // left out.
        int hp = 1;
        for (const json& c : listOf(player, "cards"))
            if (intOf(c, "generalId") == intOf(p, "generalId")) hp = intOf(c, "hp", 1);
        side.generals.push_back(battleGeneral(side.userId, intOf(p, "generalId"), intOf(p, "pot"), hp));
    }
    return side;
}

// The user id becomes the owner of each general as well. introBattle builds both its sides with
// this, the player's included.
BattleSide GameState::enemySide(int userId, const json& enemies) const {
    BattleSide side;
    side.userId = userId;
    for (const json& e : enemies)
        side.generals.push_back(
            battleGeneral(userId, intOf(e, "generalId"), intOf(e, "slot"), intOf(e, "hp", 1)));
    return side;
}

// Fights the stage anew from the player's present formation and cards; nothing is stored. An
// unknown stage gives an empty record and the lost grade.
BattleRecord GameState::stageRecord(int buduiId, int8_t* grade) const {
    const json* s = stage(buduiId);
    if (!s) {
        if (grade) *grade = kLostGrade;
        return {};
    }
    const json& progress =
        objectOf(objectOf(objectOf(seed(), "campaign"), "stages"), std::to_string(buduiId).c_str());
    BattleSide enemies = enemySide(kStageEnemyUserId, listOf(progress, "enemies"));
    enemies.name = textOf(*s, "name");
    BattleSide player = playerSide();
    const json& helper = objectOf(progress, "friend");
    // The friend keeps his own ownerId, which tells him from the player's heroes in the record. He
    // can be added last because fightOut sorts the side by slot.
    if (!helper.empty())
        player.generals.push_back(battleGeneral(intOf(helper, "ownerId"), intOf(helper, "generalId"),
                                                intOf(helper, "slot"), intOf(helper, "hp", 1)));
    FightRules rules;
    rules.maxRounds = intOf(progress, "rounds", kMaxRounds);
    // A smaller "damage" makes for harder blows, and it holds for both sides: with maxHp 400, 2
    // gives 200 where 4 gives 100.
    rules.damageDivisor = intOf(progress, "damage", rules.damageDivisor);
    rules.wholeField = wholeField_;
    return fightOut(std::move(player), std::move(enemies), rules, grade);
}

std::string GameState::stageReplyFault(int buduiId) const {
    return textOf(objectOf(objectOf(objectOf(seed(), "campaign"), "stages"), std::to_string(buduiId).c_str()),
                  "reply");
}

Reply GameState::refusedBattle() {
    return Reply{200, wire::errorReply(0, "The battle cannot be fought now.#1")};
}

// As a dropped connection leaves it.
std::string GameState::truncatedRecord(const BattleRecord& record) {
    // Half the bytes, rounded down: 101 leave 50. Callers return straight after adding it, since
    // fields written behind the cut would fill the gap.
    wire::WireWriter whole;
    writeBattleRecord(whole, record, false, false);
    return whole.bytes().substr(0, whole.bytes().size() / 2);
}

int GameState::campaignValue(int buduiId) const {
    return intOf(objectOf(objectOf(objectOf(seed(), "campaign"), "stages"), std::to_string(buduiId).c_str()),
                 "campaignValue");
}

// Stage 12 gives "stage-12". The battle answer, the store and the lookup all build the guid here,
// so a change of form stays in step.
std::string GameState::battleGuid(int buduiId) {
    return "stage-" + std::to_string(buduiId);
}

std::string GameState::stageBattle(int forceId, int buduiId) const {
    int chapterOf = 0;
    const json* s = stage(buduiId, &chapterOf);
    // A stage asked for under a chapter it doesn't belong to counts as unknown.
    if (!s || chapterOf != forceId) return {};
    int8_t grade = 0;
    const BattleRecord record = stageRecord(buduiId, &grade);
    const bool won = wonGrade(grade);
    auto lock = players().lock();
    const json summary = objectOf(player(), "summary");
    const json& drops = listOf(*s, "totalDrops");
    wire::WireWriter w;
    // The rewards are shares of the stage's totals and 0 after a loss: an int2 of 500 gives 50 and
    // 25 on a win.
    w.i8(1).wstr("").i8(grade).i32(won ? intOf(*s, "int2") / 10 : 0).i32(won ? intOf(*s, "int2") / 20 : 0);
    w.i32(won ? intOf(*s, "int1") / 10 : 0).i16(static_cast<int16_t>(intOf(summary, "level")));
    // The answer shows one stamina less, but not below 0. The player is not changed here; neither
    // are his stars or coins.
    w.i16(static_cast<int16_t>(std::max(0, intOf(summary, "stamina") - 1))).i32(0).wstr("");
    // The count has to be 0 after a loss, because the rows below are then left out. The same drops
    // are listed again after the record, with the same rule.
    w.i16(static_cast<int16_t>(won ? drops.size() : 0));
    if (won)
        for (const json& d : drops) w.wstr(textOf(d, "text")).i32(intOf(d, "itemId")).i32(1).recordEnd();
    if (stageReplyFault(buduiId) == "truncated") return w.raw(truncatedRecord(record)).bytes();
    writeBattleRecord(w, record, false, false);
    w.wstr(battleGuid(buduiId)).wstr(textOf(*s, "name")).wstr("").i32(campaignValue(buduiId));
    w.wstr("").i8(0).wstr("");
    w.i16(static_cast<int16_t>(won ? drops.size() : 0));
    if (won)
        for (const json& d : drops) w.i32(intOf(d, "itemId")).i32(1).i8(0).recordEnd();
    w.i16(0);
    return w.bytes();
}

// Finds the stage by building each one's guid and fights it again. The record equals the one the
// battle answer gave as long as the player's formation and cards have not changed since. An
// unknown guid gives an empty text.
std::string GameState::storedBattle(const std::string& guid) const {
    for (const json& f : forces_) {
        for (const json& s : listOf(f, "stages")) {
            const int budui = intOf(s, "buduiId");
            if (battleGuid(budui) != guid) continue;
            int8_t grade = 0;
            const BattleRecord record = stageRecord(budui, &grade);
            wire::WireWriter w;
            w.i8(1).wstr("").i8(grade);
            if (stageReplyFault(budui) == "truncated") return w.raw(truncatedRecord(record)).bytes();
            writeBattleRecord(w, record, false, false);
            return w.bytes();
        }
    }
    return {};
}

// Covers the stages of all chapters, each fought as the player stands at the time of the call. A
// refused stage keeps its error reply in place of a record, so asking for it later is refused too.
void GameState::keepStages(BattleStore& battles) const {
    for (const json& f : forces_)
        for (const json& s : listOf(f, "stages")) {
            const int budui = intOf(s, "buduiId");
            if (stageReplyFault(budui) == "error") battles.keep(battleGuid(budui), refusedBattle());
            else battles.keepRecord(battleGuid(budui), storedBattle(battleGuid(budui)));
        }
}

std::string GameState::introBattle() const {
    const json& intro = objectOf(seed(), "intro");
    BattleSide player = enemySide(kIntroPlayerId, listOf(intro, "player"));
    BattleSide enemy = enemySide(kIntroEnemyId, listOf(intro, "enemy"));
    int8_t grade = 0;
    FightRules rules;
    // The intro is cut after this many actions even if both sides still stand, and fightOut then
    // grades it as lost.
    rules.maxActions = static_cast<size_t>(intOf(intro, "maxActions", 7));
    rules.plot = true;
    rules.wholeField = wholeField_;
    const BattleRecord record = fightOut(std::move(player), std::move(enemy), rules, &grade);
    wire::WireWriter w;
    w.i8(1).wstr("").i8(grade);
    writeBattleRecord(w, record, false, true);
    return w.bytes();
}

// The handlers keep a pointer to this state, so it has to outlive the server's use of them.
void GameState::installCards(DevServer& server) const {
    server.setHandler(1012, [this](const Request&) { return data(1012, cards()); });
    server.setHandler(3000, [this](const Request&) { return data(3000, chapters()); });
}

void GameState::install(DevServer& server) const {
    installCards(server);
    server.setHandler(1005, [this](const Request&) { return data(1005, summary()); });
    server.setHandler(1047, [this](const Request&) { return data(1047, cardsAndFormations()); });
    server.setHandler(3516, [this](const Request&) { return data(3516, formationEditor()); });
    server.setHandler(3001, [this](const Request& r) {
        const int forceId = intParam(r, "ForceId");
        // A missing or zero ForceId asks for the chapter the player has reached.
        const std::string body = chapter(forceId == 0 ? currentChapter() : forceId);
        return body.empty() ? unknown("Unknown chapter") : data(3001, body);
    });
    server.setHandler(3002, [this](const Request& r) {
        // Tested before the stage is fought or matched with its chapter, so a refused stage
        // answers with the refusal under any ForceId.
        if (stageReplyFault(intParam(r, "BuduiID")) == "error") return refusedBattle();
        const std::string body = stageBattle(intParam(r, "ForceId"), intParam(r, "BuduiID"));
        return body.empty() ? unknown("Unknown stage") : data(3002, body);
    });
    server.setHandler(3010, [this](const Request& r) {
        const std::string guid = r.value("Guid");
        // storedBattle knows nothing of the "error" switch and would return a record, so the
        // refusal has to be looked for first.
        for (const json& f : forces_)
            for (const json& s : listOf(f, "stages"))
                if (battleGuid(intOf(s, "buduiId")) == guid && stageReplyFault(intOf(s, "buduiId")) == "error")
                    return refusedBattle();
        const std::string body = storedBattle(guid);
        return body.empty() ? unknown("Unknown battle") : data(3010, body);
    });
}

}  // namespace devserver
