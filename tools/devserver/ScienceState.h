#pragma once
// Technologies in the devserver's world: the player's technologies with
// their levels and next levels (1015), and upgrading one with technology
// points, the summary's "resource" (1016). Levels live on the player's
// record ("sciences", by technology id); payments go through the players'
// one trade.
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class ScienceState : public PlayerUser {
public:
    static constexpr int kTopLevel = 20;
    static constexpr int kCostPerLevel = 500;  // points of an upgrade from level n: n times this
    static constexpr int kValuePerLevel = 2;   // the bonus of level n: n times this

    void load(const World& world);
    // Registers 1015 and 1016.
    void install(DevServer& server);
    // The level of a technology on the player's record (1 until upgraded).
    int level(const nlohmann::json& player, int kjId) const;

private:
    Reply list();                    // 1015
    Reply upgrade(const Request& r);  // 1016

    std::vector<nlohmann::json> sciences_;  // 7011 in table order
};

}  // namespace devserver
