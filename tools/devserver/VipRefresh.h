#pragma once
// The player's VIP and top-up state (1102, game endpoint): the VIP level of
// the player file, what was recharged towards it and what the next level
// needs, from the VIP levels of the world's table 7062. Nothing is ever
// credited, so the state stays as the world describes it.
#include <string>

namespace devserver {

class DevServer;
class World;

class VipRefresh {
public:
    // Reads the player file of folder; false with a reason when it is missing.
    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 1102; this object must outlive the server's use of it.
    void install(DevServer& server) const;
    // The reply body, without the reply header.
    std::string body() const;

private:
    std::string body_;
};

}  // namespace devserver
