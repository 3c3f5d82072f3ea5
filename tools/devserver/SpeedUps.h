#pragma once
// The one answer to a cool-down's speed-up (1017): each feature that has a
// cool-down registers its kind (the request's ColdTimeType) with what is
// left of it and how to end it; op 1 asks the price, op 2 pays it in
// flowers through the players' trade and ends the cool-down.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class SpeedUps : public PlayerUser {
public:
    struct Kind {
        std::function<int64_t(int listId)> left;  // seconds left of the cool-down
        std::function<void(int listId)> end;      // ends it
        int pricePerMinute = 1;                   // flowers per started minute
    };
    // False with a reason when the kind has a handler already.
    bool add(int kind, Kind handler, std::string* error);
    // Registers 1017.
    void install(DevServer& server);
    Reply answer(const Request& r);

private:
    std::mutex mutex_;
    std::map<int, Kind> kinds_;
};

}  // namespace devserver
