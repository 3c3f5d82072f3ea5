// The dispatcher in the frame loop: data replies read before any screen sees
// them, error replies shown by their code, transport failures, logout.
#include "ProtocolSceneTest.h"
#include "engine/core/Director.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/StaticData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "kit2/b/ClosingOwner.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"

using namespace engine;

namespace protocol_test {
namespace {

using transport_test::Recorder;

// Registered after the dispatcher, the recorder gets each message second, so the body it stores
// shows how much the dispatcher has already read. A test pushes a reply or error into the service,
// runs frames with advance(), then looks at the recorder, the open alerts, the toast and the
// loading layer.
class DispatchTest : public ProtocolSceneTest {
protected:
    void SetUp() override {
        ProtocolSceneTest::SetUp();
        screen.IntoDealNetCommand();  // after the dispatcher, like every screen
    }
    void TearDown() override {
        // The recorder leaves the service before the base fixture is torn down, in the reverse
        // order of SetUp.
        screen.LeaveNetCommand();
        ProtocolSceneTest::TearDown();
    }
    Recorder screen;
};

TEST_F(DispatchTest, EveryRoutedReplyIsReadBeforeAScreenSeesIt) {
    // All routes get the same 64 zero bytes; only the length left over is compared, never a
    // decoded value.
    const std::string body(64, '\0');
    size_t seen = 0;
    // Walks the dispatcher's own table, so a route added there is tested without a change here.
    for (const AppDatarecive::Route& route : AppDatarecive::routes()) {
        SCOPED_TRACE(route.id);
        // Shown again for each reply, since the check at the end of the round proves something
        // only if the layer was up before.
        ActionLoadLayer::instance()->showAction();
        pushReply(route.id, body);
        advance(20);
        // The count goes up by one per push, so a reply delivered twice or not at all stops the
        // test here.
        ASSERT_EQ(screen.got.size(), ++seen);
        // Reply 1008 is the one route whose body must still have all 64 bytes; for the others at
        // least one byte must be gone.
        EXPECT_TRUE(screen.got.back().viaCmdHandle);
        // The screen is offered the same message after the reader.
        if (route.id == 1008)
            EXPECT_EQ(screen.got.back().body.size(), body.size());
        else
            EXPECT_LT(screen.got.back().body.size(), body.size());
        EXPECT_EQ(ActionLoadLayer::current(), nullptr);
    }
    // An id without a route must still take the loading layer down, or the player would be left
    // waiting behind it.
    ActionLoadLayer::instance()->showAction();
    pushReply(9999, body);
    advance(20);
    EXPECT_EQ(screen.got.back().body.size(), body.size()) << "an unknown id is left unread";
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
}

TEST_F(DispatchTest, ErrorTextsByCode) {
    const std::string chinese = "\xe9\x87\x91\xe5\xb8\x81\xe4\xb8\x8d\xe8\xb6\xb3";  // four CJK characters
    // The alert tag equals the code after the '#'. With tag 0 the text appears as a toast, and
    // buttons is not looked at.
    struct Case {
        const char* label;
        std::string text;
        int alertTag;  // 0: a toast
        std::string shown;
        std::vector<std::string> buttons;
    };
    const std::string sure = CCLocalizedString("BUTTON_SURE"), cancel = CCLocalizedString("BUTTON_CANCEL");
    // The last '#' separates the code: "a#b#10" gives the message "a#b" and code 10. Text before
    // the first Chinese character is dropped, so "Err: " is not shown. A number too large for a
    // code still gets cut off the message, which then becomes a toast.
    const std::vector<Case> cases = {
        {"ascii, shop", "message#12", 12, "message", {sure, cancel}},
        {"recharge", "Need gold#11", 11, "Need gold", {CCLocalizedString("VOUCHER"), cancel}},
        {"logout", "a#b#10", 10, "a#b", {sure}},
        {"chinese toast", chinese + "#5", 0, chinese, {}},
        {"ascii before chinese", "Err: " + chinese + "#7", 0, chinese, {}},
        {"no hash", "abc", 0, "abc", {}},
        {"code out of range", "big#99999999999999999999", 0, "big", {}},
        {"bare code", "#12", 12, "", {sure, cancel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The split is checked apart from the display, so a failure tells which of the two went
        // wrong.
        EXPECT_EQ(AppDatarecive::splitErrorText(c.text).message, c.shown);
        pushError(-1, c.text);
        advance(20);
        std::vector<CCAlertLayer*> open = alerts();
        if (c.alertTag) {
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open[0]->getTag(), c.alertTag);
            EXPECT_EQ(captions(open[0]), c.buttons);
            // Closes the alert so that the next case again finds exactly one, and checks that no
            // toast came with it.
            open[0]->closeCallBack(nullptr);
            EXPECT_EQ(CCTipsLayer::current(), nullptr);
        } else {
            EXPECT_TRUE(open.empty());
            if (c.shown.empty()) {
                EXPECT_EQ(CCTipsLayer::current(), nullptr);
            } else {
                ASSERT_TRUE(CCTipsLayer::current());
                // With the 20 ms above this is at most 2920 ms, just under the 3 s; the next 300
                // ms pass it.
                advance(2900);
                EXPECT_TRUE(CCTipsLayer::current()) << "shown for 3 s";
                advance(300);
                EXPECT_EQ(CCTipsLayer::current(), nullptr);
            }
        }
        advance(20);
    }
    // Unlike "#12", which has a code and opens an alert without a message, an empty text opens
    // nothing. It still reaches the recorder, hence the one added to the number of cases below.
    pushError(-1, "");  // no text at all
    advance(20);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(screen.got.size(), cases.size() + 1) << "screens see every error reply too";
}

TEST_F(DispatchTest, ShopAndRechargeAlertsOpenTheirModules) {
    // The module numbers only choose the window class expected below: 90 for the recharge window,
    // 1 for the shop.
    for (auto [code, module] : {std::pair{11, 90}, std::pair{12, 1}}) {
        pushError(-1, "x#" + std::to_string(code));
        advance(20);
        ASSERT_EQ(alerts().size(), 1u);
        alerts()[0]->sureCallBack(nullptr);
        // The module's window is open on top of the window stack.
        ASSERT_FALSE(TabModelLayer::windowStack().empty());
        // The newest window is last in the stack. If no child has the tag, the pointer is null,
        // the cast gives null too, and the check fails.
        Node* window = TabModelLayer::windowStack().back()->getChildByTag(TabModelLayer::kTagWindow);
        if (module == 90)
            EXPECT_NE(dynamic_cast<RechargeModel*>(window), nullptr);
        else
            EXPECT_NE(dynamic_cast<ShopModel*>(window), nullptr);
        // Empties the window stack, so the next round's last entry is the window that its own
        // alert opened.
        TabModelLayer::freeInstance();
        EXPECT_TRUE(alerts().empty());
    }
}

// Counts the poll's restarts (and sends nothing).
class City : public MainCityScene {
public:
    ENGINE_CREATE_FUNC(City)
    void stopScheduler(bool stop) override {
        // Only a change from stopped to running counts: stop, start, start is one resume. The base
        // method is not called, so the real poll stays out of the test.
        if (!stop && stopped) ++resumes;
        stopped = stop;
    }
    bool stopped = false;
    int resumes = 0;
};

// Two windows lie over the city when the alert arrives. Its button must close both, each owner
// being told once, before the alert's own module opens or the login scene takes over.
TEST_F(DispatchTest, LogoutAndTheShopAlertsCloseEveryWindowOnce) {
    struct Case {
        const char* text;
        bool logout;  // its alert's only button
    };
    for (const Case& c : {Case{"gold#11", false}, Case{"shop#12", false}, Case{"bye#10", true}}) {
        SCOPED_TRACE(c.text);
        City* city = City::create();
        RetainGuard<City> keepCity(city);  // the logout drops the scene
        Node* view = MainCityScene::createCityView(city);
        RetainGuard<Node> keepView(view);
        StaticData::instance()->firstEntry = 0;  // nothing asked on entry
        Director::instance()->getRunningScene()->addChild(view, 0, MainCityScene::kTagInScene);
        kit_test::ClosingOwner ownerOfA, ownerOfB;
        auto* a = new TabModelLayer();
        a->init();
        auto* b = new TabModelLayer();
        b->init();
        a->setDelegate(&ownerOfA);
        b->setDelegate(&ownerOfB);
        // Hangs b under a's owner, so b can be reached through that owner as well as by itself.
        // Being closed both ways would make ownerOfB.closes 2.
        ownerOfA.child = b;
        advance(20);
        pushError(-1, c.text);
        advance(20);
        ASSERT_EQ(alerts().size(), 1u);
        // The logout alert has a single button, which answers through midCallBack; the two-button
        // alerts use sureCallBack.
        if (c.logout)
            alerts()[0]->midCallBack(nullptr);
        else
            alerts()[0]->sureCallBack(nullptr);
        advance(20);
        EXPECT_EQ(ownerOfA.closes, 1);
        EXPECT_EQ(ownerOfB.closes, 1);
        // Closing the windows must not restart the city's poll, neither under a newly opened
        // module nor in a scene that is being dropped.
        EXPECT_EQ(city->resumes, 0);
        // Only the alert's own module is open afterwards.
        EXPECT_EQ(TabModelLayer::openCount(), c.logout ? 0 : 1);
        EXPECT_EQ(TabModelLayer::windowStack().size(), c.logout ? 0u : 1u);
        TabModelLayer::freeInstance();
        // The opened mall asks for its goods, which no server answers here:
        // that failure's alert goes with its case.
        ASSERT_TRUE(transport_test::pumpUntil([&] {
            // Frames have to run while waiting, because it is the frame loop that takes finished
            // transfers in.
            advance(10);
            return NetServiceTestAccess::transfersInFlight(*NetService::Instance()) == 0;
        }));
        advance(20);
        for (CCAlertLayer* a : alerts()) a->closeCallBack(nullptr);
        // keepView still holds the view here, even after the logout has replaced the scene it was
        // in.
        view->removeFromParent();
    }
}

TEST_F(DispatchTest, ARefusedConnectionShowsTheTimeOutAlert) {
    // A port nothing listens on.
    devserver::DevServer closed;
    // Port 0 lets the system pick a free port. Stopping the server at once leaves a number that
    // was just valid and now refuses connections.
    const int port = closed.start(0);
    closed.stop();
    NetService::Instance()->setTimeouts(1000, 2000);
    NetService::Instance()->setServerURL("http://127.0.0.1:" + std::to_string(port) + "/game/?");
    ActionLoadLayer::instance()->showAction();
    NetService::Instance()->sendAction("ActionID=1005");
    ASSERT_TRUE(transport_test::pumpUntil([&] {
        advance(10);
        return !screen.got.empty();
    }));
    // A transport failure reaches the listeners without the flag that data replies carry, and it
    // too takes the loading layer down.
    EXPECT_FALSE(screen.got[0].viaCmdHandle);
    EXPECT_EQ(ActionLoadLayer::current(), nullptr);
    ASSERT_EQ(alerts().size(), 1u);
    CCAlertLayer* alert = alerts()[0];
    EXPECT_EQ(alert->getTag(), AppDatarecive::kTagTimeOutAlert);
    EXPECT_EQ(captions(alert), (std::vector<std::string>{CCLocalizedString("HEAVY_LOGIN"),
                                                         CCLocalizedString("RECONNECTION")}));
    alert->cancelCallBack(nullptr);
    advance(20);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(NetServiceTestAccess::transfersInFlight(*NetService::Instance()), 0u) << "nothing sent again";
}

TEST_F(DispatchTest, LogoutReplacesTheSceneAndDropsTheOldSessionsReplies) {
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    NetService::Instance()->setServerURL("http://127.0.0.1:" + std::to_string(server.port()) + "/game/?");
    pushError(-1, "bye#10");
    advance(20);
    ASSERT_EQ(alerts().size(), 1u);

    // A reply of the old session is ready but not yet taken in.
    NetService* net = NetService::Instance();
    // The request is queued and started by hand with one handleLoop call. No advance() may come
    // before the button is pressed, since a frame would deliver the finished reply to the old
    // session.
    net->sendAction("ActionID=1005");
    net->handleLoop(0);
    ASSERT_TRUE(
        transport_test::waitUntil([&] { return NetServiceTestAccess::finishedTransfers(*net) == 1; }));

    alerts()[0]->midCallBack(nullptr);  // "BUTTON_SURE" of code 10
    advance(20);
    Scene* running = Director::instance()->getRunningScene();
    ASSERT_NE(running, scene_);
    EXPECT_TRUE(dynamic_cast<LoginScene*>(running->getChildren()->objectAtIndex(0)));

    // The new login scene asks for its server list too; only 1005 counts here.
    auto replies1005 = [&] {
        return std::count_if(screen.got.begin(), screen.got.end(), [](const auto& r) { return r.cmd == 1005; });
    };
    // Replies to 1005 are counted before and after the wait, so messages with other ids cannot
    // upset the comparison.
    const auto before = replies1005();
    ASSERT_TRUE(transport_test::pumpUntil([&] {
        advance(10);
        return NetServiceTestAccess::transfersInFlight(*NetService::Instance()) == 0;
    }));
    // Some more frames after the last transfer has ended, in case a reply is handed on late.
    advance(100);
    EXPECT_EQ(replies1005(), before) << "the old session's reply is dropped";

    // The new login scene pointed the service at the server list; the test's
    // server takes the new session's request.
    NetService::Instance()->setServerURL("http://127.0.0.1:" + std::to_string(server.port()) + "/game/?");
    // Taken once everything is quiet, so only an answer to the request below can raise the count.
    const size_t settled = screen.got.size();
    NetService::Instance()->sendAction("ActionID=1005");  // the new session is served
    EXPECT_TRUE(transport_test::pumpUntil([&] {
        advance(10);
        return screen.got.size() > settled;
    }));
    // Both sessions' requests reached the server: the first reply was dropped on the client, not
    // left unasked.
    EXPECT_EQ(server.requests().size(), 2u);
    server.stop();
}

}  // namespace
}  // namespace protocol_test
