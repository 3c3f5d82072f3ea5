#pragma once
// The devserver's world on a free loopback port, as the tests start it.
// Header-only: only binaries that link the devserver's world include it.
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/World.h"

namespace testing_support {

struct WorldServer {
    devserver::World world;
    devserver::DevServer server;

    // Loads the world folder of the source tree, installs it and serves on
    // a free port; false with a reason.
    bool start(std::string* error) {
        if (!world.load(devserver::World::defaultFolder(), error)) return false;
        world.install(server);
        if (server.start(0) > 0) return true;
        *error = "the devserver found no free port";
        return false;
    }
    // "http://127.0.0.1:<port>"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()); }
};

}  // namespace testing_support
