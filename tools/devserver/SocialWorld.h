#pragma once
// The player's social world in the devserver: other players with their
// profiles and cards, friends with interaction cool-downs, applications,
// enemies with revenge cool-downs, recommended players, the week's friend
// activity and the battle reports. Read from social.json of the world folder;
// every request changes it as the server would (a greeting starts a
// cool-down and raises the week's activity, an agreed application makes a
// friend, a fight adds a report, ...). Refusals are result 1 with a message.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/devserver/BattleStore.h"

namespace devserver {

class DevServer;
class GameState;
struct Request;
struct Reply;

class SocialWorld {
public:
    // Reads social.json of folder; false with a reason when it is missing or
    // names a player or general the world does not have. The player's own
    // user id and summary come from player.json as the game state's players
    // read it (game loaded). Loading again starts every account's social
    // world over from the one loaded.
    bool load(const std::string& folder, const GameState& game, std::string* error);

    // Registers 1045, 1057, 1300, 2001, 2002, 2003, 2004, 2012, 3004 and 3010
    // (a 3010 for no report goes on to the player state's stored battles).
    // The world and game must outlive the server's use of them.
    void install(DevServer& server, const GameState& game);
    // The same but 3010 and 1045, which the whole server has the formations
    // and the storage own (they hand other players' records to replay and
    // cards).
    void installOwn(DevServer& server, const GameState& game);

    // Seconds of the clock the cool-downs run on (by default the steady clock).
    void setClock(std::function<int64_t()> nowSeconds);

    // The other accounts of the world as players: the record of the account
    // playing a role id (null when none does) and the record being answered.
    // Applications to another account's role go into its record ("social":
    // "applications"); agreeing makes both records friends ("friends").
    // Each account's friends, enemies, applications, reports and their
    // cool-downs are in its record ("social": "world"), started from the
    // world's; changed is called whenever a record changes.
    struct Accounts {
        std::function<nlohmann::json*(int32_t roleId)> recordOfRole;
        std::function<nlohmann::json&()> current;
        std::function<void()> changed;
    };
    void linkAccounts(Accounts accounts);

    // The friends of the player being answered, as a stage line-up summons
    // them: the world's friends in order, then the other accounts' roles the
    // record has as friends. Each brings his first card (a card of player.json's
    // form) and rests for `rest` seconds before the first summon.
    struct Summonable {
        int32_t userId = 0;
        std::string name, head;
        int level = 1;
        int strength = 0;
        int rest = 0;
        nlohmann::json card;
    };
    std::vector<Summonable> summonable() const;

    // The guid of report i as loaded (for tests).
    static std::string reportGuid(int i);

    // The store of the fights' records: the world's reports go into it (as
    // the world's player fights them now), and every fight from then on.
    // It must outlive this object.
    void useBattles(BattleStore& battles, const GameState& game);

    // 3010: a report of the world (a stage record of the game state
    // otherwise); the formation state hands it the guids it does not know.
    Reply replay(const Request& r, const GameState& game);
    // Another player's cards (1045 with a DefUserId).
    Reply cards(const Request& r, const GameState& game) const;

private:
    struct Player {
        int32_t userId = 0;
        int16_t zone = 0;
        std::string passportId, nickname, head, note;
        int16_t level = 0;
        int32_t fightStrength = 0;
        int32_t soldierId = 0;
        int16_t designation = 0;
        std::vector<int16_t> designations;
        nlohmann::json cards;  // [{"generalId", "level", "slot", "hp"}]
    };
    struct Application {
        int32_t userId = 0;
        std::string text;
    };
    struct WeekRow {
        int32_t userId = 0;
        int32_t activity = 0;
        bool lastWeek = false;
    };
    struct Report {
        std::string guid;
        int32_t opponent = 0;
        int16_t kind = 1;
        int16_t mark = 0;
        bool win = false;
        std::string title, when, text;
    };

    bool read(const std::string& folder, const GameState& game, std::string* error);
    // The world's reports into the store (none without one).
    void keepReports(const GameState& game);
    class View;
    // The social world of the account being answered: read from its record
    // (the world's when it has none yet) for one answer, written back after.
    void pull();
    void push();
    nlohmann::json saved() const;
    // worldSelf: the user id of rows that are the account's own.
    void restoreFrom(const nlohmann::json& world, int32_t worldSelf);
    nlohmann::json& mine() const;

    Reply list(const Request& r);
    Reply interact(const Request& r);
    Reply operate(const Request& r);
    Reply search(const Request& r);
    Reply reports(const Request& r);
    Reply fight(const Request& r, const GameState& game);
    Reply profile(const Request& r) const;
    Reply designation(const Request& r);

    const Player* player(int32_t userId) const;
    // Another account's role as a player (false when no account plays it).
    bool accountPlayer(int32_t roleId, Player* out) const;
    int32_t selfId() const;
    Reply operateAccount(int opType, const Player& other);
    // The social links in a record ("applications", "friends": role ids).
    static nlohmann::json& links(nlohmann::json& record, const char* key);
    int64_t now() const;
    int32_t left(int64_t end) const;
    void addActivity(int32_t amount);
    // The recorded fight of the player against a player (empty for an unknown one).
    std::string battle(int32_t opponent, const GameState& game, int8_t* grade) const;

    mutable std::mutex mutex_;
    std::function<int64_t()> clock_;
    Accounts accounts_;
    const GameState* game_ = nullptr;
    BattleStore* battles_ = nullptr;
    nlohmann::json template_;       // the social world every account starts with
    Player templateSelf_;           // the world's own player
    int generation_ = 0;            // loads so far: a kept world of an earlier one is stale
    mutable nlohmann::json own_ = nlohmann::json::object();  // the record without linked accounts
    // The view of the account being answered (see pull).
    Player self_;
    std::map<int32_t, Player> players_;
    std::vector<int32_t> friendOrder_;
    std::map<int32_t, int64_t> friends_;  // user id -> end of the interaction cool-down
    std::map<int32_t, int> summonRests_;  // user id -> seconds of rest before the first summon
    std::vector<Application> applications_;
    std::vector<int32_t> enemyOrder_;
    std::map<int32_t, int64_t> enemies_;  // user id -> end of the revenge cool-down
    std::vector<int32_t> recommended_;
    std::set<int32_t> applied_;
    std::vector<WeekRow> week_;
    std::vector<Report> reports_;  // newest first
    std::vector<int16_t> ownDesignations_;
    int friendLimit_ = 30;
    int interactCooldown_ = 30;
    int revengeCooldown_ = 1800;
    int interactActivity_ = 10;
    std::string enemiesHeader_;
    int fights_ = 0;
};

}  // namespace devserver
