#pragma once
// The system mail of the devserver: the player's mails, seeded from the
// "mails" of messages.json into the player's record ("mail"). 2019 lists the
// mails not yet received; 2020 receives one (OpType 1, EmailId) or all
// (OpType 2) through the players' trade: an item into storage, an amount of
// coins. A mail received already is refused, as is receiving all with none
// left. Refusals are result 1 with a message.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class MailBox : public PlayerUser {
public:
    bool load(const std::string& folder, std::string* error);
    // Registers 2019 and 2020.
    void install(DevServer& server);
    Reply list();
    Reply receive(const Request& r);

private:
    nlohmann::json& mails();
    nlohmann::json seed_ = nlohmann::json::array();
};

}  // namespace devserver
