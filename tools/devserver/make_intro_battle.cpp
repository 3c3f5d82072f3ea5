// make_intro_battle [--world DIR] OUT
// Writes the intro's recorded battle (the body of a reply 3010 whose record
// is in plot form) from the world to OUT, normally resources/3010.bin.
#include <cstdio>
#include <string>

#include "tools/devserver/GameState.h"
#include "tools/devserver/World.h"

int main(int argc, char** argv) {
    std::string worldPath = devserver::World::defaultFolder();
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--world" && i + 1 < argc) {
            worldPath = argv[++i];
        } else if (out.empty() && !arg.empty() && arg[0] != '-') {
            out = arg;
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: make_intro_battle [--world DIR] OUT\n");
        return 2;
    }
    devserver::World world;
    devserver::GameState state;
    std::string error;
    if (!world.load(worldPath, &error) || !state.load(worldPath, world, &error)) {
        std::fprintf(stderr, "make_intro_battle: %s\n", error.c_str());
        return 1;
    }
    const std::string body = state.introBattle();
    FILE* f = std::fopen(out.c_str(), "wb");
    if (!f || std::fwrite(body.data(), 1, body.size(), f) != body.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_intro_battle: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
