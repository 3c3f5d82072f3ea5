// The manual window's wearing tab and its plunder-defence tab against the
// devserver's cards: the hero strip, the slot panel's buttons by the
// manual's flags, taking a manual off, and replies heard only while shown.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "RewardWindowTest.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/MethodModel/MethodUpgradeLayer.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/Card1012Data.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

// Opens the manual window and checks the wearing tab's panel against the shown hero's cards, then
// the traffic between the tab, the server and the windows above it. Selecting a slot sets the
// storage id and rebuilds the panel, and btnBack acts on that selection, so a slot is selected
// before a press. The count of 1710 requests is the measure of a card reload. The cards, the toast
// and the guide are shared singletons, so they are cleared where an older value could satisfy a
// later check.
class MethodModelTest : public RewardWindowTest {
protected:
    // The base tears down first and the cards go last, so the next test starts without cards that
    // this one has changed.
    void TearDown() override {
        RewardWindowTest::TearDown();
        Card1012Data::freeInstance();
    }
    // Also keeps the window for tests that change tabs. window_ is null if another window is on
    // top, so callers assert the returned tab before they use it.
    MethodUpgradeLayer* openWearing() {
        MainCityScene::openModelByModelId(68);
        settle();
        window_ = dynamic_cast<MethodModel*>(topWindow());
        return window_ ? dynamic_cast<MethodUpgradeLayer*>(window_->tabLayer(MethodModel::kTabWearing)) : nullptr;
    }
    // A missing button gives false, the same as an enabled one. Where its existence matters, the
    // pointer has to be checked separately.
    static bool disabled(CCButton* b) { return b && b->getState() == CCButton::kStateDisabled; }
    static void dropToast() {
        if (CCTipsLayer* tip = CCTipsLayer::current()) tip->removeFromParent();
    }
    MethodModel* window_ = nullptr;
};

// The first hero has a manual in each slot tried here, the second has none in slot 3, so both
// forms of the panel are covered.
TEST_F(MethodModelTest, ThePanelFollowsTheManualsFlags) {
    MethodUpgradeLayer* wearing = openWearing();
    ASSERT_NE(wearing, nullptr);
    EXPECT_EQ(sent(1710), 1);
    ASSERT_NE(wearing->shownCard(), nullptr);
    EXPECT_EQ(wearing->shownCard()->generalId, 100001);
    EXPECT_TRUE(wearing->getEquipLayer()->isVisible());
    // The button states and the next level are independent. The talent in slot 1 has all three
    // buttons disabled yet still shows a next level, while M14 can be replaced or taken off but
    // has no next level and so no cost line.
    const struct {
        int slot;
        const char* storageId;
        bool upgrade, replace, takeOff;  // enabled
        bool nextLevel;
    } rows[] = {
        {1, "M11", false, false, false, true},  // the hero's talent
        {3, "M13", true, true, true, true},     // can rise
        {4, "M14", false, true, true, false},   // at its last level
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.slot);
        wearing->setSelectedIndex(r.slot);
        EXPECT_EQ(wearing->getChosenSlot(), r.slot);
        EXPECT_EQ(wearing->getStorageId(), r.storageId);
        using B = MethodUpgradeLayer::Button;
        EXPECT_EQ(!disabled(wearing->panelButton(B::kUpgrade)), r.upgrade);
        EXPECT_EQ(!disabled(wearing->panelButton(B::kReplace)), r.replace);
        EXPECT_EQ(!disabled(wearing->panelButton(B::kTakeOff)), r.takeOff);
        EXPECT_EQ(hasText(wearing->getPanel(), "Cost: "), r.nextLevel);
    }
    wearing->setSelectGenarl(100002);
    EXPECT_EQ(wearing->shownCard()->generalId, 100002);
    wearing->setSelectedIndex(3);
    EXPECT_EQ(wearing->getStorageId(), "");
    EXPECT_TRUE(hasText(wearing->getPanel(), "No manual in this slot. Wear one to strengthen the hero."));
    ASSERT_NE(wearing->panelButton(MethodUpgradeLayer::kWear), nullptr);
    // In an empty slot the upgrade button is absent rather than disabled, and the wear button
    // takes its place in the panel.
    EXPECT_EQ(wearing->panelButton(MethodUpgradeLayer::kUpgrade), nullptr);
}

TEST_F(MethodModelTest, TakingOffReloadsTheCardsAndAnInnateManualStays) {
    MethodUpgradeLayer* wearing = openWearing();
    ASSERT_NE(wearing, nullptr);
    wearing->setSelectedIndex(2);
    wearing->btnBack(wearing->panelButton(MethodUpgradeLayer::kTakeOff));
    settle();
    // The request names the manual by its storage id; Index is 0, not the chosen slot 2.
    EXPECT_EQ(valueOf(1701, "Index"), "0");
    EXPECT_EQ(valueOf(1701, "StorageId"), "M12");
    EXPECT_EQ(toastText(), "The manual is taken off.");
    // One request from opening the window and one reload after the success. The refusal at the end
    // of the test must leave this count at 2.
    EXPECT_EQ(sent(1710), 2);
    // Selecting the slot again makes the panel read the reloaded cards, so the empty id proves
    // that the new data arrived.
    wearing->setSelectedIndex(2);
    EXPECT_EQ(wearing->getStorageId(), "") << "the slot is empty now";

    dropToast();
    wearing->setSelectedIndex(1);
    wearing->btnBack(wearing->panelButton(MethodUpgradeLayer::kTakeOff));  // disabled, but pressed anyway
    settle();
    EXPECT_EQ(toastText(), "A talent manual cannot be taken off.");
    EXPECT_EQ(sent(1710), 2) << "a refusal changes nothing";
}

// Two paths lead back to the covered tab: a network reply, which it must ignore, and the direct
// call to levelled(), which must still reload the cards.
TEST_F(MethodModelTest, HiddenUnderTheLevellingWindowTheTabHearsNothing) {
    MethodUpgradeLayer* wearing = openWearing();
    ASSERT_NE(wearing, nullptr);
    wearing->setSelectedIndex(3);
    wearing->btnBack(wearing->panelButton(MethodUpgradeLayer::kUpgrade));
    settle();
    ASSERT_NE(topWindow(), window_) << "the levelling window is on top";
    dropToast();
    answer(1701, wire::WireWriter().u8(1).wstr("Heard.").bytes());
    // Sent by the test and not by the tab, with an answer whose text would appear as a toast if
    // the hidden tab were still listening. The old toast was dropped first for the same reason.
    GameAction::Instance()->Action1701(1, 0, "M11");
    settle();
    EXPECT_EQ(toastText(), "") << "the hidden tab shows nothing";
    const int cards = sent(1710);
    wearing->levelled(nullptr);  // what the levelling window calls after a success
    settle();
    EXPECT_EQ(sent(1710), cards + 1);
}

TEST_F(MethodModelTest, TheDefenceTabIsTheFormationEditorInItsPlunderMode) {
    ASSERT_NE(openWearing(), nullptr);
    // Taken before the tab is shown, so that an earlier formation request cannot pass for the
    // editor's own.
    const int formations = sent(3516);
    showTab(window_, MethodModel::kTabDefence);
    auto* defence = dynamic_cast<EmbattleLayer*>(window_->tabLayer(MethodModel::kTabDefence));
    ASSERT_NE(defence, nullptr);
    EXPECT_EQ(defence->getEmBattleOp(), kEmBattlePlunderDefence);
    EXPECT_GT(sent(3516), formations);
    showTab(window_, MethodModel::kTabWearing);
    EXPECT_EQ(sent(1710), 2) << "the wearing tab asks each time it is shown";
}

TEST_F(MethodModelTest, TheGuidedDefenceTabEndsItsStep) {
    ASSERT_NE(openWearing(), nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // The guide's id and step are set by hand, and the reply is heard at step 0, where the strip
    // must stop dragging. Step 1 is then set before the defence tab is shown, because showing it
    // at that step ends the guide and sends 1071 with NoviceType 6.
    guide->setNoveiceGuideId(MethodModel::kGuide);
    guide->setSmallStep(0);
    answer(1071, "");
    GameAction::Instance()->Action1071(5, MethodModel::kGuide);
    settle();
    EXPECT_FALSE(window_->getTabSingleScroll()->getCanDrag()) << "the strip holds still for the guided tab";
    guide->setSmallStep(1);
    showTab(window_, MethodModel::kTabDefence);
    EXPECT_TRUE(guide->getCurIsEnd());
    EXPECT_EQ(valueOf(1071, "NoviceType"), "6");
    // The guide is a singleton; without this its id and step would carry over into the next test.
    NewbieGuideLayer::freeInstance();
}

}  // namespace
}  // namespace reward_test
