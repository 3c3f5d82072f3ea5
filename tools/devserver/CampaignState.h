#pragma once
// The campaign's claims on the one world: a chapter's perfect-clear reward
// (3020 op 0) and the chapter reward tasks, with which it extends the task
// claim 1019 (other task ids go on to its owner); and the elite tower of the chapters 11 to 17 (3400 to 3403, a
// floor's chest with 3020 op 1), whose sweep runs on the one clock and is
// sped up by 1017. What is taken and beaten is kept in the player's record
// ("campaign", "elite").
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class FormationState;
class GameState;
class SpeedUps;

class CampaignState : public PlayerUser {
public:
    // False with a reason when the sweep's speed-up cannot be registered.
    bool load(const GameState& game, const FormationState& formation, SpeedUps& speedUps, std::string* error);
    void setClock(std::function<int64_t()> now) { now_ = std::move(now); }
    void install(DevServer& server);
    Reply award(const Request& r);  // 3020
    // A chapter's reward task (1019); false when the id is no chapter's.
    bool chapterTask(const Request& r, Reply* reply);
    Reply tower() const;            // 3400
    Reply eliteFight(const Request& r);  // 3401
    Reply reset();                  // 3402
    Reply sweep(const Request& r);  // 3403

    static constexpr int kFirstFloor = 11;
    static constexpr int kFloors = 7;
    static constexpr int kSweepSeconds = 120;
    static constexpr int kSweepColdType = 23;  // the sweep's kind for 1017

private:
    Reply perfectReward(int forceId);
    Reply chest(int floorId);
    bool beaten(int buduiId) const;
    bool floorBeaten(int floorId) const;
    bool chestTaken(int floorId) const;
    int currentFloor() const;
    bool stageOpen(int floorId, int buduiId) const;
    int sweepState() const;  // 0 idle, 1 sweeping, 2 finished
    int64_t sweepLeft() const;
    int64_t now() const { return now_ ? now_() : 0; }
    nlohmann::json& elite() const;

    const GameState* game_ = nullptr;
    const FormationState* formation_ = nullptr;
    std::function<int64_t()> now_;
};

}  // namespace devserver
