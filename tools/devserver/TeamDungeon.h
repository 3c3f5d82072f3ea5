#pragma once
// The co-op team dungeon on the one world: the team chapters (7012 chapters
// 21 and 22) with their stages (3520), the room with the player, the
// applicants and the fighters for hire (3521), applying to a team (3522),
// the team fight of a line-up "k:u|k:u|k:u" (3523, extending the result
// services' stand-in; its answer kept in the battle store), the replay of
// the last team fight from the store (3524) and the
// dungeon award (3020 op 3, extending the campaign's claim). What is applied,
// beaten and owed is kept in the player's record ("team").
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class BattleStore;
class GameState;

class TeamDungeon : public PlayerUser {
public:
    void load(const GameState& game) { game_ = &game; }
    // The store the team fights are kept in and replayed from; it must
    // outlive the server's use of the dungeon.
    void useBattles(BattleStore& battles) { battles_ = &battles; }
    // 3520-3522 as their owner; extends 3020, 3523 and 3524.
    void install(DevServer& server);

    Reply chapters() const;                // 3520
    Reply room(const Request& r) const;    // 3521
    Reply apply(const Request& r);         // 3522
    Reply fight(const Request& r);         // 3523
    Reply replay() const;                  // 3524
    Reply award();                         // 3020 op 3

    static constexpr int kFirstChapter = 21;
    static constexpr int kChapters = 2;
    static constexpr int kSummonPrice = 50;  // ZEV coins per hired fighter
    static constexpr int kAwardOp = 3;

    struct Member {
        int kind = 0;  // 0 the player, 1 an applicant, 2 a fighter for hire
        int userId = 0;
    };
    // The three members of a line-up text; false when it is malformed.
    static bool parseLineUp(const std::string& text, std::vector<Member>* out);

private:
    bool unlocked(int forceId, int buduiId) const;
    bool beaten(int buduiId) const;
    // The campaign stages whose armies the team stage sets against the team.
    std::vector<int> opponents(int forceId, int buduiId) const;
    nlohmann::json& team() const;

    const GameState* game_ = nullptr;
    BattleStore* battles_ = nullptr;
};

}  // namespace devserver
