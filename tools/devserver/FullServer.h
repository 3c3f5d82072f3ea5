#pragma once
// The whole development server as the devserver executable runs it: the
// world, its players and every service over them on one server. Each
// request id has one owner (see DevServer::setOwner); a second registration
// fails the load naming both. Every request is answered under the players'
// lock for the account of its session, on the one clock of the players.
// Every fight's record is kept in one store under its guid, which 3010
// answers from.
// With a save file the players are read from it at load and written to it
// (atomically) after every answer that marked them changed.
// The tests that play the game as a player does run it in process.
#include <string>

#include "tools/devserver/BattleStore.h"
#include "tools/devserver/BloodyTower.h"
#include "tools/devserver/ChatChannels.h"
#include "tools/devserver/ChallengeState.h"
#include "tools/devserver/FortuneService.h"
#include "tools/devserver/CityState.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/FormationState.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/GuideProgress.h"
#include "tools/devserver/HeroesState.h"
#include "tools/devserver/MailBox.h"
#include "tools/devserver/MessageBoards.h"
#include "tools/devserver/TrainingState.h"
#include "tools/devserver/DevourState.h"
#include "tools/devserver/FosterState.h"
#include "tools/devserver/BreakThroughState.h"
#include "tools/devserver/Packages.h"
#include "tools/devserver/ManualState.h"
#include "tools/devserver/Players.h"
#include "tools/devserver/QuickPasses.h"
#include "tools/devserver/Rankings.h"
#include "tools/devserver/RecruitState.h"
#include "tools/devserver/ResultServices.h"
#include "tools/devserver/RewardState.h"
#include "tools/devserver/RoleCreation.h"
#include "tools/devserver/SettingsService.h"
#include "tools/devserver/ShopState.h"
#include "tools/devserver/SocialWorld.h"
#include "tools/devserver/SpeedUps.h"
#include "tools/devserver/SpiritRefining.h"
#include "tools/devserver/CampaignState.h"
#include "tools/devserver/TeamDungeon.h"
#include "tools/devserver/StorageState.h"
#include "tools/devserver/TaskBoard.h"
#include "tools/devserver/VipRefresh.h"
#include "tools/devserver/World.h"

namespace devserver {

struct FullServer {
    // Loads the world folder and installs every service on server; false
    // with a reason. With savePath, the players come from that file when it
    // exists, and go to it after each change.
    bool load(const std::string& worldFolder, std::string* error, const std::string& savePath = {});

    // Declared before the server: they outlive its use of them.
    World world;
    Players players;
    GameState game;
    GuideProgress guides;
    SettingsService settings;
    CityState city;
    RewardState rewards;
    ShopState shops;
    VipRefresh vip;
    SpiritRefining refining;
    RoleCreation roles;
    ResultServices results;
    SocialWorld social;
    FormationState formation;
    StorageState storage;
    Packages packages;
    SpeedUps speedUps;  // the features register their cool-downs' kinds
    BattleStore battles;  // every fight's record under its guid (3010)
    HeroesState heroes;
    MessageBoards messages;
    MailBox mail;
    ChatChannels chat;
    Rankings rankings;
    TaskBoard tasks;
    QuickPasses passes;
    ChallengeState challenge;  // arena, world bosses, championships
    RecruitState recruit;
    ManualState manuals;
    CampaignState campaign;
    FortuneService fortune;
    TrainingState training;
    TeamDungeon team;
    FosterState foster;
    DevourState devour;
    BloodyTower bloody;
    BreakThroughState breakThrough;
    DevServer server;

    // Writes the save file when a state marked the world changed
    // (Players::changed) or a role was made since it was written (after
    // every answer; benchmarks call it directly).
    void save();

private:
    Reply answer(const Request& r, const Handler& handler);
    std::string savedText();

    std::string savePath_;
    std::string saved_;  // what the save file holds
    int savedRoles_ = 0;  // the accounts' next role id when it was written
};

// Writes text to path whole: a temporary file beside it, flushed to the
// disk, renamed over it. False when any step fails (the old file stays).
bool writeAtomically(const std::string& path, const std::string& text);

}  // namespace devserver
