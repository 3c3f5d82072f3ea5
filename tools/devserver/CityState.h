#pragma once
// The city side of the player's state in the devserver's world: the player
// summary with what the city changes in it (rewards, purchases, levels),
// the built buildings and hidden modules, the sign-in surprise and its
// notice, the sign-in activity, the bird
// rewards and the stamina and strength purchases. The summary and the
// city's progress are kept in the player's record (see Players), the rest
// read from the "city" object of player.json; requests change it, so answers
// follow each other coherently (a bought stamina shows in the next 1005).
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class CityState : public PlayerUser {
public:
    using Now = std::function<int64_t()>;  // seconds since the epoch

    // Takes player.json of folder as the players read it; false with a reason
    // when the file or its city object is missing. The world (for the session check) must outlive
    // the state.
    bool load(const std::string& folder, const World& world, std::string* error);
    // The clock of the surprise countdown (the system clock by default).
    void setClock(Now now);

    // Registers 1005, 1006, 1751, 1755, 1774 and 4005. The state must
    // outlive the server's use.
    void install(DevServer& server);

    Reply summaryReply(const Request& r);   // 1005
    Reply buildings() const;                // 1006
    Reply claimSurprise(const Request& r);  // 1751
    Reply signIn();                         // 1755
    Reply signInActivity() const;           // 1760
    Reply stamina(const Request& r);        // 1774
    Reply birdReward();                     // 4005

    // The summary as it stands.
    nlohmann::json summary() const;
    // Changes the summary's marks under the state's lock (what is paid or
    // gained goes through Players::trade).
    void editSummary(const std::function<void(nlohmann::json&)>& edit);

    // The sign-in surprise on offer: its id (0: none), when it opens (0: its
    // countdown has not started) and its gift.
    struct Surprise {
        int32_t id = 0;
        int64_t readyAt = 0;
        nlohmann::json gift;
    };
    Surprise surprise() const;
    // The state's clock.
    int64_t seconds() const { return now(); }

private:
    int64_t now() const { return now_ ? now_() : 0; }
    // The player's summary and what the city keeps of the player's
    // progress: the surprise on offer and when it opens (0: not given out
    // yet), the birds hit today.
    nlohmann::json& summary_() const { return player()["summary"]; }
    nlohmann::json& progress() const;

    const World* world_ = nullptr;
    Now now_;
    nlohmann::json city_;
};

}  // namespace devserver
