#pragma once
// The city against the whole devserver on the fake clock: the world's
// tables in the holders, the placeholder pictures of the picture list, the localisation
// tables, a logged-in session and the persistent scene running.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/render/RenderFixture.h"
#include "tools/devserver/FullServer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class MainCityScene;
class RollMenuLayer;
class TabModelLayer;

namespace city_test {

// Holders, pictures and texts, without server or scene.
class CityUnitTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The world's configuration tables read into their holders.
    void loadTables();
    void runFrames(double ms);  // frames of at most 100 ms, the clock along
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(float x, float y, int id = 0);
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    static void pushReply(int id, const std::string& body);

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    devserver::World world_;
};

class CityTest : public CityUnitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The persistent scene with the city, run and entered, and every answer
    // handled (as after the loading scene: the city-shown flag set).
    void enterCity();
    // Closes the alerts on the scene (the sign-in notice); answers how many.
    int closeAlerts();
    // Pumps until no transfer is in flight and the queue is empty.
    void settle();
    // Frames over ms of fake time (the server's clock moves along), then settle.
    void advance(double ms);
    // Requests the server got with this action id so far.
    int sent(int actionId) const;
    std::vector<std::string> requests() const { return server_.requests(); }

    MainCityScene* city() const;
    RollMenuLayer* bar() const;
    engine::Node* cityView() const;
    // The window on top of the window stack, or null.
    static TabModelLayer* topWindow();
    // The building sprite of a building id, and a tap on it.
    engine::Node* building(int buildId) const;
    void tapNode(engine::Node* node);

    // The world anew from its folder (the players' progress forgotten).
    void resetWorld();

    std::atomic<int64_t> serverSeconds_{0};  // the server's one clock
    devserver::FullServer full_;
    devserver::GameState& game_ = full_.game;
    devserver::CityState& cityState_ = full_.city;
    devserver::RewardState& rewardState_ = full_.rewards;
    devserver::ShopState& shopState_ = full_.shops;
    devserver::DevServer& server_ = full_.server;
    std::string sessionId_;
};

}  // namespace city_test
