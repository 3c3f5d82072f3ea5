/*
 * Runs the game's client against a development server in the same process, so that scene tests use
 * real requests and replies. SetUp loads the server's world, fills the client's tables and shows
 * the scene; TearDown frees the shared data again. Time is driven by hand: elapse moves the
 * server's clock and the client's frames together, and settle repeats it until the traffic has
 * died down. Taps and pulls end in settle, so a test can check results right after them.
 * Screenshots need startGL first, and pixel reads the last one taken.
 */
#include "SocialSceneTest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CStringHTMLCache.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Image.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/TimerManager.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/ActiveWeekData.h"
#include "game/data/BattleData.h"
#include "game/data/BattleReportData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/Card1012Data.h"
#include "game/data/ColorData.h"
#include "game/data/FriendData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/LoginData.h"
#include "game/data/PlayerData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RmsDesData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/StaticData.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "support/AwaitTransfers.h"
#include "support/TempDir.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace social_test {

// Counts the message under its command number, while notifyResponseState uses the negative: 2001
// goes to seen[2001] here and to seen[-2001] there. Both raise total, which settle compares to
// notice that something arrived.
void ReplyProbe::cmdHandle(ByteArray* msg) {
    ++seen[msg->cmd];
    ++total;
}

void ReplyProbe::notifyResponseState(ByteArray* msg) {
    ++seen[-msg->cmd];
    ++total;
}

void SocialSceneTest::SetUp() {
    ProtocolSceneTest::SetUp();
    FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
    // Drops strings cached earlier, so that they are looked up again with the search paths just
    // added.
    PurgeCCLocalizedStringCached();
    std::string error;
    const std::string folder = devserver::World::defaultFolder();
    // The clock first: cool-downs the world starts with count from it.
    full_.players.setSource([this] { return serverSeconds_.load(); });
    ASSERT_TRUE(full_.load(folder, &error)) << error;
    // Port 0 lets the system choose a free one, so the URL can be built only after the server has
    // started.
    ASSERT_GT(server_.start(0), 0);
    NetService::Instance()->setServerURL("http://127.0.0.1:" + std::to_string(server_.port()) + "/game/?");
    // The tables are handed to the client directly from the world, without a request, so they are
    // in place before the scene is shown and do not appear among the recorded requests.
    for (int table : {7009, 7013, 7015, 7028, 7008, 7214}) {
        const std::string body = world_.tableBody(table);
        ByteArray b(static_cast<unsigned>(body.size()) + 1);
        b.copy(body.data(), static_cast<int>(body.size()));
        ASSERT_TRUE(CCRmsActionHelper::doAction(table, &b)) << table;
    }
    LoginData::instance()->roleId = kSelf;
    TimerManager::Instance()->startSchedule();
    Director::instance()->replaceScene(SceneControl::instance()->getCCScene());
    advance(20);
    NetService::Instance()->addDelegate(&probe_);
    advance(20);
}

void SocialSceneTest::TearDown() {
    // The windows go first, while the data, the timers and the server they work with still exist.
    TabModelLayer::freeInstance();
    advance(20);
    NetService::Instance()->removeDelegate(&probe_);
    server_.stop();
    TimerManager::purgeInstance();
    // These objects outlive a single test, so they are freed here to keep one test's data out of
    // the next.
    for (auto free : {&FriendData::freeInstance, &PlayerData::freeInstance, &BattleReportData::freeInstance,
                      &BattleData::freeInstance, &Card1012Data::freeInstance, &HiddenScreenData::freeInstance,
                      &ActiveWeekData::freeInstance, &RmsMarketItemData::freeInstance,
                      &RMSAction7013::freeInstance, &RMSAction7028::freeInstance, &ColorData::freeInstance,
                      &RmsDesData::freeInstance, &LoginData::freeInstance})
        free();
    PurgeCCLocalizedStringCached();
    CStringHTMLCache::purgeStringHTMLCache();  // its glyph textures belong to this test's context
    ProtocolSceneTest::TearDown();
    gl_.reset();  // after the engine let its GL names go
}

// Returns false before touching the director or the renderer when no context can be made, so the
// caller can skip the test. The frame of 960 by 640 pixels gives two pixels per point.
bool SocialSceneTest::startGL() {
    CStringHTMLCache::purgeStringHTMLCache();  // glyphs made without the context
    std::string error;
    gl_ = gl::OffscreenContext::create(960, 640, &error);
    if (!gl_) return false;
    Director::instance()->setFrameSize(960, 640);
    Renderer::install();
    return true;
}

void SocialSceneTest::screenshot(const std::string& name) {
    Director::instance()->drawScene();
    std::vector<uint8_t> up(960 * 640 * 4);
    ASSERT_TRUE(gl::readPixels({0, 0, 960, 640}, up.data()));
    shot_.assign(up.size(), 0);
    // OpenGL returns the bottom row first. The copy turns the picture over, so row 0 of shot_ is
    // the top: it comes from row 639 of the buffer read.
    for (int y = 0; y < 640; ++y)
        std::copy_n(&up[static_cast<size_t>(639 - y) * 960 * 4], 960 * 4,
                    &shot_[static_cast<size_t>(y) * 960 * 4]);
    const std::string folder = std::string(TEST_BINARY_DIR) + "/screenshots/";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(gl::writePNG(folder + name + ".png", shot_.data(), 960, 640));
}

std::array<int, 3> SocialSceneTest::pixel(float x, float y) const {
    // Points count from the bottom and picture rows from the top, at two pixels a point. The point
    // (10, 20) becomes column 20 and row 639 - 40 = 599. Without a screenshot, or outside the
    // picture, each channel is -1.
    const int px = static_cast<int>(x * 2), py = 639 - static_cast<int>(y * 2);
    if (shot_.empty() || px < 0 || px >= 960 || py < 0 || py >= 640) return {-1, -1, -1};
    const uint8_t* p = &shot_[(static_cast<size_t>(py) * 960 + px) * 4];
    return {p[0], p[1], p[2]};
}

std::array<int, 3> SocialSceneTest::pixel(engine::Node* n, float dx, float dy) const {
    const engine::Point p = n->convertToWorldSpace(engine::Point(dx, dy));
    return pixel(p.x, p.y);
}

std::array<int, 3> colourOf(const char* picture) {
    uint8_t rgb[3];
    placeholder_art::placeholderColour(picture, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

::testing::AssertionResult nearColour(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance) {
    // The channels are compared one by one. With a tolerance of 6, 100 against 106 passes and 100
    // against 107 fails.
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ") want ("
                                                 << want[0] << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

void SocialSceneTest::elapse(double ms) {
    // The server reads its clock when a request comes in: the clock moves only
    // once every transfer in flight was answered, however long that takes.
    awaitAnswers();
    // The server's cool-downs run on whole seconds of the same clock.
    carryMs_ += ms;
    // Milliseconds short of a whole second are carried to the next call: after 29000 and then 1500
    // the server has moved 30 seconds and 500 ms remain. The 20 ms frames of settle add up in the
    // same way, 50 of them to a second. The clock moves before the frames run, so a request sent
    // during them meets the new time.
    while (carryMs_ >= 1000) {
        carryMs_ -= 1000;
        ++serverSeconds_;
    }
    advance(ms);
}

void SocialSceneTest::awaitAnswers() {
    testing_support::awaitTransfers();
}

// Returns after settle, so the first list of the tab has normally arrived and its rows can be
// looked up.
FriendModel* SocialSceneTest::openFriendWindow(int tab) {
    auto* w = new FriendModel();
    w->init();
    w->setTabIndex(tab, Point(), 0, false);
    settle();
    return w;
}

void SocialSceneTest::settle() {
    // The limit is in real time. If the traffic does not die down within five seconds, the loop
    // ends without reporting a failure, and the test's own checks have to notice.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int quiet = 0;
    while (quiet < 4 && std::chrono::steady_clock::now() < deadline) {
        const int before = probe_.total;
        const size_t asked = server_.requests().size();
        elapse(20);
        awaitAnswers();
        // Quiet: the frame sent nothing, and nothing came; so as many frames
        // pass whether the answers take a millisecond or a second.
        const bool idle = NetService::Instance()->runningTransferCount() == 0 && probe_.total == before &&
                          server_.requests().size() == asked;
        // Four quiet frames in a row are needed, and one busy frame starts the count again. A call
        // therefore moves the game's clock by at least 80 ms, which tests of countdowns must allow
        // for.
        quiet = idle ? quiet + 1 : 0;
    }
}

void SocialSceneTest::tapNode(Node* node) {
    ASSERT_NE(node, nullptr);
    // An earlier toast is removed first, so that takeToast afterwards finds what this tap caused.
    CCTipsLayer::freeInstance();
    // The tap lands on the node's anchor point, which is its middle when the anchor is centred.
    const Point centre = node->convertToWorldSpaceAR(Point());
    tap(centre.x, centre.y);
    elapse(250);
    settle();
}

void SocialSceneTest::pull(float x, float y, float dy) {
    const int ids[] = {0};
    float xs[] = {x};
    float ys[] = {320 - y};
    Director* d = Director::instance();
    d->handleTouchesBegin(1, ids, xs, ys);
    elapse(20);
    // The finger first moves 8 points in the direction of the pull, and dy comes on top of that.
    // For dy = -50 the moves are 8, 20, 20 and 10 points downwards, 58 in total. Touches count
    // from the top of the 320-point screen, hence 320 - at.
    const float dir = dy < 0 ? -1.0f : 1.0f;
    float at = y + 8 * dir;
    ys[0] = 320 - at;
    d->handleTouchesMove(1, ids, xs, ys);
    elapse(20);
    float left = dy < 0 ? -dy : dy;
    while (left > 0) {
        const float step = left < 20 ? left : 20;
        at += step * dir;
        left -= step;
        ys[0] = 320 - at;
        d->handleTouchesMove(1, ids, xs, ys);
        elapse(20);
    }
    d->handleTouchesEnd(1, ids, xs, ys);
    elapse(250);
    settle();
}

void SocialSceneTest::reloadSocial(const std::function<void(nlohmann::json&)>& edit) {
    const std::string folder = devserver::World::defaultFolder();
    std::ifstream in(folder + "social.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    // The edit works on a parsed copy of the default world, so the file itself stays as it is and
    // each call starts from the defaults, not from the previous edit.
    edit(doc);
    testing_support::TempDir copy;
    copy.write("social.json", doc.dump());
    std::ifstream player(folder + "player.json");
    copy.write("player.json",
               std::string(std::istreambuf_iterator<char>(player), std::istreambuf_iterator<char>()));
    std::string error;
    // Loading has to happen while copy is in scope, as the folder is temporary. The client's own
    // data changes only with its next request.
    ASSERT_TRUE(social_.load(copy.path(), game_, &error)) << error;
}

std::vector<std::string> SocialSceneTest::newRequests() {
    const std::vector<std::string> all = server_.requests();
    std::vector<std::string> out;
    // Starts after the requests already returned, so a second call with nothing sent in between
    // gives an empty list. Requests come out as joined items, such as "ActionID=2001&OpType=1".
    for (size_t i = requestsSeen_; i < all.size(); ++i) {
        const size_t q = all[i].find('?');
        const std::string query = q == std::string::npos ? all[i] : all[i].substr(q + 1);
        // Only the action's own items, in the order sent: without the
        // version, device and session items the builder adds.
        std::string kept;
        for (const auto& [k, v] : devserver::splitQuery(query)) {
            if (k == "ClientInnerVersion" || k == "ClientMobileType" || k == "Sid" || k.empty()) continue;
            kept += (kept.empty() ? "" : "&") + k + "=" + v;
        }
        out.push_back(kept);
    }
    requestsSeen_ = all.size();
    return out;
}

std::string SocialSceneTest::itemOf(const std::string& request, const std::string& key) {
    // Gives the first match, still encoded. A missing key and an empty value both give an empty
    // string.
    for (const auto& [k, v] : devserver::splitQuery(request))
        if (k == key) return v;
    return {};
}

void SocialSceneTest::clearServer() {
    server_.clear();
    // The mark has to go back with the record. If it stayed at 7 while the server counted from
    // zero, the next seven requests would be passed over.
    requestsSeen_ = 0;
}

void SocialSceneTest::push(int id, const std::string& body) {
    pushReply(id, body);
    settle();
}

std::string SocialSceneTest::takeToast() {
    std::string out;
    if (CCTipsLayer* toast = CCTipsLayer::current()) {
        // A toast may consist of several labels, whose texts are joined with "|"; tests therefore
        // search the result for a part. The toast is removed once read, so a second call returns
        // an empty string.
        for (LabelTTF* l : all<LabelTTF>(toast)) out += (out.empty() ? "" : "|") + l->getString();
        CCTipsLayer::freeInstance();
    }
    return out;
}

std::string SocialSceneTest::captionOf(CCButton* button) {
    // The marker keeps a missing button apart from a button without a caption, which gives an
    // empty string.
    if (!button) return "<no button>";
    auto* caption = dynamic_cast<CCLabelExtShadow*>(button->getChildByTag(CCButton::kTagCaption));
    return caption ? caption->getString() : std::string();
}

// Hidden countdowns are included; callers that want the shown ones have to test isVisible
// themselves.
std::vector<CCTimerLabel*> SocialSceneTest::timersIn(Node* node) {
    return all<CCTimerLabel>(node);
}

}  // namespace social_test
