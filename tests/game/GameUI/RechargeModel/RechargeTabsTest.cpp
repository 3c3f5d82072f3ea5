// The VIP and recharge-activity tabs against the devserver: the page shown
// first, the gift pack's button by its state, the preview rows, purchases
// whose counters come only from a successful answer; the tiers' buttons,
// a claim shown at once, the clamped progress; the VIP guide.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCListViewCell.h"
#include "CCKit/CCModalLayer.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RechargeModel/ReActivityLayer.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/RechargeModel/RechargeVIPLayer.h"
#include "game/data/LoginData.h"
#include "game/data/MainCityData.h"
#include "game/data/ReActivityData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/VipLevelData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

// Drives the VIP and activity tabs through their own callbacks and checks local data, button state
// and request counts afterwards. A test opens a module, lets it settle, takes the shown tab from
// the top window and then calls handlers such as buyCallBack or receiveCallBack directly, so a
// disabled button does not stop a press. The data singletons are shared with the tabs: some tests
// write values there and redraw, others change the server's top-up total and ask again. Buttons
// are looked up anew after a redraw, because the earlier pointer may belong to a replaced cell.
class RechargeTabsTest : public RewardWindowTest {
protected:
    RechargeModel* open(unsigned module) {
        MainCityScene::openModelByModelId(module);
        settle();
        return dynamic_cast<RechargeModel*>(topWindow());
    }
    RechargeVIPLayer* vipTab() {
        RechargeModel* w = open(92);
        return w ? dynamic_cast<RechargeVIPLayer*>(w->shownTabLayer()) : nullptr;
    }
    ReActivityLayer* activityTab() {
        RechargeModel* w = open(91);
        return w ? dynamic_cast<ReActivityLayer*>(w->shownTabLayer()) : nullptr;
    }
    // Pages are filled lazily, so a cell without children has no buy button yet. Loading it by
    // hand through gridScrollLoad lets a test inspect a page that was not scrolled to; a cell that
    // already has children is left alone, which avoids filling it twice.
    CCButton* buyOn(RechargeVIPLayer* tab, int page) {
        Node* cell = tab->getPageGrid() ? tab->getPageGrid()->getCell(page) : nullptr;
        if (cell && cell->getChildrenCount() == 0) tab->gridScrollLoad(tab->getPageGrid(), cell, page);
        return dynamic_cast<CCButton*>(findTag(cell, RechargeVIPLayer::kTagBuy));
    }
    // The claim button's tag carries its tier: tier index 2 is searched as kTagClaimBase + 2
    // inside that tier's own strip cell.
    CCButton* claimOn(ReActivityLayer* tab, int tier) {
        Node* cell = tab->getTierStrip() ? tab->getTierStrip()->getCurButton(tier) : nullptr;
        return dynamic_cast<CCButton*>(findTag(cell, ReActivityLayer::kTagClaimBase + tier));
    }
    std::string account() const { return "10001"; }
};

// Pages count from 0 and levels from 1, so the start page is the level less one, held at 0 for a
// player without a level: level 3 gives page 2, levels 1 and 0 both give page 0. The top-up comes
// before the tab opens because the start page is chosen from the level known then.
TEST_F(RechargeTabsTest, TheVipTabStartsOnThePlayersLevelAndKeepsThePageAfterABuy) {
    EXPECT_EQ(RechargeVIPLayer::startPage(0), 0);
    EXPECT_EQ(RechargeVIPLayer::startPage(1), 0);
    EXPECT_EQ(RechargeVIPLayer::startPage(3), 2);
    ASSERT_TRUE(full_.vip.topUp(account(), 490));  // to VIP 3
    RechargeVIPLayer* tab = vipTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(VipLevelData::instance()->vipLevel, 3);
    EXPECT_EQ(tab->getCurPage(), 2);
    // The player scrolls to VIP 2 and buys its pack: the redraw stays there.
    tab->gridScrollToPage(tab->getPageGrid(), 1);
    // Read before the purchase so that the pack's price shows as a difference of 150, whatever
    // balance the account starts with.
    const int premium = MainCityData::instance()->premium;
    CCButton* buy = buyOn(tab, 1);
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->isDisabled());
    tab->buyCallBack(buy);
    settle();
    EXPECT_EQ(tab->getCurPage(), 1);
    EXPECT_EQ(MainCityData::instance()->premium, premium - 150) << "the counters of the answer";
    buy = buyOn(tab, 1);
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->isDisabled());
    EXPECT_TRUE(hasText(buy, "Bought"));
    // A second purchase is refused: nothing is overwritten.
    MainCityData::instance()->premium = 7;
    // The button is disabled by now, but the direct call still sends the request. The balance of 7
    // set beforehand would be lost if the refused answer's counters were applied.
    tab->buyCallBack(buy);
    settle();
    EXPECT_EQ(MainCityData::instance()->premium, 7);
    EXPECT_FALSE(toastText().empty());
}

// The states are written straight into the local data and the tab redrawn, so the server's own
// states play no part. Page n shows level n + 1: page 0 reads {1, 0} and can be bought, page 1
// reads {2, 1} and says Bought, page 2 reads {3, 2} and is disabled with the caption Buy. Page 3
// finds no entry for level 4 and must look like page 2, not like page 0.
TEST_F(RechargeTabsTest, TheBuyButtonFollowsTheLevelsStateAndAMissingEntryIsNotBuyable) {
    RechargeVIPLayer* tab = vipTab();
    ASSERT_NE(tab, nullptr);
    VipLevelData* vip = VipLevelData::instance();
    vip->levels = {{1, 0}, {2, 1}, {3, 2}};  // VIP 4 has no entry
    tab->loadReCenter();
    struct Case {
        int page;
        bool disabled;
        const char* caption;
    } cases[] = {{0, false, "Buy"}, {1, true, "Bought"}, {2, true, "Buy"}, {3, true, "Buy"}};
    for (const Case& c : cases) {
        CCButton* buy = buyOn(tab, c.page);
        ASSERT_NE(buy, nullptr) << c.page;
        EXPECT_EQ(buy->isDisabled(), c.disabled) << c.page;
        EXPECT_TRUE(hasText(buy, c.caption)) << c.page;
    }
}

// A preview row holds two gifts, so five need (5 + 1) / 2 = 3 rows. Row 2 shows the fifth gift in
// the child tagged 1 and hides the child tagged 2, which has no gift.
TEST_F(RechargeTabsTest, FiveGiftsMakeThreePreviewRowsTheLastHalfHidden) {
    RechargeVIPLayer* tab = vipTab();
    ASSERT_NE(tab, nullptr);
    tab->gridScrollToPage(tab->getPageGrid(), 1);  // VIP 2: five gifts
    ASSERT_EQ(RmsVipDescData::instance()->descs[1].gifts.size(), 5u);
    tab->giftCallBack(nullptr);
    ASSERT_NE(tab->getPreview(), nullptr);
    ASSERT_NE(tab->getPreviewList(), nullptr);
    EXPECT_EQ(tab->numberOfCellsInTableView(tab->getPreviewList()), 3u);
    CCListViewCell* last = tab->tableCellAtIndex(tab->getPreviewList(), 2);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->getChildByTag(1)->isVisible());
    EXPECT_FALSE(last->getChildByTag(2)->isVisible());
    // Called while the first preview is still open. The single close that follows must leave no
    // preview, which would fail if a second one had been stacked on it.
    tab->giftCallBack(nullptr);  // one preview at a time
    tab->closeCallBack(nullptr);
    EXPECT_EQ(tab->getPreview(), nullptr);
}

TEST_F(RechargeTabsTest, TiersShowTheirStateAndAClaimShowsAtOnceWithoutANewList) {
    ReActivityLayer* tab = activityTab();
    ASSERT_NE(tab, nullptr);
    // The player has topped up 10: tier 1 claimable, 2 and 3 not yet.
    ASSERT_EQ(ReActivityData::instance()->activities.size(), 3u);
    CCButton* first = claimOn(tab, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isDisabled());
    ASSERT_NE(claimOn(tab, 1), nullptr);
    EXPECT_TRUE(claimOn(tab, 1)->isDisabled());
    EXPECT_EQ(tab->getItemStrip(), nullptr) << "no tier contents before a selection";
    // Counted before the claim so that a repeated list request would show. The button must change
    // from the claim's own answer and the local tier state.
    const int lists = sent(1106);
    tab->receiveCallBack(first);
    settle();
    EXPECT_EQ(sent(1106), lists) << "no new list";
    ASSERT_NE(claimOn(tab, 0), nullptr);
    EXPECT_TRUE(claimOn(tab, 0)->isDisabled());
    EXPECT_TRUE(hasText(claimOn(tab, 0), "Claimed"));
    EXPECT_EQ(ReActivityData::instance()->activities[0].byte1, 2);
    // A second claim is refused by the server and changes nothing.
    tab->initReActivity();
    settle();
    // Sets the tier back to claimable locally while the server has it as claimed. The refused
    // answer must leave the 1 in place; a 2 would mean that the tab marks a claim without looking
    // at the result.
    ReActivityData::instance()->activities[0].byte1 = 1;
    tab->receiveCallBack(claimOn(tab, 0));
    settle();
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(ReActivityData::instance()->activities[0].byte1, 1);
}

TEST_F(RechargeTabsTest, ProgressIsClampedAndSelectingATierShowsItsItems) {
    // The bar is 320 wide and the percentage is held between 0 and 100 before scaling: 50 gives
    // 160, 150 gives the full 320 and -20 gives 0.
    for (auto [percent, width] : {std::pair{0, 0.0f}, {50, 160.0f}, {100, 320.0f}, {150, 320.0f}, {-20, 0.0f}})
        EXPECT_FLOAT_EQ(ReActivityLayer::fillWidth(percent), width) << percent;
    ReActivityLayer* tab = activityTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(ReActivityData::instance()->int2, 1) << "10 of 1000";
    // Together with the 10 already topped up this makes 1500 of 1000, or 150 %. The data keeps the
    // raw 150; the clamp applies to the drawn width alone, so the fill stays at 320.
    ASSERT_TRUE(full_.vip.topUp(account(), 1490));
    tab->initReActivity();
    settle();
    EXPECT_EQ(ReActivityData::instance()->int2, 150);
    ASSERT_NE(tab->getFill(), nullptr);
    EXPECT_FLOAT_EQ(tab->getFill()->getContentSize().width, 320);
    // The click handler receives just the strip, so the chosen index has to be set on it first.
    // Index 2 is the third tier, the one whose text names 1000.
    tab->getTierStrip()->setSelectIndex(2);
    tab->singleScrollClick(tab->getTierStrip());
    ASSERT_NE(tab->getItemStrip(), nullptr);
    ASSERT_NE(tab->getTierText(), nullptr);
    EXPECT_NE(tab->getTierText()->getString().find("1000 topped up"), std::string::npos);
    // A redraw shows no tier contents until a tier is chosen again.
    tab->initReActivity();
    settle();
    EXPECT_EQ(tab->getItemStrip(), nullptr);
}

// The guide id must be pending before the window opens. Opening module 90 shows another tab, so
// the id survives; moving to tab 1 puts the hand on the VIP tab, flipped vertically, and showing
// the VIP tab itself resets the id to -1.
TEST_F(RechargeTabsTest, TheVipGuideIsClearedOnTheVipTabAndPointsAtItFromAnother) {
    MainCityData::instance()->pendingGuideId = RechargeModel::kGuideVip;
    RechargeModel* window = open(90);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, RechargeModel::kGuideVip);
    window->setCurTabIndex(1);  // any tab but the VIP one points at it
    EXPECT_EQ(NewbieGuideLayer::instance()->getNoveiceGuideId(), RechargeModel::kGuideVip);
    EXPECT_TRUE(NewbieGuideLayer::instance()->getHandFlipY());
    window->setCurTabIndex(RechargeModel::kTabVip);
    settle();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
}

}  // namespace
}  // namespace reward_test
