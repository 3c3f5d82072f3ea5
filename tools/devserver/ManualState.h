#pragma once
// Manual levelling in the devserver's world: the candidates a manual may
// consume (1702) and the attempt (1703), which pays the level's gold and
// consumes the chosen manuals in one trade, then succeeds with the chance
// the consumed points give, at most the level's cap, drawn by a seeded
// random. Manuals are the player's: in storage or worn on a card.
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class ManualState : public PlayerUser {
public:
    static constexpr int kMaxUsed = 5;

    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 1702 and 1703.
    void install(DevServer& server);

    Reply candidates(const Request& r);  // 1702
    Reply level(const Request& r);       // 1703
    // The seed of the levelling draws (tests choose it).
    void seed(uint32_t value) { random_.seed(value); }

private:
    // The manual of a storage id, in storage or worn; null when none.
    nlohmann::json* manual(const std::string& storageId);
    const nlohmann::json* levelOf(int skillId, int level) const;

    nlohmann::json levels_;  // table 7207's records
    std::mt19937 random_{7207};
};

}  // namespace devserver
