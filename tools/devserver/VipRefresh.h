#pragma once
// The player's VIP and top-up state (1102, game endpoint): the VIP level of
// the player's record, what was recharged towards it and what the next level
// needs, from the VIP levels of the world's table 7062. Nothing is ever
// credited, so the level is what the record holds.
#include <string>
#include <utility>
#include <vector>

#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class World;

class VipRefresh : public PlayerUser {
public:
    // Reads the VIP levels of the world's table (the players read the player
    // file of folder); false with a reason when the file is missing.
    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 1102; this object must outlive the server's use of it.
    void install(DevServer& server) const;
    // The reply body of the player being answered, without the reply header.
    std::string body() const;

private:
    std::vector<std::pair<int, int>> levels_;  // each level with the recharge it needs
};

}  // namespace devserver
