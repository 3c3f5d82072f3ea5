#pragma once
// Manuals in the devserver's world. Levelling: the candidates a manual may
// consume (1702) and the attempt (1703), which pays the level's gold and
// consumes the chosen manuals, then succeeds with the chance the consumed
// points give, at most the level's cap, drawn by a seeded random. Manuals
// are the player's: in storage or worn on a card. Synthesis: the player's
// manuals to synthesize with their fragments and countdowns (1704, from
// manuals.json), the synthesis (1705) into storage, the plunder targets
// (1706) and the plunder fight (1708), paid with the plunder stamina (the
// summary's challenge points), won every other time; a won fight gives
// the fragment and leaves the rewards' pick (1707) pending.
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class GameState;
class RewardState;
class World;
struct Request;
struct Reply;

class ManualState : public PlayerUser {
public:
    static constexpr int kMaxUsed = 5;

    // Reads manuals.json of folder too; the game and reward states fight
    // the plunders and keep their picks, and must outlive this state.
    bool load(const std::string& folder, const World& world, GameState& game, RewardState& rewards,
              std::string* error);
    // Registers 1702, 1703, 1704, 1705, 1706 and 1708.
    void install(DevServer& server);

    Reply syntheses();                   // 1704
    Reply synthesize(const Request& r);  // 1705
    Reply targets(const Request& r);     // 1706
    Reply plunder(const Request& r);     // 1708

    Reply candidates(const Request& r);  // 1702
    Reply level(const Request& r);       // 1703
    // The seed of the levelling draws (tests choose it).
    void seed(uint32_t value) { random_.seed(value); }

private:
    // The manual of a storage id, in storage or worn; null when none.
    nlohmann::json* manual(const std::string& storageId);
    const nlohmann::json* levelOf(int skillId, int level) const;

    // The player's syntheses, started from manuals.json.
    nlohmann::json& synthesisState();

    nlohmann::json config_;  // manuals.json
    nlohmann::json items_;   // table 7009's items
    GameState* game_ = nullptr;
    RewardState* rewards_ = nullptr;
    nlohmann::json levels_;  // table 7207's records
    std::mt19937 random_{7207};
};

}  // namespace devserver
