#pragma once
// The challenge modes on the world's players: the arena ladder (3051-3056,
// 6003) and the world bosses (3510-3515, 1405, the strength purchase of
// 1774 and the cool-down kind 24 of 1017) and the championships (3600-3605,
// 3650), read from challenge.json of the world folder, with each player's
// place, tries, reward, fight log, bosses, points, cool-down and
// championships kept in the player's record under "challenge". Fights are
// fought out against the opponent's line-up with the player's formation;
// each fight's record is kept in the battle store under its guid (3010).
// Refusals are result 1 with a message.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"
#include "tools/devserver/SpeedUps.h"

namespace devserver {

class GameState;
class World;

class ChallengeState : public PlayerUser {
public:
    // Reads challenge.json of folder; false with a reason when it is missing.
    // The game state gives the general catalogue and must outlive this state.
    bool load(const std::string& folder, const World& world, const GameState& game, std::string* error);
    // The store every fight's record is kept in for 3010 (it must outlive
    // this state).
    void useBattles(BattleStore& battles) { battles_ = &battles; }

    // Registers 3051, 3052, 3053, 3054, 3056, 6003, 3510-3515 and 1405,
    // and extends 1774 (the city's) for the strength pair.
    void install(DevServer& server);
    // Registers the boss cool-down's kind 24 with the one speed-up answer.
    bool installCoolDowns(SpeedUps& speedUps, std::string* error);

    Reply arena();                         // 3051
    Reply arenaFight(const Request& r);    // 3052
    Reply arenaLog() ;                     // 3053
    Reply arenaReward();                   // 3054
    Reply arenaTries();                    // 3056
    Reply arenaRanking(const Request& r);  // 6003

    Reply bosses();                         // 3510
    Reply bossScreen(const Request& r);     // 3511
    Reply bossFight(const Request& r);      // 1405
    Reply bossClaim(const Request& r);      // 3512
    Reply bossRewards(const Request& r);    // 3513
    Reply bossPoints();                     // 3514
    Reply bossPointClaim(const Request& r); // 3515
    Reply championship(const Request& r);   // 3600
    Reply championPlace(const Request& r);  // 3601
    Reply championMatch(const Request& r);  // 3602
    Reply championDo(const Request& r);     // 3603
    Reply championFight(const Request& r);  // 3650
    Reply finalists();                      // 3605
    // 1774 ops 3 and 4 around the city's answer: the new strength after the
    // message, a purchase refused at the maximum.
    Reply strength(const Request& r, const Handler& city);

    // What the tests look at: the player's place and tries left, a boss's
    // health and state, the seconds of the boss cool-down.
    int arenaRank();
    int arenaTriesLeft();
    int bossHealth(const std::string& guid);
    int bossStatus(const std::string& guid);
    int64_t bossCoolDown();
    // A championship's pot -> general and its match deadline (0: none).
    std::map<int, int> championPots(int type);
    int64_t championDeadline(int type);

private:
    int64_t now() const { return players().now(); }
    nlohmann::json& state();  // the player's "challenge" object
    nlohmann::json& arenaState();
    // Every ladder entry (the opponents at their current places and the
    // player), sorted by rank.
    struct Entry {
        int32_t userId = 0;
        int16_t zone = 0;
        std::string name;
        std::string head;
        int16_t level = 0;
        int32_t strength = 0;
        int32_t rank = 0;
        bool own = false;
        const nlohmann::json* cards = nullptr;
    };
    std::vector<Entry> ladder();
    BattleSide arenaSide();
    BattleSide formationSide(const char* type);
    nlohmann::json& bossState();
    nlohmann::json* boss(const std::string& guid);
    const nlohmann::json* bossConfig(int bossId) const;
    nlohmann::json& champion(int type);
    void writeHurts(wire::WireWriter& w, const nlohmann::json& boss, bool wideCount);
    // The next fight's guid of a kind ("arena", "boss"), the world over.
    std::string nextFightGuid(const char* kind);
    // A championship fight's guid by its number.
    std::string championGuid(int type, int n);
    void keepFight(const std::string& guid, int8_t grade, const BattleRecord& record);

    nlohmann::json config_;
    const GameState* game_ = nullptr;
    BattleStore* battles_ = nullptr;
};

}  // namespace devserver
