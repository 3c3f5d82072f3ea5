// The intro plot's steps on a fixed-step clock, its skip question and its
// battle, and role creation against the devserver's world: nickname
// proposals, the heroes, the name box and the road into the city.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <map>

#include "CCKit/CCButton.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/RenderFixture.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/BattleData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsNTGeneralData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "support/AwaitTransfers.h"
#include "support/TempDir.h"
#include "support/WireWriter.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 30;

// Unlike a plain cut of the first four bytes, a reply with nothing after them gives an array
// without copied data, not null, so the result can be passed on unchecked.
std::unique_ptr<ByteArray> body(const std::string& reply) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(reply.size() + 6));
    if (reply.size() > 4) b->copy(reply.data() + 4, static_cast<int>(reply.size() - 4));
    return b;
}

// Runs the intro and role creation as a newcomer: a fresh account without a role, logged in to a
// devserver in the same process. The sound is silent and the fake clock moves only in step(), so
// the tests can check opening times and music names without waiting or listening.
class Intro : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        FileUtils& fu = FileUtils::shared();
        // At the front, so that a placeholder picture wins over a file of the same name in a path
        // searched later.
        fu.insertSearchPathAtFront(PLACEHOLDER_ART_DIR);
        fu.addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        // Whatever the game writes goes to the test's own folder, away from other runs.
        fu.setWritablePath(data_.path());
        AudioEngine::shared().setBackend(std::make_unique<SilentAudioBackend>());
        setLocalizedLanguage(0);
        PurgeCCLocalizedStringCached();
        Director::instance()->setFrameSize(480, 320);
        std::string error;
        // The whole server on its one clock.
        full_.players.setNow(1000000);
        ASSERT_TRUE(full_.load(devserver::World::defaultFolder(), &error)) << error;
        ASSERT_GT(server_.start(0), 0);
        // Only these tables are loaded, not the world's whole list, and each must be accepted by
        // its reader. As the spare byte keeps the buffer from being empty, a failure here points
        // to the table or its reader.
        for (int table : {7012, 7013, 7026, 7028, 7029}) {
            const std::string b = world_.tableBody(table);
            ByteArray t(static_cast<unsigned>(b.size() + 1));
            t.copy(b.data(), static_cast<int>(b.size()));
            ASSERT_TRUE(CCRmsActionHelper::doAction(table, &t));
        }
        // A new account's role login.
        httplib::Client client("127.0.0.1", server_.port());
        auto accounts = client.Get("/login?ActionID=20004&Pid=newcomer&Pwd=x&Udid=device");
        ASSERT_TRUE(accounts);
        LoginReplies::doAction20004(body(accounts->body).get());
        // The new account has no role to name, hence RoleId 0; the login must still give a
        // session, which role creation sends along later.
        auto login = client.Get("/login?ActionID=20005&Pid=newcomer&RoleId=0&RoleSession=x");
        ASSERT_TRUE(login);
        const auto reply = LoginReplies::doAction20005(body(login->body).get());
        ASSERT_TRUE(reply.sessionId);
        NetService* net = NetService::Instance();
        net->setServerURL("http://127.0.0.1:" + std::to_string(server_.port()) + "/game/?");
        net->setSessionString("Sid");
        net->setSessionID(*reply.sessionId);
        net->setTimeouts(2000, 5000);
        AppDatarecive::instance();
    }
    void TearDown() override {
        // An empty scene takes over first and gets a few frames, so that the intro or the city
        // leaves while the singletons it may use are still there.
        Director::instance()->runWithScene(Scene::create());
        step(0.1);
        AppDatarecive::freeInstance();
        SceneControl::freeInstance();
        CCTipsLayer::freeInstance();
        for (auto free : {&StaticData::freeInstance, &BattleData::freeInstance, &RmsNTGeneralData::freeInstance})
            free();
        SoundController::purgeInstance();
        AudioEngine::shared().setBackend(nullptr);
        PurgeCCLocalizedStringCached();
        RenderTest::TearDown();
        NetService::purgeInstance();
        // Comes after the NetService is purged, so no client is left talking to a stopped server.
        server_.stop();
    }
    // Runs whole frames only, at least one for any span above the tiny margin. The margin keeps
    // rounding from adding a frame: 0.1 s gives three, not four. Waiting for the transfers after
    // each frame means that an answer is ready for the next frame, however slow the machine.
    void step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            clock_.advanceSeconds(kFrame);
            Director::instance()->mainLoop(static_cast<float>(kFrame));
            testing_support::awaitTransfers();  // replies come in real time
        }
    }
    // Checks before each frame and once more after the last, so a condition that already holds
    // costs no frame. The limit is in fake seconds. The condition may be called many times, which
    // matters when it counts or records something.
    bool runUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            step(kFrame);
        }
        return done();
    }
    // The frame is 480 x 320 like the design, so only y is flipped: (100, 100) is sent as (100,
    // 220). Press and release come with no frame between them.
    void tap(float x, float y) {
        const int ids[] = {0};
        const float xs[] = {x};
        const float ys[] = {320 - y};
        Director::instance()->handleTouchesBegin(1, ids, xs, ys);
        Director::instance()->handleTouchesEnd(1, ids, xs, ys);
    }
    // The index must be set before the scene is made, as it decides which step the intro opens
    // with. One frame then lets the scene start.
    CreateRoleScene* start(int plotIndex) {
        StaticData::instance()->plotIndex = static_cast<int16_t>(plotIndex);
        Director::instance()->runWithScene(CreateRoleScene::scene());
        step(kFrame);
        return intro();
    }
    // Asks the running scene anew at each call, as the story may have moved on to another one. It
    // is null when no intro runs there, which the tests use to see that the battle or the city has
    // taken over.
    static CreateRoleScene* intro() {
        Scene* s = Director::instance()->getRunningScene();
        return s ? dynamic_cast<CreateRoleScene*>(s->getChildByTag(CreateRoleScene::kTagInScene)) : nullptr;
    }
    // Matches the beginning of the id, so "105" would also find 1050; pass the whole id.
    std::vector<std::string> sent(const std::string& id) const {
        std::vector<std::string> out;
        for (const std::string& r : server_.requests())
            if (r.find("ActionID=" + id) != std::string::npos) out.push_back(r);
        return out;
    }
    static CCAlertLayer* openAlert() {
        return dynamic_cast<CCAlertLayer*>(
            Director::instance()->getRunningScene()->getChildByTag(CCAlertLayer::kTagInScene));
    }

    // Declared ahead of the scoped clock that points to it and of the server, so it is built
    // before them and destroyed after them.
    FakeClock clock_;
    ScopedClock scopedClock_{&clock_};
    testing_support::TempDir data_;
    devserver::FullServer full_;
    // World and server are references into full_, so full_ has to be declared above them.
    devserver::World& world_ = full_.world;
    devserver::DevServer& server_ = full_.server;
};

// Each step opens after its loader's line sequence, the transition's wait
// (0 s after step 6, 2 s after step 10, else 1 s) and the 1 s fade.
TEST_F(Intro, StepsOpenByTheTransitionRule) {
    CreateRoleScene* scene = start(0);
    ASSERT_NE(scene, nullptr);
    // Step 1 is already open when the watching starts, so it is entered by hand at 0.
    std::map<int, double> opened{{1, 0}};
    double t = 0;
    ASSERT_TRUE(runUntil([&] {
        // Counts calls of the condition, one a frame. start() has already run one frame, so the
        // first call's single kFrame is the right time since the start.
        t += kFrame;
        CreateRoleScene* s = intro();
        if (s && !opened.count(s->getStep())) opened[s->getStep()] = t;
        return s && s->getStep() == 3;
    }, 60));
    // Step 1: lines at 1.2 s, each 1 s in, held 3 s and 7 s; then 1 + 1 s.
    const double step2 = 1.2 + (1 + 3) + (1 + 7) + 1 + 1;
    // The sum is 1.2 + 4 + 8 + 2 = 15.2 s, so step 2 may open between 14.85 and 15.55 s. Step 3 is
    // due at 15.2 + 1 + 2.5 + 2 = 20.7 s, with a wider margin because the lag adds up. A step that
    // was never seen reads as 0 from the map and fails.
    EXPECT_NEAR(opened[2], step2, 0.35);  // a frame's lag per segment of the chain
    // Step 2: its images end at 0.5 + 0.5 s, one line of 1 + 1.5 s; then 1 + 1 s.
    EXPECT_NEAR(opened[3], step2 + 0.5 + 0.5 + 2.5 + 2, 0.6);
}

TEST_F(Intro, SkippingAtStepThreeOpensRoleCreationWithItsMusic) {
    CreateRoleScene* scene = start(0);
    ASSERT_TRUE(runUntil([&] { return intro()->getStep() == 3; }, 60));
    // Fetched again, since the pointer from start() need not be the intro that runs three steps
    // later.
    scene = intro();
    tap(240, 160);
    CCAlertLayer* question = scene->getSkipAlert();
    ASSERT_NE(question, nullptr);
    tap(100, 100);  // a second touch opens no second question
    EXPECT_EQ(scene->getSkipAlert(), question);
    // Counted on the scene itself, because the getter would show one question even if a second had
    // been added beside it.
    int alerts = 0;
    for (Node* n : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        alerts += dynamic_cast<CCAlertLayer*>(n) != nullptr;
    EXPECT_EQ(alerts, 1);
    question->sureCallBack(nullptr);
    // Checked with no frame in between: the answer to the question opens role creation within the
    // call, without the usual wait and fade.
    EXPECT_EQ(scene->getStep(), 12);
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "mplot_04.mp3");
    EXPECT_EQ(scene->getChildByTag(CreateRoleScene::kTagSkipHint), nullptr);
    EXPECT_NE(scene->getStage()->getChildByTag(CreateRoleScene::kTagHeroButton), nullptr);
}

TEST_F(Intro, StepSevenPlaysTheRecordedBattleOrSkipsAMissingOne) {
    StaticData::instance()->plotIndex = 6;
    CreateRoleScene* scene = start(6);
    ASSERT_EQ(scene->getStep(), 6);
    // The battle is looked for under its own tag in the running scene; the cast makes sure that it
    // is a battle and not some other node.
    ASSERT_TRUE(runUntil([] { return dynamic_cast<BattleScene*>(Director::instance()->getRunningScene()->getChildByTag(
                                      BattleScene::kTagPlotScene)) != nullptr; }, 10));
    EXPECT_EQ(StaticData::instance()->plotIndex, 7);
    EXPECT_EQ(StaticData::instance()->battleType, 1);
    EXPECT_FALSE(BattleData::instance()->logs.empty());
    // Without the packaged battle the story goes on to step 8.
    FileUtils& fu = FileUtils::shared();
    auto paths = fu.getSearchPaths();
    // Leaves the pictures but takes resources/ away, so the recorded battle cannot be found. The
    // old paths are put back at the end because FileUtils is shared.
    fu.setSearchPaths({PLACEHOLDER_ART_DIR});
    scene = start(6);
    ASSERT_TRUE(runUntil([&] { return intro() && intro()->getStep() == 8; }, 10));
    EXPECT_EQ(StaticData::instance()->plotIndex, -1);
    fu.setSearchPaths(paths);
}

TEST_F(Intro, StepTwoWaitsWithoutItsLastImage) {
    const std::string art = data_.path() + "art/";
    std::filesystem::copy(PLACEHOLDER_ART_DIR, art);
    std::filesystem::remove(art + "plot_201@2x.png");
    FileUtils& fu = FileUtils::shared();
    auto paths = fu.getSearchPaths();
    // Replaces the whole list: with the original picture folder still in it, the removed image
    // would be found there.
    fu.setSearchPaths({art, std::string(TEST_SOURCE_DIR) + "/resources/"});
    start(1);
    step(2.5);
    ASSERT_EQ(intro()->getStep(), 2);
    step(20);
    EXPECT_EQ(intro()->getStep(), 2);
    EXPECT_EQ(intro()->getLineIndex(), 0);
    fu.setSearchPaths(paths);
}

TEST_F(Intro, RoleCreationFromNicknameToTheCity) {
    // An index beyond the story's steps opens role creation, step 12, directly.
    CreateRoleScene* scene = start(100);
    ASSERT_EQ(scene->getStep(), 12);
    // A nickname for hero 0 at once.
    ASSERT_TRUE(runUntil([&] { return !scene->getNameBox()->getText().empty(); }, 5));
    ASSERT_EQ(sent("1086").size(), 1u);
    EXPECT_NE(sent("1086")[0].find("GeneralId=100001"), std::string::npos);
    // Hero 1: the dot moves to hero 0's button and hero 0's image shrinks.
    Layer* stage = scene->getStage();
    auto* hero0 = static_cast<CCButton*>(stage->getChildByTag(CreateRoleScene::kTagHeroButton));
    auto* hero1 = static_cast<CCButton*>(stage->getChildByTag(CreateRoleScene::kTagHeroButton + 1));
    ASSERT_TRUE(hero0 && hero1);
    // The dot marks the hero who is not chosen: hero 0 is chosen at first, so it sits on hero 1
    // and changes over with the choice.
    EXPECT_EQ(scene->getShadowDot()->getParent(), hero1);
    EXPECT_EQ(hero0->getState(), CCButton::kStatePressed);
    scene->roleBtCallBack(hero1);
    EXPECT_EQ(scene->getChosenHero(), 1);
    EXPECT_EQ(scene->getShadowDot()->getParent(), hero0);
    // The hero left behind shrinks to 103/140, about 0.74 of full size, while the chosen one
    // stands at 1.
    EXPECT_FLOAT_EQ(hero0->getChildByTag(CreateRoleScene::kTagHeroImage)->getScale(), 103.f / 140);
    EXPECT_FLOAT_EQ(hero1->getChildByTag(CreateRoleScene::kTagHeroImage + 1)->getScale(), 1);
    scene->roleBtCallBack(hero1);  // again: nothing changes
    EXPECT_EQ(scene->getShadowDot()->getParent(), hero0);
    step(0.5);
    EXPECT_EQ(sent("1086").size(), 1u);  // choosing asks for no name
    scene->diceCallBack(nullptr);
    ASSERT_TRUE(runUntil([&] { return sent("1086").size() == 2; }, 5));
    EXPECT_NE(sent("1086")[1].find("GeneralId=100002"), std::string::npos);
    // The request has reached the server, but its answer may not be handled yet. These frames let
    // the proposed name arrive now, not after the box has been emptied below.
    step(0.5);

    // An empty name: the tip, nothing sent.
    scene->getNameBox()->setText("");
    scene->startCallBack(nullptr);
    EXPECT_NE(CCTipsLayer::current(), nullptr);
    step(0.5);
    EXPECT_TRUE(sent("1050").empty());
    CCTipsLayer::freeInstance();

    // A name holding "&=#" arrives as one item, and is accepted.
    scene->getNameBox()->setText("Li&Bai=#1");
    scene->startCallBack(nullptr);
    ASSERT_TRUE(runUntil([&] { return intro() == nullptr; }, 5));
    ASSERT_EQ(sent("1050").size(), 1u);
    const std::string create = sent("1050")[0];
    // The three signs must be escaped, or they would split the query or cut it short: "&" goes out
    // as %26, "=" as %3d and "#" as %23, the last followed by the plain 1.
    EXPECT_NE(create.find("NickName=Li%26Bai%3d%231"), std::string::npos) << create;
    EXPECT_NE(create.find("InitGeneral=100002"), std::string::npos);
    StaticData* statics = StaticData::instance();
    EXPECT_EQ(statics->plotIndex, -1);
    EXPECT_EQ(statics->cityShown, 1);
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "city.mp3");
    EXPECT_NE(Director::instance()->getRunningScene()->getChildByTag(MainCityScene::kTagInScene), nullptr);
    // The account now has the role.
    httplib::Client client("127.0.0.1", server_.port());
    auto accounts = client.Get("/login?ActionID=20004&Pid=newcomer&Pwd=x&Udid=device");
    ASSERT_TRUE(accounts);
    // The reply holds text as two bytes a character, low byte first, so "Li" is L, 0, i, 0. The
    // length 4 is given because the search would otherwise stop at the first zero.
    EXPECT_NE(accounts->body.find("L\0i\0", 0, 4), std::string::npos);
}

TEST_F(Intro, RefusedOrLateCreations) {
    CreateRoleScene* scene = start(100);
    // Waits for the proposed name, which could otherwise overwrite the one typed below.
    ASSERT_TRUE(runUntil([&] { return !scene->getNameBox()->getText().empty(); }, 5));
    // A taken name: the server's reason as a toast; the scene stays.
    world_.accounts().addRole("someone", "Taken");
    scene->getNameBox()->setText("Taken");
    scene->startCallBack(nullptr);
    ASSERT_TRUE(runUntil([] { return CCTipsLayer::current() != nullptr; }, 5));
    EXPECT_EQ(intro(), scene);
    CCTipsLayer::freeInstance();
    // A late acceptance below step 12 does nothing.
    StaticData::instance()->plotIndex = 0;
    scene = start(0);
    wire::WireWriter w;
    // An acceptance written by hand, since this new scene has sent no creation of its own. It is
    // queued under 1050 and handled by the frames that follow.
    w.u8(0).wstr("").u8(0);
    NetService::Instance()->pushCmd(w.bytes().data(), static_cast<int>(w.bytes().size()), 1050, 1, -1, 1);
    step(0.2);
    EXPECT_EQ(intro(), scene);
    // An acceptance that took effect would have left the intro and set cityShown to 1, as in the
    // test above; here the scene, its step and the flag all stay.
    EXPECT_EQ(scene->getStep(), 1);
    EXPECT_EQ(StaticData::instance()->cityShown, 0);
}

}  // namespace
