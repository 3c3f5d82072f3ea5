#pragma once
// Hero training in the devserver's world: timed trainings of a card's hero
// in a model of table 7027, ending one early for flowers, the quick boost
// and its cool-down (sped up through 1017). Everything is the player's
// record ("training" and the cards' "training", "exp"); payments go through
// the players' one trade. Refusals are result 1 with a message.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class SpeedUps;
class World;

class TrainingState : public PlayerUser {
public:
    static constexpr int kCoolDownKind = 1;   // 1017's ColdTimeType of the boost
    static constexpr int kDefaultSlots = 4;
    static constexpr int kEndPrice = 20;      // flowers
    static constexpr int kBoostCoolDown = 600;  // seconds added by a boost
    static constexpr int kBlockedAbove = 1800;  // cool-down seconds that block boosting
    // Experience a hero of a level needs for the next one.
    static int expNeed(int level) { return 100 * std::max(1, level); }

    void load(const World& world);
    // Registers 1028, 1029 and 1030 and the boost's cool-down kind.
    bool install(DevServer& server, SpeedUps& speedUps, std::string* error);

private:
    Reply state();                      // 1028
    Reply train(const Request& r);      // 1029
    Reply boost(const Request& r);      // 1030
    nlohmann::json& training() const;
    nlohmann::json* card(int generalId) const;
    // Pays out trainings that ended.
    void settle();
    int64_t coolLeft() const;
    int remaining(const nlohmann::json& card) const;
    void addExp(nlohmann::json& card, int exp) const;
    std::string entry(const nlohmann::json& card, bool boostForm) const;

    std::map<int, nlohmann::json> modes_;     // 7027 by id, table order kept in order_
    std::vector<int> order_;
    std::map<int, nlohmann::json> generals_;  // 7013 by id
};

}  // namespace devserver
