#pragma once
// A logged-in role in the persistent in-game scene: the whole devserver on
// loopback, the real dispatcher pumped by the frame loop on a fake clock,
// the packaged texts and the placeholder pictures. Each test starts logged
// in as a fresh account of its own, so the server's progress starts anew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gl/Screenshot.h"
#include "engine/core/Layer.h"
#include "engine/render/RenderFixture.h"
#include "protocol/ProtocolSceneTest.h"
#include "support/TempDir.h"
#include "tools/devserver/FullServer.h"

namespace engine {
class Scene;
}
class ByteArray;

namespace screen_test {

// One server for the binary: the request builder reads its configuration
// once per process.
struct Server {
    devserver::FullServer full;
    devserver::World& world = full.world;
    devserver::GameState& game = full.game;
    devserver::CityState& city = full.city;
    devserver::GuideProgress& guides = full.guides;
    devserver::SettingsService& settings = full.settings;
    devserver::DevServer& http = full.server;
    testing_support::TempDir config;
    std::string base;  // "http://127.0.0.1:port"
};
Server& server();

// Counts the touches that reach its priority (a control under an overlay).
class TouchProbe : public engine::Layer {
public:
    static TouchProbe* create(int priority);
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int priority = 0;
    int touches = 0;
};

// The game's texts and the placeholder pictures findable, a fresh writable
// folder, silent audio, English; undone by dropGameResources.
void useGameResources(const std::string& writable);
void dropGameResources();
// Parses the world's configuration table tableId as the loading scene does.
void loadWorldTable(int tableId, void (*parse)(ByteArray*));

class ScreenTest : public protocol_test::ProtocolSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs an account in with 20004 and 20005; false when the road fails.
    bool login(const std::string& account);
    // Frames of 20 ms until done holds (true) or 5 s pass on the wall clock.
    bool pumpUntil(const std::function<bool()>& done);
    // Pumps until the server has answered count requests with this id.
    bool waitForRequests(int id, size_t count);
    // The same, then until their replies have come and been handled.
    bool waitForReplies(int id, size_t count);
    // Recorded requests (path and query) carrying ActionID (any case) = id.
    static std::vector<std::string> requests(int id);

    std::string account_;
};

// The same texts and pictures on a real offscreen GLES2 context of 960 x 640
// pixels (two per point), without the server; skipped when no context can
// be made. Shots are also written to screens/ in the build folder.
class ShotTest : public render_test::GLRenderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Draws the running scene, writes screens/<name>.png and answers the
    // pixels (rows top-down); empty when the scene cannot be drawn.
    engine::gl::Screenshot shoot(const std::string& name);
    // The pixel at a point, y counted from the bottom as the game does.
    static render_test::Pixel at(const engine::gl::Screenshot& shot, float x, float y);

    engine::Scene* scene_ = nullptr;

private:
    std::vector<std::string> savedPaths_;
};

}  // namespace screen_test
