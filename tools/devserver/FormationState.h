#pragma once
// The formation side of the player's state in the devserver's world: the
// card slots with their heroes' manuals, one formation per fight type
// (campaign 1047, the 3516 fight types, the elite and bloody fights of 3517
// and 1769), the stage line-ups of the pre-battle screen with a summoned
// friend, the friends who can be summoned (the social world's) with their cool-downs, other
// players' strategies, the stages' attempts and stars, free sweeps. The
// player's side is kept in the player's record (see Players), the rest read
// from formation.json and player.json of the world folder; requests change
// it (1048 moves, 1709 skills, 3002 fights, 3100 sweeps), and the summary's
// values go through the city state, so the answers follow each other
// coherently.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/BattleStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"
#include "tools/devserver/SocialWorld.h"

namespace devserver {

class CityState;
class DevServer;
class GameState;
class World;

class FormationState : public PlayerUser {
public:
    using Now = std::function<int64_t()>;  // seconds since the epoch

    // Reads formation.json of folder (player.json, with the stages' enemies,
    // as the players read it); false with a reason when a file is missing or names a general the world does not have. The game
    // state (loaded) gives the catalogue and the campaign, and must outlive
    // this state.
    bool load(const std::string& folder, const World& world, const GameState& game, std::string* error);
    // The social world whose friends of the player can be summoned (none
    // without it); it must outlive this state.
    void useSocial(const SocialWorld& social);
    // The clock of the friends' cool-downs (the system clock by default).
    void setClock(Now now);

    // The store of the fights' records (after load): the strategies' records
    // go into it, and every stage fight's; 3010 is then the store's to
    // answer. It must outlive this state.
    void useBattles(BattleStore& battles);

    // Registers 1047, 3516, 3517, 1769, 1048, 1709, 3007, 3001, 3002, 3100
    // and (without a store) 3010: a guid that is no strategy's goes to
    // otherReports, or without one to the game state's stage records. The states and the
    // world must outlive the server's use of them.
    void install(DevServer& server, CityState& city, Handler otherReports = {});

    Reply campaignFormation() const;          // 1047
    Reply fightFormation(const Request& r) const;   // 3516
    Reply eliteLineUp(const Request& r) const;      // 3517
    Reply bloodyLineUp(const Request& r) const;     // 1769
    Reply change(const Request& r);                 // 1048
    Reply chooseSkill(const Request& r);            // 1709
    Reply stageLineUp(const Request& r);            // 3007
    Reply chapter(const Request& r) const;          // 3001
    // An elite army fought with the elite formation: the record and its
    // grade; false when the world has no such army.
    bool eliteFight(int forceId, int buduiId, BattleRecord* record, int8_t* grade) const;
    // A bloody-battle army fought with the bloody formation, its heroes'
    // life raised by lifePercent; false when the world has no such army.
    bool bloodyFight(int floorId, int bloodyId, int lifePercent, BattleRecord* record, int8_t* grade) const;
    Reply fight(const Request& r);                  // 3002
    Reply sweep(const Request& r);                  // 3100
    Reply report(const Request& r) const;           // 3010

    // What the tests look at: the pots (pot -> general) of a formation or a
    // stage line-up by fight id, a stage's attempts and the free sweeps.
    std::map<int, int> pots(int fightId) const;
    int attempts(int buduiId) const;
    int freeSweeps() const;
    // The general a stage line-up's friend stands with (0: none).
    int summonedFriend(int buduiId) const;

    struct Skill {
        std::string storageId;
        int methodId = 0;
        int level = 1;
        bool selected = false;
    };
    struct Hero {
        int generalId = 0;
        int level = 1;
        int hp = 1;
        int values[3] = {0, 0, 0};
        std::vector<Skill> skills;
    };
    struct Pot {
        int pot = 0;
        int generalId = 0;
        int ownerId = 0;  // 0 the player's own hero, else the friend's user id
    };
    struct Formation {
        int fightId = 0;
        int mask = 0;
        std::vector<Pot> pots;
        std::string name;
    };
    struct Friend {
        int userId = 0;
        std::string name;
        std::string head;
        int level = 1;
        int strength = 0;
        int relation = 0;
        int cooldown = 0;      // seconds of rest when first seen
        int64_t readyAt = -1;  // seconds: summonable from then on; -1 until first seen
        Hero hero;
    };

private:
    struct LineUp {
        int forceId = 0;
        int buduiId = 0;
        Formation own;
    };

    int64_t now() const { return now_ ? now_() : 0; }
    // The player's card slots, heroes, formations, line-ups, attempts, stars,
    // free sweeps and friends' rests, read from the player's record for one
    // answer and written back after it (a view, never kept between answers).
    void pull() const;
    void push();
    class View;
    // The moment a friend may be summoned again, counted from the first look.
    int64_t readyAt(Friend& f) const;
    const nlohmann::json* general(int generalId) const;
    const nlohmann::json* stage(int buduiId, int* forceId = nullptr) const;
    const Hero* hero(int generalId, int ownerId) const;
    Hero* ownHero(int generalId);
    Formation* formationById(int fightId);
    const Formation& formation(const std::string& type) const;
    LineUp* lineUpById(int fightId);
    LineUp& lineUpOf(int forceId, int buduiId);
    int strength(const Formation& f) const;
    int badge(const Hero& h) const;
    int activeManual(const Hero& h) const;
    void writeCards(wire::WireWriter& w) const;
    void writeSkills(wire::WireWriter& w, const std::vector<Skill>& skills) const;
    void writeHero(wire::WireWriter& w, int pot, int generalId, const Hero* h, const std::string& name,
                   const std::string& head) const;
    void writeEnemies(wire::WireWriter& w, const nlohmann::json& enemies) const;
    std::string fightBody(const Formation& f) const;
    Reply lineUpReply(int id, const Formation& own, const nlohmann::json& enemies) const;
    Reply changeFormation(Formation& f, int op, int pot, int generalId, int pot2);
    Reply changeLineUp(LineUp& l, int op, int pot, int generalId, int pot2, int inviteUserId);
    BattleGeneral battleGeneral(int ownerId, int generalId, int slot, int hp) const;
    BattleSide enemySide(int buduiId) const;
    BattleRecord stageRecord(const LineUp& l, int8_t* grade) const;
    // A strategy's record against a stage's enemies, as 3010 sends it.
    std::string strategyRecord(int buduiId, const nlohmann::json& strategy) const;

    const GameState* game_ = nullptr;
    const SocialWorld* social_ = nullptr;
    BattleStore* battles_ = nullptr;
    CityState* city_ = nullptr;
    Handler otherReports_;
    Now now_;
    mutable std::mutex mutex_;
    nlohmann::json forces_;
    nlohmann::json methods_;
    nlohmann::json world_;    // formation.json
    int manualItemBase_ = 0;
    // The view of the player being answered (see pull).
    mutable std::vector<std::pair<int, int>> slots_;  // card id, general id (0: empty)
    mutable std::map<int, Hero> heroes_;              // the player's heroes by general id
    mutable std::map<std::string, Formation> formations_;  // by fight type ("campaign", "31000", "elite", ...)
    mutable std::map<int, LineUp> lineUps_;           // by stage
    mutable std::vector<Friend> friends_;
    mutable std::map<int, int> attempts_;             // by stage
    mutable std::map<int, int> stars_;                // by stage
    mutable int freeSweeps_ = 0;
};

}  // namespace devserver
