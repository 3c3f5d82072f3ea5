// The result screen (grades, stars, buttons, cells, chest, question, the
// replies it gets and the buttons' roads), team battles, the companion intro
// and the plot battle, against the devserver's world.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <httplib.h>

#include "BattleTest.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "game/GameUI/BattleScene/BattleOverLayer.h"
#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/OneOnBattleScene/OneOnBattleScene.h"
#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/BattleData.h"
#include "game/data/BossChallengeData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/CastraData.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"
#include "game/data/ForceData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsForceData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "support/AwaitTransfers.h"
#include "support/LogCapture.h"
#include "tools/devserver/FullServer.h"

namespace battle_test {
namespace {

using engine::Node;

// The buffer is six bytes larger than the body, so even an empty body gets one. The caller owns
// it; where a reader is handed a temporary's pointer, the buffer lives until the end of that
// statement.
std::unique_ptr<ByteArray> bytes(const std::string& b) {
    auto out = std::make_unique<ByteArray>(static_cast<unsigned>(b.size() + 6));
    out->copy(b.data(), static_cast<int>(b.size()));
    return out;
}

// Every node below root.
void collect(Node* root, std::vector<Node*>& out) {
    // Goes depth first and puts a parent before its children. The root itself is left out, and it
    // must not be null.
    for (Node* child : engine::each<Node>(root->getChildren())) {
        out.push_back(child);
        collect(child, out);
    }
}

// The first node of type T in the order collect gives, or null when there is none or root is null.
// The null check lets callers pass a lookup that may have failed.
template <class T>
T* findBelow(Node* root) {
    std::vector<Node*> all;
    if (root) collect(root, all);
    for (Node* n : all)
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

// Compares whole label texts, not parts: "3" does not match a label reading "*3 = ". Unlike
// findBelow it needs a root that exists.
bool hasText(Node* root, const std::string& text) {
    std::vector<Node*> all;
    collect(root, all);
    for (Node* n : all)
        if (auto* l = dynamic_cast<engine::LabelTTF*>(n); l && l->getString() == text) return true;
    return false;
}

// Fixture that runs the client against a devserver on loopback. SetUp loads the world, starts the
// server and logs an account in; a test then fills BattleData with record, puts a result screen
// over a battle layer with screen, presses buttons by calling their callbacks, and checks the
// scene and the requests the server noted. The team, companion and plot fixtures below build on
// it.
class BattleResult : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        setLocalizedLanguage(0);
        // Texts looked up before the search path and language were set would otherwise stay in the
        // cache.
        PurgeCCLocalizedStringCached();
        // The whole server on its one clock.
        std::string error;
        full_.players.setNow(1000000);
        ASSERT_TRUE(full_.load(devserver::World::defaultFolder(), &error)) << error;
        // These tables go straight from the world into the client's reader, without a request, so
        // they are in place before a test starts.
        for (int table : {7029, 7067, 7205}) {
            auto body = bytes(world_.tableBody(table));
            ASSERT_TRUE(CCRmsActionHelper::doAction(table, body.get()));
        }
        // Port 0 lets the system pick a free port; the client addresses below ask the server which
        // one it got.
        ASSERT_GT(server_.start(0), 0);
        // The world's account logged in: every request is its player's.
        httplib::Client client("127.0.0.1", server_.port());
        auto roles = client.Get("/login?ActionID=20004&Pid=" + std::string(kAccount) + "&Pwd=x&Udid=device");
        ASSERT_TRUE(roles);
        // Drops the four bytes in front of the reply's body. The min is for short replies: substr
        // throws when its start lies past the end, so a reply of three bytes gives an empty body
        // instead.
        LoginReplies::doAction20004(bytes(roles->body.substr(std::min<size_t>(4, roles->body.size()))).get());
        // Needs the role session that reading the 20004 reply has just stored, so the two logins
        // cannot change places.
        auto login = client.Get("/login?ActionID=20005&Pid=" + std::string(kAccount) +
                                "&RoleId=501&RoleSession=" + RoleData::instance()->roleSession);
        ASSERT_TRUE(login);
        const auto session = LoginReplies::doAction20005(bytes(login->body.substr(std::min<size_t>(4, login->body.size()))).get());
        ASSERT_TRUE(session.sessionId);
        NetService* net = NetService::Instance();
        // From here on the client's own requests carry the session won above, so the server counts
        // them for the same account.
        net->setServerURL("http://127.0.0.1:" + std::to_string(server_.port()) + "/game/?");
        net->setSessionString(LoginReplies::kSessionKey);
        net->setSessionID(*session.sessionId);
        net->setTimeouts(2000, 5000);
        AppDatarecive::instance();
        // A static flag outlives a test; left set by a replay, it would take the chest from the
        // next test's result screen.
        BattleOverLayer::m_isPlayback = false;
    }
    void TearDown() override {
        // The receiver and the net service go first, so that no late reply is read into data that
        // is already freed.
        AppDatarecive::freeInstance();
        NetService::purgeInstance();
        TabModelLayer::freeInstance();
        NewbieGuideLayer::freeInstance();
        // The list holds plain function pointers, which works because these freeInstance functions
        // share one signature; a class whose function differs cannot simply be added.
        for (auto free : {&TeamBattleData::freeInstance, &CastraData::freeInstance, &RmsForceData::freeInstance,
                          &RmsBossData::freeInstance, &BossChallengeData::freeInstance, &StaticData::freeInstance})
            free();
        BattleOverLayer::m_isPlayback = false;
        RoleData::freeInstance();
        LoginData::freeInstance();
        PurgeCCLocalizedStringCached();
        BattleTest::TearDown();
        server_.stop();
    }
    // Replies come over loopback in real time while the clock is fake: every
    // frame first waits for the transfers in flight, so neither a loaded
    // machine nor a fast build runs the limit out before the answer is there.
    bool runUntil(const std::function<bool()>& done, double limit) {
        // The base version has to be named in full, or this would call itself.
        return BattleTest::runUntil(
            [&] {
                testing_support::awaitTransfers();
                return done();
            },
            limit);
    }
    // The answers to what was sent are in and read.
    void settle() {
        // Waiting brings the transfers to their end; the frames stepped afterwards let the client
        // read them.
        testing_support::awaitTransfers();
        step(0.1);
    }
    // Frames until the server has count requests of that id.
    bool awaitRequest(const std::string& id, size_t count = 1) {
        // The count covers the whole life of the server, so a test's second request of an id is
        // awaited with 2, not with 1.
        return runUntil([&] { return sent(id) >= count; }, 5);
    }
    size_t sent(const std::string& id) const {
        // Looks for the id as part of the request, so give it in full: "200" would count 2003 and
        // 2008 alike.
        size_t n = 0;
        for (const std::string& r : server_.requests()) n += r.find("ActionID=" + id) != std::string::npos;
        return n;
    }
    std::string lastRequest(const std::string& id) const {
        // Later matches overwrite earlier ones. The result is empty when no such request came, and
        // a find on it then fails the check.
        std::string last;
        for (const std::string& r : server_.requests())
            if (r.find("ActionID=" + id) != std::string::npos) last = r;
        return last;
    }
    // A result screen over a battle layer of the persistent scene.
    BattleOverLayer* screen() {
        // The record must be loaded before this, since the screen takes its grade and type from
        // it. Tests that open several screens go through changeLayer(2) in between, so that each
        // starts on a fresh battle layer. Null means there was no battle layer to put the screen
        // on.
        SceneControl::instance()->changeLayer(1);
        Node* battle = scene_->getChildByTag(SceneControl::kTagBattleLayer);
        if (!battle) return nullptr;
        BattleOverLayer* over = BattleOverLayer::create();
        battle->addChild(over, 200);
        over->setBattleOverType("j10011");
        step(0.1);
        return over;
    }
    // Loads a one-hit battle with the wanted grade. The grade is written after load, because load
    // fills BattleData from the record and would replace it. Grade 1 is a win with three stars, 0
    // a defeat.
    static void record(int grade, int type = 1) {
        StaticData::instance()->battleType = static_cast<int16_t>(type);
        load(twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -200)})}));
        BattleData::instance()->grade = static_cast<int8_t>(grade);
    }
    static CCAlertLayer* alert() {
        Node* n = engine::Director::instance()->getRunningScene()->getChildByTag(CCAlertLayer::kTagInScene);
        return dynamic_cast<CCAlertLayer*>(n);
    }

    static constexpr const char* kAccount = "10001";
    // The references below point into full_, so it has to stay declared before them: members are
    // initialised in the order of their declaration.
    devserver::FullServer full_;
    devserver::World& world_ = full_.world;
    devserver::GameState& game_ = full_.game;
    devserver::GuideProgress& guides_ = full_.guides;
    devserver::DevServer& server_ = full_.server;
};

TEST_F(BattleResult, GradesGiveStarsTitleAndPanel) {
    // The boss line is put together from these: the boss with id 1 is named by short3, and the
    // damage comes from int2.
    RmsBossData::instance()->bosses.push_back({1, "The Iron Warden", "", 0, {}});
    BossChallengeData::instance()->short3 = 1;
    BossChallengeData::instance()->int2 = 4200;
    // Grades 1 and 2 give three stars, 3 and 4 two, 5 one, while 0 and 6 are defeats. Type 2 goes
    // by the team's outcome instead: its grade is 1 in both rows, and outcome 0 still makes a
    // defeat.
    struct Case {
        int type, grade, outcome;
        int stars;
        bool defeat;
        const char* title;
    } cases[] = {
        {1, 1, 0, 3, false, "w_6001"}, {1, 2, 0, 3, false, "w_6001"}, {1, 3, 0, 2, false, "w_6002"},
        {1, 4, 0, 2, false, "w_6002"}, {1, 5, 0, 1, false, "w_6003"}, {1, 0, 0, 0, true, "w_6004"},
        {1, 6, 0, 0, true, "w_6004"},  {4, 6, 0, 0, true, "549005"},  {2, 1, 1, 0, false, "w_6003"},
        {2, 1, 0, 0, true, "w_6004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " grade " << c.grade << " outcome " << c.outcome);
        record(c.grade, c.type);
        TeamBattleData* team = TeamBattleData::forceInstance();
        team->outcome = static_cast<int8_t>(c.outcome);
        // The queue takes a copy of the battle just loaded, so the record of the next row does not
        // change it.
        team->battles.push_back(*BattleData::instance());
        BattleOverLayer* over = screen();
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over->getStars(), c.stars);
        EXPECT_EQ(over->isDefeat(), c.defeat);
        EXPECT_EQ(over->getTitlePicture(), c.title);
        EXPECT_NE(over->getChildByTag(BattleOverLayer::kTagTitle), nullptr);
        const bool bossLine = over->getChildByTag(BattleOverLayer::kTagBossLine) != nullptr;
        EXPECT_EQ(bossLine, c.type == 4);
        if (bossLine) {
            EXPECT_TRUE(hasText(over, "The Iron Warden still stands; you dealt 4200 damage."));
        }
        // Leaves the battle layer, so the next row's screen is not looked up on this one.
        SceneControl::instance()->changeLayer(2);
    }
}

TEST_F(BattleResult, StarsStandAroundTheMiddle) {
    const float w = 28, W = 480;
    // The stars are centred as a group, 28 apart on a width of 480: one stands at 240, two at 226
    // and 254, three at 212, 240 and 268.
    struct Case {
        int grade;
        std::vector<float> xs;
    } cases[] = {{5, {W / 2}}, {3, {W / 2 - w / 2, W / 2 + w / 2}}, {1, {W / 2 - w, W / 2, W / 2 + w}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        record(c.grade);
        BattleOverLayer* over = screen();
        ASSERT_NE(over, nullptr);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            Node* star = over->getChildByTag(BattleOverLayer::kTagStar + static_cast<int>(i));
            ASSERT_NE(star, nullptr);
            EXPECT_FLOAT_EQ(star->getPositionX(), c.xs[i]);
            EXPECT_FLOAT_EQ(star->getPositionY(), 228);
        }
        // The tag after the last expected star must be free, which makes the check one for the
        // exact number.
        EXPECT_EQ(over->getChildByTag(BattleOverLayer::kTagStar + static_cast<int>(c.xs.size())), nullptr);
        // Gives the stars a second to come to rest at their full scale.
        step(1);
        EXPECT_FLOAT_EQ(over->getChildByTag(BattleOverLayer::kTagStar)->getScale(), 1);
        SceneControl::instance()->changeLayer(2);
    }
}

TEST_F(BattleResult, ButtonsByTypeAndOutcome) {
    for (int type : {1, 2, 3, 4, 5, 6, 7, 9}) {
        for (int grade : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " grade " << grade);
            record(grade, type);
            // The outcome follows the grade, because a type 2 battle is judged by the outcome and
            // would otherwise disagree with the row.
            TeamBattleData::forceInstance()->outcome = grade == 1 ? 1 : 0;
            BattleOverLayer* over = screen();
            ASSERT_NE(over, nullptr);
            // Sharing needs a win and one of these types. A won battle of type 3, for instance,
            // offers just the replay and continue, a lost one the way to get stronger as well.
            const bool shares = grade == 1 && (type == 1 || type == 4 || type == 5 || type == 6 || type == 9);
            EXPECT_EQ(over->getChildByTag(BattleOverLayer::kTagUpFight) != nullptr, grade == 0);
            EXPECT_EQ(over->getChildByTag(BattleOverLayer::kTagShare) != nullptr, shares);
            EXPECT_NE(over->getChildByTag(BattleOverLayer::kTagAgain), nullptr);
            EXPECT_NE(over->getChildByTag(BattleOverLayer::kTagContinue), nullptr);
            SceneControl::instance()->changeLayer(2);
        }
    }
}

TEST_F(BattleResult, CellsOfTheSurvivorsShowExperienceAndAFriendsSilver) {
    StaticData::instance()->battleType = 1;
    devserver::BattleRecord r = twoOnTwo({});
    // Five generals on side 1: the second belongs to a friend, and the third is given 0 as its
    // last argument, which makes it the fallen one.
    r.side1.generals = {general(kPlayer, kAren, 0), general(kFriend, kFara, 1), general(kPlayer, kBryn, 2, 0),
                        general(kPlayer, kCael, 3), general(kPlayer, kDara, 4)};
    load(r);
    BattleData* d = BattleData::instance();
    d->grade = 1;
    // The player's own generals show this experience as +50. The friend's shows silver instead,
    // where a gain of 90 appears as +30.
    d->generalExp = 50;
    d->silverGain = 90;
    ForceData::instance()->short1 = 1;
    StaticData::instance()->stageId = 101;
    BattleOverLayer* over = screen();
    ASSERT_NE(over, nullptr);
    // Aren, Fara, Cael, Dara stand; Bryn fell.
    const float c = static_cast<float>(static_cast<int>((480 - 20) / 3));
    const char* amounts[] = {"+50", "+30", "+50", "+50"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Node* cell = over->getChildByTag(BattleOverLayer::kTagCell + k);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(hasText(cell, amounts[k]));
        // The frame is the cell's first child. The comparison with end() keeps an empty cell from
        // being dereferenced and leads to a plain failure below.
        Node* frame = engine::each<Node>(cell->getChildren()).begin() != engine::each<Node>(cell->getChildren()).end()
                          ? *engine::each<Node>(cell->getChildren()).begin()
                          : nullptr;
        ASSERT_NE(frame, nullptr);
        // Three cells to a row, each 153 wide, as 460 / 3 is cut to a whole number. The centres
        // are 86.5, 239.5 and 392.5; the fourth cell wraps back to 86.5 in the row at y 88.
        EXPECT_FLOAT_EQ(frame->getPositionX(), static_cast<float>(k % 3) * c + 10 + c / 2);
        EXPECT_FLOAT_EQ(frame->getPositionY(), k < 3 ? 160.f : 88.f);
    }
    // Four cells for four survivors: the fallen general leaves neither a cell nor a gap.
    EXPECT_EQ(over->getChildByTag(BattleOverLayer::kTagCell + 4), nullptr);
    // Without the stage in the chapter no experience is shown.
    SceneControl::instance()->changeLayer(2);
    StaticData::instance()->stageId = 999;
    over = screen();
    EXPECT_FALSE(hasText(over->getChildByTag(BattleOverLayer::kTagCell), "+50"));
}

// The chest, then the question; while either is open no button works; a
// replay shows neither; the friend request and a shared report end in toasts.
TEST_F(BattleResult, ChestThenQuestionThenToasts) {
    record(1, 1);
    BattleData* d = BattleData::instance();
    // A friend's general among the player's is what makes the screen ask about adding a friend.
    d->side1.generals[1].ownerId = kFriend;
    d->campaignValue = 1;
    d->gainedItems = {{101, 1, "Pouch of Coins"}};
    d->battleGuid = "g-102";
    d->reportText = "report";
    BattleOverLayer* over = screen();
    ASSERT_NE(over, nullptr);
    auto* chest = findBelow<SurpriseLayer>(engine::Director::instance()->getRunningScene());
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->getItemId(), 101);
    // The question has to wait its turn: while the chest is open there is no alert yet.
    EXPECT_FALSE(over->areButtonsEnabled());
    EXPECT_EQ(over->getAddFriendAlert(), nullptr);
    // Set to something other than 0, so that the reset done by the press can be seen.
    StaticData::instance()->stageId = 102;
    over->gotoCallBack(nullptr);
    EXPECT_EQ(StaticData::instance()->stageId, 0);  // set even when the press is ignored
    EXPECT_NE(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);

    chest->receiveCallBack(nullptr);  // the new item's receive button closes through the callback
    step(0.1);
    ASSERT_NE(over->getAddFriendAlert(), nullptr);
    EXPECT_EQ(over->getAddFriendAlert()->getTag(), kFriend);
    EXPECT_TRUE(hasText(over->getAddFriendAlert(), "Add Bryn Hollow as a friend?"));
    // An open alert blocks the four buttons.
    int replays = 0;
    // Counts how often the screen asks its owner for a replay. It holds a pointer because a local
    // struct cannot reach the test's own variables.
    struct Counter : BattleOverLayerDelegate {
        int* n;
        void notifyBattleOverLayer(BattleOverLayer*) override { ++*n; }
    } counter;
    counter.n = &replays;
    over->setDelegate(&counter);
    // The callbacks are called directly, since a tap might be stopped by the alert before it
    // reached them. Each has to refuse by itself: no replay, no share request, and the battle
    // layer still there.
    over->playbackCallBack(nullptr);
    over->allSerCallBack(nullptr);
    over->upFightCallBack(nullptr);
    over->gotoCallBack(nullptr);
    step(0.3);
    EXPECT_EQ(replays, 0);
    EXPECT_EQ(sent("2008"), 0u);
    EXPECT_NE(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);

    // The alert is handed over as the sender; its tag carries the friend's id, which comes back as
    // DefUserId in the request.
    over->pressSure(over->getAddFriendAlert());
    ASSERT_TRUE(awaitRequest("2003"));
    EXPECT_NE(lastRequest("2003").find("OpType=5"), std::string::npos);
    EXPECT_NE(lastRequest("2003").find("DefUserId=777"), std::string::npos);
    ASSERT_TRUE(runUntil([] { return CCTipsLayer::current() != nullptr; }, 5));
    // Takes the first toast away, or the wait after sharing would be satisfied by it at once.
    CCTipsLayer::freeInstance();
    over->allSerCallBack(nullptr);
    ASSERT_TRUE(awaitRequest("2008"));
    EXPECT_NE(lastRequest("2008").find("ChannelID=20"), std::string::npos);
    // The dash of "g-102" travels escaped, with lower-case hex digits.
    EXPECT_NE(lastRequest("2008").find("BattleGuid=g%2d102"), std::string::npos) << lastRequest("2008");
    ASSERT_TRUE(runUntil([] { return CCTipsLayer::current() != nullptr; }, 5));

    // The replay button marks the playback (its result screen: the test below).
    over->playbackCallBack(nullptr);
    // The counter is a local of this test while the screen lives until TearDown, so the pointer to
    // it is taken back first.
    over->setDelegate(nullptr);
    EXPECT_EQ(replays, 1);
    EXPECT_TRUE(BattleOverLayer::m_isPlayback);
}

// A replay's result screen offers neither chest nor question; a replay left
// by "get stronger" leaves the next battle its chest.
TEST_F(BattleResult, TheReplayOffersNoChestAndTheNextBattleDoes) {
    // Plays until a result screen hangs below the battle and returns it. On a timeout it notes a
    // failure and returns null but does not end the test, which is why the callers assert on the
    // result.
    auto resultOf = [&](TracedBattle* b) {
        BattleOverLayer* over = nullptr;
        EXPECT_TRUE(runUntil([&] { return (over = findBelow<BattleOverLayer>(b)) != nullptr; }, 30));
        return over;
    };
    // Looked up anew at each call, from the running scene rather than the battle, so that a closed
    // chest is not found again.
    auto chest = [] { return findBelow<SurpriseLayer>(engine::Director::instance()->getRunningScene()); };
    // A defeat, because the button to get stronger is offered on a lost battle.
    record(0);
    BattleData::instance()->gainedItems = {{101, 1, "Pouch of Coins"}};
    TracedBattle* b = start();
    BattleOverLayer* over = resultOf(b);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(chest(), nullptr);
    chest()->receiveCallBack(nullptr);
    step(0.1);
    over->playbackCallBack(nullptr);
    over = resultOf(b);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(chest(), nullptr);
    // Leaving the replay this way has to clear the playback mark as well; if it stayed set, the
    // battle below would show no chest.
    over->upFightCallBack(nullptr);
    step(0.1);
    ASSERT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);

    record(1);
    BattleData::instance()->gainedItems = {{101, 1, "Pouch of Coins"}};
    over = resultOf(start());
    ASSERT_NE(over, nullptr);
    EXPECT_NE(chest(), nullptr);
}

TEST_F(BattleResult, ArenaMessageShowsEvenWithTheChestOpen) {
    record(1, 6);
    BattleData::instance()->gainedItems = {{101, 1, "Pouch of Coins"}};
    // The message is shown as a tip at once. Unlike the friend question, it does not wait for the
    // chest to close.
    BattleData::instance()->message = "You climbed to rank 12.";
    screen();
    EXPECT_NE(findBelow<SurpriseLayer>(engine::Director::instance()->getRunningScene()), nullptr);
    EXPECT_NE(CCTipsLayer::current(), nullptr);
}

TEST_F(BattleResult, ContinueLeavesOrTellsTheTutorial) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // 140 and 210 are guides that continue reports to the server; 110 at step 6 is the contrast,
    // where continue simply leaves.
    for (short id : {140, 210, 110}) {
        SCOPED_TRACE(id);
        record(1);
        guide->setNoveiceGuideId(id);
        guide->setSmallStep(6);
        guide->setCurIsEnd(false);
        StaticData::instance()->stageId = 101;
        BattleOverLayer* over = screen();
        over->gotoCallBack(nullptr);
        EXPECT_EQ(StaticData::instance()->stageId, 0);
        EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "city.mp3");
        if (id == 110) {
            EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
            continue;
        }
        // The guide is marked as ended right at the press, before the server has answered.
        EXPECT_TRUE(guide->getCurIsEnd());
        // Continue tells the tutorial and stays; the answer comes later.
        EXPECT_NE(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
        // Requests add up over the loop: 140 sends the first report and 210 the second.
        ASSERT_TRUE(awaitRequest("1071", id == 140 ? 1 : 2));
        EXPECT_NE(lastRequest("1071").find("=" + std::to_string(id)), std::string::npos);
        // Lets the answer in before the next round sets another guide, which a late answer would
        // overwrite.
        settle();
        SceneControl::instance()->changeLayer(2);
    }
    // The first guide's fight, its piece worn: continue leaves, and the
    // guide's last step waits for a touch anywhere, which ends it.
    record(1);
    // The same guide as in the last round, but at step 4 instead of 6: continue now moves it on to
    // step 5 and leaves it open.
    guide->setNoveiceGuideId(110);
    guide->setSmallStep(4);
    guide->setCurIsEnd(false);
    screen()->gotoCallBack(nullptr);
    EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    EXPECT_TRUE(guide->checkGuideIndex(110, 5));
    EXPECT_FALSE(guide->getCurIsEnd());
    guide->unTouchBegan();
    EXPECT_TRUE(guide->getCurIsEnd());
    // The third report of this test, after those of 140 and 210; guide 110 sent none in the loop.
    ASSERT_TRUE(awaitRequest("1071", 3));
    EXPECT_NE(lastRequest("1071").find("NoviceGuideId=110"), std::string::npos);
    settle();
    // The reply naming the next guide closes the windows and leaves.
    for (short next : {220, 150, 190, 160}) {
        SCOPED_TRACE(next);
        record(1);
        screen();
        guide->setNoveiceGuideId(next);
        guide->setSmallStep(0);
        guide->setCurIsEnd(true);
        // A reply built by hand, the guide's number and an empty text, is put into the net
        // service's queue, so this part does not depend on what the server would answer.
        wire::WireWriter w;
        w.i16(next).wstr("");
        NetService::Instance()->pushCmd(w.bytes().data(), static_cast<int>(w.bytes().size()), 1071, 1, -1, 1);
        step(0.1);
        // 220, 150 and 190 close the battle layer. 160 is the counter-check: its reply must leave
        // the screen standing.
        EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer) == nullptr, next != 160);
        // Needed for 160, whose battle layer is still there.
        SceneControl::instance()->changeLayer(2);
    }
}

// The devserver's tutorial answers the report of the fight's guide with the
// next one (150 after 140, 220 after 210), and that answer closes the result
// screen into the city.
TEST_F(BattleResult, TheTutorialServiceNamesTheGuideAfterTheFight) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // The first pair spells out its type so that the second can be written as bare braces.
    for (auto [id, next] : {std::pair<short, short>{140, 150}, {210, 220}}) {
        SCOPED_TRACE(id);
        record(1);
        guide->setNoveiceGuideId(id);
        guide->setSmallStep(6);
        guide->setCurIsEnd(false);
        screen()->gotoCallBack(nullptr);
        // Waits for the answer to change the client's guide; the number printed on a failure tells
        // where it stopped.
        ASSERT_TRUE(runUntil([&] { return guide->getNoveiceGuideId() == next; }, 5)) << guide->getNoveiceGuideId();
        // The server's own record of the account must have moved on too, not just the client's.
        EXPECT_EQ(guides_.current(kAccount), next);
        step(0.1);
        EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    }
}

TEST_F(BattleResult, GetStrongerOpensModuleThirty) {
    record(0);
    BattleOverLayer* over = screen();
    over->upFightCallBack(nullptr);
    step(0.1);
    EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    // Searched from the running scene, because the battle layer the button was on is gone by now.
    EXPECT_NE(findBelow<PlayerSwordLayer>(engine::Director::instance()->getRunningScene()), nullptr);
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "city.mp3");
}

TEST_F(BattleResult, BloodyBattlePanelWonAndLost) {
    record(1, 9);
    BattleData* d = BattleData::instance();
    // Two stars with a multiplier of 3 make the product 6 and an addition of 4 comes on top; the
    // panel shows "*3 = " and "4" as labels of their own.
    d->starCount = 2;
    d->starMultiplier = 3;
    d->bonusAddition = 4;
    // With no reward count the line about battles for a reward is left out.
    d->rewardCount = 0;
    BattleOverLayer* over = screen();
    Node* panel = over->getChildByTag(BattleOverLayer::kTagBloody);
    ASSERT_NE(panel, nullptr);
    // A type 9 battle shows its panel in place of the generals' cells.
    EXPECT_EQ(over->getChildByTag(BattleOverLayer::kTagCell), nullptr);
    EXPECT_TRUE(hasText(panel, "Stars won"));
    EXPECT_TRUE(hasText(panel, "*3 = "));
    EXPECT_TRUE(hasText(panel, "4"));
    EXPECT_FALSE(hasText(panel, " battles for a reward"));
    int stars = 0;
    // Labels are sprites as well, so they are taken out of the count, which leaves the pictures:
    // ten in all.
    for (Node* n : engine::each<Node>(panel->getChildren()))
        stars += dynamic_cast<engine::Sprite*>(n) && !dynamic_cast<engine::LabelTTF*>(n);
    EXPECT_EQ(stars, 2 + 2 + 6);
    SceneControl::instance()->changeLayer(2);
    record(0, 9);
    // Set after record, which loads a new battle. The lost panel shows the two numbers as labels
    // of their own, "3" and "17".
    BattleData::instance()->battlesLeft = 3;
    BattleData::instance()->currentRank = 17;
    over = screen();
    panel = over->getChildByTag(BattleOverLayer::kTagBloody);
    EXPECT_TRUE(hasText(panel, "Keep fighting!"));
    EXPECT_TRUE(hasText(panel, "3"));
    EXPECT_TRUE(hasText(panel, "17"));
}

// ------------------------------------------------------------ team battles

class TeamBattle : public BattleResult {
protected:
    // Fills the queue the way the game does, by reading a reply of the devserver made from its
    // stages. The short time unit keeps whole battles within the limits the tests wait.
    void team(std::initializer_list<int> stages) {
        auto body = bytes(devserver::ResultServices::teamBattle(game_, stages));
        AppDatarecive::doAction3523(body.get());
        StaticData::instance()->battleType = 2;
        StaticData::instance()->timeUnit = 0.4f;
    }
    // Null when no battle layer was opened, as with an empty queue, so callers assert on it first.
    OneOnBattleScene* play() {
        SceneControl::instance()->changeLayer(3);
        return dynamic_cast<OneOnBattleScene*>(scene_->getChildByTag(SceneControl::kTagBattleLayer));
    }
};

TEST_F(TeamBattle, OneBattleHasNoJumpAndNoClouds) {
    team({101});
    OneOnBattleScene* b = play();
    ASSERT_NE(b, nullptr);
    // Remembers clouds over all frames; they come and go, and a look at the end would miss them.
    bool clouds = false;
    BattleOverLayer* over = nullptr;
    ASSERT_TRUE(runUntil([&] {
        clouds = clouds || b->getChildByTag(BattleScene::kTagClouds);
        over = findBelow<BattleOverLayer>(b);
        return over != nullptr;
    }, 120));
    EXPECT_FALSE(clouds);
    EXPECT_EQ(b->getSpareButton(), nullptr);
    // The index starts at 1 and has already moved past the single battle when the result screen is
    // up.
    EXPECT_EQ(b->getBattleIndex(), 2);
    EXPECT_EQ(over->isDefeat(), TeamBattleData::instance()->outcome != 1);
}

TEST_F(TeamBattle, AJumpDuringTheSecondOfThree) {
    team({101, 102, 103});
    ASSERT_EQ(TeamBattleData::instance()->battles.size(), 3u);
    OneOnBattleScene* b = play();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runUntil([&] { return b->getSpareButton() != nullptr; }, 10));
    // While more battles follow, the real result button is kept aside, hidden, and the jump button
    // takes its place at the same x. getResultButton then returns the jump button.
    CCButton* result = b->getSpareButton();
    CCButton* jump = b->getResultButton();
    EXPECT_NE(jump, result);
    EXPECT_FALSE(result->isVisible());
    EXPECT_EQ(jump->getPosition().x, result->getPosition().x);
    // The first battle plays to its end; the second starts after the clouds.
    ASSERT_TRUE(runUntil([&] { return b->getBattleIndex() == 2; }, 120));
    // The index moves on as soon as the clouds come, before the second battle starts, and the jump
    // button is disabled for that time.
    EXPECT_NE(b->getChildByTag(BattleScene::kTagClouds), nullptr);
    EXPECT_EQ(jump->getState(), CCButton::kStateDisabled);
    ASSERT_TRUE(runUntil([&] { return b->getChildByTag(BattleScene::kTagClouds) == nullptr; }, 5));
    EXPECT_EQ(jump->getState(), CCButton::kStateNormal);
    // Lets the second battle get going, so that the jump interrupts a running fight.
    step(1);
    b->jumpCallBack(nullptr);
    EXPECT_EQ(b->getBattleIndex(), 3);
    EXPECT_NE(b->getChildByTag(BattleScene::kTagClouds), nullptr);
    // The result button is back for the last, disabled until it starts.
    EXPECT_EQ(b->getSpareButton(), nullptr);
    // There is nothing left to jump to, so the very button that was kept aside returns, not a new
    // one.
    EXPECT_EQ(b->getResultButton(), result);
    EXPECT_EQ(result->getState(), CCButton::kStateDisabled);
    ASSERT_TRUE(runUntil([&] { return b->getChildByTag(BattleScene::kTagClouds) == nullptr; }, 5));
    EXPECT_EQ(result->getState(), CCButton::kStateNormal);
    ASSERT_TRUE(runUntil([&] { return findBelow<BattleOverLayer>(b) != nullptr; }, 120));
    // A replay starts again from battle 1.
    b->notifyBattleOverLayer(findBelow<BattleOverLayer>(b));
    // With three battles ahead again, the jump button is back in use and the result button is set
    // aside once more.
    EXPECT_EQ(b->getBattleIndex(), 1);
    EXPECT_NE(b->getSpareButton(), nullptr);
}

// The battle torn down mid cut-in: the next one is at full scale, without
// the cut-in's portrait over it.
TEST_F(TeamBattle, AJumpDuringACutIn) {
    // One action numbered 1004 by Dara, which plays a cut-in, as in the control tests.
    devserver::BattleRecord r = twoOnTwo(
        {action(1, kPlayer, kDara, 0, kFara, {effect(kPlayer, kDara, 0)}, {effect(0, kFara, -200)}, 0, 1004)});
    r.side1.generals[1] = general(kPlayer, kDara, 4);
    load(r);
    // The same battle twice: a second one has to follow for the jump to lead anywhere.
    TeamBattleData::forceInstance()->battles = {*BattleData::instance(), *BattleData::instance()};
    StaticData::instance()->battleType = 2;
    StaticData::instance()->timeUnit = 0.4f;
    OneOnBattleScene* b = play();
    ASSERT_NE(b, nullptr);
    engine::Scene* running = engine::Director::instance()->getRunningScene();
    // A thump of the cut-in's titles, its portrait over the battle.
    ASSERT_TRUE(runUntil([&] { return b->getScale() < 0.99f && running->getChildByTag(BattleScene::kTagPortrait); },
                         20));
    b->jumpCallBack(nullptr);
    EXPECT_EQ(b->getBattleIndex(), 2);
    EXPECT_NE(b->getChildByTag(BattleScene::kTagClouds), nullptr);
    // A jump in mid-thump finds the battle shrunk, and ending the action alone would leave it at
    // that scale.
    EXPECT_FLOAT_EQ(b->getScale(), 1);
    EXPECT_EQ(running->getChildByTag(BattleScene::kTagPortrait), nullptr);
}

TEST_F(TeamBattle, AnEmptyQueueLeavesAtOnce) {
    TeamBattleData::forceInstance();
    StaticData::instance()->battleType = 2;
    // A node standing in the scene beforehand shows that a start which comes to nothing leaves the
    // scene as it was, not hidden.
    Node* window = Node::create();
    scene_->addChild(window, 0, 30001);
    // The capture has to be in place before play, which writes the line looked for below.
    testing_support::LogCapture log;
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    EXPECT_TRUE(window->isVisible());
    bool logged = false;
    for (const std::string& line : log.lines()) logged = logged || line.find("no battle") != std::string::npos;
    EXPECT_TRUE(logged);
}

// ------------------------------------------------------------ companion intro

class Companion : public BattleResult {
protected:
    // Times since the start at which each tag first showed.
    struct Seen {
        // A tag that did not show has no entry. Ask with count before reading, since [] would add
        // the tag with time 0.
        std::map<int, double> first;
        double fight = -1;
    };
    // Looks at tags 1000 to 1019 once a frame and notes when each first shows, until the speed
    // button tells that the fight has begun. The clock grows by 1/30 a look, starting at 0, so a
    // tag first seen at the fourth look gets 0.1. After a timeout, fight is still -1.
    Seen watch(double limit) {
        Seen seen;
        double t = 0;
        runUntil([&] {
            for (int tag = 1000; tag < 1020; ++tag)
                if (battle_->getChildByTag(tag) && !seen.first.count(tag)) seen.first[tag] = t;
            t += 1.0 / 30;
            if (battle_->getSpeedButton() && seen.fight < 0) seen.fight = t;
            return seen.fight >= 0;
        }, limit);
        return seen;
    }
    // Past the intro layer, from the fighters' fly-in.
    Seen watchFromFlyIn(TracedBattle* b) {
        // Steps past the intro layer and then waits for the left layer, which marks the fly-in;
        // the times watch gives count from there.
        step(2.2);
        EXPECT_TRUE(runUntil([&] { return b->getLeftLayer() != nullptr; }, 5));
        return watch(30);
    }
    // Type 0 with level 0 stands for a side without a companion. This sets the battle type to 1,
    // so a test that wants another type must set it afterwards.
    void companions(int type1, int level1, int type2, int level2) {
        StaticData::instance()->battleType = 1;
        devserver::BattleRecord r = twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -200)})});
        r.side1.castraType = static_cast<int16_t>(type1);
        r.side1.castraLevel = static_cast<int16_t>(level1);
        r.side2.castraType = static_cast<int16_t>(type2);
        r.side2.castraLevel = static_cast<int16_t>(level2);
        load(r);
        StaticData::instance()->stageFlag = 1;
    }
};

TEST_F(Companion, OnlySideTwoWithItsBonuses) {
    companions(0, 0, 2, 1);  // the tiger cub: two bonus pictures
    TracedBattle* b = start();
    Seen seen = watchFromFlyIn(b);
    ASSERT_TRUE(seen.first.count(BattleScene::kTagCastraBody));
    const double body = seen.first[BattleScene::kTagCastraBody];
    // An upper limit with 0.2 of leeway; at a time unit of 0.7 it comes to 0.64 seconds.
    EXPECT_LT(body, 0.2 * b->getTimeUnit() + 0.3 + 0.2);
    // Side 2's tags: its two bonus clips, then their pictures; none of side 1.
    EXPECT_TRUE(seen.first.count(1008) && seen.first.count(1009));
    EXPECT_TRUE(seen.first.count(1016) && seen.first.count(1017));
    // 1004 and 1012 are side 1's first clip and first picture, the counterparts of side 2's 1008
    // and 1016.
    EXPECT_FALSE(seen.first.count(1004) || seen.first.count(1012));
    EXPECT_LT(seen.first[1008], seen.first[1016]);
    EXPECT_GE(seen.first[1008], seen.first[BattleScene::kTagCastraStart]);
    EXPECT_GT(seen.fight, 0);
    // When the fight begins, nothing of the companion's entrance may be left on the battle.
    for (int tag = 1000; tag < 1020; ++tag) EXPECT_EQ(b->getChildByTag(tag), nullptr) << tag;
}

TEST_F(Companion, WithoutBonusPicturesItEndsAfterItsStartClip) {
    companions(1, 2, 0, 0);  // the falcon hunter: no bonus pictures
    TracedBattle* b = start();
    Seen seen = watchFromFlyIn(b);
    EXPECT_TRUE(seen.first.count(BattleScene::kTagCastraStart));
    EXPECT_FALSE(seen.first.count(1004));
    // Without bonuses to wait for, the entrance still has to hand over to the fight.
    EXPECT_GT(seen.fight, 0);
}

TEST_F(Companion, SwitchedOffOrInATeamBattleItDoesNotPlay) {
    const std::string config = data_.path() + BattleScene::kSuccubusConfig;
    // The file's byte 1 switches the companions off and 0 leaves them on; -1 means no file at all,
    // which counts as on.
    for (int off : {1, 0, -1}) {
        SCOPED_TRACE(off);
        // Clears what the row before wrote, so that the -1 row really runs without a file.
        std::remove(config.c_str());
        if (off >= 0) {
            const char byte = static_cast<char>(off);
            std::ofstream(config, std::ios::binary).write(&byte, 1);
        }
        companions(1, 1, 0, 0);
        TracedBattle* b = start();
        Seen seen = watchFromFlyIn(b);
        EXPECT_EQ(seen.first.count(BattleScene::kTagCastraBody) == 1, off != 1);
        b->removeFromParentAndCleanup(true);
    }
    // Without the file companions are on, so their absence below comes from the team battle and
    // not from the switch.
    std::remove(config.c_str());
    // A team battle with companions in its records.
    TeamBattleData* team = TeamBattleData::forceInstance();
    companions(1, 1, 2, 1);
    team->battles.push_back(*BattleData::instance());
    // Set after companions, which has put the type back to 1.
    StaticData::instance()->battleType = 2;
    SceneControl::instance()->changeLayer(3);
    Node* t = scene_->getChildByTag(SceneControl::kTagBattleLayer);
    ASSERT_NE(t, nullptr);
    bool shown = false;
    runUntil([&] {
        // Kept over all frames, because the companion would be gone again by the time the speed
        // button appears.
        shown = shown || t->getChildByTag(BattleScene::kTagCastraBody);
        return static_cast<BattleScene*>(t)->getSpeedButton() != nullptr;
    }, 30);
    EXPECT_FALSE(shown);
}

// ------------------------------------------------------------ plot battle

class PlotBattle : public BattleResult {
protected:
    BattleScene* plot(int actions) {
        // The plot index is set before the record is loaded and the scene is built, so both happen
        // as part of the plot.
        StaticData::instance()->plotIndex = 1;
        std::vector<devserver::BattleAction> list;
        for (int i = 0; i < actions; ++i) list.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}));
        load(twoOnTwo(list), true);
        engine::Scene* s = BattleScene::scene();
        auto* b = dynamic_cast<BattleScene*>(s->getChildByTag(BattleScene::kTagPlotScene));
        // The intro replaces this scene at the end of the plot while the tests still read the
        // battle, so it is kept alive until TearDown.
        b->retain();
        held_ = b;
        engine::Director::instance()->replaceScene(s);
        return b;
    }
    void TearDown() override {
        // Gives back the reference plot took, before the base tears down the rest. It is null in a
        // test that did not call plot.
        if (held_) held_->release();
        BattleResult::TearDown();
    }
    CreateRoleScene* intro() const {
        // Null as long as another scene is running, so tests can wait on it for the change to the
        // intro.
        engine::Scene* running = engine::Director::instance()->getRunningScene();
        return running ? dynamic_cast<CreateRoleScene*>(running->getChildByTag(CreateRoleScene::kTagInScene)) : nullptr;
    }
    BattleScene* held_ = nullptr;
};

TEST_F(PlotBattle, BarsTalksSevenActionsAndTheRoadToTheIntro) {
    // Ten actions, more than the seven the plot plays, so that the limit can be seen.
    BattleScene* b = plot(10);
    // The bars come in, then the two portraits talk; their texts type out.
    ASSERT_TRUE(runUntil([&] { return b->getChildByTag(BattleScene::kTagPlotTalk) != nullptr; }, 10));
    EXPECT_NE(b->getChildByTag(BattleScene::kTagTopBar), nullptr);
    EXPECT_NE(b->getChildByTag(BattleScene::kTagBottomBar), nullptr);
    EXPECT_EQ(b->getPlotTalks(), 1);
    auto* talk = dynamic_cast<CCLabelExtHTML*>(b->getChildByTag(BattleScene::kTagPlotTalk));
    ASSERT_NE(talk, nullptr);
    EXPECT_FLOAT_EQ(talk->getPositionX(), 100);
    // The text types out by making its glyphs visible one after another, so those with some
    // opacity are the ones typed so far.
    auto shownGlyphs = [&] {
        int n = 0;
        for (auto* g : engine::each<engine::Sprite>(talk->getGlyphSprites())) n += g->getOpacity() > 0;
        return n;
    };
    step(0.5);
    const int early = shownGlyphs();
    // Half a second in, between 6 and 11 glyphs show: the typing has started and the text did not
    // appear all at once.
    EXPECT_GT(early, 5);
    EXPECT_LT(early, 12);
    ASSERT_TRUE(runUntil([&] { return b->getPlotTalks() == 2; }, 10));
    // The second talk stands further left.
    ASSERT_TRUE(runUntil([&] {
        // Walks the children instead of asking by tag, as the first talk may still be there under
        // the same tag and would be found first.
        for (Node* n : engine::each<Node>(b->getChildren()))
            if (n->getTag() == BattleScene::kTagPlotTalk && n->getPositionX() == 20) return true;
        return false;
    }, 3));
    // The fight plays at most seven actions, then the third talk and the intro.
    ASSERT_TRUE(runUntil([&] { return b->getPlotTalks() == 3; }, 60));
    // The fight stopped after seven of its ten actions, and below it is seen to have run without a
    // speed button.
    EXPECT_EQ(b->getCurLogIndex(), 7);
    EXPECT_EQ(b->getSpeedButton(), nullptr);
    ASSERT_TRUE(runUntil([&] { return intro() != nullptr; }, 20));
    EXPECT_EQ(intro()->getStep(), 1);  // plot index 1: the scene went on with its own
}

// Each talking portrait at its place: the left one's centre at its height / 2
// - 80, the right one's at its (unscaled) height / 2 - 120; both above the
// bottom bar and inside the window.
TEST_F(PlotBattle, BothTalkingPortraitsShow) {
    BattleScene* b = plot(1);
    const engine::Size win = engine::Director::instance()->getWinSize();
    const struct {
        // The talk's number, the portrait's x and how far its centre lies below half its height. A
        // portrait 300 high would stand at 70 on the left and at 30 on the right.
        int talk;
        float x, below;
    } rows[] = {{1, 40, 80}, {2, 430, 120}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.talk);
        Node* portrait = nullptr;
        ASSERT_TRUE(runUntil([&] {
            // The two portraits share a tag, so the talk's number and the x together tell which
            // one is up.
            portrait = b->getChildByTag(BattleScene::kTagPlotPortrait);
            return b->getPlotTalks() == row.talk && portrait && portrait->getPositionX() == row.x;
        }, 20));
        EXPECT_FLOAT_EQ(portrait->getPositionY(), portrait->getContentSize().height / 2 - row.below);
        // The bounding box takes the scale into account, while the height used above does not.
        const engine::Rect box = portrait->boundingBox();
        EXPECT_GT(box.getMaxY(), 50 + 20) << "above the bottom bar";
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), win.width);
    }
}

TEST_F(PlotBattle, AHostileClosingFormatIsShownPlain) {
    // A downloaded table comes first on the search path.
    const std::string dir = data_.path() + "pkg/";
    std::filesystem::create_directories(dir);
    // Overrides one plot text with one full of format marks. The temporary stream closes at the
    // end of the statement, so the file is complete before it is read.
    std::ofstream(dir + "Localized_en") << "\"PLOT_SIX_3\" = \"%s%s%s%d broken\";\n";
    engine::FileUtils::shared().insertSearchPathAtFront(dir);
    // Must follow the new search path: a table already cached would hide the one just written.
    PurgeCCLocalizedStringCached();
    BattleScene* b = plot(1);
    ASSERT_TRUE(runUntil([&] { return b->getPlotTalks() == 3 && b->getChildByTag(BattleScene::kTagPlotTalk); }, 60));
    auto* talk = dynamic_cast<CCLabelExtHTML*>(b->getChildByTag(BattleScene::kTagPlotTalk));
    ASSERT_NE(talk, nullptr);
    // The marks have to appear letter for letter, which shows that the text was not used as a
    // format.
    EXPECT_NE(talk->getShowString().find("%s%s%s%d broken"), std::string::npos) << talk->getShowString();
    EXPECT_FLOAT_EQ(talk->getPositionY(), 55);
}

TEST_F(PlotBattle, SkippingGivesIndexHundredAndStepTwelve) {
    BattleScene* b = plot(10);
    step(3);
    tap(240, 200);
    ASSERT_NE(b->getSkipAlert(), nullptr);
    // Cancelling closes the question and lets the plot go on; the next tap must be able to open it
    // again.
    b->getSkipAlert()->cancelCallBack(nullptr);
    EXPECT_EQ(b->getSkipAlert(), nullptr);
    step(0.1);
    tap(240, 200);
    ASSERT_NE(b->getSkipAlert(), nullptr);
    b->getSkipAlert()->sureCallBack(nullptr);
    // The index is set at the press itself, while the intro takes over with the next frames, hence
    // the step before it is looked for.
    EXPECT_EQ(StaticData::instance()->plotIndex, 100);
    step(0.1);
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(intro()->getStep(), 12);
}

TEST_F(PlotBattle, TheEndResumesTheIntroAtStepEight) {
    // Set before the intro is built, which starts at the step this index names.
    StaticData::instance()->plotIndex = 7;
    engine::Director::instance()->replaceScene(CreateRoleScene::scene());
    step(0.1);
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(intro()->getStep(), 7);
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "mplot_03.mp3");
    // Together with the first 0.1 this makes 2.0 seconds, still in step 7; the next 0.2 must bring
    // step 8, so the change falls between 2.0 and 2.2 seconds.
    step(1.9);
    EXPECT_EQ(intro()->getStep(), 7);
    step(0.2);
    EXPECT_EQ(intro()->getStep(), 8);
}

}  // namespace
}  // namespace battle_test
