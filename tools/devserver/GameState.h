#pragma once
// The player's state in the devserver's world: the summary, the cards and
// formations, the campaign's chapters and stages, and one recorded battle
// per campaign stage, fought out from the formation and the stage's enemies.
// The cards, formations and summary are the player's record (see Players);
// the campaign and the intro are the world's player file as the players read
// it, the general catalogue and the chapter table from the world's
// tables.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
struct Reply;
class World;

class GameState : public PlayerUser {
public:
    // Checks player.json of folder (read by the players); false with a reason
    // when it is missing or names a general, stage or chapter the world does
    // not have.
    bool load(const std::string& folder, const World& world, std::string* error);

    // Registers 1005, 1012, 1047, 3516, 3000, 3001 (chapter 0: the current
    // one), 3002 and 3010. The state must outlive the server's use of them.
    // A city state installed afterwards answers 1005 from its own summary.
    void install(DevServer& server) const;
    // Only what the whole server has this state answer: 1012 and 3000.
    void installCards(DevServer& server) const;

    // Reply bodies, without the reply header.
    std::string summary() const;             // 1005
    // A 1005 body of a summary object as player.json gives it.
    static std::string summaryBody(const nlohmann::json& summary);
    std::string cards() const;               // 1012
    std::string cardsAndFormations() const;  // 1047
    std::string formationEditor() const;     // 3516
    std::string chapters() const;            // 3000
    // The chapter the player is at: the last released one.
    int currentChapter() const;
    // The campaign's chapters in table order (link texts without a 0 entry).
    std::vector<const nlohmann::json*> campaignChapters() const;
    const nlohmann::json* chapterRecord(int forceId) const;
    // The player's stars of a stage (0: never won).
    int stageStars(int buduiId) const;
    // Every stage won; every stage won with three stars.
    bool chapterCleared(int forceId) const;
    bool chapterPerfect(int forceId) const;
    // The first campaign chapter and every chapter a cleared chapter leads to.
    bool chapterReleased(int forceId) const;
    // The perfect-clear reward of the chapter was taken.
    bool perfectTaken(int forceId) const;
    // Empty for a chapter or stage the world does not have.
    std::string chapter(int forceId) const;                   // 3001
    // The same with each stage's best grade and attempts from progress.
    struct StageProgress {
        int grade = 0;
        int attempts = 0;
        int stars = 0;
    };
    std::string chapter(int forceId, const std::function<StageProgress(int buduiId)>& progress) const;
    std::string stageBattle(int forceId, int buduiId) const;  // 3002
    std::string storedBattle(const std::string& guid) const;  // 3010 of a stage battle
    // Every stage's record as the player fights it now, into the store (a
    // stage switched to "error" as its refusal).
    void keepStages(BattleStore& battles) const;
    // The intro's battle: a reply 3010 body whose record is in plot form.
    std::string introBattle() const;

    // The record of a stage (empty when the stage is unknown) and its grade.
    // A stage's entry may set "rounds" (the cap, 30 by default), "damage"
    // (the divisor of a strike, 4 by default), a "friend": a general of
    // another player fighting on the player's side, and "firstWinDrops",
    // listed before the stage's drops on its first win.
    BattleRecord stageRecord(int buduiId, int8_t* grade = nullptr) const;
    // A stage's "reply" switch: "error" answers its 3002 and 3010 with an
    // error reply, "truncated" cuts their record in the middle.
    std::string stageReplyFault(int buduiId) const;
    // The error reply of a battle switched to "error", and a record cut in
    // the middle of its actions for "truncated".
    static Reply refusedBattle();
    static std::string truncatedRecord(const BattleRecord& record);
    // A stage's "campaignValue" (0 by default): 1 or more has the result
    // screen ask to add the friend who helped.
    int campaignValue(int buduiId) const;
    static std::string battleGuid(int buduiId);

    // The player's formation as a battle side, and a side of the generals
    // listed as {"generalId", "slot", "hp"} (each a general of the catalogue).
    BattleSide playerSide() const;
    BattleSide enemySide(int userId, const nlohmann::json& enemies) const;
    // The world's catalogue record of a general, and a campaign stage with
    // its chapter; null when the world has none.
    const nlohmann::json* general(int generalId) const;
    const nlohmann::json* stage(int buduiId, int* forceId = nullptr) const;

private:
    BattleGeneral battleGeneral(int ownerId, int generalId, int slot, int hp) const;

    std::map<int, nlohmann::json> generals_;  // the world's general catalogue by id
    nlohmann::json forces_;                   // the world's chapters with their stages
    nlohmann::json methods_;                  // the world's method catalogue
    std::set<int16_t> wholeField_;            // methods of range type 1
};

// How a fight goes. Every standing general, slot by slot, side 1 before
// side 2 at each slot, strikes the first standing enemy for its maxHp /
// damageDivisor. Each action raises the attacker's anger by 50; at 100 it
// strikes with its method instead, for twice the damage, and a method of
// wholeField hits every standing enemy. Every fifth action is critical
// (strike flag, one and a half times the damage). A general of type 2 that
// survives a plain strike answers it (effect kind 3) for an eighth of its
// own maxHp.
// The grade of a lost fight; 1 to 5 are victories.
constexpr int8_t kLostGrade = 6;
inline bool wonGrade(int grade) { return grade >= 1 && grade < kLostGrade; }

struct FightRules {
    int maxRounds = 30;
    size_t maxActions = SIZE_MAX;
    bool plot = false;  // rounds 0
    int damageDivisor = 4;
    std::set<int16_t> wholeField;
};

// Fights a battle out by the rules. Stops when a side has no standing
// general, after maxRounds rounds or after maxActions actions. Rounds are
// numbered from 1 unless plot (then 0). The grade is 1, 3 or 5 for a victory
// losing 0, 1 or more generals, else kLostGrade.
BattleRecord fightOut(BattleSide side1, BattleSide side2, const FightRules& rules, int8_t* grade);
BattleRecord fightOut(BattleSide side1, BattleSide side2, int maxRounds, size_t maxActions, bool plot,
                      int8_t* grade);

// A general of a battle record from its catalogue record (general: the
// world's record, or an empty object).
BattleGeneral battleGeneralOf(const nlohmann::json& general, int ownerId, int generalId, int slot, int hp);

}  // namespace devserver
