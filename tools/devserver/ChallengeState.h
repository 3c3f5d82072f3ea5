#pragma once
// The challenge modes on the world's players: the arena ladder (3051-3056,
// 6003), read from challenge.json of the world folder, with each player's
// place, tries, reward and fight log kept in the player's record under
// "challenge". Fights are fought out against the opponent's line-up with
// the player's arena formation; refusals are result 1 with a message.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class GameState;
class World;

class ChallengeState : public PlayerUser {
public:
    // Reads challenge.json of folder; false with a reason when it is missing.
    // The game state gives the general catalogue and must outlive this state.
    bool load(const std::string& folder, const World& world, const GameState& game, std::string* error);

    // Registers 3051, 3052, 3053, 3054, 3056 and 6003.
    void install(DevServer& server);

    Reply arena();                         // 3051
    Reply arenaFight(const Request& r);    // 3052
    Reply arenaLog() ;                     // 3053
    Reply arenaReward();                   // 3054
    Reply arenaTries();                    // 3056
    Reply arenaRanking(const Request& r);  // 6003

    // What the tests look at: the player's place and tries left.
    int arenaRank();
    int arenaTriesLeft();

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

    nlohmann::json config_;
    const GameState* game_ = nullptr;
};

}  // namespace devserver
