#include "StorageFixture.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelProtocol.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/TimerManager.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/GemPotData.h"
#include "game/data/GeneralListData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/PotData.h"
#include "game/data/RoleData.h"
#include "game/data/SkillData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"
#include "support/WireWriter.h"

using namespace engine;

namespace storage_test {

namespace {

std::unique_ptr<ByteArray> body(const std::string& reply) {
    if (reply.size() < 4) return nullptr;
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(reply.size()));
    b->copy(reply.data() + 4, static_cast<int>(reply.size() - 4));
    return b;
}

// A touch at a point of the 480 x 320 design, in frame pixels.
void touch(void (Director::*fn)(int, const int[], const float[], const float[]), float x, float y) {
    const Size frame = Director::instance()->getFrameSize();
    const Size design = Director::instance()->getWinSize();
    const int ids[] = {0};
    const float xs[] = {x * frame.width / design.width};
    const float ys[] = {(design.height - y) * frame.height / design.height};
    (Director::instance()->*fn)(1, ids, xs, ys);
}

void collectTexts(Node* node, std::vector<std::string>& out) {
    if (!node) return;
    if (auto* label = dynamic_cast<LabelProtocol*>(node)) out.push_back(label->getString());
    for (Node* child : each<Node>(node->getChildren())) collectTexts(child, out);
}

std::vector<CCButton*> buttonsOf(Node* parent) {
    std::vector<CCButton*> out;
    if (!parent) return out;
    for (Node* child : each<Node>(parent->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child)) out.push_back(b);
    std::sort(out.begin(), out.end(),
              [](CCButton* a, CCButton* b) { return a->getPositionY() < b->getPositionY(); });
    return out;
}

}  // namespace

void StorageTest::SetUp() {
    RenderTest::SetUp();
    FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
    setLocalizedLanguage(0);
    PurgeCCLocalizedStringCached();
    Director::instance()->setFrameSize(480, 320);

    std::string error;
    ASSERT_TRUE(world_.load(devserver::World::defaultFolder(), &error)) << error;
    world_.install(server_);
    ASSERT_TRUE(game_.load(devserver::World::defaultFolder(), world_, &error)) << error;
    game_.install(server_);
    ASSERT_TRUE(storage_.load(devserver::World::defaultFolder(), world_, &error)) << error;
    serverSeconds_ = clock_.epochSeconds();
    storage_.setClock([this] { return serverSeconds_.load(); });
    storage_.install(server_);
    ASSERT_GT(server_.start(0), 0);
    for (const auto& v : world_.versions()) {
        const std::string b = world_.tableBody(v.id);
        ByteArray table(static_cast<unsigned>(b.size() + 1));
        table.copy(b.data(), static_cast<int>(b.size()));
        CCRmsActionHelper::doAction(v.id, &table);
    }

    // The login road's end: a role session and the game server.
    httplib::Client client("127.0.0.1", server_.port());
    auto roles = client.Get("/login?ActionID=20004&Pid=10001&Pwd=x&Udid=device");
    ASSERT_TRUE(roles);
    LoginReplies::doAction20004(body(roles->body).get());
    auto login = client.Get("/login?ActionID=20005&Pid=10001&RoleId=501&RoleSession=" +
                            RoleData::instance()->roleSession);
    ASSERT_TRUE(login);
    const std::string session = LoginReplies::doAction20005(body(login->body).get()).sessionId.value_or("");
    ASSERT_FALSE(session.empty());
    NetService* net = NetService::Instance();
    net->setServerURL("http://127.0.0.1:" + std::to_string(server_.port()) + "/game/?");
    net->setSessionString("Sid");
    net->setSessionID(session);
    net->setTimeouts(2000, 5000);

    // The game's launch starts the countdowns' clock.
    TimerManager::Instance()->startSchedule();
    scene_ = Scene::create();
    Director::instance()->runWithScene(scene_);
    Director::instance()->mainLoop(0);
    AppDatarecive::instance();
}

void StorageTest::TearDown() {
    settle();
    TabModelLayer::freeInstance();
    Director::instance()->mainLoop(0.2f);
    AppDatarecive::freeInstance();
    GameAction::setOverlayHook(nullptr);
    GameAction::Instance()->setIsAction(true);
    ActionLoadLayer::freeInstance();
    SceneControl::freeInstance();
    CCTipsLayer::freeInstance();
    NewbieGuideLayer::freeInstance();
    TimerManager::purgeInstance();
    for (auto free : {&PotData::freeInstance, &GeneralListData::freeInstance, &SkillData::freeInstance,
                      &GemPotData::freeInstance, &HiddenScreenData::freeInstance, &MainCityData::freeInstance})
        free();
    PurgeCCLocalizedStringCached();
    RenderTest::TearDown();
    NetService::purgeInstance();
    server_.stop();
}

void StorageTest::settle() {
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
    // The answers' own follow-ups (reloads) go out and come back too.
    Director::instance()->mainLoop(0.01f);
    if (NetServiceTestAccess::transfersInFlight(*net) != 0) settle();
}

void StorageTest::advance(double ms) {
    while (ms > 0) {
        const double step = std::min(ms, 100.0);
        clock_.advanceMicros(static_cast<int64_t>(step * 1000));
        serverSeconds_ = clock_.epochSeconds();
        Director::instance()->mainLoop(static_cast<float>(step / 1000));
        ms -= step;
    }
    settle();
}

void StorageTest::tap(float x, float y) {
    touch(&Director::handleTouchesBegin, x, y);
    touch(&Director::handleTouchesEnd, x, y);
}

void StorageTest::tapNode(Node* node) {
    ASSERT_NE(node, nullptr);
    const Size s = node->getContentSize();
    // Buttons are placed by their centre, other nodes by their corner.
    const Point at = dynamic_cast<CCButton*>(node) ? node->convertToWorldSpace(Point())
                                                   : node->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    tap(at.x, at.y);
}

void StorageTest::press(Node* parent, int tag) {
    CCButton* b = buttonWithTag(parent, tag);
    ASSERT_NE(b, nullptr) << "no button " << tag;
    clock_.advanceMicros(300000);  // past every button's repeat guard
    tapNode(b);
}

int StorageTest::sent(int actionId) const {
    const std::string key = "ActionID=" + std::to_string(actionId);
    int n = 0;
    for (const std::string& r : server_.requests()) {
        const size_t q = r.find('?');
        if (q == std::string::npos) continue;
        const std::string query = "&" + r.substr(q + 1) + "&";
        if (query.find("&" + key + "&") != std::string::npos) ++n;
    }
    return n;
}

std::string StorageTest::lastQuery(int actionId) const {
    const std::string key = "&ActionID=" + std::to_string(actionId) + "&";
    const auto log = server_.requests();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        const size_t q = it->find('?');
        if (q == std::string::npos) continue;
        const std::string query = it->substr(q + 1);
        if (("&" + query + "&").find(key) != std::string::npos) return query;
    }
    return std::string();
}

std::string StorageTest::item(const std::string& query, const std::string& key) {
    for (const auto& [k, v] : devserver::splitQuery(query)) {
        if (k != key) continue;
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '%' && i + 2 < v.size()) {
                out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += v[i];
            }
        }
        return out;
    }
    return std::string();
}

void StorageTest::script(int actionId, const std::string& b) {
    server_.script(actionId, devserver::Reply{200, wire::replyBody(static_cast<int16_t>(actionId), b)});
}

TabModelLayer* StorageTest::topWindow() {
    const auto& stack = TabModelLayer::windowStack();
    return stack.empty() ? nullptr
                         : dynamic_cast<TabModelLayer*>(stack.back()->getChildByTag(TabModelLayer::kTagWindow));
}

PotModel* StorageTest::topStorage() {
    return dynamic_cast<PotModel*>(topWindow());
}

std::vector<std::string> StorageTest::toastTexts() {
    std::vector<std::string> out;
    collectTexts(CCTipsLayer::current(), out);
    return out;
}

bool StorageTest::toastSays(const std::string& text) {
    const auto all = toastTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

void StorageTest::dropToast() {
    CCTipsLayer::freeInstance();
}

std::vector<CCAlertLayer*> StorageTest::alerts() {
    std::vector<CCAlertLayer*> out;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (auto* a = dynamic_cast<CCAlertLayer*>(child)) out.push_back(a);
    return out;
}

ItemInfoLayer* StorageTest::popup() {
    ItemInfoLayer* found = nullptr;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (auto* modal = dynamic_cast<CCModalLayer*>(child))
            for (Node* inner : each<Node>(modal->getChildren()))
                if (auto* p = dynamic_cast<ItemInfoLayer*>(inner)) found = p;
    return found;
}

std::vector<int> StorageTest::buttonTags(Node* parent) {
    std::vector<int> out;
    for (CCButton* b : buttonsOf(parent))
        if (b->getChildByTag(CCButton::kTagCaption)) out.push_back(b->getTag());
    return out;
}

std::vector<std::string> StorageTest::buttonCaptions(Node* parent) {
    std::vector<std::string> out;
    for (CCButton* b : buttonsOf(parent))
        if (auto* caption = dynamic_cast<CCLabelExtShadow*>(b->getChildByTag(CCButton::kTagCaption)))
            out.push_back(caption->getString());
    return out;
}

CCButton* StorageTest::buttonWithTag(Node* parent, int tag) {
    for (CCButton* b : buttonsOf(parent))
        if (b->getTag() == tag) return b;
    return nullptr;
}

std::vector<std::string> StorageTest::texts(Node* node) {
    std::vector<std::string> out;
    collectTexts(node, out);
    return out;
}

bool StorageTest::hasText(Node* node, const std::string& text) {
    const auto all = texts(node);
    return std::find(all.begin(), all.end(), text) != all.end();
}

}  // namespace storage_test
