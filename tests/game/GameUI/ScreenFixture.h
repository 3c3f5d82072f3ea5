#pragma once
// A logged-in role in the persistent in-game scene: the devserver's world on
// loopback (tables, login road, tutorial progress, the settings window's
// requests), the real dispatcher pumped by the frame loop on a fake clock,
// the packaged texts and the placeholder pictures. Each test starts logged
// in as a fresh account of its own, so the server's progress starts anew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/gl/Screenshot.h"
#include "engine/core/Layer.h"
#include "engine/render/RenderFixture.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/GuideProgress.h"
#include "tools/devserver/SettingsService.h"
#include "tools/devserver/World.h"

namespace engine {
class Scene;
}
class CCAlertLayer;

namespace screen_test {

// One server for the binary: the request builder reads its configuration
// once per process.
struct Server {
    devserver::World world;
    devserver::GameState game;
    devserver::GuideProgress guides;
    devserver::SettingsService settings;
    devserver::DevServer http;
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

class ScreenTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs an account in with 20004 and 20005; false when the road fails.
    bool login(const std::string& account);
    // Frames of at most 50 ms until ms have passed on the fake clock.
    void advance(double ms);
    // Frames of 20 ms until done holds (true) or 5 s pass on the wall clock.
    bool pumpUntil(const std::function<bool()>& done);
    // Pumps until the server has answered count requests with this id.
    bool waitForRequests(int id, size_t count);
    void tap(float x, float y);
    // Recorded requests (path and query) carrying ActionID (any case) = id.
    static std::vector<std::string> requests(int id);
    static std::vector<CCAlertLayer*> alerts();

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    engine::Scene* scene_ = nullptr;
    std::string account_;

private:
    std::vector<std::string> savedPaths_;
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
