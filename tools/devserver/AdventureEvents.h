#pragma once
// The events of the dice-board adventure that answer after the roll: the
// travelling shop's purchases (5001 for the board's goods), the gift after
// meeting a player (3055 with OpType 1) and the fight with a boss met on the
// board (1405 for the event's guid with OperType 0). Set by
// adventure-events.json of the world folder; the account's side is kept in
// its record ("adventureEvents"): the goods of the shop open now and those
// bought, whether the meeting's gift is still to come, the guids of the
// bosses met and not fought yet.
//
// The board's roll opens the events through openShop, meet and meetBoss
// (and eventOver for any other stop), under the players' lock, for the
// account being answered.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"
#include "tools/devserver/SocialWorld.h"

namespace devserver {

class BattleStore;
class GameState;
class World;

class AdventureEvents : public PlayerUser {
public:
    // Reads adventure-events.json of folder; false with a reason when it is
    // missing. The world, game, social world and battle store must outlive
    // this object.
    bool load(const std::string& folder, const World& world, const GameState& game, SocialWorld& social,
              BattleStore& battles, std::string* error);
    // Registers 3055 and extends 5001 and 1405 (installed before).
    void install(DevServer& server);

    // A shop on the board: the goods it offers (catalogue ids), open until
    // the next event.
    std::vector<int32_t> openShop();
    // A player met on the board (see SocialWorld::meet); his gift is to come.
    bool meet(uint32_t pick, SocialWorld::Met* out);
    struct Boss {
        int16_t bossId = 0;
        std::string guid, text;
    };
    // A boss on the board, to be fought once through 1405 with its guid.
    Boss meetBoss();
    // Any other stop: the open shop and a gift still to come go.
    void eventOver();

    Reply gift(const Request& r);                              // 3055
    Reply buy(const Request& r, const Handler& shops);          // 5001
    Reply fightBoss(const Request& r, const Handler& bosses);  // 1405

private:
    nlohmann::json& state();
    const nlohmann::json* catalogueItem(int id) const;

    const World* world_ = nullptr;
    const GameState* game_ = nullptr;
    SocialWorld* social_ = nullptr;
    BattleStore* battles_ = nullptr;
    nlohmann::json config_ = nlohmann::json::object();
};

}  // namespace devserver
