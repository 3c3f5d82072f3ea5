// The persistent scene's switches around a battle, on a running scene with
// the real dispatcher; 1006 goes to the devserver on loopback.
#include "ProtocolSceneTest.h"
#include "engine/core/Director.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/data/StaticData.h"
#include "game/data/TeamBattleData.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace protocol_test {
namespace {

// Plays the screen that wants to be called when a battle is left. Every call adds its sender, so a
// test can check both how often it came and from whom.
class Resume : public Object {
public:
    void resumed(Object* sender) { from.push_back(sender); }
    std::vector<Object*> from;
};

class SceneControlTest : public ProtocolSceneTest {
protected:
    void SetUp() override {
        ProtocolSceneTest::SetUp();
        ASSERT_GT(server.start(0), 0);
        // Port 0 lets the system choose a free port, so the address can only be put together once
        // the server has started.
        NetService::Instance()->setServerURL("http://127.0.0.1:" + std::to_string(server.port()) + "/game/?");
        control = SceneControl::instance();
        persistent = control->getCCScene();
        Director::instance()->replaceScene(persistent);
        // Runs a frame so that the director takes over the persistent scene; alerts() looks at the
        // running scene.
        advance(20);
        // Plain nodes are enough here, because the tests look only at the visibility of what
        // carries these tags.
        city = add(SceneControl::kTagCityView);
        bar = add(SceneControl::kTagMenuBar);
        window = add(30001);
        hiddenWindow = add(30002);
        hiddenWindow->setVisible(false);  // hidden by the window stack
    }
    void TearDown() override {
        server.stop();
        ProtocolSceneTest::TearDown();
    }
    Node* add(int tag) {
        Node* n = Node::create();
        persistent->addChild(n, 0, tag);
        return n;
    }
    std::vector<bool> shown() const {
        return {city->isVisible(), bar->isVisible(), window->isVisible(), hiddenWindow->isVisible()};
    }
    // Null while no battle layer is on the scene, which the tests take as the sign that the battle
    // has been left.
    Node* battle() const { return persistent->getChildByTag(SceneControl::kTagBattleLayer); }
    // Counts what was logged since the last server.clear().
    size_t requests1006() const {
        size_t n = 0;
        for (const std::string& r : server.requests()) n += r.find("ActionID=1006") != std::string::npos;
        return n;
    }

    devserver::DevServer server;
    SceneControl* control = nullptr;
    Scene* persistent = nullptr;
    Node *city = nullptr, *bar = nullptr, *window = nullptr, *hiddenWindow = nullptr;
};

// Both sequences run on one controller, so the first has to end without a battle layer. In the
// tables types 1 and 3 put the layer up and types 2 and 4 take it down; 7 arrives when none is up.
TEST_F(SceneControlTest, BattleSwitchesByType) {
    struct Step {
        int type;
        bool battleAfter;
        std::vector<bool> shownAfter;  // city, menu bar, window, window hidden by the stack
    };
    const std::vector<bool> before{true, true, true, false};
    const std::vector<Step> singleBattle = {
        {1, true, {false, false, false, false}},
        {1, true, {false, false, false, false}},  // ignored: the battle is on
        {2, false, {false, false, true, false}},  // the window is back, the stack's hidden one stays hidden
    };
    const std::vector<Step> teamBattle = {
        {3, true, {false, false, false, false}},
        {4, false, {false, false, false, false}},  // leaves visibility alone
        {7, false, {false, false, false, false}},
    };
    // A team battle needs a battle in its queue.
    TeamBattleData::forceInstance()->battles.emplace_back();
    for (const auto* steps : {&singleBattle, &teamBattle}) {
        // The first sequence ends with the city and the menu bar hidden, so the second needs the
        // starting state set again.
        city->setVisible(true);
        bar->setVisible(true);
        window->setVisible(true);
        hiddenWindow->setVisible(false);
        ASSERT_EQ(shown(), before);
        for (const Step& s : *steps) {
            SCOPED_TRACE(s.type);
            control->changeLayer(s.type);
            EXPECT_EQ(battle() != nullptr, s.battleAfter);
            // The battle layer is itself a child of the persistent scene and must not be hidden
            // together with the others.
            if (battle()) {
                EXPECT_TRUE(battle()->isVisible());
            }
            EXPECT_EQ(shown(), s.shownAfter);
        }
    }
    // No guide is at its return-to-city step here, so the city stays unshown and 1006 unsent, in
    // contrast to the next test.
    EXPECT_EQ(StaticData::instance()->cityShown, 0);
    EXPECT_EQ(requests1006(), 0u);
    TeamBattleData::freeInstance();
}

TEST_F(SceneControlTest, ReturnToCityGuidesShowTheCityAndSend1006) {
    for (short guide : {220, 150, 190}) {
        SCOPED_TRACE(guide);
        // Empties the log so that each guide has to cause its own 1006; otherwise the count would
        // include the round before.
        server.clear();
        // A step on the screen, and the guide back at its return-to-city step.
        NewbieGuideLayer* overlay = NewbieGuideLayer::instance();
        overlay->setNoveiceGuideId(guide);
        // At small step 1 setGuideIndex puts a mask up. The step then goes back to 0 while the
        // mask stays, so its absence after the battle shows that leaving the battle removed it.
        overlay->setSmallStep(1);
        overlay->setGuideIndex(nullptr);
        ASSERT_NE(overlay->getMask(), nullptr);
        overlay->setSmallStep(0);
        control->changeLayer(1);
        control->changeLayer(2);
        EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(StaticData::instance()->cityShown, 1);
        EXPECT_EQ(overlay->getMask(), nullptr);
        // The request travels over loopback in real time, which the fake clock does not move, so
        // the test waits for it instead of looking once.
        EXPECT_TRUE(transport_test::pumpUntil([&] { return requests1006() == 1; }));
    }
    NewbieGuideLayer::instance()->setSmallStep(1);  // another step of the guide
    control->changeLayer(1);
    control->changeLayer(2);
    // The guide id is still 190, but at small step 1 leaving the battle brings back only the
    // window, and cityShown returns to 0.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(StaticData::instance()->cityShown, 0);
}

TEST_F(SceneControlTest, LeavingClosesTheAlertWhateverItsTag) {
    for (int tag : {CCAlertLayer::kTagInScene, 10, 11, 12, 50}) {
        SCOPED_TRACE(tag);
        control->changeLayer(1);
        CCAlertLayer* alert = CCAlertLayer::create();
        // create() attaches the alert by itself; it must be on the persistent scene, since that is
        // the one the controller cleans up.
        ASSERT_EQ(alert->getParent(), persistent);
        alert->setTag(tag);
        alert->loadAlertLayer("x", "BUTTON_SURE", nullptr, nullptr, true);
        // Type 4 has to take the alert away together with the battle layer, whichever tag the
        // alert carries by now.
        control->changeLayer(4);
        EXPECT_EQ(battle(), nullptr);
        EXPECT_TRUE(alerts().empty());
    }
    control->changeLayer(4);  // no alert: only the battle layer, if any
    EXPECT_EQ(battle(), nullptr);
}

TEST_F(SceneControlTest, ResumeRunsOnceAndNeverForAGoneOwner) {
    // new gives the test the one reference, which it drops by hand further down.
    auto* screen = new Resume();
    control->changeLayer(1);
    control->setTargetOfChangedScene(screen);
    control->setSelectorOfChangedScene(sel(&Resume::resumed));
    control->changeLayer(2);
    EXPECT_EQ(screen->from, (std::vector<Object*>{control}));
    control->changeLayer(1);
    control->changeLayer(2);
    // The first return used up the target and selector, so leaving a second battle makes no
    // further call.
    EXPECT_EQ(screen->from.size(), 1u);

    control->setTargetOfChangedScene(screen);  // a null selector: kept, not called
    control->changeLayer(4);
    EXPECT_EQ(control->getTargetOfChangedScene(), screen);
    // The target is still the one kept from the call above, so the pair is complete again.
    control->setSelectorOfChangedScene(sel(&Resume::resumed));
    // Drops the last reference and destroys the screen. The controller must not keep it alive: if
    // it did, the target would still be set after the battle.
    screen->release();  // the owner goes before the battle ends
    control->changeLayer(2);
    // The screen can no longer be asked whether it was called, so the test checks that the
    // controller has let go of both halves of the callback.
    EXPECT_EQ(control->getTargetOfChangedScene(), nullptr);
    EXPECT_EQ(control->getSelectorOfChangedScene(), nullptr);
}

TEST_F(SceneControlTest, FreeingTwiceOnlyRepeatsTheCleanUp) {
    // Set to 1 first, so that the 0 below can only come from freeInstance.
    StaticData::instance()->cityShown = 1;
    SceneControl::freeInstance();
    EXPECT_EQ(SceneControl::current(), nullptr);
    EXPECT_EQ(StaticData::instance()->cityShown, 0);
    // With no instance left the call must still work; the fixture's TearDown makes it once more.
    SceneControl::freeInstance();
    EXPECT_EQ(SceneControl::current(), nullptr);
}

}  // namespace
}  // namespace protocol_test
