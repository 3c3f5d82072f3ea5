/*
 * Runs one loopback server for the whole test binary and gives each test a screen to work on,
 * either logged in over that server or drawn offscreen without a login. A global environment
 * starts the server first; a logged-in test then installs the resources, runs the persistent
 * scene, sends 20004 and 20005, and advances frames until a condition on the singletons or on the
 * recorded requests holds. The request log and the file search paths outlive a test, so the log is
 * cleared for each login test and the drawn tests put the paths back.
 */
#include "ScreenFixture.h"

#include <algorithm>
#include <memory>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "CCKit/CCModalLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneCapture.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "support/AwaitTransfers.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/DeploymentSettings.h"
#include "net/NetService.h"

using namespace engine;

namespace screen_test {

namespace {

Server* gServer = nullptr;

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Set before the first assertion, because gtest runs TearDown even after a failed SetUp
        // and TearDown needs an object to stop and delete.
        gServer = new Server();
        Server& s = *gServer;
        std::string error;
        const std::string folder = devserver::World::defaultFolder();
        ASSERT_TRUE(s.full.load(folder, &error)) << error;
        ASSERT_GT(s.http.start(0), 0);
        s.base = "http://127.0.0.1:" + std::to_string(s.http.port());
        // Written only once the port is known, as each address in it starts with the base.
        s.config.write("RetailConfig.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>VelorID</key><string>R9</string><key>BundleVersion</key><string>2.5</string>"
                       "<key>NetState</key><string>YES</string>"
                       "<key>LanUrl</key><string>" + s.base + "/main/?</string>"
                       "<key>LanWtUrl</key><string>" + s.base + "/main/?</string>"
                       "<key>LanPayUrl</key><string>" + s.base + "/game/pay?</string>"
                       "<key>GameHelpUrl</key><string>" + s.base + "/help?</string>"
                       "<key>NewStrategyUrl</key><string>" + s.base + "/strategy?</string>"
                       "</dict></plist>\n");
        // At the front, so this RetailConfig.plist is found before one of the same name in a later
        // folder.
        FileUtils::shared().insertSearchPathAtFront(s.config.path());
        FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
    }
    void TearDown() override {
        gServer->http.stop();
        delete gServer;
        gServer = nullptr;
    }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Accounts handed out so far in this process: the first test gets 9100000, the second 9100001.
std::atomic<int> gAccounts{0};

}  // namespace

// Valid only between the environment's SetUp and TearDown; outside them the pointer is null.
Server& server() {
    return *gServer;
}

// The priority is stored before touches are enabled because registerWithTouchDispatcher reads it.
// The probe is autoreleased, so a caller must add it to a parent or retain it.
TouchProbe* TouchProbe::create(int priority) {
    auto* probe = new TouchProbe();
    probe->priority = priority;
    probe->init();
    probe->setTouchEnabled(true);
    probe->autorelease();
    return probe;
}

void TouchProbe::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, priority, true);
}

void useGameResources(const std::string& writable) {
    FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    FileUtils::shared().setWritablePath(writable);
    AudioEngine::shared().setBackend(std::make_unique<SilentAudioBackend>());
    setLocalizedLanguage(0);
    // Purged after the language is set, so that no text cached earlier is answered in its place.
    PurgeCCLocalizedStringCached();
}

void dropGameResources() {
    TabModelLayer::freeInstance();
    SceneControl::freeInstance();
    SoundController::purgeInstance();
    AudioEngine::shared().setBackend(nullptr);
    PurgeCCLocalizedStringCached();
}

// The buffer lives only for this call, so parse must take out what it needs and not keep the
// pointer.
void loadWorldTable(int tableId, void (*parse)(ByteArray*)) {
    const std::string table = server().world.tableBody(tableId);
    ByteArray body(static_cast<unsigned>(table.size()) + 16);
    body.copy(table.data(), static_cast<int>(table.size()));
    parse(&body);
}

void ScreenTest::SetUp() {
    ProtocolSceneTest::SetUp();
    useGameResources(dir_.path());
    // The persistent scene runs, as in the game after the loading scene.
    scene_ = SceneControl::instance()->getCCScene();
    Director::instance()->replaceScene(scene_);
    Director::instance()->mainLoop(0);
    // Cleared before the login, so the log holds this test's own 20004 and 20005 but nothing of
    // earlier tests.
    server().http.clear();
    // A fresh account per test: its tutorial starts at the first guide.
    account_ = "9" + std::to_string(100000 + gAccounts++);
    ASSERT_TRUE(login(account_));
}

void ScreenTest::TearDown() {
    dropGameResources();
    LoginData::freeInstance();
    RoleData::freeInstance();
    ProtocolSceneTest::TearDown();
}

// 20004 brings the role session, which is copied to LoginData before 20005 goes out; a non-empty
// session ID then marks the end.
bool ScreenTest::login(const std::string& account) {
    LoginData* l = LoginData::instance();
    l->passportId = account;
    l->password = "secret1";
    l->serverUrl = server().base + "/login/?";
    NetService::Instance()->setServerURL(l->serverUrl);
    // Emptied so that the last wait cannot be met by the session of an earlier login; freeing
    // RoleData does the same for the wait on result.
    NetService::Instance()->setSessionID("");
    RoleData::freeInstance();
    GameAction::Instance()->Action20004();
    if (!pumpUntil([] { return RoleData::instance()->result == 1; })) return false;
    l->roleSession = RoleData::instance()->roleSession;
    l->roleId = 501;
    GameAction::Instance()->Action20005();
    return pumpUntil([] { return !NetService::Instance()->getSessionID().empty(); });
}

// The condition is tested before the clock, so one that already holds costs no frame. Game time
// runs ahead of real time here: each round advances 20 ms but sleeps only 2, so 50 rounds pass a
// full second of game time and may let game timers run out.
bool ScreenTest::pumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        advance(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool ScreenTest::waitForRequests(int id, size_t count) {
    return pumpUntil([&] { return requests(id).size() >= count; });
}

// True says that the requests came and the transfers were awaited, not that the replies were good.
bool ScreenTest::waitForReplies(int id, size_t count) {
    if (!waitForRequests(id, count)) return false;
    // The server has the request; its reply may still be on the way.
    testing_support::awaitTransfers();
    advance(20);
    advance(20);
    return true;
}

// The first letter is left out to match both ActionID and actionID. The closing & keeps 101 from
// matching 1010, and means that the id must be followed by another parameter.
std::vector<std::string> ScreenTest::requests(int id) {
    std::vector<std::string> out;
    const std::string needle = "ctionID=" + std::to_string(id) + "&";
    const std::string needleLower = "ctionId=" + std::to_string(id) + "&";
    for (const std::string& r : server().http.requests())
        if (r.find(needle) != std::string::npos || r.find(needleLower) != std::string::npos) out.push_back(r);
    return out;
}

void ShotTest::SetUp() {
    // Taken before the base SetUp and added again after it, so the folders set by the server
    // environment stay searchable whatever the base does to the list.
    savedPaths_ = FileUtils::shared().getSearchPaths();
    GLRenderTest::SetUp();
    if (IsSkipped()) return;
    for (const std::string& path : savedPaths_) FileUtils::shared().addSearchPath(path);
    useGameResources(dir_.path());
    scene_ = SceneControl::instance()->getCCScene();
    Director::instance()->runWithScene(scene_);
    Director::instance()->mainLoop(0);
}

void ShotTest::TearDown() {
    dropGameResources();
    NewbieGuideLayer::freeInstance();
    CCTipsLayer::freeInstance();
    GLRenderTest::TearDown();
    // Last, so that no path added during the test outlasts it, even when SetUp was skipped.
    FileUtils::shared().setSearchPaths(savedPaths_);
}

gl::Screenshot ShotTest::shoot(const std::string& name) {
    gl::Screenshot shot;
    if (!renderSceneToImage(&shot)) return shot;
    const std::string folder = std::string(TEST_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    saveSceneScreenshot(folder + "/" + name + ".png");
    return shot;
}

// Two pixels per point, with y turned over: in a shot 640 high, point (93, 258) is column 186, row
// 640 - 1 - 516 = 123. A point outside the shot gives all zeros instead of reading past the
// pixels.
render_test::Pixel ShotTest::at(const gl::Screenshot& shot, float x, float y) {
    const int px = static_cast<int>(x * 2), py = shot.height - 1 - static_cast<int>(y * 2);
    if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return {0, 0, 0, 0};
    const uint8_t* p = shot.at(px, py);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace screen_test
