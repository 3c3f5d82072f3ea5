#pragma once
// The whole development server as the devserver executable runs it: the
// world, its players and every service over them on one server. Each
// request id has one owner (see DevServer::setOwner); a second registration
// fails the load naming both. Every request is answered under the players'
// lock for the account of its session, on the one clock of the players.
// Every fight's record is kept in one store under its guid, which 3010
// answers from.
// With a save file the players are read from it at load; an answer that
// marked them changed wakes the save's writer, which writes the newest state
// atomically on its own thread (the answer does not wait for the disk).
// The tests that play the game as a player does run it in process.
#include <string>

#include "tools/devserver/BattleStore.h"
#include "tools/devserver/BloodyTower.h"
#include "tools/devserver/ChatChannels.h"
#include "tools/devserver/ChallengeState.h"
#include "tools/devserver/FortuneService.h"
#include "tools/devserver/AdventureBoard.h"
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
#include "tools/devserver/ScienceState.h"
#include "tools/devserver/CompanionState.h"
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
#include "tools/devserver/SaveWriter.h"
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
#include "tools/devserver/WorldVariant.h"
#include "tools/devserver/AdventureEvents.h"

namespace devserver {

struct FullServer {
private:
    WorldVariant variant_;  // first: the world read from it outlives the states

public:
    // Stops the server, then writes what is marked.
    ~FullServer();

    // Loads the world folder (or a variant of one, see WorldVariant) and
    // installs every service on server; false with a reason. With savePath, the players come from that file when it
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
    ScienceState sciences;
    CompanionState companion;
    AdventureBoard board;  // the dice-board adventure
    AdventureEvents adventureEvents;  // the board's shop, meetings and bosses
    BreakThroughState breakThrough;
    DevServer server;

    // Waits until the save file holds every change marked so far (a state's
    // Players::changed, a role made); true when it does or there is no save
    // file. Not under the players' lock. POST /_control/save does the same.
    bool save();
    const SaveWriter& saver() const { return saver_; }

private:
    Reply answer(const Request& r, const Handler& handler);
    std::string savedText();
    // On the writer's thread: the world's text when it changed.
    bool takeSave(std::string* text);

    bool changedSinceTake_ = false;  // an answer took the players' mark (under their lock)
    int savedRoles_ = 0;  // the accounts' next role id when last taken
    SaveWriter saver_;  // last: it stops before the states it reads go
};

}  // namespace devserver
