// The waiting overlay in the frame loop with a fake clock: touches swallowed
// while a request is pending, the animation after 1.5 s, the time-out alert
// at 16 s, and every reply ending it.
#include <fstream>

#include "ProtocolSceneTest.h"
#include "engine/core/Director.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/services/MotionFileWriter.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/GameAction.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"

using namespace engine;

namespace protocol_test {
namespace {

class ActionLoadLayerTest : public ProtocolSceneTest {
protected:
    // The loading animation: one step showing one clip of "loading_1".
    void writeAnimation() {
        MotionFileWriter w;
        w.animations = {{0, 0}};
        w.steps = {{0, 1, 0, 0}};
        w.frames = {{{0, -10, -10, 0}}};
        w.images = {{{0, 0, 20, 20}}};
        const std::vector<uint8_t> bytes = w.bytes();
        std::ofstream(dir_.path() + "/" + ActionLoadLayer::kAnimationFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        writePicture("loading_1@2x.png", 20, 20, render_test::kWhite);
    }
    // What the request builder does for a request with the overlay.
    static void request() { ActionLoadLayer::instance()->showAction(); }
};

TEST_F(ActionLoadLayerTest, AReplyAfterOneSecondEndsTheWaitBeforeAnyAnimation) {
    writeAnimation();
    request();
    ActionLoadLayer* overlay = ActionLoadLayer::current();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getParent(), scene_);
    tap(100, 100);
    EXPECT_EQ(probe_->touches, 0);

    advance(1000);
    pushReply(9999, "");
    advance(20);
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
    tap(100, 100);
    EXPECT_EQ(probe_->touches, 1);
    advance(20000);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ActionLoadLayerTest, AnimationAfterOneAndAHalfSecondsAndTheAlertAtSixteen) {
    writeAnimation();
    request();
    ActionLoadLayer* overlay = ActionLoadLayer::current();
    advance(1400);
    EXPECT_EQ(overlay->getPlayer(), nullptr);
    advance(200);
    ASSERT_TRUE(overlay->getPlayer());
    EXPECT_EQ(overlay->getPlayer()->getParent(), overlay);
    EXPECT_TRUE(overlay->getSwallow());

    advance(14300);  // 15.9 s
    EXPECT_TRUE(alerts().empty());
    advance(200);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(overlay->getPlayer(), nullptr);
    EXPECT_FALSE(overlay->getSwallow());
    EXPECT_EQ(captions(alerts()[0]), (std::vector<std::string>{CCLocalizedString("HEAVY_LOGIN"),
                                                               CCLocalizedString("RECONNECTION")}));
    EXPECT_FALSE(overlay->ccTouchBegan(nullptr, nullptr));  // touches go to the alert
}

TEST_F(ActionLoadLayerTest, AMissingAnimationStillTimesOut) {
    request();
    advance(1600);
    EXPECT_EQ(ActionLoadLayer::current()->getPlayer(), nullptr);
    advance(14500);
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(ActionLoadLayerTest, ALaterReplyKeepsTheAlertAndRetrySendsNothing) {
    request();
    advance(16100);
    ASSERT_EQ(alerts().size(), 1u);
    CCAlertLayer* alert = alerts()[0];

    advance(4000);
    pushReply(9999, "");
    advance(20);
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
    ASSERT_EQ(alerts().size(), 1u);  // the overlay went, the alert stays

    const size_t requests = NetServiceTestAccess::transfersInFlight(*NetService::Instance());
    alert->cancelCallBack(nullptr);  // "RECONNECTION"
    advance(100);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(NetServiceTestAccess::transfersInFlight(*NetService::Instance()), requests);
    EXPECT_EQ(requests, 0u);
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
}

TEST_F(ActionLoadLayerTest, TheAlertOutlivesItsOverlayAndLogsOut) {
    request();
    advance(16100);
    ASSERT_EQ(alerts().size(), 1u);
    CCAlertLayer* alert = alerts()[0];
    pushReply(9999, "");
    advance(20);
    request();  // a new request: a fresh overlay beside the open alert
    ASSERT_TRUE(ActionLoadLayer::current());
    advance(500);  // frames drain the pool: the old overlay lives only through its alert

    alert->sureCallBack(nullptr);  // "HEAVY_LOGIN"
    advance(20);
    Scene* running = Director::instance()->getRunningScene();
    ASSERT_NE(running, scene_);
    EXPECT_TRUE(dynamic_cast<LoginScene*>(running->getChildByTag(LoginScene::kTagLoginScene)));
    // The old overlay ended with its scene; one shown now is the new login
    // scene's, for its server list.
    ActionLoadLayer* now = ActionLoadLayer::current();
    EXPECT_TRUE(!now || now->getParent() == running);
}

TEST_F(ActionLoadLayerTest, ARequestWithoutTheOverlayCreatesNone) {
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    NetService::Instance()->setServerURL("http://127.0.0.1:" + std::to_string(server.port()) + "/game/?");
    transport_test::Recorder recorder;
    recorder.IntoDealNetCommand();

    GameAction::Instance()->setIsAction(false);
    GameAction::Instance()->ActionRequest(1006);
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
    EXPECT_TRUE(GameAction::Instance()->getIsAction());  // only that one request
    tap(100, 100);
    EXPECT_EQ(probe_->touches, 1);

    GameAction::Instance()->ActionRequest(1006);
    EXPECT_TRUE(ActionLoadLayer::current());
    const int replies = 2;
    ASSERT_TRUE(transport_test::pumpUntil([&] {
        advance(10);
        return recorder.got.size() >= replies;
    }));
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
    recorder.LeaveNetCommand();
    server.stop();
}

}  // namespace
}  // namespace protocol_test
