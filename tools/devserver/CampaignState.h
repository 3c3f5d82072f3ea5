#pragma once
// The campaign's claims on the one world: a chapter's perfect-clear reward
// (3020 op 0) and the chapter reward tasks it registers with the task
// claims. What is taken is kept in the player's record ("campaign").
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class GameState;
class TaskClaims;

class CampaignState : public PlayerUser {
public:
    // The chapters' reward tasks go to tasks; false with a reason when one
    // cannot be registered.
    bool load(const GameState& game, TaskClaims& tasks, std::string* error);
    void install(DevServer& server);
    Reply award(const Request& r);  // 3020

private:
    Reply perfectReward(int forceId);
    const GameState* game_ = nullptr;
};

}  // namespace devserver
