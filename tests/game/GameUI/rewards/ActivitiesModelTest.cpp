// The activities hub against the devserver: the activity list with its
// go-to buttons, the "new" marks of the pawn shop and the tower, the pawn
// shop's cards, detail and rewards, and the meal.
#include <gtest/gtest.h>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/ActivitiesModel/ActivitiesLayer.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/ActivitiesModel/DelicacyLayer.h"
#include "game/GameUI/ActivitiesModel/PawnShopLayer.h"
#include "game/GameUI/BloodyBattleLayer/BloodyBattleLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/ActivitiesData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/StaticData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

class ActivitiesModelTest : public RewardWindowTest {
protected:
    // Opens the hub through the main city and lets it settle. The cast gives null if another
    // window is on top. Marks, hidden screens and prepared answers must be set before this call,
    // because the hub and its tabs are built from them.
    ActivitiesModel* openHub() {
        MainCityScene::openModelByModelId(20);
        settle();
        return dynamic_cast<ActivitiesModel*>(topWindow());
    }
    static Node* card(PawnShopLayer* pawns, int i) { return pawns->getChildByTag(PawnShopLayer::kTagCardBase + i); }
    // A card counts as grey when its face has a grey sprite as a direct child. The card and its
    // face must exist, so call this only once the pawn shop tab is shown.
    static bool greyCard(PawnShopLayer* pawns, int i) {
        Node* face = card(pawns, i)->getChildByTag(PawnShopLayer::kTagCardFace);
        for (Node* child : each<Node>(face->getChildren()))
            if (dynamic_cast<BYGraySprite*>(child)) return true;
        return false;
    }
    // The scale sits on the face, not on the card node: 1.3 for the selected pawn and 1.0 for one
    // that is not.
    static float cardScale(PawnShopLayer* pawns, int i) {
        return card(pawns, i)->getChildByTag(PawnShopLayer::kTagCardFace)->getScale();
    }
};

TEST_F(ActivitiesModelTest, EachActivityShowsItsTextsAndKindsFourToNineGoToTheirFeature) {
    // Indexed by kind minus 3: kind 4 reads modules[1], which is 1, and kind 9 reads modules[6],
    // which is 4. Kinds 3 and 10 at the ends give 0, as does kind 0 outside the table.
    const int modules[] = {0, 1, 54, 23, 25, 55, 4, 0};  // kinds 3 to 10
    for (int kind = 3; kind <= 10; ++kind) EXPECT_EQ(ActivitiesLayer::moduleOfKind(kind), modules[kind - 3]) << kind;
    EXPECT_EQ(ActivitiesLayer::moduleOfKind(0), 0);

    ActivitiesModel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    auto* list = dynamic_cast<ActivitiesLayer*>(hub->tabLayer(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sent(1020), 1);
    ASSERT_EQ(list->getList()->getCellCount(), 8u);
    EXPECT_EQ(list->getShownIndex(), 0) << "the first is shown as by a touch";
    struct Shown {
        std::string title, reward;
        bool goTo;
    } shown[] = {{"Grand opening", "", false},     {"Market fair", "10% off in the mall", true},
                 {"Ash Road campaign", "Double stars", true}, {"Tower climb", "A jade helmet", true},
                 {"Band together", "Stamina pills", true},    {"Dice festival", "Refining stones", true},
                 {"Heroes wanted", "A hero card", true},      {"Lantern night", "Coins for all", false}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        list->showActivity(i);
        EXPECT_EQ(list->getShownIndex(), i);
        EXPECT_TRUE(hasText(list->getList()->getCellAtIndex(static_cast<unsigned>(i)), shown[i].title));
        EXPECT_EQ(textOf(list->getChildByTag(ActivitiesLayer::kTagTitle)), shown[i].title);
        EXPECT_EQ(textOf(list->getChildByTag(ActivitiesLayer::kTagReward)), shown[i].reward);
        // The caption goes with the reward text: "Grand opening" has none, so its caption is
        // hidden, and it must come back for the next activity.
        EXPECT_EQ(list->getChildByTag(ActivitiesLayer::kTagRewardCaption)->isVisible(), !shown[i].reward.empty());
    }
    // A touch on the list shows the touched activity; its go-to button closes the hub.
    tapCentre(list->getList()->getCellAtIndex(1));
    // The loop above left index 7 shown, so a 1 here can only come from the touch.
    ASSERT_EQ(list->getShownIndex(), 1);
    // The button is found by being a visible CCButton among the layer's direct children; if
    // several were visible, the last would be taken.
    CCButton* goTo = nullptr;
    for (Node* child : each<Node>(list->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child); b && b->isVisible()) goTo = b;
    ASSERT_NE(goTo, nullptr);
    EXPECT_EQ(goTo->getButtonTagVal(), 4);
    tapButton(goTo);
    settle();
    EXPECT_NE(dynamic_cast<ShopModel*>(topWindow()), nullptr);
    // One window is left on the stack: the hub was closed, not covered by the shop.
    EXPECT_EQ(TabModelLayer::windowStack().size(), 1u);
}

TEST_F(ActivitiesModelTest, CellsGoNoFurtherThanTheActivitiesRead) {
    ActivitiesModel* hub = openHub();
    auto* list = dynamic_cast<ActivitiesLayer*>(hub->tabLayer(0));
    ASSERT_EQ(list->getList()->getCellCount(), 8u);
    // A count above the activities held.
    ActivitiesData* d = ActivitiesData::instance();
    // The shared data is changed directly to hold two activities while its count says five. The
    // list must take the smaller number, min(5, 2) = 2, or it would read past the end of the
    // vector.
    d->activities.resize(2);
    d->activities[0].text2 = "One";
    d->count = 5;
    list->loadActivities();
    EXPECT_EQ(list->getList()->getCellCount(), 2u);
    // Loading again also shows the first activity afresh, with its title taken from text2.
    EXPECT_EQ(textOf(list->getChildByTag(ActivitiesLayer::kTagTitle)), "One");
}

TEST_F(ActivitiesModelTest, ThePawnShopAndTowerMarksGoForGoodWhenTheirTabsAreFirstShown) {
    // The tower's id is added before the hub opens, since the marks are made from this list. Each
    // mark is a child of the hub tagged with its module id, 99 for the pawn shop and 47 for the
    // tower.
    StaticData::instance()->markedActivityIds.push_back(ActivitiesModel::kModuleTower);
    ActivitiesModel* hub = openHub();
    Node* pawnsMark = hub->getChildByTag(99);
    ASSERT_NE(pawnsMark, nullptr);
    ASSERT_NE(hub->getChildByTag(47), nullptr);
    EXPECT_TRUE(showsPicture(pawnsMark, "547010"));
    // At the top right of the pawn shop's tab, 8 points in.
    Node* tab = hub->getTabSingleScroll()->getCurButton(2);
    const Rect box = tab->boundingBox();  // the drawn tab, in its parent
    // The box is in the coordinates of the tab's parent while the mark is a child of the hub, so
    // the corner goes through world space before the two are compared.
    const Point corner = hub->convertToNodeSpace(tab->getParent()->convertToWorldSpace(Point(box.getMaxX(), box.getMaxY())));
    EXPECT_FLOAT_EQ(pawnsMark->getPositionX(), corner.x - 8);
    EXPECT_FLOAT_EQ(pawnsMark->getPositionY(), corner.y - 8);

    showTab(hub, 2);
    EXPECT_EQ(hub->getChildByTag(99), nullptr);
    // Showing the tab removes the id from the shared list as well as the node from the hub. With
    // only the node gone, a later hub would mark the tab again.
    EXPECT_EQ(StaticData::instance()->markedActivityIds, std::vector<int16_t>{47});
    showTab(hub, 0);
    EXPECT_EQ(hub->getChildByTag(99), nullptr) << "not marked again";
    // The tower's tab has not been shown yet, so its mark outlives the visit to the pawn shop and
    // the return to the first tab.
    EXPECT_NE(hub->getChildByTag(47), nullptr);
    showTab(hub, 3);
    EXPECT_NE(dynamic_cast<BloodyBattleLayer*>(hub->tabLayer(3)), nullptr);
    EXPECT_EQ(hub->getChildByTag(47), nullptr);
    EXPECT_TRUE(StaticData::instance()->markedActivityIds.empty());

    // The server forgets the pawn shop's tip once it was visited.
    hub->closeModalLayer(true, true);
    settle();
    // Closing the hub must not put the ids back in the list, or the hub opened next would show the
    // marks again.
    EXPECT_TRUE(StaticData::instance()->markedActivityIds.empty());
    hub = openHub();
    EXPECT_EQ(hub->getChildByTag(99), nullptr);
}

TEST_F(ActivitiesModelTest, AHiddenTabHasNoMark) {
    // The screen is hidden before the hub is built. The pawn shop's tab is then left out, which
    // leaves three titles, and its mark has no tab to stand on.
    HiddenScreenData::instance()->screens.push_back({99});
    ActivitiesModel* hub = openHub();
    EXPECT_EQ(hub->tabTitles().size(), 3u);
    EXPECT_EQ(hub->getChildByTag(99), nullptr);
}

// One run through the three pawns in their different states: card 0 (module 100) can be pawned,
// card 1 (101) has a reward waiting and card 2 (102) is locked. The steps build on each other, as
// the counters carry over from one to the next.
TEST_F(ActivitiesModelTest, PawnCardsDetailAndRewardsFollowEachPawnsState) {
    ActivitiesModel* hub = openHub();
    showTab(hub, 2);
    auto* pawns = dynamic_cast<PawnShopLayer*>(hub->tabLayer(2));
    ASSERT_NE(pawns, nullptr);
    EXPECT_EQ(sent(1509), 1);
    EXPECT_TRUE(pawns->getSomePawnOpen());
    EXPECT_FALSE(greyCard(pawns, 0));
    EXPECT_FALSE(greyCard(pawns, 1));
    EXPECT_TRUE(greyCard(pawns, 2)) << "module 102 is hidden";
    // The first pawn is selected without a touch.
    EXPECT_FLOAT_EQ(cardScale(pawns, 0), 1.3f);
    EXPECT_EQ(textOf(pawns->getCounter(0)), "500");
    EXPECT_EQ(textOf(pawns->getCounter(1)), "88000");
    auto* button = dynamic_cast<CCButton*>(pawns->getDetail()->getChildByTag(PawnShopLayer::kTagPawnButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(hasText(button, "Pawn"));
    EXPECT_FALSE(button->isDisabled());
    // The price and the yield of the first pawn; the last step of this test moves the counters by
    // these same amounts.
    EXPECT_TRUE(hasText(pawns->getDetail(), "2000"));
    EXPECT_TRUE(hasText(pawns->getDetail(), "20"));
    EXPECT_EQ(pawns->getRewardList()->getCellsUsed()->count(), 2u);

    // The ready pawn: its receive button, and its reached reward marked.
    tapButton(card(pawns, 1));
    EXPECT_EQ(pawns->getSelectedPawn(), 1);
    EXPECT_FLOAT_EQ(cardScale(pawns, 1), 1.3f);
    EXPECT_FLOAT_EQ(cardScale(pawns, 0), 1.0f);
    // The button is fetched again after each selection, because the detail's content changes with
    // the selected pawn and an earlier pointer may no longer be in it.
    button = dynamic_cast<CCButton*>(pawns->getDetail()->getChildByTag(PawnShopLayer::kTagPawnButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(hasText(button, "Rewards"));
    CCListViewCell* first = pawns->getRewardList()->cellAtIndex(0);
    CCListViewCell* second = pawns->getRewardList()->cellAtIndex(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->getChildByTag(PawnShopLayer::kTagRowReached)->isVisible());
    EXPECT_FALSE(second->getChildByTag(PawnShopLayer::kTagRowReached)->isVisible());
    EXPECT_EQ(textOf(first->getChildByTag(PawnShopLayer::kTagRowAmount)), "5000");

    // The locked pawn says so and keeps the detail.
    frames(300);
    tapButton(card(pawns, 2));
    EXPECT_EQ(toastText(), "The jade pawn opens at VIP 3.");
    // The receive button of pawn 1 is still there, so touching the locked card did not change the
    // selection's detail.
    EXPECT_TRUE(hasText(pawns->getDetail(), "Rewards"));
    CCTipsLayer::freeInstance();

    // Receiving: the reward rises and the state is asked for again.
    tapButton(card(pawns, 1));
    tapButton(pawns->getDetail()->getChildByTag(PawnShopLayer::kTagPawnButton));
    settle();
    EXPECT_EQ(valueOf(1511, "ModelId"), "101");
    EXPECT_EQ(valueOf(1511, "RewardPerId"), "0");
    // The first request came from showing the tab, the second from receiving.
    EXPECT_EQ(sent(1509), 2);
    bool risen = false;
    // The rising reward is a digit label placed directly on the layer. Its 40 is the same amount
    // that takes the first counter from 500 to 540.
    for (Node* child : each<Node>(pawns->getChildren()))
        if (auto* digits = dynamic_cast<LabelAtlas*>(child)) risen |= digits->getString() == ":40";
    EXPECT_TRUE(risen);
    EXPECT_EQ(textOf(pawns->getCounter(0)), "540");
    EXPECT_TRUE(hasText(pawns->getDetail(), "Pawn")) << "nothing more to receive";

    // Pawning the first pays its gold and gives its ZEV coins.
    frames(300);
    tapButton(card(pawns, 0));
    tapButton(pawns->getDetail()->getChildByTag(PawnShopLayer::kTagPawnButton));
    settle();
    EXPECT_EQ(valueOf(1510, "ModelId"), "100");
    // 540 + 20 = 560 for the coins, and 88000 - 2000 = 86000 for the gold.
    EXPECT_EQ(textOf(pawns->getCounter(0)), "560");
    EXPECT_EQ(textOf(pawns->getCounter(1)), "86000");
}

TEST_F(ActivitiesModelTest, WithEveryPawnHiddenPawningIsDisabledAndGrey) {
    // The assignment replaces the whole list of hidden screens with the modules of the three
    // pawns, and does so before the hub is opened.
    HiddenScreenData::instance()->screens = {{100}, {101}, {102}};
    ActivitiesModel* hub = openHub();
    showTab(hub, 2);
    auto* pawns = dynamic_cast<PawnShopLayer*>(hub->tabLayer(2));
    ASSERT_NE(pawns, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(greyCard(pawns, i)) << i;
    EXPECT_FALSE(pawns->getSomePawnOpen());
    auto* button = dynamic_cast<CCButton*>(pawns->getDetail()->getChildByTag(PawnShopLayer::kTagPawnButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isDisabled());
    // The disabled state has a grey picture of its own, so the button stays in its place instead
    // of disappearing.
    EXPECT_NE(dynamic_cast<BYGraySprite*>(button->imageForState(CCButton::kStateDisabled)), nullptr);
    tapButton(button);
    settle();
    EXPECT_EQ(sent(1510), 0);
}

TEST_F(ActivitiesModelTest, APawnTheServerDidNotSendIsGreyWithAnEmptyDetail) {
    // This answer lists a single pawn, module 100, with no rewards. It is set before the tab is
    // shown, because showing the tab sends 1509.
    wire::WireWriter w;
    w.i32(500).i16(1).i16(100).i32(2000).i32(20).u8(0).i16(0).recordEnd().i32(88000).i32(7000).i32(3);
    answer(1509, w.bytes());
    ActivitiesModel* hub = openHub();
    showTab(hub, 2);
    auto* pawns = dynamic_cast<PawnShopLayer*>(hub->tabLayer(2));
    ASSERT_NE(pawns, nullptr);
    EXPECT_FALSE(greyCard(pawns, 0));
    EXPECT_TRUE(greyCard(pawns, 1));
    EXPECT_TRUE(greyCard(pawns, 2));
    tapButton(card(pawns, 1));
    // Unlike the locked pawn, which keeps the detail of the one before, a pawn absent from the
    // answer is selected and empties both the detail and the reward list.
    EXPECT_EQ(pawns->getDetail()->getChildrenCount(), 0u);
    EXPECT_EQ(pawns->getRewardList()->getCellsUsed()->count(), 0u);
}

TEST_F(ActivitiesModelTest, TheMealIsTakenOnceAndThenGrey) {
    ActivitiesModel* hub = openHub();
    showTab(hub, 1);
    auto* meal = dynamic_cast<DelicacyLayer*>(hub->tabLayer(1));
    ASSERT_NE(meal, nullptr);
    EXPECT_NE(meal->getShopkeeper(), nullptr);
    EXPECT_EQ(textOf(meal->getChildByTag(DelicacyLayer::kTagMessage)),
              "The feast is served! Take your meal once at each meal time.");
    auto* first = dynamic_cast<LabelTTF*>(meal->getChildByTag(DelicacyLayer::kTagTimeBase));
    auto* second = dynamic_cast<LabelTTF*>(meal->getChildByTag(DelicacyLayer::kTagTimeBase + 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getString(), "12:00 - 14:00");
    EXPECT_EQ(first->getColor(), (ccColor3B{184, 60, 35}));
    EXPECT_EQ(second->getColor(), (ccColor3B{0, 0, 0}));
    ASSERT_EQ(dynamic_cast<BYGraySprite*>(meal->getMeal()), nullptr);
    // Read from the server's state before the meal, so the check below measures the gain of 20 and
    // not a fixed total.
    const int stamina = cityState_.summary()["stamina"];
    // The touch goes to the first child of the meal node while the meal can be taken. After it,
    // getMeal() gives a grey sprite instead, so the node is asked for again each time.
    tapButton(meal->getMeal()->getChildren()->count() ? static_cast<Node*>(meal->getMeal()->getChildren()->objectAtIndex(0)) : nullptr);
    settle();
    EXPECT_EQ(toastText(), "You enjoyed the feast: stamina +20.");
    // Asked for once when the tab is shown and once more after the meal is taken, which is how the
    // layer learns to turn grey.
    EXPECT_EQ(sent(1629), 2);
    EXPECT_EQ(cityState_.summary()["stamina"], stamina + 20);
    EXPECT_NE(dynamic_cast<BYGraySprite*>(meal->getMeal()), nullptr);
    CCTipsLayer::freeInstance();
    tapCentre(meal->getMeal());
    settle();
    EXPECT_EQ(sent(1630), 1) << "the grey meal takes no touch";

    // Fewer than two meal times leave the boxes as they are.
    wire::WireWriter w;
    // One meal time where the layer has two boxes. The message changes to "Later", but "21:00"
    // must not reach the first box, which keeps its old hours.
    w.i8(0).wstr("Later").i16(1).wstr("21:00").i8(1).recordEnd();
    pushReply(1629, w.bytes());
    EXPECT_EQ(first->getString(), "12:00 - 14:00");
    EXPECT_EQ(textOf(meal->getChildByTag(DelicacyLayer::kTagMessage)), "Later");
}

}  // namespace
}  // namespace reward_test
