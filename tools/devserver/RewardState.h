#pragma once
// The player's rewards in the devserver's world: the activities hub (the
// activity list, the meal, the pawn shop), the sign-in gift activity, the
// pick-a-card rewards (sign-in streak, plunder, championship lucky draw),
// the contents of the sign-in surprise, wearing a new item at once and the
// levy. Started from rewards.json of the world folder and kept in the
// player's record; what is paid or gained goes through the player's summary
// and storage (see Players), so answers follow each other coherently (a
// paid levy shows in the next 1005, its items in the next 1010).
// Refusals of replies with a result byte are result 1 with a message, of
// the others an error reply.
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tools/devserver/Players.h"

namespace devserver {

class CityState;
class DevServer;
class World;
struct Request;
struct Reply;

class RewardState : public PlayerUser {
public:
    // Reads rewards.json of folder; false with a reason when it is missing.
    // The world (tables) and the city state (summary, clock, surprise,
    // sign-in activity) must outlive this state.
    bool load(const std::string& folder, const World& world, CityState& city, std::string* error);

    // Registers 1020, 1046, 1505, 1506, 1509, 1510, 1511, 1629, 1630, 1707,
    // 1750, 1760, 1761, 3604, 3606, 3607 and 4009; its 1760 replaces the
    // city state's. The state must outlive the server's use of them.
    void install(DevServer& server);

    Reply activities() const;                   // 1020
    Reply wear(const Request& r);               // 1046
    Reply levy() const;                         // 1505
    Reply collect(const Request& r);            // 1506
    Reply pawnShop();                           // 1509
    Reply pawn(const Request& r);               // 1510
    Reply pawnReward(const Request& r);         // 1511
    Reply meal() const;                         // 1629
    Reply takeMeal();                           // 1630
    Reply plunderReward();                      // 1707
    // A won plunder fight leaves a pick (1707) of the item, and the pick's
    // goods while one is pending (the manual synthesis lists them), else none.
    void pendPlunderReward(int itemId, int count);
    std::vector<std::pair<int, int>> plunderGoods() const;
    Reply surpriseContents(const Request& r);   // 1750
    Reply signInActivity() const;               // 1760
    Reply receiveSignInGift(const Request& r);  // 1761
    Reply luckyPick(const Request& r);          // 3604
    Reply luckyDraw(const Request& r);          // 3606
    Reply buyLuckyPick(const Request& r);       // 3607
    Reply signInPick();                         // 4009

private:
    std::string levyBody() const;
    std::string pawnBody() const;
    nlohmann::json* luckyOf(const Request& r);
    // One of the goods, drawn at random.
    const nlohmann::json& drawOne(const nlohmann::json& goods);
    // The player's side of the rewards (stock, picks, points used, the
    // sign-in day), started from the world's.
    nlohmann::json& state_() const;
    bool pay(const char* key, int amount);
    // A currency gained into the summary.
    bool give(const char* key, int amount);
    // Items gained into the storage; false (nothing given) when it is full.
    bool giveItems(const nlohmann::json& items, const char* idKey = "itemId");

    const World* world_ = nullptr;
    CityState* city_ = nullptr;
    nlohmann::json rewards_;  // rewards.json, with the sign-in day, activity type and state
    std::mt19937 random_{20240501};
};

}  // namespace devserver
