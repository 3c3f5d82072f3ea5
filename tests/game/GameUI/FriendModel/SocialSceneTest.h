#pragma once
// The persistent in-game scene with the real dispatcher, frame loop, timer
// service and fake clock, talking over loopback to the whole devserver on
// that clock; the placeholder pictures, the texts
// of resources/ and the world's catalogues, tiers and designations loaded.
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProtocolSceneTest.h"
#include "engine/gl/OffscreenContext.h"
#include "net/CmdHandleDelegate.h"
#include "nlohmann/json.hpp"
#include "tools/devserver/FullServer.h"

namespace engine {
class Node;
}
class CCButton;
class CCTimerLabel;
class FriendModel;

namespace social_test {

// Counts the replies the windows are offered (registered before them).
class ReplyProbe : public CmdHandleDelegate {
public:
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    std::map<int, int> seen;  // reply id -> count; errors under 0
    int total = 0;
};

// The RGB of a placeholder picture.
std::array<int, 3> colourOf(const char* picture);
// Every channel within tolerance of the wanted colour.
::testing::AssertionResult nearColour(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance);

class SocialSceneTest : public protocol_test::ProtocolSceneTest {
protected:
    static constexpr int kSelf = 501;

    void SetUp() override;
    void TearDown() override;

    // A real GLES2 context of 960 x 640 pixels (2 per point) from here on;
    // false when none can be made. Taps are not scaled: screenshot tests
    // act through the screens' own operations.
    bool startGL();
    // Draws the running scene and writes it to screenshots/NAME.png in the
    // build tree; pixel(x, y) then reads it in window points from the
    // bottom-left.
    void screenshot(const std::string& name);
    std::array<int, 3> pixel(float x, float y) const;
    // The shot's pixel at (dx, dy) from a node's lower-left corner.
    std::array<int, 3> pixel(engine::Node* n, float dx, float dy) const;

    // The friend window as the city's navigation opens it (construct, init,
    // select the tab), settled.
    FriendModel* openFriendWindow(int tab);

    // Frames of 20 ms until nothing is in flight and no reply came for a few
    // frames (at most 5 s of real time).
    void settle();
    // Frames of ms on the fake clock, the server's clock along with it, once
    // the transfers in flight were answered.
    void elapse(double ms);
    // Waits (at most 5 s of real time) until no transfer is running.
    void awaitAnswers();
    // A tap in the middle of the node (a toast on screen goes first, as a
    // touch would close it), then 250 ms (past the button's repeat guard),
    // then settle.
    void tapNode(engine::Node* node);
    // A drag in window points: down, a first step of 8 points that the list
    // takes as the start of the drag, then dy more in the same direction in
    // steps of at most 20, then up; settles afterwards.
    void pull(float x, float y, float dy);
    // The social world again from an edited copy of the world's files.
    void reloadSocial(const std::function<void(nlohmann::json&)>& edit);
    // Requests the server got since the last call, each "ActionID=...".
    std::vector<std::string> newRequests();
    static std::string itemOf(const std::string& request, const std::string& key);
    // Forgets the scripted replies, faults and the request log.
    void clearServer();
    // Pushes a data reply through the dispatcher as if it came from the server.
    void push(int id, const std::string& body);

    // The texts of the toast on screen (empty without one); the toast goes.
    std::string takeToast();
    static std::string captionOf(CCButton* button);
    static std::vector<CCTimerLabel*> timersIn(engine::Node* node);
    // Every node of the subtree whose class is T.
    template <class T>
    static std::vector<T*> all(engine::Node* root);

    std::atomic<int64_t> serverSeconds_{1000000};  // the server's one clock
    devserver::FullServer full_;
    devserver::World& world_ = full_.world;
    devserver::GameState& game_ = full_.game;
    devserver::SocialWorld& social_ = full_.social;
    devserver::DevServer& server_ = full_.server;
    ReplyProbe probe_;
    double carryMs_ = 0;  // of the fake clock, not yet a whole second of the server's
    size_t requestsSeen_ = 0;
    std::unique_ptr<engine::gl::OffscreenContext> gl_;
    std::vector<uint8_t> shot_;  // RGBA, rows from the top
};

template <class T>
std::vector<T*> SocialSceneTest::all(engine::Node* root) {
    std::vector<T*> out;
    if (!root) return out;
    std::vector<engine::Node*> todo{root};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        for (engine::Node* c : engine::each<engine::Node>(n->getChildren())) todo.push_back(c);
    }
    return out;
}

}  // namespace social_test
