#pragma once
// The battle companion in the devserver's world: the player's companion
// (level, favour, the type in battle, the owned types and today's feeds;
// 3500), sending an owned type into battle (3501) and feeding the one in
// battle (3502), which raises its favour and, at the level's need, its
// level. It lives on the player's record ("companion"); feeds are paid in
// gold through the players' one trade.
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class CompanionState : public PlayerUser {
public:
    static constexpr int kFeedsPerDay = 10;
    static constexpr int kFeedFavour = 50;
    static constexpr int kFeedPrice = 1000;  // gold

    void load(const World& world);
    // Registers 3500 to 3502.
    void install(DevServer& server);
    // The player's companion, made with its starting values on first use.
    nlohmann::json& companion(nlohmann::json& player) const;

private:
    Reply state();                  // 3500
    Reply toBattle(const Request& r);  // 3501
    Reply feed();                   // 3502
    int need(int level) const;      // favour of a level, -1 without an entry
    int feedsLeft(nlohmann::json& c) const;

    std::vector<int> types_;  // 7067 in table order
    std::vector<std::pair<int, int>> levels_;  // level, favour needed
};

}  // namespace devserver
