#pragma once
// The quick-pass tasks and achievements of the devserver, seeded from the
// "quickPass" and "achievements" of messages.json into the player's record
// ("passTasks", "achieved"). 1018 lists the pass tasks (state 1 in progress,
// 2 finished, 4 claimed); 1019 claims a finished one (TaskID), 1775 lists the
// achievements (state 1 claimable), 1776 claims one (AchieveId and
// AchieveType). A claim pays its rewards through the players' trade; any
// other state is refused with result 1 and a message.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class QuickPasses : public PlayerUser {
public:
    bool load(const std::string& folder, std::string* error);
    // Registers 1018, 1019, 1775 and 1776.
    void install(DevServer& server);
    Reply passTasks();
    Reply claimPass(const Request& r);
    Reply achievements();
    Reply claimAchievement(const Request& r);

private:
    nlohmann::json& list(const char* key, const nlohmann::json& seed);
    nlohmann::json passSeed_ = nlohmann::json::array();
    nlohmann::json achieveSeed_ = nlohmann::json::array();
};

}  // namespace devserver
