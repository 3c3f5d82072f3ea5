// devserver [--port N] [--script FILE] [--world DIR] [--save FILE]
// Serves the game's protocol on 127.0.0.1 until SIGINT or SIGTERM. The default
// port is the one the packaged RetailConfig.plist names; port 0 picks a free
// port. The chosen port is printed on the first line.
// The world (tables, version list, login road, resource packages) comes
// from DIR, by default the world folder of the source tree. With --save the
// players' progress is read from FILE when it exists and written to it by a
// writer thread after changes; a stop writes what is left.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: devserver [--port N] [--script FILE] [--world DIR] [--save FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 18650;  // resources/RetailConfig.plist
    std::string scriptPath;
    std::string worldPath = devserver::World::defaultFolder();
    std::string savePath;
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
        } else if (arg == "--save" && i + 1 < argc) {
            savePath = argv[++i];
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

    devserver::FullServer full;
    devserver::DevServer& server = full.server;
    std::string worldError;
    if (!full.load(worldPath, &worldError, savePath)) {
        std::fprintf(stderr, "devserver: %s\n", worldError.c_str());
        return 1;
    }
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
