#pragma once
// The loading scene against the devserver on loopback, in the real frame loop
// with a fake clock: one devserver for the binary (the request builder reads
// its addresses once per process), cleared before each test, a fresh
// writable folder per test, and the scene's pictures and role clip in the
// search folder.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocol/ProtocolSceneTest.h"
#include "support/FakeJavaHost.h"
#include "tools/devserver/FullServer.h"

class DataProgressScene;

namespace loading_test {

struct Server {
    devserver::FullServer full;
    devserver::World& world = full.world;
    devserver::GameState& game = full.game;
    devserver::CityState& city = full.city;
    devserver::Packages& packages = full.packages;
    devserver::DevServer& server = full.server;
    std::string base;  // "http://127.0.0.1:<port>"
};
Server& server();

// Colours of the fixture's pictures.
inline constexpr render_test::Pixel kBackground{40, 40, 40, 255};
inline constexpr render_test::Pixel kFrame{0, 0, 160, 255};
inline constexpr render_test::Pixel kBar{0, 200, 0, 255};
inline constexpr render_test::Pixel kHead{220, 0, 0, 255};
inline constexpr render_test::Pixel kRole{200, 120, 0, 255};

class LoadingTest : public protocol_test::ProtocolSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The role clip: `steps` steps of one picture.
    void writeRoleClip(int steps);
    void script(const nlohmann::json& doc);

    // A new loading scene, run after one frame.
    DataProgressScene* start();
    // The loading layer of the running scene, or null.
    static DataProgressScene* loading();
    // One frame of 1/30 s; then waits (bounded) for the replies of the
    // transfers in flight, as the host does.
    void frame();
    // Frames until done holds; false after maxFrames.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000);
    // Starts a scene and runs it until it has replaced itself.
    bool runThrough();

    // The loading scene's requests the devserver saw since the last clear,
    // in order (package files as 0); the city's are left out.
    static std::vector<int> requests();
    // The table ids among them.
    static std::vector<int> tableRequests();
    static std::vector<std::string> packageFiles();
    std::string dataDir() const { return dir_.path() + "data/"; }
    // An empty writable folder: a first run.
    void freshDataDir() const;
    // The names of the cache files in the writable folder.
    std::vector<std::string> cacheFiles() const;

    // The chain as the loading scene's order gives it.
    static const std::vector<int>& chain();

    // The Java host: localMsg records the notifications it reads back.
    std::unique_ptr<testing_support::FakeJavaHost> host_;
    std::vector<std::string> notifications_;  // at the last localMsg
};

}  // namespace loading_test
