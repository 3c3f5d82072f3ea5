#pragma once
// The heroes' side of the player's state in the devserver's world: what
// the cards wear (pieces with their levels and gems, manuals with their
// flags, the lit karma), strengthening pieces with gold, mounting and
// stripping gems, a hero's details and the collections. It keeps no state
// of its own: everything is the player's record, and gold and gems go
// through the players' one trade. Refusals are result 1 with a message.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class HeroesState : public PlayerUser {
public:
    // Reads the catalogues it needs from the world.
    void load(const World& world);
    // Registers 1013, 1111, 1232, 1233 and 1410, and extends 1012 (the worn
    // pieces with their upgrade gold and the gold), 1045 (the player's own
    // cards with what they wear), 1046 (op 4: unloading a piece), 1701
    // (index 0: unloading a manual) and 1709 (a worn manual as the battle
    // manual). The state must outlive the server's use.
    void install(DevServer& server);

    // The gold a piece of this level costs to strengthen.
    static int upgradeGold(int level) { return 100 * (level + 1); }

private:
    Reply strengthen(const Request& r);  // 1013
    Reply details(const Request& r);     // 1111
    Reply gems(const Request& r);        // 1232
    Reply mount(const Request& r);       // 1233
    Reply groups(const Request& r);      // 1410
    Reply cards1012();
    Reply cards1045();
    Reply unload(const Request& r);        // 1046 op 4, or null body to pass on
    Reply unloadManual(const Request& r);  // 1701 index 0
    bool chooseBattle(const Request& r);   // 1709 of a worn manual

    nlohmann::json& cards() const { return player()["cards"]; }
    nlohmann::json* piece(const std::string& storageId, nlohmann::json** card = nullptr) const;
    int levelCap() const;
    const nlohmann::json& general(int generalId) const;

    std::map<int, nlohmann::json> items_;     // 7009 by id
    std::map<int, nlohmann::json> generals_;  // 7013 by id
    std::map<int, int> levelCaps_;            // 7071: player level -> equipment level cap
    nlohmann::json groups_;                   // 7068 types
    nlohmann::json slotCards_;                // 7201 cards
};

}  // namespace devserver
