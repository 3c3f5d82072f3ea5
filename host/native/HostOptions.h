#pragma once
#include <optional>
#include <string>
#include <vector>

namespace host {

// The desktop host's command line.
struct HostOptions {
    int width = 960, height = 640;
    bool headless = false;
    bool gallery = false;  // the engine's gallery instead of the game
    bool fast = false;  // headless frames back to back on a virtual clock
    std::string scriptFile;
    std::optional<long> frames;  // stop after this many frames
    std::string screenshotDir;
    std::string statsFile;  // the run's figures, written at the end
    std::vector<std::string> resourceDirs;  // searched before the packaged resources
    std::string dataDir;                    // empty: the engine's default
    std::string language;                   // empty: from the environment
    std::string account;
    std::string deviceId;
    bool updateAfterPay = false;  // the stand-in asks for the VIP state after a recorded payment
    bool help = false;
};

// Parses args (without the program name); false with a message in *error
// for an unknown option, a missing or malformed value.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions* out, std::string* error);

const char* hostUsage();

// The language of the environment (LC_ALL, LC_MESSAGES, LANG), "" when none.
std::string languageFromEnvironment();

}  // namespace host
