#pragma once
// The events of the dice-board adventure that other requests answer after
// the roll (1413): the travelling shop's purchases (5001 for the board's
// goods, beside the mall's), the gift after meeting a player (3055 with
// OpType 1) and the fight with a boss met on the board (1405 with the
// event's guid and OperType 0, once). Set by adventure-events.json of the
// world folder. The board's answers to 1413 open the events: the account's
// side is kept in its record ("adventureEvents": the goods of the shop open
// now and those bought, whether the meeting's gift is still to come, the
// bosses met and not fought yet); any other stop closes the shop and the
// gift.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class BattleStore;
class GameState;
class World;

class AdventureEvents : public PlayerUser {
public:
    // Reads adventure-events.json of folder; false with a reason when it is
    // missing. The world, game and battle store must outlive this object.
    bool load(const std::string& folder, const World& world, const GameState& game, BattleStore& battles,
              std::string* error);
    // Registers 3055 and extends 1413, 5001 and 1405 (their owners installed
    // before).
    void install(DevServer& server);

    // What the board's answer to a roll opens (a refusal opens nothing).
    void heard(const Reply& roll);
    Reply gift(const Request& r);                               // 3055
    Reply buy(const Request& r, const Handler& shops);          // 5001
    Reply fightBoss(const Request& r, const Handler& bosses);   // 1405

private:
    nlohmann::json& state();
    const nlohmann::json* catalogueItem(int id) const;

    const World* world_ = nullptr;
    const GameState* game_ = nullptr;
    BattleStore* battles_ = nullptr;
    nlohmann::json config_ = nlohmann::json::object();
};

}  // namespace devserver
