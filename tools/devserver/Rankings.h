#pragma once
// The server rankings of the devserver (6005): per ranking type a number of
// entries and the player's own place, from the "rankings" of messages.json;
// the entries are the world's players in a fixed order, strongest first,
// with the player among them at his own place. Ranks refresh daily at the
// time given.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class Rankings : public PlayerUser {
public:
    bool load(const std::string& folder, std::string* error);
    // Registers 6005.
    void install(DevServer& server);
    Reply ranking(const Request& r);

private:
    nlohmann::json rankings_ = nlohmann::json::array();
    std::string refresh_;
};

}  // namespace devserver
