// The board's encounter card and travelling shop through their delegates:
// the fight played by its result, the buttons' reports, the prices, one
// "SNAP_UP" a visit kept through scrolling, the held item's popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCListView.h"
#include "CCKit/CCListViewCell.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayerDelegate.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayerDelegate.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsShopMessageData.h"

using namespace engine;

namespace city_test {
namespace {

// Drives the encounter card and the travelling shop with simulated touches and frames, and checks
// what they tell their delegates. Board implements both delegate interfaces and turns each call
// into a short string in one list, so one comparison covers the kind, argument, order and number
// of the reports. The fixture first puts up a running scene; the layers attach themselves to it on
// creation and are found there by the modal tag. The shop tests build on that fixture with a
// catalogue and a list of goods that refers to it by id.
struct Board : GoOrdealRusultLayerDelegate, GoOrdealShopLayerDelegate {
    void NotifyActackCallBack(GoOrdealRusultLayer*) override { calls.push_back("attack"); }
    void NotifyLookUpBattleCallBack(GoOrdealRusultLayer*) override { calls.push_back("look"); }
    void NotifyMakeCallBack(GoOrdealRusultLayer*, int userId) override {
        calls.push_back("friend " + std::to_string(userId));
    }
    void NotifyGoOrdealShopLayerClose(GoOrdealShopLayer*) override { calls.push_back("close"); }
    void NotifyGoOrdealShopLayerBuy(RmsMarketItemInfo* item) override {
        // A null item is recorded as "buy 0", so a purchase without goods shows up as a failed
        // comparison and not as a crash.
        calls.push_back("buy " + std::to_string(item ? item->id : 0));
    }
    std::vector<std::string> calls;
};

// Gives a test an empty running scene. The helpers find the modal layer and its buttons on it and
// press them.
class GoOrdealEventsTest : public CityUnitTest {
protected:
    void SetUp() override {
        CityUnitTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // asked for here before the Director is used.
        if (HasFatalFailure()) return;
        Director::instance()->runWithScene(Scene::create());
        // The loop runs once before the test body, because onScene() dereferences the running
        // scene without a null check.
        Director::instance()->mainLoop(0);
    }
    // The catalogue, the messages and the city data are singletons that tests fill in. They are
    // freed here so that, for example, a premium of 321 does not reach the next test.
    void TearDown() override {
        RmsMarketItemData::freeInstance();
        RmsShopMessageData::freeInstance();
        MainCityData::freeInstance();
        CityUnitTest::TearDown();
    }
    // Null once no modal layer is on the scene, so the tests use it both to see that a card is up
    // and that it has gone.
    static Node* onScene() { return Director::instance()->getRunningScene()->getChildByTag(CCModalLayer::kTagInScene); }
    // Presses the node at its anchor point in world coordinates. The assertion on null leaves only
    // this helper: the calling test fails but goes on with its next line.
    void tapAt(Node* node) {
        ASSERT_NE(node, nullptr);
        const Point at = node->convertToWorldSpaceAR(Point());
        tap(at.x, at.y);
        runFrames(300);  // past the buttons' repeat guard
    }
    // A button of the card by its tag (-1 is also every untagged node's).
    static Node* button(Node* card, int tag) {
        // Looks at direct children only and checks the type as well as the tag, since a search for
        // -1 could otherwise end at an untagged label or sprite.
        for (Node* c : each<Node>(card->getChildren()))
            if (c->getTag() == tag && dynamic_cast<CCButton*>(c)) return c;
        return nullptr;
    }
    static ArenaUserInfo met(int8_t result) {
        ArenaUserInfo p;
        p.userId = 4711;
        p.name = "Wanderer";
        p.short2 = 23;
        // The outcome of the fight: with 0 the left fighter leaves the card, with 1 or 2 the right
        // one does.
        p.byte2 = result;
        p.text4 = "A close fight.";
        return p;
    }
};

// Follows the card along its timeline: at 2000 ms both fighters stand and there is no stamp, at
// 2800 ms the loser and the announcement are gone and the stamp exists, at 3300 ms the stamp has
// its final size.
TEST_F(GoOrdealEventsTest, TheFightEndsByTheResultAndTheCardKeepsItsOwnCopy) {
    const struct {
        int8_t result;
        bool leftFlies;
        const char* stamp;
    } cases[] = {{1, false, "w_6004"}, {0, true, "w_6003"}, {2, false, "w_6004"}};
    // Result 2 is run beside 1 to show that a value other than 0 and 1 ends the same way as 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.result));
        ArenaUserInfo player = met(c.result);
        GoOrdealRusultLayer* card = GoOrdealRusultLayer::create(&player);
        ASSERT_NE(card, nullptr);
        player.userId = 1;
        // Turns the result round in the caller's record: 1 and 2 become 0, and 0 becomes 1. A card
        // that still read this record later would send off the wrong fighter.
        player.byte2 = int8_t(!c.result);
        EXPECT_EQ(card->getPlayer().userId, 4711);
        EXPECT_EQ(onScene(), card);
        EXPECT_NE(card->getChildByTag(GoOrdealRusultLayer::kTagAnnouncement), nullptr);
        Node* left = card->getLeftFighter();
        Node* right = card->getRightFighter();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        runFrames(2000);
        EXPECT_EQ(left->getParent(), card);
        EXPECT_EQ(right->getParent(), card);
        EXPECT_EQ(card->getStamp(), nullptr);
        runFrames(800);
        // The getter turns null for the fighter that left, and the two checks together demand that
        // exactly one of them did.
        EXPECT_EQ(card->getLeftFighter() == nullptr, c.leftFlies);
        EXPECT_EQ(card->getRightFighter() == nullptr, !c.leftFlies);
        EXPECT_EQ(card->getChildByTag(GoOrdealRusultLayer::kTagAnnouncement), nullptr);
        ASSERT_NE(card->getStamp(), nullptr);
        runFrames(500);
        EXPECT_FLOAT_EQ(card->getStamp()->getScale(), 1.0f);
        EXPECT_NE(button(card, GoOrdealRusultLayer::kTagLookUp), nullptr);
        EXPECT_NE(button(card, GoOrdealRusultLayer::kTagMakeFriend), nullptr);
        EXPECT_NE(button(card, GoOrdealRusultLayer::kTagPass), nullptr);
        // The challenge button belongs to the boss card; after a fight with a player it must not
        // appear.
        EXPECT_EQ(button(card, GoOrdealRusultLayer::kTagAttack), nullptr);
        // The next case creates its own card and expects onScene() to return that one, so this
        // card has to go first.
        card->close();
    }
}

// Plays a new card up to its result for each button. Passing by closes the card like the others
// but reports nothing, hence its empty list.
TEST_F(GoOrdealEventsTest, EachButtonReportsOnceAndClosesTheCard) {
    const struct {
        int tag;
        std::vector<std::string> calls;
    } cases[] = {{GoOrdealRusultLayer::kTagLookUp, {"look"}},
                 {GoOrdealRusultLayer::kTagMakeFriend, {"friend 4711"}},
                 {GoOrdealRusultLayer::kTagPass, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new Board for each case starts with no calls. It is declared before the guard and so
        // destroyed after it, which keeps the delegate alive until the guard lets go of the card.
        Board board;
        ArenaUserInfo player = met(1);
        GoOrdealRusultLayer* card = GoOrdealRusultLayer::create(&player, &board);
        ASSERT_NE(card, nullptr);
        RetainGuard<GoOrdealRusultLayer> keep(card);  // to look at it once it has gone
        // Before the result there is nothing to press.
        tap(5, 5);
        runFrames(300);
        EXPECT_EQ(onScene(), card);
        // The delay is in seconds and runFrames takes milliseconds; the extra 500 ms let the
        // buttons appear after the result.
        runFrames(GoOrdealRusultLayer::resultDelay() * 1000 + 500);
        Node* pressed = button(card, c.tag);
        ASSERT_NE(pressed, nullptr);
        // The window-wide button is pressed away from the others.
        if (c.tag == GoOrdealRusultLayer::kTagPass) {
            tap(20, 300);
            runFrames(300);
        } else {
            tapAt(pressed);
        }
        // Comparing the whole list also catches a second report or one from another button.
        EXPECT_EQ(board.calls, c.calls);
        EXPECT_EQ(onScene(), nullptr);
        EXPECT_EQ(card->getParent(), nullptr);
    }
}

// The boss card has no fight to wait for: its buttons are there right after creation and are
// pressed without running frames first.
TEST_F(GoOrdealEventsTest, TheBossCardChallengesOrPassesBy) {
    RmsBossInfo boss;
    boss.bossId = 3;
    boss.text1 = "Mountain King";
    boss.text2 = "20102";
    boss.short1 = 40;
    for (int tag : {GoOrdealRusultLayer::kTagAttack, GoOrdealRusultLayer::kTagPass}) {
        SCOPED_TRACE(tag);
        Board board;
        GoOrdealRusultLayer* card = GoOrdealRusultLayer::create(&boss, "He guards the pass.", &board);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isBoss());
        tapAt(button(card, tag));
        EXPECT_EQ(board.calls, tag == GoOrdealRusultLayer::kTagAttack ? std::vector<std::string>{"attack"}
                                                                      : std::vector<std::string>{});
        EXPECT_EQ(onScene(), nullptr);
    }
    // A null boss gives no card, and the check below shows that nothing was left on the scene
    // either.
    EXPECT_EQ(GoOrdealRusultLayer::create(static_cast<const RmsBossInfo*>(nullptr), "x"), nullptr);
    EXPECT_EQ(onScene(), nullptr);
}

// Fills the catalogue with ids 9001 to 9006 and offers the same ids as goods. The goods carry only
// id and count, so a name, icon or price seen in a row must have come from the catalogue.
class GoOrdealShopTest : public GoOrdealEventsTest {
protected:
    void SetUp() override {
        GoOrdealEventsTest::SetUp();
        if (HasFatalFailure()) return;
        auto& items = RmsMarketItemData::instance()->items;
        items.clear();
        for (int i = 0; i < 6; ++i) {
            RmsMarketItemInfo it;
            it.id = 9001 + i;
            it.name = "Goods " + std::to_string(i);
            it.icon = "20102";
            it.description = "Good for the road.";
            // Item 0 has currency type 1 and costs 100; items 1 to 5 have type 2 and cost 51 to
            // 55, so the rows show both price texts.
            it.currencyType = int8_t(i == 0 ? 1 : 2);
            it.price = i == 0 ? 100 : 50 + i;
            items.push_back(it);
        }
        RmsShopMessageData::instance()->messages = {"Fine wares, traveller!"};
        MainCityData::instance()->premium = 321;
        for (int i = 0; i < 6; ++i) {
            RmsMarketItemInfo g;
            g.id = 9001 + i;
            g.count = 1;
            goods_.push_back(g);
        }
    }
    static std::string text(Node* row, int tag) {
        auto* l = row ? dynamic_cast<LabelTTF*>(row->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "<none>";
    }
    // The button has the same child tag in every row, so the row must be found first. Null when
    // the list has no cell for the index or the row has no button.
    static CCButton* snapUp(GoOrdealShopLayer* shop, unsigned i) {
        CCListViewCell* row = shop->getList()->cellAtIndex(i);
        return row ? dynamic_cast<CCButton*>(row->getChildByTag(GoOrdealShopLayer::kTagSnapUp)) : nullptr;
    }
    std::vector<RmsMarketItemInfo> goods_;
};

TEST_F(GoOrdealShopTest, PricesComeFromTheCatalogueWithTheOldOneUndiscounted) {
    // The three values fit price / 0.6 with the fraction dropped: 100 gives 166.67 and so 166, 51
    // gives 85, 3 gives 5.
    EXPECT_EQ(GoOrdealShopLayer::oldPrice(100), 166);
    EXPECT_EQ(GoOrdealShopLayer::oldPrice(51), 85);
    EXPECT_EQ(GoOrdealShopLayer::oldPrice(3), 5);
    goods_[0].id = 9001;
    goods_[1].id = 777;  // not in the catalogue
    GoOrdealShopLayer* shop = GoOrdealShopLayer::create(goods_);
    ASSERT_NE(shop, nullptr);
    goods_.clear();  // the shop keeps its own copy
    ASSERT_NE(shop->getList(), nullptr);
    runFrames(100);
    CCListViewCell* gold = shop->getList()->cellAtIndex(0);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(text(gold, GoOrdealShopLayer::kTagName), "Goods 0");
    EXPECT_EQ(text(gold, GoOrdealShopLayer::kTagOldPrice), std::string("166") + CCLocalizedString("GOID_PRICE"));
    EXPECT_EQ(text(gold, GoOrdealShopLayer::kTagNewPrice),
              std::string(CCLocalizedString("SPECIAL_PRICE")) + "100" + CCLocalizedString("GOID_PRICE"));
    // Goods without a catalogue entry keep their row, so the later indexes do not shift, but the
    // row has no icon and cannot be bought.
    CCListViewCell* missing = shop->getList()->cellAtIndex(1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildByTag(GoOrdealShopLayer::kTagIcon), nullptr);
    EXPECT_EQ(missing->getChildByTag(GoOrdealShopLayer::kTagSnapUp), nullptr);
    CCListViewCell* flowers = shop->getList()->cellAtIndex(2);
    // Row 2 costs 52, and 52 / 0.6 = 86.67 is shown as 86, here with the text of currency type 2.
    EXPECT_EQ(text(flowers, GoOrdealShopLayer::kTagOldPrice), std::string("86") + CCLocalizedString("FLOWER_PRICE"));
    ASSERT_NE(shop->getCoinLabel(), nullptr);
    EXPECT_EQ(shop->getCoinLabel()->getString(), "321");
    MainCityData::instance()->premium = 12;
    // Makes the open shop take over the premium that was changed in the city data after its
    // creation.
    shop->changeGoOrderZevBi();
    EXPECT_EQ(shop->getCoinLabel()->getString(), "12");
    shop->close();
}

TEST_F(GoOrdealShopTest, SnapUpReportsTheGoodsOnceAndStaysDisabledThroughScrolling) {
    Board board;
    GoOrdealShopLayer* shop = GoOrdealShopLayer::create(goods_, &board);
    ASSERT_NE(shop, nullptr);
    runFrames(100);
    CCButton* buy = snapUp(shop, 1);
    ASSERT_NE(buy, nullptr);
    // The button's tag value carries the row: kTagSnapUp plus the index, here 1, which leads to
    // item 9002.
    EXPECT_EQ(buy->getButtonTagVal(), GoOrdealShopLayer::kTagSnapUp + 1);
    EXPECT_FALSE(buy->isDisabled());
    tapAt(buy);
    EXPECT_EQ(board.calls, std::vector<std::string>{"buy 9002"});
    EXPECT_TRUE(buy->isDisabled());
    // tapAt has already run 300 ms past the repeat guard, so it is the disabled state that must
    // stop this second tap.
    tapAt(buy);
    EXPECT_EQ(board.calls.size(), 1u);
    // Rows dragged out of sight and back are made anew from the bought list.
    CCListView* list = shop->getList();
    const Point top = list->getContentOffset();
    // Moves the finger in ten equal steps, 20 points each for a drag of 200, with a frame run
    // between them, then gives the list 2000 ms to come to rest.
    auto drag = [&](float dy) {
        // On the rows' texts, away from their buttons.
        Point at = list->convertToWorldSpace(Point(100, list->getViewSize().height / 2));
        down(at.x, at.y);
        for (int i = 0; i < 10; ++i) {
            at.y += dy / 10;
            move(at.x, at.y);
            runFrames(20);
        }
        up(at.x, at.y);
        runFrames(2000);
    };
    drag(200);
    EXPECT_GT(list->getContentOffset().y, top.y) << "the goods scroll under the shop's mask";
    // Row 1 has no cell now, so the old button pointer must not be used again; the checks below
    // look the button up anew.
    EXPECT_EQ(list->cellAtIndex(1), nullptr);
    drag(-200);
    EXPECT_EQ(list->getContentOffset().y, top.y);
    ASSERT_NE(snapUp(shop, 1), nullptr);
    EXPECT_TRUE(snapUp(shop, 1)->isDisabled());
    EXPECT_FALSE(snapUp(shop, 0)->isDisabled());
    // The bought list holds row indexes and not item ids: 1 stands for item 9002.
    EXPECT_EQ(shop->getBought(), std::vector<int>{1});
}

// Touches go down, move and up one by one here, since the popup lives only between press and
// release.
TEST_F(GoOrdealShopTest, AHeldIconShowsItsItemUntilReleasedAndTheCloseButtonReports) {
    Board board;
    goods_[1].id = 777;
    GoOrdealShopLayer* shop = GoOrdealShopLayer::create(goods_, &board);
    ASSERT_NE(shop, nullptr);
    runFrames(100);
    CCListViewCell* row = shop->getList()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    // The icon's tag is the item's id, which is why the unknown goods are looked up by 777 further
    // down.
    Node* icon = row->getChildByTag(9001);
    ASSERT_NE(icon, nullptr);
    const Point at = icon->convertToWorldSpaceAR(Point());
    down(at.x, at.y);
    ASSERT_NE(shop->getInfoPopup(), nullptr);
    EXPECT_NE(shop->getInfoPopup()->getParent(), nullptr);
    // A finger that shifts by a point is still holding, so the popup must stay.
    move(at.x + 1, at.y);
    EXPECT_NE(shop->getInfoPopup(), nullptr);
    up(at.x + 1, at.y);
    EXPECT_EQ(shop->getInfoPopup(), nullptr);
    runFrames(300);
    // Holding an icon is not a purchase and must not reach the delegate.
    EXPECT_TRUE(board.calls.empty());
    // Nothing to show for goods the catalogue lacks.
    EXPECT_EQ(shop->getList()->cellAtIndex(1)->getChildByTag(777), nullptr);

    // The close button is found by its z-order of 100 among the grandchildren of the shop; if none
    // matches, tapAt fails on the null.
    Node* close = nullptr;
    for (Node* n : each<Node>(shop->getChildren()))
        for (Node* c : each<Node>(n->getChildren()))
            if (c->getZOrder() == 100) close = c;
    tapAt(close);
    EXPECT_EQ(board.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(onScene(), nullptr);
}

}  // namespace
}  // namespace city_test
