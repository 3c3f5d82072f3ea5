#pragma once
// Break-through in the devserver's world: the roster with its advancement
// experience and stars and the storage's hero souls (1814), and spending
// free heroes and souls on one hero (1815). Stars and experience live on
// the player's cards ("stars", "advanceExp"); spent heroes leave the
// roster, a spent soul item loses one of its count.
#include <map>
#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class BreakThroughState : public PlayerUser {
public:
    static constexpr int kHeroExpPerLevel = 50;  // a spent hero gives its level times this
    static constexpr int kSoulExp = 80;          // a spent soul item

    void load(const World& world);
    // Registers 1814 and 1815.
    void install(DevServer& server);

private:
    Reply roster();                    // 1814
    Reply advance(const Request& r);  // 1815
    const nlohmann::json* step(int quality, int stars) const;
    bool inFormation(int generalId) const;

    std::map<int, nlohmann::json> generals_;  // 7013 by id
    std::map<int, nlohmann::json> items_;     // 7010 by id
    std::vector<nlohmann::json> steps_;       // 7213 rows
};

}  // namespace devserver
