/*
 * Sets up the world in which the loading scene is tested: a devserver on this machine, a temporary
 * folder of configuration, a fake Java host and a login with a role. The server starts once for
 * the whole program and is shared by the tests, so SetUp clears it. A test scripts the server,
 * calls start() and moves the scene on with frame() or runUntil(), which advance the fake clock
 * and wait for transfers; the run is over when loading() gives null. What happened is then read
 * from the server's request record and the cache folder.
 */
#include "LoadingFixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "framework/services/MotionFileWriter.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/CLocalMsgData.h"
#include "game/data/LoginData.h"
#include "game/data/ResourcesData.h"
#include "game/data/RmsUpdateData.h"
#include "game/protocol/GameAction.h"
#include "net/DeploymentSettings.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"
#include "support/AwaitTransfers.h"
#include "support/TempDir.h"

using namespace engine;

namespace loading_test {

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(s.full.load(devserver::World::defaultFolder(), &error)) << error;
        // Port 0 lets the system pick a free one, so the address is known only now and the
        // configuration below has to be written afterwards.
        ASSERT_GT(s.server.start(0), 0);
        s.base = "http://127.0.0.1:" + std::to_string(s.server.port());
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        dir.write("RetailConfig.plist", head + "<key>VelorID</key><string>0001</string>"
                                               "<key>NetState</key><string>yes</string>"
                                               "<key>LanUrl</key><string>" + s.base + "/main/?</string>"
                                               "<key>LanPayUrl</key><string>" + s.base + "/game/pay?</string>"
                                               "</dict></plist>\n");
        dir.write("Settings.plist", head + "<key>CipherKey</key><string>Vq4mT8zK</string>"
                                           "<key>ResourceUpdateHost</key><string>" + s.base + "/</string>"
                                           "</dict></plist>\n");
        ASSERT_TRUE(DeploymentSettings::shared().load(dir.file("Settings.plist")));
        // In front, so that the files written here win over packaged ones of the same name in the
        // resource folder added below.
        FileUtils::shared().insertSearchPathAtFront(dir.path());
        // English texts from the packaged table.
        FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources");
        setLocalizedLanguage(0);
    }
    void TearDown() override { s.server.stop(); }

    Server s;
    testing_support::TempDir dir;
};

// Created while the program's globals are set up, before the tests run. The framework takes
// ownership and deletes it, so this pointer must not be deleted.
Environment* const gEnvironment = static_cast<Environment*>(::testing::AddGlobalTestEnvironment(new Environment));

// Takes both spellings of the parameter and gives 0 when there is none: "/game/?ActionID=7003" is
// 7003, a package path is 0.
int actionId(const std::string& target) {
    static const std::regex id("[?&]ActionI[dD]=(-?[0-9]+)");
    std::smatch m;
    return std::regex_search(target, m, id) ? std::stoi(m[1].str()) : 0;
}

}  // namespace

Server& server() { return gEnvironment->s; }

void LoadingTest::SetUp() {
    ProtocolSceneTest::SetUp();
    server().server.clear();
    AudioEngine::shared().setBackend(std::make_unique<SilentAudioBackend>());
    FileUtils::shared().setWritablePath(dataDir());

    writePicture("j10053@2x.jpg", 960, 640, kBackground);
    // Cells of 10 x 10 points.
    writePicture("1911@2x.png", 60, 60, kFrame);
    writePicture("1912@2x.png", 24, 24, kBar);
    writePicture("1913@2x.png", 24, 24, kHead);
    writePicture("1335@2x.png", 8, 8, render_test::kWhite);
    writeRoleClip(3);

    host_ = std::make_unique<testing_support::FakeJavaHost>();
    host_->on("localMsg", "()V", [this](const std::vector<testing_support::FakeJavaHost::Value>&) {
        // What the host's natives answer.
        const CLocalMsgData* list = CLocalMsgData::instance();
        // Filled at the moment of the call and emptied first, so notifications_ holds the list of
        // the last finished run alone.
        notifications_.clear();
        for (int i = 0; i < list->getLocalCount(); ++i)
            notifications_.push_back(std::to_string(list->getLocalSeconds(i)) + " " + list->getLocalContents(i));
        return std::string();
    });

    LoginData* login = LoginData::instance();
    login->gameUrl = server().base + "/game/?";
    login->hasRole = 1;
    GameAction::Instance()->readRetailID();
    GameAction::Instance()->selectLine(0);
    NetService::Instance()->setServerURL(login->gameUrl);
    NetService::Instance()->setSessionString("Sid");
    NetService::Instance()->setSessionID("s1");
    // Generous: the machine may be busy.
    NetService::Instance()->setTimeouts(5000, 20000);
}

void LoadingTest::TearDown() {
    // The scenes leave while the network service still exists.
    Director::instance()->replaceScene(Scene::create());
    advance(1);
    // The singletons go after the scene that uses them and before the base class takes down the
    // rest, so that the next test begins with new ones.
    SceneControl::freeInstance();
    SoundController::purgeInstance();
    ResourcesData::freeInstance();
    RmsUpdateData::freeInstance();
    ProtocolSceneTest::TearDown();
    AudioEngine::shared().setBackend(nullptr);
    host_.reset();
}

void LoadingTest::writeRoleClip(int steps) {
    MotionFileWriter w;
    // One animation over all the steps, each showing the same frame. Three steps of 0.2 s give the
    // 600 ms pause the chain test measures.
    w.animations = {{0, steps - 1}};
    for (int i = 0; i < steps; ++i) w.steps.push_back({0, 0, 0, 0});
    // 160 x 240 points, about the size of the role over the voice button.
    w.frames = {{{0, -160, -240, 0}}};
    w.images = {{{0, 0, 320, 480}}};
    const std::vector<uint8_t> bytes = w.bytes();
    std::ofstream(dir_.path() + DataProgressScene::kRoleAnimation + "@2x.anu", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    writePicture(std::string(DataProgressScene::kRoleAnimation) + "@2x.png", 320, 480, kRole);
}

void LoadingTest::script(const nlohmann::json& doc) {
    std::string error;
    // A failed assertion leaves this function and not the caller, so the test goes on but is
    // marked as failed.
    ASSERT_TRUE(server().server.loadScript(doc, &error)) << error;
}

DataProgressScene* LoadingTest::start() {
    Director::instance()->replaceScene(DataProgressScene::scene());
    // A later login comes after a logout, which ends the persistent scene
    // and drops the answers to what the city asked before.
    SceneControl::freeInstance();
    NetService::Instance()->resetSession();
    frame();
    return loading();
}

// The loading scene is a layer inside a plain Scene, so it is looked for among the children. Null
// means that no loading scene runs, which the tests take as the end of a run; a pointer from here
// should not be used after that change.
DataProgressScene* LoadingTest::loading() {
    Scene* scene = Director::instance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : each<Node>(scene->getChildren()))
        if (auto* layer = dynamic_cast<DataProgressScene*>(child)) return layer;
    return nullptr;
}

void LoadingTest::frame() {
    // One frame at 30 a second, 33.3 ms of fake time. The transfers are waited for outside that
    // clock, so a slow machine does not eat into the scene's own waits.
    advance(1000.0 / 30);
    testing_support::awaitTransfers();
    // The package updater works on its own thread.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The condition is checked before each frame and once after the last, so a condition with side
// effects, as several tests use, runs once per frame. A limit of 30 is about one second of fake
// time.
bool LoadingTest::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

bool LoadingTest::runThrough() {
    if (!start()) return false;
    return runUntil([] { return loading() == nullptr; });
}

std::vector<int> LoadingTest::requests() {
    std::vector<int> ids;
    for (const std::string& target : server().server.requests()) {
        const int id = actionId(target);
        // Requests of other scenes, such as the city's, are left out. The order is the server's,
        // and repeated ids stay.
        if (id == 0 || id == 21001 || id == 7003 || std::count(chain().begin(), chain().end(), id)) ids.push_back(id);
    }
    return ids;
}

std::vector<int> LoadingTest::tableRequests() {
    std::vector<int> ids;
    // The range leaves out 0, 21001 and 7003.
    for (int id : requests())
        if (id >= 7006 && id <= 7300) ids.push_back(id);
    return ids;
}

std::vector<std::string> LoadingTest::packageFiles() {
    std::vector<std::string> files;
    for (const std::string& target : server().server.requests())
        if (target.rfind("/downzip/", 0) == 0) files.push_back(target.substr(9));
    return files;
}

void LoadingTest::freshDataDir() const {
    // The cached version list goes with the tables, so the next run starts as a first one. The
    // folder itself has to exist again.
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
}

std::vector<std::string> LoadingTest::cacheFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code a missing folder gives an empty list and no exception. The names come in
    // no fixed order, hence the sort below.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, std::regex("Cfg[0-9]+\\.bin"))) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<int>& LoadingTest::chain() {
    static const std::vector<int> ids(CCRmsActionHelper::tableChain().begin(), CCRmsActionHelper::tableChain().end());
    return ids;
}

}  // namespace loading_test
