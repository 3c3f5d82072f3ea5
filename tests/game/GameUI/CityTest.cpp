/*
 * Brings up the game's city inside a test process and drives it by hand. The lower fixture loads
 * placeholder pictures, texts and tables and runs frames on a fake clock; the upper one adds a
 * devserver on a local port, a login and the running city scene. Two kinds of time meet here:
 * frames move the fake clock, while requests and answers travel in real time, so the city's
 * helpers pump the network before a test looks at the result. The game's state sits in
 * process-wide singletons, which the tear-downs free so that each test starts afresh.
 */
#include "CityTest.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/BuildData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/ChatData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/RoleData.h"
#include "game/data/SignInData.h"
#include "game/data/SigninActivityData.h"
#include "game/data/StaticData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"

using namespace engine;

namespace city_test {

namespace {

// Drops the first four bytes of a raw reply, since the reply handlers are given what follows them:
// of a 10-byte reply, 6 bytes are copied from offset 4. A reply shorter than four bytes gives
// null.
std::unique_ptr<ByteArray> body(const std::string& reply) {
    if (reply.size() < 4) return nullptr;
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(reply.size()));
    b->copy(reply.data() + 4, static_cast<int>(reply.size() - 4));
    return b;
}

// A touch at a point of the 480 x 320 design, in frame pixels.
void touch(void (Director::*fn)(int, const int[], const float[], const float[]), float x, float y, int id) {
    // The design counts y from the bottom, touches count it from the top, so y is flipped and both
    // axes are scaled. On a 960 x 640 frame, design point (100, 100) becomes (200, 440).
    const Size frame = Director::instance()->getFrameSize();
    const Size design = Director::instance()->getWinSize();
    const int ids[] = {id};
    const float xs[] = {x * frame.width / design.width};
    const float ys[] = {(design.height - y) * frame.height / design.height};
    (Director::instance()->*fn)(1, ids, xs, ys);
}

}  // namespace

// ---------------------------------------------------------------- unit

void CityUnitTest::SetUp() {
    RenderTest::SetUp();
    FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
    setLocalizedLanguage(0);
    PurgeCCLocalizedStringCached();
    Director::instance()->setFrameSize(480, 320);
    std::string error;
    ASSERT_TRUE(world_.load(devserver::World::defaultFolder(), &error)) << error;
}

void CityUnitTest::TearDown() {
    TabModelLayer::freeInstance();
    SceneControl::freeInstance();
    CCTipsLayer::freeInstance();
    NewbieGuideLayer::freeInstance();
    for (auto free : {&BuildData::freeInstance, &HiddenScreenData::freeInstance, &MainCityData::freeInstance,
                      &SignInData::freeInstance, &SigninActivityData::freeInstance, &ChatData::freeInstance,
                      &StaticData::freeInstance})
        free();
    // These flags are static and outlive the scene; a test that ends with the menu folded or
    // actions barred would otherwise hand that state to the next one.
    GameAction::Instance()->setIsAction(true);
    RollMenuLayer::g_isShow = true;
    RollMenuLayer::m_isAni = false;
    PurgeCCLocalizedStringCached();
    RenderTest::TearDown();
    NetService::purgeInstance();
}

// Feeds each table the world lists through the game's own table reader. The buffer is one byte
// larger than the data, so an empty table still gets a buffer of one byte.
void CityUnitTest::loadTables() {
    for (const auto& v : world_.versions()) {
        const std::string b = world_.tableBody(v.id);
        ByteArray table(static_cast<unsigned>(b.size() + 1));
        table.copy(b.data(), static_cast<int>(b.size()));
        CCRmsActionHelper::doAction(v.id, &table);
    }
}

// Cuts the span into frames, the clock moved before each so that the frame sees the new time: 250
// ms runs as 100, 100 and 50. Zero or less runs no frame.
void CityUnitTest::runFrames(double ms) {
    while (ms > 0) {
        const double step = std::min(ms, 100.0);
        clock_.advanceMicros(static_cast<int64_t>(step * 1000));
        Director::instance()->mainLoop(static_cast<float>(step / 1000));
        ms -= step;
    }
}

void CityUnitTest::down(float x, float y, int id) {
    touch(&Director::handleTouchesBegin, x, y, id);
}
void CityUnitTest::move(float x, float y, int id) {
    touch(&Director::handleTouchesMove, x, y, id);
}
void CityUnitTest::up(float x, float y, int id) {
    touch(&Director::handleTouchesEnd, x, y, id);
}
void CityUnitTest::cancel(float x, float y, int id) {
    touch(&Director::handleTouchesCancel, x, y, id);
}

// Puts a hand-made reply in the queue under its action id and has it handled at once, with no
// server needed.
void CityUnitTest::pushReply(int id, const std::string& bytes) {
    NetService::Instance()->pushCmd(bytes.data(), static_cast<int>(bytes.size()), id, 1, -1, 1);
    NetService::Instance()->handleLoop(0);
}

// ---------------------------------------------------------------- server

void CityTest::SetUp() {
    CityUnitTest::SetUp();
    // A failed ASSERT in the base set-up only returns from that function, so the failure has to be
    // looked for here before going on.
    if (HasFatalFailure()) return;
    std::string error;
    // The clock first: cool-downs the world starts with count from it.
    serverSeconds_ = clock_.epochSeconds();
    // The server answers on its own thread, so it reads this atomic copy of the seconds and not
    // the fake clock that the test thread moves.
    full_.players.setSource([this] { return serverSeconds_.load(); });
    ASSERT_TRUE(full_.load(devserver::World::defaultFolder(), &error)) << error;
    // Port 0 lets the system pick a free port, so test processes running side by side do not
    // collide; the real one is read back below.
    ASSERT_GT(server_.start(0), 0);
    loadTables();

    // The login road's end: a role session and the game server.
    httplib::Client client("127.0.0.1", server_.port());
    // This request has to come first: handling its answer fills in the role session that the 20005
    // request quotes.
    auto roles = client.Get("/login?ActionID=20004&Pid=10001&Pwd=x&Udid=device");
    ASSERT_TRUE(roles);
    LoginReplies::doAction20004(body(roles->body).get());
    auto login = client.Get("/login?ActionID=20005&Pid=10001&RoleId=501&RoleSession=" +
                            RoleData::instance()->roleSession);
    ASSERT_TRUE(login);
    sessionId_ = LoginReplies::doAction20005(body(login->body).get()).sessionId.value_or("");
    ASSERT_FALSE(sessionId_.empty());
    NetService* net = NetService::Instance();
    net->setServerURL("http://127.0.0.1:" + std::to_string(server_.port()) + "/game/?");
    net->setSessionString("Sid");
    net->setSessionID(sessionId_);
    net->setTimeouts(2000, 5000);
    // Called only to create the receiver; TearDown frees it.
    AppDatarecive::instance();
}

// Loads the players' state alone; the world's tables and the running server stay as they are.
void CityTest::resetWorld() {
    std::string error;
    ASSERT_TRUE(full_.players.load(devserver::World::defaultFolder(), full_.world, &error)) << error;
}

void CityTest::TearDown() {
    // Answers still on their way are handled first, while the objects that receive them exist.
    settle();
    AppDatarecive::freeInstance();
    GameAction::setOverlayHook(nullptr);
    ActionLoadLayer::freeInstance();
    CityUnitTest::TearDown();
    // Stopped last, once the base tear-down has purged the NetService that talks to it.
    server_.stop();
}

void CityTest::enterCity() {
    StaticData::instance()->cityShown = 1;
    Scene* scene = MainCityScene::scene();
    ASSERT_NE(scene, nullptr);
    // 1755 goes out with 1006, and 1005 only after 1006's answer; the first
    // summary is held back so that it cannot overtake the sign-in state (and
    // its notice) on a loaded machine.
    devserver::Fault late;
    late.delayMs = 300;
    server_.setFault(1005, late);
    Director::instance()->runWithScene(scene);
    // A frame of zero length lets the scene start without moving the fake clock.
    Director::instance()->mainLoop(0);
    settle();
    server_.setFault(1005, devserver::Fault{});
}

int CityTest::closeAlerts() {
    // Gathered first and closed afterwards, because closing an alert may change the child list
    // being walked.
    std::vector<CCAlertLayer*> alerts;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (auto* a = dynamic_cast<CCAlertLayer*>(child)) alerts.push_back(a);
    for (CCAlertLayer* a : alerts) a->closeCallBack(nullptr);
    return static_cast<int>(alerts.size());
}

// One idle pass is not enough, as handling an answer may send the next request. Ten idle passes in
// a row are wanted, and a transfer seen after eight sets the count back to 0. The 10 s limit is
// real time, since the fake clock stands still here.
void CityTest::settle() {
    NetService* net = NetService::Instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int quiet = 0;
    while (quiet < 10 && std::chrono::steady_clock::now() < until) {
        net->handleLoop(0);
        if (NetServiceTestAccess::transfersInFlight(*net) == 0) {
            ++quiet;
        } else {
            quiet = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(quiet, 10) << "answers still outstanding";
}

void CityTest::advance(double ms) {
    while (ms > 0) {
        const double step = std::min(ms, 100.0);
        clock_.advanceMicros(static_cast<int64_t>(step * 1000));
        // Set before the frame, so that requests the frame sends meet a server at the same second.
        serverSeconds_ = clock_.epochSeconds();
        Director::instance()->mainLoop(static_cast<float>(step / 1000));
        ms -= step;
    }
    settle();
}

// The closing "&" keeps 100 from counting 1005, and the item must follow the "?" or another "&",
// so a longer key ending in ActionID is not counted.
int CityTest::sent(int actionId) const {
    const std::string item = "ActionID=" + std::to_string(actionId) + "&";
    int n = 0;
    for (const std::string& r : server_.requests()) {
        const size_t q = r.find('?');
        if (q != std::string::npos &&
            (r.compare(q + 1, item.size(), item) == 0 || r.find("&" + item) != std::string::npos))
            ++n;
    }
    return n;
}

MainCityScene* CityTest::city() const {
    return MainCityScene::runningCity();
}

RollMenuLayer* CityTest::bar() const {
    Scene* scene = Director::instance()->getRunningScene();
    return scene ? dynamic_cast<RollMenuLayer*>(scene->getChildByTag(MainCityScene::kTagMenuBar)) : nullptr;
}

Node* CityTest::cityView() const {
    Scene* scene = Director::instance()->getRunningScene();
    return scene ? scene->getChildByTag(MainCityScene::kTagInScene) : nullptr;
}

// The stack holds the windows' parent nodes; the window itself is the tagged child of the last
// one.
TabModelLayer* CityTest::topWindow() {
    const auto& stack = TabModelLayer::windowStack();
    return stack.empty()
               ? nullptr
               : dynamic_cast<TabModelLayer*>(stack.back()->getChildByTag(TabModelLayer::kTagWindow));
}

Node* CityTest::building(int buildId) const {
    MainCityScene* c = city();
    if (!c) return nullptr;
    for (const auto& e : c->getSprites())
        if (e.sprite->getTag() == buildId) return e.sprite;
    return nullptr;
}

// Taps the node's anchor point through the ordinary touch path, so whatever lies above the node
// there may take the touch instead.
void CityTest::tapNode(Node* node) {
    ASSERT_NE(node, nullptr);
    const Point at = node->convertToWorldSpaceAR(Point());
    tap(at.x, at.y);
}

}  // namespace city_test
