// devserver [--port N] [--script FILE] [--world DIR]
// Serves the game's protocol on 127.0.0.1 until SIGINT or SIGTERM. The default
// port is the one the packaged RetailConfig.plist names; port 0 picks a free
// port. The chosen port is printed on the first line.
// The world (tables, version list, login road, resource packages) comes
// from DIR, by default the world folder of the source tree.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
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
#include "tools/devserver/StorageState.h"
#include "tools/devserver/VipRefresh.h"
#include "tools/devserver/SocialWorld.h"
#include "tools/devserver/World.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: devserver [--port N] [--script FILE] [--world DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 18650;  // resources/RetailConfig.plist
    std::string scriptPath;
    std::string worldPath = devserver::World::defaultFolder();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < 0 || v > 65535) return usage();
            port = static_cast<int>(v);
        } else if (arg == "--script" && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (arg == "--world" && i + 1 < argc) {
            worldPath = argv[++i];
        } else {
            return usage();
        }
    }

    // Signals are taken by sigwait below, not by the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::World world;  // outlives the server that answers from it
    devserver::GameState game;
    devserver::GuideProgress guides;
    devserver::SettingsService settings;
    devserver::CityState city;
    devserver::FormationState formation;
    devserver::RewardState rewards;
    devserver::ShopState shops;
    devserver::StorageState storage;
    devserver::VipRefresh vip;
    devserver::RoleCreation roles;
    devserver::ResultServices results;
    devserver::SocialWorld social;
    devserver::Packages packages;
    devserver::DevServer server;
    std::string worldError;
    if (!world.load(worldPath, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    world.install(server);
    if (!game.load(worldPath, world, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    game.install(server);
    if (!city.load(worldPath, world, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    city.install(server);
    if (!rewards.load(worldPath, world, city, &worldError) || !shops.load(worldPath, world, city, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    rewards.install(server);
    shops.install(server);
    guides.load(world);
    guides.install(
        server, [&world](const std::string& sid) { return world.accounts().accountOfSession(sid); },
        [&city] { return city.summary(); });
    if (!settings.load(worldPath, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    settings.install(server, {[&world](const std::string& sid) { return world.accounts().accountOfSession(sid); },
                              [&world](const std::string& account) { return world.accounts().known(account); }});
    if (!vip.load(worldPath, world, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    vip.install(server);
    roles.load(world);
    roles.install(server, world);
    results.install(server, game);
    if (!social.load(worldPath, game, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    social.install(server, game);  // after the result screen's stand-in: the friend operations are the world's
    if (!formation.load(worldPath, world, game, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    // After the social world: strategy reports first, the world's reports otherwise.
    formation.install(server, city, [&social, &game](const devserver::Request& r) { return social.replay(r, game); });
    if (!packages.load(worldPath, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    packages.install(server);
    // After the states that answer 1005: the storage shows its rename and gold in it.
    if (!storage.load(worldPath, world, &worldError)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
    storage.install(server);
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        std::string error = doc.is_discarded() ? "not JSON" : "";
        if (!error.empty() || !server.loadScript(doc, &error)) {
            std::fprintf(stderr, "devserver: %s: %s\n", scriptPath.c_str(), error.c_str());
            return 1;
        }
    }
    if (server.start(port) < 0) {
        std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("devserver listening on 127.0.0.1:%d\n", server.port());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}
