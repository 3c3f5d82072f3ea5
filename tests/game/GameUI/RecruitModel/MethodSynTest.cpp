// Manual synthesis and plunder against the devserver's manuals: the strip
// and the fragment places, the synthesis, the countdown, and a plunder
// fight end to end (the fight, the return, the pick, the result box) with
// the plunder stamina's purchase.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/MethodModel/MethodPlunderLayer.h"
#include "game/GameUI/MethodModel/MethodSynLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/BattleData.h"
#include "game/data/MainCityData.h"
#include "game/data/SkillPlunderData.h"
#include "game/data/SkillSynData.h"
#include "game/data/StaticData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

// Follows a manual from its fragments to synthesis, and a missing fragment through plunder, fight
// and return. The synthesis tab starts the plunder window, is hidden beneath it, and comes back
// when a fight has been answered; it then remembers the fragment and the opponent, shows a result
// box and registers with SceneControl for the pick. Counts of 1704 requests show when the list is
// asked for again. Canned answers replace the devserver's for refusals, cut replies and short
// countdowns, and stay in the way of later steps unless they are replaced.
class MethodSynTest : public RewardWindowTest {
protected:
    void TearDown() override {
        RewardWindowTest::TearDown();
        SkillPlunderData::freeInstance();
    }
    MethodSynLayer* openSynthesis() {
        MainCityScene::openModelByModelId(33);
        settle();
        window_ = dynamic_cast<MethodModel*>(topWindow());
        return window_ ? dynamic_cast<MethodSynLayer*>(window_->tabLayer(MethodModel::kTabSynthesis)) : nullptr;
    }
    // Counts tags upwards from kTagFragment and stops at the first gap. Four fragments occupy +0
    // to +3, and the failed lookup at +4 ends the loop.
    int fragmentNodes(MethodSynLayer* syn) {
        int n = 0;
        while (syn->getChildByTag(MethodSynLayer::kTagFragment + n)) ++n;
        return n;
    }
    // The invisible button over missing fragment j.
    CCButton* missing(MethodSynLayer* syn, int j) {
        // Null has two meanings here: there is no such place, or the place has no button because
        // the fragment is owned. fragmentNodes() tells the two apart.
        Node* node = syn->getChildByTag(MethodSynLayer::kTagFragment + j);
        if (!node) return nullptr;
        for (Node* c : each<Node>(node->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(c)) return b;
        return nullptr;
    }
    static bool disabled(CCButton* b) { return b && b->getState() == CCButton::kStateDisabled; }
    MethodModel* window_ = nullptr;
};

// The places are computed without a window, so this needs no fixture. Order matters, since
// fragment j takes place j.
TEST(MethodSynPlaces, EachCountHasItsPlaces) {
    using P = std::vector<Point>;
    EXPECT_EQ(MethodSynLayer::placesFor(3), (P{{96, 226}, {160, 126}, {32, 126}}));
    EXPECT_EQ(MethodSynLayer::placesFor(4), (P{{160, 192}, {160, 126}, {32, 126}, {32, 192}}));
    // Five is the four-place layout with the top place (96, 226) put in front of it.
    EXPECT_EQ(MethodSynLayer::placesFor(5), (P{{96, 226}, {160, 192}, {160, 126}, {32, 126}, {32, 192}}));
    EXPECT_EQ(MethodSynLayer::placesFor(6).size(), 6u);
    EXPECT_EQ(MethodSynLayer::placesFor(2), (P{{96, 226}, {160, 126}})) << "the first places of three";
    EXPECT_EQ(MethodSynLayer::placesFor(8).size(), 8u) << "past six, a row below";
    EXPECT_TRUE(MethodSynLayer::placesFor(0).empty());
}

// Index 0 is complete, 1 lacks fragments and 2 is waiting for its countdown, so the three
// selections cover the button's states and the rebuilding of the places from 3 to 4 to 6. Each
// selection must remove the old places, or the count would stay too high.
TEST_F(MethodSynTest, TheStripShowsCompleteManualsFirstAndTheButtonOnlyForThem) {
    MethodSynLayer* syn = openSynthesis();
    ASSERT_NE(syn, nullptr);
    EXPECT_EQ(sent(1704), 1);
    ASSERT_EQ(SkillSynData::instance()->syntheses.size(), 3u);
    syn->setSelectedIndex(0);
    EXPECT_EQ(fragmentNodes(syn), 3);
    EXPECT_FALSE(disabled(syn->getSynButton()));
    EXPECT_EQ(textOf(syn->getCountLabel()), "Synthesized 2 times");
    syn->setSelectedIndex(1);
    EXPECT_EQ(fragmentNodes(syn), 4);
    EXPECT_TRUE(disabled(syn->getSynButton()));
    EXPECT_NE(missing(syn, 1), nullptr);
    EXPECT_EQ(missing(syn, 0), nullptr) << "an owned fragment is not plundered";
    EXPECT_TRUE(hasText(syn, "Page 2"));
    syn->setSelectedIndex(2);
    EXPECT_EQ(fragmentNodes(syn), 6);
    // 90 seconds are split into 0 hours, 1 minute and 30 seconds for the label.
    EXPECT_EQ(syn->getCountdown(), 90);
    EXPECT_EQ(textOf(syn->getCountdownLabel()), "Ready in 0 h 1 min 30 s");

    // The synthesis of the complete one: the tip, the list again, one popup.
    syn->setSelectedIndex(0);
    syn->btnBackSyn(nullptr);
    settle();
    EXPECT_EQ(valueOf(1705, "SkillID"), "1001");
    // The first request came from opening the tab and the second from the successful synthesis.
    EXPECT_EQ(sent(1704), 2);
    ASSERT_NE(syn->getPopup(), nullptr);
    EXPECT_EQ(SkillSynData::instance()->syntheses.size(), 3u);
}

TEST_F(MethodSynTest, AOneSecondCountdownAsksOnceWhenItEnds) {
    // The answer is installed before the tab opens, because opening it sends the first 1704. It
    // describes one manual with three pages, written by the loop, and a countdown of one second.
    wire::WireWriter w;
    w.i16(1).i32(711).i32(1001).i16(0).i32(1).i16(3);
    for (int j = 0; j < 3; ++j) w.wstr("Blade Page").i32(602).i32(1).recordEnd();
    w.recordEnd().i16(0);
    answer(1704, w.bytes());
    MethodSynLayer* syn = openSynthesis();
    ASSERT_NE(syn, nullptr);
    EXPECT_EQ(syn->getCountdown(), 1);
    // 1.5 s lies past the end of the first second but before another full one could end. The total
    // of 2 is therefore the opening request and a single repeat; asking on every frame after zero
    // would give more.
    frames(1500);
    EXPECT_EQ(sent(1704), 2) << "once, when the second ended";
}

TEST_F(MethodSynTest, APlunderFightPlaysThenThePickOpensOnTheReturn) {
    MethodSynLayer* syn = openSynthesis();
    ASSERT_NE(syn, nullptr);
    syn->setSelectedIndex(1);
    syn->btnBackFrag(missing(syn, 1));
    settle();
    auto* plunderWindow = topWindow();
    ASSERT_NE(plunderWindow, window_);
    MethodPlunderLayer* plunder = nullptr;
    // The plunder layer is a child of a separate window, so it is searched for there and not among
    // the manual window's tabs.
    for (Node* c : each<Node>(plunderWindow->getChildren()))
        if (auto* p = dynamic_cast<MethodPlunderLayer*>(c)) plunder = p;
    ASSERT_NE(plunder, nullptr);
    EXPECT_FALSE(syn->isVisible());
    EXPECT_EQ(valueOf(1706, "ShopId"), "632");
    EXPECT_EQ(SkillPlunderData::instance()->targets.size(), 3u);
    EXPECT_EQ(textOf(plunder->getStaminaLabel()), "4/10") << "the player's plunder stamina";

    // The stamina: the price question, the confirmation, the purchase.
    plunder->buyBtnCallBack(nullptr);
    settle();
    ASSERT_NE(plunder->getConfirm(), nullptr);
    plunder->pressSure(plunder->getConfirm());
    settle();
    EXPECT_EQ(valueOf(1774, "OpType"), "4");
    const int bought = MainCityData::instance()->challengePoints;
    EXPECT_GT(bought, 4) << "the purchase's new value";
    EXPECT_EQ(textOf(plunder->getStaminaLabel()), std::to_string(bought) + "/10");

    // A purchase that says nothing still applies its stamina; a refusal keeps it.
    answer(1774, wire::WireWriter().u8(0).wstr("").i32(7).bytes());
    plunder->pressSure(nullptr);
    settle();
    EXPECT_EQ(MainCityData::instance()->challengePoints, 7);
    EXPECT_EQ(textOf(plunder->getStaminaLabel()), "7/10");
    if (CCTipsLayer* tip = CCTipsLayer::current()) tip->removeFromParent();
    // The refusal carries a stamina of 3 on purpose: if the value were applied without looking at
    // the result, the 7 from the previous purchase would be lost.
    answer(1774, wire::WireWriter().u8(1).wstr("Your strength is full.").i32(3).bytes());
    plunder->pressSure(nullptr);
    settle();
    EXPECT_EQ(toastText(), "Your strength is full.");
    EXPECT_EQ(MainCityData::instance()->challengePoints, 7);
    // The result says success but the number is absent. The stamina must stay at 7 and not fall to
    // a default such as 0.
    answer(1774, wire::WireWriter().u8(0).wstr("").bytes());  // cut before the stamina
    plunder->pressSure(nullptr);
    settle();
    EXPECT_EQ(MainCityData::instance()->challengePoints, 7);
    // Puts the devserver's own city answers back in place of the canned 1774 before the fight.
    full_.city.install(server_);

    CCButton target;
    // The tag is an index into the plunder targets, not a user id: index 0 leads to the request
    // for user 601.
    target.setButtonTagVal(0);
    plunder->btnBackPlunder(&target);
    settle();
    EXPECT_EQ(valueOf(1708, "UserID"), "601");
    EXPECT_EQ(StaticData::instance()->battleType, 3);
    EXPECT_EQ(topWindow(), window_) << "the plunder window closed";
    EXPECT_TRUE(syn->isVisible());
    ASSERT_NE(syn->getAlertLayer(), nullptr);
    EXPECT_EQ(syn->getShopIdLast(), 632);
    EXPECT_EQ(syn->getUserIdLast(), 601);
    EXPECT_FALSE(BattleData::instance()->logs.empty()) << "the record was read";
    // The fight's answer made the tab ask for its list again, once. That second list brings the
    // goods for the pick.
    EXPECT_EQ(sent(1704), 2);
    SceneControl* control = SceneControl::instance();
    EXPECT_EQ(control->getTargetOfChangedScene(), syn) << "the won fight's pick waits for the return";

    // Returning from the fight is what opens the pick; until then the tab was only registered as
    // the target of the scene change.
    control->changeLayer(2);
    settle();
    EXPECT_NE(dynamic_cast<SignInLayer*>(topWindow()), nullptr) << "the pick over the manual window";
    EXPECT_EQ(syn->getAlertLayer(), nullptr) << "the box went with the pick";

    // A 1704 heard without a fight of this layer registers nothing.
    TabModelLayer::freeInstance();
    settle();
    // A fresh layer receives goods in its list as well, but it has fought no fight of its own.
    // Goods alone must not register it, or a pick would open after an unrelated scene change.
    MethodSynLayer* again = openSynthesis();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(SkillSynData::instance()->goods.empty());
    EXPECT_NE(SceneControl::instance()->getTargetOfChangedScene(), again);
}

TEST_F(MethodSynTest, PlunderAgainNeedsBothIdsAndARefusedFightChangesNothing) {
    MethodSynLayer* syn = openSynthesis();
    ASSERT_NE(syn, nullptr);
    // Pressing cancel on the result box means plundering again, which needs the fragment and the
    // opponent of the last fight. With neither known, no request goes out.
    syn->pressCancel(nullptr);
    settle();
    EXPECT_EQ(sent(1708), 0) << "no plunder made earlier";
    syn->setShopIdLast(632);
    syn->setUserIdLast(601);
    // A refused fight with its message. No result box may open, and the running flag must end
    // false so that another fight can be started.
    answer(1708, wire::WireWriter().u8(1).wstr("No plunder stamina left.").wstr("").i32(0).bytes());
    syn->pressCancel(nullptr);
    settle();
    EXPECT_EQ(sent(1708), 1);
    EXPECT_EQ(toastText(), "No plunder stamina left.");
    EXPECT_EQ(syn->getAlertLayer(), nullptr);
    EXPECT_FALSE(syn->getFightRunning());
}

}  // namespace
}  // namespace reward_test
