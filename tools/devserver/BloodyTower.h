#pragma once
// The bloody-battle tower on the one world: the day's tries and results
// (1765), the climb (1766), a floor's fight (1767, its record kept in the
// battle store under a guid of the account), the bonus offer and choice
// (1770, 1771), the reward of every fifth floor (1772) and the ranking
// (1768). The climb is kept in the player's record ("bloody"); a new day on
// the one clock gives the tries back and starts the climb over.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class BattleStore;
class FormationState;
class World;

class BloodyTower : public PlayerUser {
public:
    // Reads bloody.json of the folder and the social players' names; false
    // with a reason.
    bool load(const std::string& folder, const World& world, const FormationState& formation, std::string* error);
    void useBattles(BattleStore& battles) { battles_ = &battles; }
    void setClock(std::function<int64_t()> now) { now_ = std::move(now); }
    // 1765 to 1768 and 1770 to 1772 as their owner.
    void install(DevServer& server);

    Reply today();                    // 1765
    Reply climb();                    // 1766
    Reply fight(const Request& r);    // 1767
    Reply ranking();                  // 1768
    Reply offer(const Request& r);    // 1770
    Reply choose(const Request& r);   // 1771
    Reply claim();                    // 1772

private:
    struct Rank {
        int userId = 0;
        std::string name;
        int level = 0;
        int passed = 0;
        int stars = 0;
        bool own = false;
    };
    nlohmann::json& state();
    std::vector<Rank> ranks();
    int ownRank();
    int floorsToReward(const nlohmann::json& s) const;
    const nlohmann::json* floorRecord(int floorId) const;
    int64_t now() const;

    nlohmann::json config_;
    nlohmann::json names_;  // social players by user id: name and level
    const World* world_ = nullptr;
    const FormationState* formation_ = nullptr;
    BattleStore* battles_ = nullptr;
    std::function<int64_t()> now_;
};

}  // namespace devserver
