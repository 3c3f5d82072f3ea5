#pragma once
// The login scene running under the director on a 480 x 320 frame with a
// fake clock, the real reply dispatcher and network service, the listed
// placeholder pictures and the packaged texts and settings, a stand-in Java
// host answering the store account and device id, and one devserver for the
// whole binary (the request builder reads its configuration once).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/render/RenderFixture.h"
#include "support/FakeJavaHost.h"
#include "support/TempDir.h"

namespace devserver {
class DevServer;
class World;
}  // namespace devserver
namespace engine {
class LabelTTF;
class Node;
class Scene;
class SilentAudioBackend;
}  // namespace engine
class LoginScene;
class LoginLayer;
class ChooseServiceLayer;

namespace login_test {

devserver::DevServer& server();
devserver::World& world();
// "http://127.0.0.1:<port>"
std::string base();

class LoginTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new login scene run by the director (one frame), as the game starts.
    LoginScene* startScene();
    // The host's report of the finished store login.
    void storeLoginDone();

    // Frames of dt seconds (on the fake clock) for ms.
    void advance(double ms, double dt = 1.0 / 30);
    // Frames until done() holds, the fake clock moving 1/30 s and real time
    // a few milliseconds each; false after timeoutMs of real time.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // The devserver's requests since the test began, with ActionID=id.
    std::vector<std::string> requests(int id) const;
    bool runUntilRequest(int id, size_t count = 1);
    // Frames until no request waits for its reply (the waiting overlay is gone).
    bool settle();

    // Taps the middle of a node, a button at its anchor (0.3 s after the
    // last tap, past the buttons' repeat guard).
    void tapNode(engine::Node* node);
    void tap(float x, float y);

    LoginScene* loginScene() const;
    LoginLayer* loginLayer() const;
    ChooseServiceLayer* chooseLayer() const;
    engine::LabelTTF* label(engine::Node* parent, int tag) const;
    // Every label text under node.
    static std::vector<std::string> texts(engine::Node* node);

    // The account file as written, and a way to write one.
    std::string accountFile() const;
    void writeAccountFile(const std::string& bytes);

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    testing_support::FakeJavaHost host_;
    testing_support::TempDir data_;
    engine::SilentAudioBackend* audio_ = nullptr;

private:
    std::vector<std::string> savedPaths_;
    size_t firstRequest_ = 0;
};

}  // namespace login_test
