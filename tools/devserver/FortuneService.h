#pragma once
// The fortune of the devserver, set by fortune.json: a number of tries a
// day (on the one clock), each paid in ZEV coins through the players' trade
// and bringing the next gold amount of the list in turn. 4007 says whether a
// try is left; 4008 makes one and answers the new gold and ZEV coins. The
// player's record keeps the day and the tries made ("fortune").
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class FortuneService : public PlayerUser {
public:
    bool load(const std::string& folder, std::string* error);
    // Registers 4007 and 4008.
    void install(DevServer& server);
    Reply state();
    Reply tryFortune();

private:
    nlohmann::json& today();
    int left();
    std::string stateText(int left) const;

    nlohmann::json config_ = nlohmann::json::object();
};

}  // namespace devserver
