#include "LoginFixture.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"
#include "framework/CCFileManager.h"
#include "framework/GameResManager.h"
#include "framework/SoundController.h"
#include "framework/services/MotionFileWriter.h"
#include "game/GameUI/LoginScene/ChooseServiceLayer.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"
#include "game/data/ServiceData.h"
#include "game/data/StaticData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/DeploymentSettings.h"
#include "net/NetService.h"
#include "platform/JavaBridge.h"
#include "support/FileContents.h"
#include "support/PlistText.h"
#include "tools/devserver/FullServer.h"

using namespace engine;

namespace login_test {

namespace {

// Holds what outlives a single test: the server, the folder with the written configuration, the
// address and the search paths. The steps of SetUp() depend on each other: port, address,
// configuration file, search paths, and only then GameAction.
class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        // The whole server, on its one clock.
        ASSERT_TRUE(peer.load(devserver::World::defaultFolder(), &error)) << error;
        // Port 0 lets the system pick a free one, so test runs side by side do not collide. The
        // address can be built only after this.
        ASSERT_GT(peer.server.start(0), 0) << "the devserver found no free port";
        base = "http://127.0.0.1:" + std::to_string(peer.server.port());
        // Every address leads to the one server, and the paths tell the requests apart. The
        // "/login?" address is not here: it comes with the server list.
        config.write("RetailConfig.plist", testing_support::plistText({{"VelorID", "0001"},
                                                                      {"NetState", "yes"},
                                                                      {"LanUrl", base + "/main?"},
                                                                      {"LanWtUrl", base + "/main?"},
                                                                      {"LanPayUrl", base + "/game/pay?"}}));
        // The folder with the written configuration stands ahead of the packaged resources.
        FileUtils::shared().setSearchPaths({config.path(), std::string(TEST_SOURCE_DIR) + "/resources/"});
        ASSERT_TRUE(DeploymentSettings::shared().load(std::string(TEST_SOURCE_DIR) + "/resources/Settings.plist"));
        GameAction::Instance();  // reads the configuration above, once
        paths = FileUtils::shared().getSearchPaths();
    }
    void TearDown() override { peer.server.stop(); }

    devserver::FullServer peer;
    testing_support::TempDir config;
    std::string base;
    std::vector<std::string> paths;
};

// Registered during static initialisation, before the tests run. googletest owns the object and
// deletes it, so env must not be deleted here.
ServerEnvironment* const env =
    static_cast<ServerEnvironment*>(::testing::AddGlobalTestEnvironment(new ServerEnvironment));

// The listed login pictures at twice their size in points, and a logo clip
// of two steps.
void writePictures(render_test::RenderTest& test, const std::function<void(const std::string&, int, int)>& write) {
    (void)test;
    // Each line gives a name, a width and a height; a line that does not parse is skipped. The
    // name is looked at only after a successful read, so a blank line never reaches name[0], and
    // the '#' test catches a remark that happens to go on with two numbers.
    std::ifstream list(std::string(TEST_SOURCE_DIR) + "/resources/pictures.txt");
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        std::string name;
        int w = 0, h = 0;
        if (!(in >> name >> w >> h) || name[0] == '#') continue;
        write(name + (name[0] == 'j' ? "@2x.jpg" : "@2x.png"), 2 * w, 2 * h);
    }
}

}  // namespace

// These three reach into the environment, so they are for use inside tests: before its SetUp() no
// server runs and base() is empty.
devserver::DevServer& server() { return env->peer.server; }
devserver::World& world() { return env->peer.world; }
std::string base() { return env->base; }

void LoginTest::SetUp() {
    RenderTest::SetUp();
    // Added one by one rather than set, to keep the paths RenderTest::SetUp() has put in place.
    for (const std::string& path : env->paths) FileUtils::shared().addSearchPath(path);
    // A new folder for each test, so an account file written by one is not found by the next.
    FileUtils::shared().setWritablePath(data_.path());
    writePictures(*this, [this](const std::string& name, int w, int h) {
        writePicture(name, w, h, render_test::kWhite);
    });
    // The alert's pictures, for the failures the dispatcher shows.
    for (const char* name : {"23101@2x.png", "20305@2x.png", "20306@2x.png"})
        writePicture(name, name[1] == '3' ? 400 : 120, name[1] == '3' ? 240 : 48, render_test::kWhite);
    MotionFileWriter logo;
    logo.animations = {{0, 1}};
    logo.steps = {{0, 1, 0, 0}, {0, 1, 0, 0}};
    logo.frames = {{{0, -120, -50, 0}}};
    logo.images = {{{0, 0, 240, 100}}};
    const std::vector<uint8_t> bytes = logo.bytes();
    // Binary mode keeps the bytes as they are. The unnamed stream closes at the end of the
    // statement, so the file is complete before a scene loads it.
    std::ofstream(dir_.file("w_1001@2x.anu"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // The engine takes ownership; audio_ only observes, and is valid until TearDown() sets the
    // backend to null.
    auto silent = std::make_unique<SilentAudioBackend>();
    audio_ = silent.get();
    AudioEngine::shared().setBackend(std::move(silent));

    Director::instance()->setFrameSize(480, 320);
    // The account name and device id have to be in place before a scene starts. The store login
    // takes no argument and returns nothing, so its outcome comes separately, through
    // storeLoginDone().
    host_.answer("getMNumber", "10001");
    host_.answer("getAndroidId", "device-7");
    host_.accept("sdklogin", "()V");

    // The unary plus turns each lambda into a plain function pointer, which gives the braced list
    // a single type to loop over.
    for (auto* reset : {+[] { LoginData::freeInstance(); }, +[] { AccountData::freeInstance(); },
                        +[] { RoleData::freeInstance(); }, +[] { ServiceData::freeInstance(); },
                        +[] { StaticData::freeInstance(); }})
        reset();
    // Static members, which freeing the singletons does not reset.
    LoginLayer::selectedAccount = 0;
    LoginLayer::hasSavedAccounts = false;
    NetService::Instance()->setTimeouts(1000, 3000);
    AppDatarecive::instance();
    // Drops what an earlier test left on the shared server, so that requests() counts from here.
    server().clear();
    firstRequest_ = 0;
}

// The order matters: what may still hold nodes, textures or sounds goes first, then the render
// fixture, and the audio backend last. The search paths are set back because SetUp() adds to them
// in every test.
void LoginTest::TearDown() {
    AppDatarecive::freeInstance();
    ActionLoadLayer::freeInstance();
    SceneControl::freeInstance();
    CCTipsLayer::freeInstance();
    NewbieGuideLayer::freeInstance();
    NetService::purgeInstance();
    SoundController::purgeInstance();
    CCFileManager::purgeInstance();
    RenderTest::TearDown();
    AudioEngine::shared().setBackend(nullptr);
    FileUtils::shared().setSearchPaths(env->paths);
    server().clear();
}

LoginScene* LoginTest::startScene() {
    Scene* scene = LoginScene::scene();
    Director::instance()->runWithScene(scene);
    // One frame of no length: the scene becomes the running one, which loginScene() needs, and the
    // fake clock does not move.
    advance(0, 0);
    return loginScene();
}

void LoginTest::storeLoginDone() { sdkLoginOK(); }

// The body runs at least once, so advance(0) is exactly one frame, and 50 ms at the default step
// is two. A dt of 0 is for ms = 0 only: with more, the remainder would never shrink.
void LoginTest::advance(double ms, double dt) {
    double left = ms;
    do {
        // The clock moves before the frame, in whole microseconds: 1/30 s becomes 33333.
        clock_.advanceMicros(static_cast<int64_t>(dt * 1e6));
        Director::instance()->mainLoop(static_cast<float>(dt));
        left -= dt * 1000;
    } while (left > 0);
}

// The limit counts real time, since the server and the network do not follow the fake clock; the
// short sleep gives them a chance to work. The condition is tested before the first frame and
// before the limit, so one that already holds costs nothing and one met by the last frame still
// counts.
bool LoginTest::runUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        clock_.advanceMicros(33333);
        Director::instance()->mainLoop(1.0f / 30);
    }
    return true;
}

std::vector<std::string> LoginTest::requests(int id) const {
    std::vector<std::string> out;
    // The closing "&" here and on the query makes the match cover the whole item: id 2100 does not
    // find "ActionID=21005". The item may come first or after another "&".
    const std::string item = "ActionID=" + std::to_string(id) + "&";
    for (const std::string& r : server().requests()) {
        const std::string query = r.substr(r.find('?') + 1) + "&";
        if (query.find(item) == 0 || query.find("&" + item) != std::string::npos) out.push_back(r);
    }
    return out;
}

// Counts all requests on record, not new ones; for a further one pass the earlier size plus one.
// The request has then arrived, but its reply may still be on the way.
bool LoginTest::runUntilRequest(int id, size_t count) {
    return runUntil([&] { return requests(id).size() >= count; });
}

// True at once when no overlay is up, so where the request may not have started yet, wait for it
// first.
bool LoginTest::settle() {
    return runUntil([] { return !ActionLoadLayer::current(); });
}

void LoginTest::tapNode(Node* node) {
    // The assertion leaves this helper only. The calling test goes on with a failure recorded and
    // no tap made.
    ASSERT_NE(node, nullptr);
    // Buttons take touches around their anchor point.
    const Point at = dynamic_cast<CCButton*>(node)
                         ? node->convertToWorldSpaceAR(Point(0, 0))
                         : node->convertToWorldSpace(
                               Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
    tap(at.x, at.y);
}

void LoginTest::tap(float x, float y) {
    clock_.advanceMicros(300000);
    const int ids[] = {0};
    const float xs[] = {x};
    // Nodes measure y from the bottom and touches from the top, on the 320 high frame: y = 20 is
    // touched at 300. Both touches are delivered within the call, without running a frame.
    const float ys[] = {320 - y};
    Director::instance()->handleTouchesBegin(1, ids, xs, ys);
    Director::instance()->handleTouchesEnd(1, ids, xs, ys);
}

// The login scene is a tagged child of the running Scene. This turns null once another scene runs,
// and the panel finders below turn null with it.
LoginScene* LoginTest::loginScene() const {
    Scene* scene = Director::instance()->getRunningScene();
    return scene ? dynamic_cast<LoginScene*>(scene->getChildByTag(LoginScene::kTagLoginScene)) : nullptr;
}

LoginLayer* LoginTest::loginLayer() const {
    LoginScene* scene = loginScene();
    return scene ? dynamic_cast<LoginLayer*>(scene->getChildByTag(LoginScene::kTagLoginLayer)) : nullptr;
}

ChooseServiceLayer* LoginTest::chooseLayer() const {
    LoginScene* scene = loginScene();
    return scene ? dynamic_cast<ChooseServiceLayer*>(scene->getChildByTag(LoginScene::kTagChooseServiceLayer))
                 : nullptr;
}

LabelTTF* LoginTest::label(Node* parent, int tag) const {
    return parent ? dynamic_cast<LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
}

// Visits the node, then its children in depth. A text may turn up more than once, so look for it
// rather than compare the whole list.
std::vector<std::string> LoginTest::texts(Node* node) {
    std::vector<std::string> out;
    if (!node) return out;
    if (auto* l = dynamic_cast<LabelTTF*>(node)) out.push_back(l->getString());
    if (auto* s = dynamic_cast<CCLabelExtShadow*>(node)) out.push_back(s->getString());
    for (Node* child : each<Node>(node->getChildren()))
        for (const std::string& t : texts(child)) out.push_back(t);
    return out;
}

// Tests read an empty string here as no history having been written.
std::string LoginTest::accountFile() const { return testing_support::readFile(data_.file("ZhangHao.bin")); }

void LoginTest::writeAccountFile(const std::string& bytes) { data_.write("ZhangHao.bin", bytes); }

}  // namespace login_test
