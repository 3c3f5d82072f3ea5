// The elite tower against the devserver: the floors on the map, the armies
// of the chosen floor, a floor's chest, the sweep on the one clock with its
// countdown, the reset, a fight's reply, and a tower of more or fewer than
// seven floors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/EliteModel/EliteModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/data/EliteForceData.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace formation_test {
namespace {

// Drives the elite tower window through its own callbacks and through direct GameAction calls,
// then checks the requests sent, the values in EliteForceData and the buttons on the layer.
// openTower opens the window from the city and hands back its first tab, army finds one stage's
// button in the list, and close shuts the window that openTower remembered. Progress is written
// into the server's player record, so beat has to run before openTower, or be followed by another
// 3400, for the layer to show it.
class EliteTowerTest : public FormationTest {
protected:
    // Hands out a reference, so a write through it changes the very record the server's replies
    // are built from.
    nlohmann::json& record() { return full_.players.current(); }
    // Appends without looking for duplicates. A stage number is its floor's number times 100 plus
    // the army's place: floor 11, first army, gives 1101.
    void beat(std::initializer_list<int> stages) {
        for (int s : stages) record()["campaign"]["eliteBeaten"].push_back(s);
    }
    // Returns null when the top window is no EliteModel or its first tab is no EliteForceLayer,
    // which is why the tests assert on the result before using it.
    EliteForceLayer* openTower() {
        MainCityScene::openModelByModelId(23);
        settle();
        auto* w = dynamic_cast<EliteModel*>(topWindow());
        window_ = w;
        return w ? dynamic_cast<EliteForceLayer*>(w->tabLayer(0)) : nullptr;
    }
    // The index picks the row and the stage picks the tag, so both must agree. A missing cell,
    // holder or button comes back as null.
    static CCButton* army(EliteForceLayer* l, int index, int16_t stage) {
        SingleGridLayer* cell = l->armies()->getCell(index);
        Node* holder = cell ? cell->getChildByTag(stage) : nullptr;  // the button in a holder of its tag
        return holder ? dynamic_cast<CCButton*>(holder->getChildByTag(stage)) : nullptr;
    }
    // window_ keeps its value after the close; openTower sets it anew, as in each turn of the
    // floor-count loop below.
    void close() {
        if (window_) window_->closeModalLayer(true, true);
        settle();
    }
    EliteModel* window_ = nullptr;
};

TEST_F(EliteTowerTest, FloorsAndArmiesFollowTheTower) {
    EliteForceLayer* l = openTower();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(sentWith(3400, "Forceid=0"), 1);
    const EliteForceData* d = EliteForceData::instance();
    ASSERT_EQ(d->floors.size(), 7u);
    // The first floor is the current one: a button; the others grey pictures.
    EXPECT_NE(dynamic_cast<CCButton*>(l->map()->getChildByTag(EliteForceLayer::kTagFloorBase)), nullptr);
    for (int i = 1; i < 7; ++i) {
        // The node is looked up and asserted before the cast, because a cast of a missing floor
        // also gives null and would pass for a grey picture.
        Node* f = l->map()->getChildByTag(EliteForceLayer::kTagFloorBase + i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(dynamic_cast<CCButton*>(f), nullptr) << i;
    }
    EXPECT_EQ(l->selectedFloor(), 0);
    ASSERT_NE(army(l, 0, 1101), nullptr);
    EXPECT_FALSE(army(l, 0, 1101)->isDisabled());
    ASSERT_EQ(l->armies()->getAllCount(), 2);
    ASSERT_NE(l->armies()->getCell(1), nullptr);
    ASSERT_NE(army(l, 1, 1102), nullptr);
    EXPECT_TRUE(army(l, 1, 1102)->isDisabled()) << "the second army opens after the first";
    ASSERT_NE(l->leftButton(), nullptr);
    EXPECT_EQ(l->leftButton()->getButtonTagVal(), EliteForceLayer::kTagMop);
    EXPECT_EQ(l->rightButton()->getButtonTagVal(), EliteForceLayer::kTagReset);
    EXPECT_EQ(l->countdown(), nullptr);

    // The first army beaten: the second opens, the first is done.
    beat({1101});
    // beat changed only the server's record; this request carries it to the layer. The buttons are
    // then looked up again rather than kept from before the reply.
    GameAction::Instance()->Action3400(0);
    settle();
    EXPECT_TRUE(army(l, 0, 1101)->isDisabled());
    EXPECT_FALSE(army(l, 1, 1102)->isDisabled());
    close();
}

TEST_F(EliteTowerTest, AReadyChestIsClaimedByTouchingItsFloor) {
    // Both armies of floor 11 are beaten, which makes its chest ready: byte1 is 1 while it waits
    // and 2 once it is claimed.
    beat({1101, 1102});
    EliteForceLayer* l = openTower();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(EliteForceData::instance()->floors[0].byte1, 1);
    auto* floor = dynamic_cast<CCButton*>(l->map()->getChildByTag(EliteForceLayer::kTagFloorBase));
    ASSERT_NE(floor, nullptr);
    EXPECT_NE(floor->getChildByTag(EliteForceLayer::kTagGlow), nullptr);
    const int64_t coins = record()["summary"].value("coins", 0);
    // Opening the tower has already sent a 3400, so the refresh after the claim is counted from
    // here.
    const int asked = sent(3400);
    l->btnFloorCallBack(floor);
    settle();
    EXPECT_EQ(sentWith(3020, "ForceId=11&BuduiId=0&OpType=1"), 1);
    EXPECT_EQ(sent(3400), asked + 1) << "the tower again";
    EXPECT_EQ(EliteForceData::instance()->floors[0].byte1, 2);
    EXPECT_EQ(record()["summary"].value("coins", 0), coins + 300);
    EXPECT_EQ(l->selectedFloor(), 1) << "the next floor is current";
    // A second claim is refused; nothing is given.
    GameAction::Instance()->Action3020(11, 0, 1);
    settle();
    EXPECT_EQ(record()["summary"].value("coins", 0), coins + 300);
    close();
}

TEST_F(EliteTowerTest, ASweepRunsOnTheClockAndIsTaken) {
    beat({1101, 1102});
    EliteForceLayer* l = openTower();
    ASSERT_NE(l, nullptr);
    l->btnCallBack(l->leftButton());
    settle();
    EXPECT_EQ(sentWith(3403, "OpType=1"), 1);
    // byte1 follows the sweep: 1 while it runs, 2 when it is done and waits to be taken, 0 after
    // it is taken. The tags of the two lower buttons change with it.
    ASSERT_EQ(EliteForceData::instance()->byte1, 1);
    EXPECT_EQ(l->leftButton()->getButtonTagVal(), EliteForceLayer::kTagSpeed);
    EXPECT_EQ(l->rightButton()->getButtonTagVal(), EliteForceLayer::kTagCancel);
    ASSERT_NE(l->countdown(), nullptr);
    // The countdown's end asks for the tower: the sweep is done.
    const int asked = sent(3400);
    advance(121000);
    // At least one more request is wanted, not exactly one, since the wait spans the whole
    // countdown.
    EXPECT_GE(sent(3400), asked + 1);
    EXPECT_EQ(EliteForceData::instance()->byte1, 2);
    EXPECT_EQ(l->countdown(), nullptr);
    EXPECT_EQ(l->leftButton(), nullptr);
    ASSERT_NE(l->rightButton(), nullptr);
    EXPECT_EQ(l->rightButton()->getButtonTagVal(), EliteForceLayer::kTagComplete);
    // Read after the sweep has ended, so the 200 coins checked below come from taking it and not
    // from the clock running out.
    const int64_t coins = record()["summary"].value("coins", 0);
    l->btnCallBack(l->rightButton());
    settle();
    EXPECT_EQ(sentWith(3403, "OpType=2"), 1);
    EXPECT_EQ(EliteForceData::instance()->byte1, 0);
    EXPECT_EQ(record()["summary"].value("coins", 0), coins + 200);
    close();
}

TEST_F(EliteTowerTest, TheResetAsksFirstAndStartsARound) {
    beat({1101});
    EliteForceLayer* l = openTower();
    ASSERT_NE(l, nullptr);
    l->btnCallBack(l->rightButton());
    settle();
    EXPECT_EQ(sent(3402), 0) << "only once confirmed";
    // Null stands for an alert that is not the layer's own; pressSure must not take it as consent
    // to the reset.
    l->pressSure(nullptr);
    EXPECT_EQ(sent(3402), 0) << "another alert's confirmation";
    closeAlerts();
    // The question has been closed unanswered, so the reset is sent directly, and the tower is
    // then asked for explicitly to read the new round.
    GameAction::Instance()->Action3402();
    settle();
    GameAction::Instance()->Action3400(0);
    settle();
    EXPECT_EQ(EliteForceData::instance()->short1, 2);
    EXPECT_FALSE(army(l, 0, 1101)->isDisabled()) << "beaten no more";
    close();
}

TEST_F(EliteTowerTest, AnAttackOpensTheEditorAndItsFightPlays) {
    EliteForceLayer* l = openTower();
    ASSERT_NE(l, nullptr);
    l->btnArmyCallBack(army(l, 0, 1101));
    settle();
    auto* editor = dynamic_cast<EmbattleModel*>(topWindow());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getEmBattleOp(), 2);
    EXPECT_EQ(editor->getCurForceId(), 11);
    EXPECT_EQ(editor->getCurBuduiId(), 1101);
    const int asked = sent(3400);
    // Sends the fight for the floor and army the editor was opened with, without pressing the
    // editor's own button.
    GameAction::Instance()->Action3401(11, 1101);
    settle();
    EXPECT_EQ(StaticData::instance()->battleType, 4);
    EXPECT_EQ(sent(3400), asked + 1);
    Scene* scene = SceneControl::instance()->getCCScene();
    EXPECT_TRUE(scene && scene->getChildByTag(SceneControl::kTagBattleLayer));
    // A fight the layer did not start plays nothing more.
    StaticData::instance()->battleType = 1;
    GameAction::Instance()->Action3401(11, 1102);
    settle();
    EXPECT_EQ(StaticData::instance()->battleType, 1);
}

TEST_F(EliteTowerTest, UnderAnotherWindowTheTowerLeavesClaimsAndSweepsAlone) {
    beat({1101});
    EliteForceLayer* l = openTower();
    ASSERT_NE(l, nullptr);
    // The editor over the tower: a reset's answer there is not the tower's.
    l->btnArmyCallBack(army(l, 1, 1102));
    settle();
    ASSERT_NE(dynamic_cast<EmbattleModel*>(topWindow()), nullptr);
    const int asked = sent(3400);
    GameAction::Instance()->Action3402();
    GameAction::Instance()->Action3403(1);
    settle();
    EXPECT_EQ(sent(3400), asked) << "no refresh while hidden";
    // Two windows are open here, and close() would address only the tower below the editor.
    TabModelLayer::freeInstance();
    settle();
}

TEST_F(EliteTowerTest, MoreOrFewerThanSevenFloorsAreDrawnAsFarAsTheyGo) {
    // No floor, fewer than seven and more than seven.
    for (int floors : {0, 3, 9}) {
        wire::WireWriter w;
        w.i16(1).i32(0).i32(0).wstr("").wstr("").i16(static_cast<int16_t>(floors));
        for (int i = 0; i < floors; ++i) {
            w.i16(static_cast<int16_t>(11 + i)).u8(0).u8(i == 0 ? 1 : 0).i16(1);
            // One army for each floor, numbered as the real ones are: i = 8 gives floor 19 and
            // stage 1901.
            w.i16(static_cast<int16_t>((11 + i) * 100 + 1)).u8(1).u8(0).recordEnd();
            w.i16(0).recordEnd();
        }
        w.u8(0).i16(0).i32(0).u8(0).wstr("");
        // Scripted before the window opens, because opening is what sends the 3400.
        server_.script(3400, devserver::Reply{200, wire::replyBody(3400, w.bytes())});
        EliteForceLayer* l = openTower();
        ASSERT_NE(l, nullptr) << floors;
        // Runs past the seventh place on purpose: with nine floors sent, places 0 to 6 must be
        // filled and 7 and 8 empty; with three, only 0 to 2.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(l->map()->getChildByTag(EliteForceLayer::kTagFloorBase + i) != nullptr, i < std::min(floors, 7))
                << floors << " floors, floor " << i;
        close();
    }
}

TEST_F(EliteTowerTest, ThePendingTowerGuideWaitsForATouchAnywhere) {
    // Set before the window opens, since the guide is brought up while it opens.
    MainCityData::instance()->pendingGuideId = EliteModel::kGuide;
    ASSERT_NE(openTower(), nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getNoveiceGuideId(), EliteModel::kGuide);
    EXPECT_EQ(guide->getDelegate(), window_);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    guide->getDelegate()->touchNewbieGuide();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    window_->closeModalLayer(true, true);
    settle();
    // The overlay is reached through static calls rather than through the window, so it is freed
    // by hand after the window has closed.
    NewbieGuideLayer::freeInstance();
}

}  // namespace
}  // namespace formation_test
