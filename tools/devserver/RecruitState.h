#pragma once
// Recruiting in the devserver's world: the recruit houses' free draws and
// countdowns, kept in the player's record, the two recruit counters (two
// currencies of the summary) and the recent recruits of other players.
// A draw (1403) pays in one trade and gives the heroes drawn, or an item
// for a hero the player holds already. Started from recruit.json; the
// houses, their prices and qualities come from the world's table 7202,
// the heroes from 7013; heroes are drawn by a seeded random.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "support/WireWriter.h"
#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class RecruitState : public PlayerUser {
public:
    // Reads recruit.json of folder; false with a reason when it is missing.
    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 1402 and 1403.
    void install(DevServer& server);

    Reply houses();                    // 1402
    Reply draw(const Request& r);      // 1403

private:
    // The player's side: per house its free count and the end of its countdown.
    nlohmann::json& state_();
    const nlohmann::json* houseConfig(int houseId) const;
    void counters(wire::WireWriter& w) const;

    nlohmann::json config_;   // recruit.json
    nlohmann::json houses_;   // table 7202's modes
    nlohmann::json heroes_;   // table 7013's generals
    std::mt19937 random_{0};
};

}  // namespace devserver
