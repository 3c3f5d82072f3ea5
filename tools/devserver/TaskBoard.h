#pragma once
// The tasks of the devserver: the day's activity tasks with their points
// and the gift boxes opened at point thresholds (1087, 1088), seeded from the
// "activity" of messages.json into the player's record ("tasks"). A box
// opens once its threshold is reached, gives its items through the players'
// trade and stays opened; a locked or opened box is refused with result 1
// and a message.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class TaskBoard : public PlayerUser {
public:
    bool load(const std::string& folder, std::string* error);
    // Registers 1087 and 1088.
    void install(DevServer& server);
    Reply activity();
    Reply openGift(const Request& r);

private:
    nlohmann::json& state();
    nlohmann::json seed_ = nlohmann::json::object();
};

}  // namespace devserver
