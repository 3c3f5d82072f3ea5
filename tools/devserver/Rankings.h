#pragma once
// The server rankings of the devserver (6005): per ranking type a number of
// entries and the player's own place, from the "rankings" of messages.json;
// the entries are made-up fighters in a fixed order, strongest first, with
// the player among them at his own place. Ranks refresh daily at the time
// given. And the player's fighting-strength rating by category (3530, the
// "rating" of messages.json).
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class Rankings : public PlayerUser {
public:
    bool load(const std::string& folder, std::string* error);
    // Registers 6005 and 3530.
    void install(DevServer& server);
    Reply ranking(const Request& r);
    Reply rating() const;

private:
    nlohmann::json rankings_ = nlohmann::json::array();
    std::string refresh_;
    nlohmann::json rating_ = nlohmann::json::object();
};

}  // namespace devserver
