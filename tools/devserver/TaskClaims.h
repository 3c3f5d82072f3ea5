#pragma once
// The one answer to a task claim (1019): each feature that hands out task
// rewards registers its task ids with what a claim checks and gives. The
// reply is the result byte, the message and the item-gain list of what was
// given.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class TaskClaims : public PlayerUser {
public:
    struct Claim {
        // Empty when it may be claimed, else the refusal's message.
        std::function<std::string()> refusal;
        // What the claim gives (items are market items).
        std::function<Players::Bundle()> gain;
        // Marks the task claimed after the gain was given.
        std::function<void()> claimed;
    };
    // False with a reason when the task has a claim already or it is incomplete.
    bool add(const std::string& taskId, Claim claim, std::string* error);
    void install(DevServer& server);
    Reply answer(const Request& r);

private:
    std::mutex mutex_;
    std::map<std::string, Claim> claims_;
};

}  // namespace devserver
