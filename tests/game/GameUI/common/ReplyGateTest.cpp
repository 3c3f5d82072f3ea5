// The reply gate on a running scene: which answers and failures reach a
// window, by the request numbers the network service gives.
#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "protocol/ProtocolSceneTest.h"

using namespace engine;

namespace {

class ReplyGateTest : public protocol_test::ProtocolSceneTest {
protected:
    void SetUp() override {
        ProtocolSceneTest::SetUp();
        host_ = Layer::create();
        window_ = Layer::create();
        host_->addChild(window_);
        scene_->addChild(host_);
    }

    // Sends a request through the gate; its number.
    uint32_t ask() {
        gate_.send([] { NetService::Instance()->sendAction("ActionID=9001"); });
        return NetService::Instance()->lastRequest();
    }
    // A message as the network service frames it.
    static std::unique_ptr<ByteArray> message(int cmd, unsigned char kind, uint32_t request) {
        auto m = std::make_unique<ByteArray>(16);
        m->type = 1;
        m->cmd = cmd;
        m->kind = kind;
        m->request = request;
        return m;
    }
    static std::unique_ptr<ByteArray> reply(uint32_t request) { return message(1010, 1, request); }
    static std::unique_ptr<ByteArray> error(uint32_t request) { return message(0, 0, request); }
    static std::unique_ptr<ByteArray> transportFailure(uint32_t request) { return message(1, 4, request); }

    Layer* host_ = nullptr;
    Layer* window_ = nullptr;
    ReplyGate gate_{nullptr};
};

TEST_F(ReplyGateTest, TheOwnAnswerArrivesEvenHiddenAndOnlyOnce) {
    gate_ = ReplyGate(window_);
    const uint32_t first = ask();
    const uint32_t second = ask();
    EXPECT_NE(first, second);
    EXPECT_TRUE(gate_.waiting());
    // A battle hides the window: its answers still reach it, in any order.
    host_->setVisible(false);
    EXPECT_EQ(gate_.hear(reply(second).get()), ReplyGate::kOwnAnswer);
    EXPECT_EQ(gate_.hear(reply(first).get()), ReplyGate::kOwnAnswer);
    EXPECT_FALSE(gate_.waiting());
    // Answered once: the same number again is no longer the window's.
    EXPECT_EQ(gate_.hear(reply(first).get()), ReplyGate::kNotHeard);
    // Shown, the window takes what arrives, now as an unasked answer.
    host_->setVisible(true);
    EXPECT_EQ(gate_.hear(reply(first).get()), ReplyGate::kUnasked);
}

TEST_F(ReplyGateTest, AnUnaskedAnswerArrivesOnlyWhileTheWindowIsShown) {
    gate_ = ReplyGate(window_);
    const uint32_t mine = ask();
    const struct {
        const char* what;
        bool windowVisible;
        bool hostVisible;
        bool onScene;
        ReplyGate::Heard heard;
    } rows[] = {
        {"shown", true, true, true, ReplyGate::kUnasked},
        {"hidden itself", false, true, true, ReplyGate::kNotHeard},
        {"under a hidden parent", true, false, true, ReplyGate::kNotHeard},
        {"off the scene", true, true, false, ReplyGate::kNotHeard},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        window_->setVisible(row.windowVisible);
        host_->setVisible(row.hostVisible);
        if (!row.onScene) host_->removeFromParentAndCleanup(false);
        // Another window's answer and a message of no request.
        EXPECT_EQ(gate_.hear(reply(mine + 100).get()), row.heard);
        EXPECT_EQ(gate_.hear(reply(0).get()), row.heard);
        if (!row.onScene) scene_->addChild(host_);
    }
    EXPECT_TRUE(gate_.waiting()) << "others' answers leave the window's request open";
    EXPECT_EQ(gate_.hear(nullptr), ReplyGate::kNotHeard);
}

TEST_F(ReplyGateTest, OnlyTheFailureOfTheWindowsOwnRequestReachesIt) {
    gate_ = ReplyGate(window_);
    const uint32_t byError = ask();
    const uint32_t byTransport = ask();
    const uint32_t other = byTransport + 1;
    // Others' failures, and connection events, pass by a shown window.
    EXPECT_FALSE(gate_.failed(error(other).get()));
    EXPECT_FALSE(gate_.failed(transportFailure(other).get()));
    EXPECT_FALSE(gate_.failed(error(0).get()));
    EXPECT_FALSE(gate_.failed(nullptr));
    // Its own reach it, hidden or not, once.
    host_->setVisible(false);
    EXPECT_TRUE(gate_.failed(error(byError).get()));
    EXPECT_TRUE(gate_.failed(transportFailure(byTransport).get()));
    EXPECT_FALSE(gate_.failed(error(byError).get()));
    EXPECT_FALSE(gate_.waiting());
}

TEST_F(ReplyGateTest, ARequestThatIsNotSentIsNotAwaited) {
    gate_ = ReplyGate(window_);
    gate_.send([] { NetService::Instance()->sendAction("ActionID=-1"); });
    gate_.send([] {});
    EXPECT_FALSE(gate_.waiting());
    ask();
    gate_.forget();
    EXPECT_FALSE(gate_.waiting());
}

}  // namespace
