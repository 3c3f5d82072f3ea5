#pragma once
// Hero fostering in the devserver's world: the fostered additions of every
// card (1043), rolling new ones in a mode of table 7034 and keeping or
// replacing them (1044). The additions live on the player's cards
// ("foster"); payments go through the players' one trade.
#include <map>
#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class FosterState : public PlayerUser {
public:
    static constexpr int kCap = 100;  // addition cap of each attribute
    static constexpr int kFlowers = 1;

    void load(const World& world);
    // Registers 1043 and 1044.
    void install(DevServer& server);

private:
    Reply state();                  // 1043
    Reply foster(const Request& r);  // 1044
    nlohmann::json* card(int generalId) const;
    std::string entry(const nlohmann::json& card) const;

    std::map<int, nlohmann::json> modes_;     // 7034 by mode id
    std::map<int, nlohmann::json> generals_;  // 7013 by id
};

}  // namespace devserver
