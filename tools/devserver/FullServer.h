#pragma once
// The whole development server as the devserver executable runs it: the
// world and every service over it, installed on one server in the order
// whose later handlers replace earlier ones (the guide's summary over the
// city's, the social world's friend operations over the result screen's,
// the storage's summary around the guide's).
// The tests that play the game as a player does run it in process.
#include <string>

#include "tools/devserver/CityState.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/FormationState.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/GuideProgress.h"
#include "tools/devserver/Packages.h"
#include "tools/devserver/ResultServices.h"
#include "tools/devserver/RewardState.h"
#include "tools/devserver/RoleCreation.h"
#include "tools/devserver/SettingsService.h"
#include "tools/devserver/ShopState.h"
#include "tools/devserver/SocialWorld.h"
#include "tools/devserver/StorageState.h"
#include "tools/devserver/VipRefresh.h"
#include "tools/devserver/World.h"

namespace devserver {

struct FullServer {
    // Loads the world folder and installs every service on server; false
    // with a reason.
    bool load(const std::string& worldFolder, std::string* error);

    // Declared before the server: they outlive its use of them.
    World world;
    GameState game;
    GuideProgress guides;
    SettingsService settings;
    CityState city;
    RewardState rewards;
    ShopState shops;
    VipRefresh vip;
    RoleCreation roles;
    ResultServices results;
    SocialWorld social;
    FormationState formation;
    StorageState storage;
    Packages packages;
    DevServer server;
};

}  // namespace devserver
