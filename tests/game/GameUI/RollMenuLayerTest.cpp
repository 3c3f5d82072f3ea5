// The menu bar: counters, the folding row and column, the ticker, the
// stamina purchase, the sign-in gift label and the surprise button.
#include <gtest/gtest.h>

#include <cmath>

#include "CCKit/CCButton.h"
#include "CityTest.h"
#include "TextBoxes.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/SignInData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

std::string text(Node* parent, int tag) {
    auto* l = parent ? dynamic_cast<LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    return l ? l->getString() : "<none>";
}

// These tests need no server: the bar stands alone in a scene, its numbers are written straight
// into MainCityData, and loadHeadBack redraws it from there. Tests that need replies use
// MenuBarServerTest below.
class MenuBarTest : public CityUnitTest {
protected:
    // The tables and the city's values come before the bar is created, so it finds them complete.
    // The amounts all differ, so a label showing the wrong counter is noticed.
    void SetUp() override {
        CityUnitTest::SetUp();
        loadTables();
        MainCityData* city = MainCityData::instance();
        city->level = 12;
        city->stamina = 40;
        city->staminaMax = 60;
        city->coins = 88000;
        city->premium = 500;
        city->resource = 123456;
        scene_ = Scene::create();
        Director::instance()->runWithScene(scene_);
        bar_ = RollMenuLayer::create();
        scene_->addChild(bar_, 100, MainCityScene::kTagMenuBar);
        // A loop of zero length gets the scene going without moving any animation.
        Director::instance()->mainLoop(0);
    }
    Scene* scene_ = nullptr;
    RollMenuLayer* bar_ = nullptr;
};

TEST_F(MenuBarTest, CountersTakeNewValuesAndKeepTheirOwnForNegatives) {
    bar_->loadHeadBack();
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagStaminaLabel), "40/60");
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagCoinLabel), "88000");
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagPremiumLabel), "500");
    // The amount is cut to whole ten thousands: 123456 / 10000 is 12, shown as 120k.
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagResourceLabel), "120k");  // ten thousands
    // The order is premium, coins, resource, stamina. A negative value keeps what is shown, so
    // only the coins change here.
    bar_->setCoins(-1, 5, -7, -1);
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagCoinLabel), "5");
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagPremiumLabel), "500");
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagResourceLabel), "120k");
    // Zero is a real value and replaces the old one. The stamina's maximum is not passed and stays
    // 60.
    bar_->setCoins(0, -1, 0, 12);
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagPremiumLabel), "0");
    EXPECT_EQ(text(bar_, RollMenuLayer::kTagStaminaLabel), "12/60");
}

TEST_F(MenuBarTest, AHiddenModuleLeavesItsPlaceToTheNextButton) {
    // Module 55 belongs to the fifth button of the row, tag kTagRowBase + 4.
    HiddenScreenData::instance()->screens = {{55}};
    bar_->loadHeadBack();
    EXPECT_EQ(bar_->getRowButtons()->count(), 5u);
    EXPECT_EQ(bar_->getChildByTag(RollMenuLayer::kTagRowBase + 4), nullptr);
    Node* companion = bar_->getChildByTag(RollMenuLayer::kTagRowBase + 5);
    ASSERT_NE(companion, nullptr);
    // The sixth button keeps its own tag but takes the fifth place: 480 - (45 * 4 + 70) = 230. The
    // column is not affected.
    EXPECT_FLOAT_EQ(companion->getPositionX(), 480 - (45 * 4 + 70));
    EXPECT_EQ(bar_->getColumnButtons()->count(), 4u);
    // Redrawn: no button twice.
    bar_->loadHeadBack();
    EXPECT_EQ(bar_->getRowButtons()->count(), 5u);
    EXPECT_TRUE(RollMenuLayer::checkIsHidden(55));
    EXPECT_FALSE(RollMenuLayer::checkIsHidden(56));
}

TEST_F(MenuBarTest, EveryTextStaysInTheWindowClearOfTheOthers) {
    using text_boxes::TextBox;
    // A short name with the pulsing strength, then a long name without it, so both the pulse and
    // the name's limit are put to the test.
    struct Case {
        const char* nickname;
        int level;  // 20 or less: the strength pulses
    };
    const Case cases[] = {{"Lord Aren", 12}, {"Wanderer of the Northern Hills", 35}};
    const Rect window(0, 0, 480, 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nickname);
        // The bar is built anew for each case, so nothing laid out for the previous name or level
        // remains.
        scene_->removeChild(bar_, true);
        MainCityData::instance()->nickname = c.nickname;
        MainCityData::instance()->level = c.level;
        bar_ = RollMenuLayer::create();
        scene_->addChild(bar_, 100, MainCityScene::kTagMenuBar);
        bar_->loadHeadBack();
        // The ticker runs in from the right edge by design.
        const std::vector<TextBox> texts =
            text_boxes::texts(bar_, bar_->getChildByTag(RollMenuLayer::kTagTicker));
        // Without a minimum, an empty list would pass the checks below with nothing compared.
        ASSERT_GE(texts.size(), 20u);
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(text_boxes::inside(texts[i].box, window)) << texts[i].text;
            // Starting after i compares each pair once and no text with itself.
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(text_boxes::overlap(texts[i].box, texts[j].box))
                    << texts[i].text << " and " << texts[j].text;
        }
        // A text that is not found fails the test but returns an empty box, so the remaining
        // checks still run.
        auto find = [&](const std::string& t) {
            for (const TextBox& b : texts)
                if (b.text == t) return b.box;
            ADD_FAILURE() << "no " << t;
            return Rect();
        };
        // The name from the level badge's right to the head frame's end; the
        // titles end before their values, even at the pulse's top.
        const Rect name = find(c.nickname);
        EXPECT_GE(name.origin.x, 66);
        EXPECT_LE(name.origin.x + name.size.width, 54 + 110);
        // The pulse scales about the centre, so at 1.2 the right edge moves to x + 1.1 * width. A
        // title 40 wide at x 50 would reach 94, still clear of 98.
        const float grow = c.level <= 20 ? 1.2f : 1.0f;
        const Rect power = find(CCLocalizedString("FIGHT_STRENGTH"));
        EXPECT_LE(power.origin.x + power.size.width * (1 + grow) / 2, 98);
        EXPECT_LE(find(CCLocalizedString("OBTAIN")).getMaxX(), 98);
    }
}

TEST_F(MenuBarTest, TwoQuickFoldsGoOnFromWhereTheFirstLeftTheButtons) {
    bar_->loadHeadBack();
    auto* first = static_cast<Node*>(bar_->getRowButtons()->objectAtIndex(0));
    auto* column = static_cast<Node*>(bar_->getColumnButtons()->objectAtIndex(0));
    const Point out = first->getPosition(), columnOut = column->getPosition();
    // One fold: 40 points right and hidden, the column 40 down.
    auto* fold = static_cast<CCButton*>(bar_->getChildByTag(RollMenuLayer::kTagFold));
    // Adding 360 before the remainder turns -180 into 180 and a full turn into 0, so the checks
    // don't depend on the direction of the turn.
    auto turn = [fold] {
        return std::fmod(fold->getChildByTag(CCButton::kTagImage)->getRotation() + 360.f, 360.f);
    };
    EXPECT_FLOAT_EQ(turn(), 0);
    bar_->operatCallback(nullptr);
    EXPECT_TRUE(RollMenuLayer::m_isAni);
    // 300 ms is longer than the move, so the flag is down and the buttons are at their ends.
    runFrames(300);
    EXPECT_FALSE(RollMenuLayer::m_isAni);
    EXPECT_FLOAT_EQ(turn(), 180) << "folded: the fold button turned";
    EXPECT_FALSE(RollMenuLayer::g_isShow);
    EXPECT_FLOAT_EQ(first->getPositionX(), out.x + 40);
    EXPECT_FLOAT_EQ(column->getPositionY(), columnOut.y - 40);
    EXPECT_FALSE(first->isVisible());
    // Unfold and fold again half way: the fold goes on from where the
    // unfold left the buttons (20 points in) and ends hidden.
    auto halfWay = [this] {
        // Ten frames of 10 ms cover 100 ms, half the move and so 20 of its 40 points.
        for (int i = 0; i < 10; ++i) runFrames(10);
    };
    bar_->operatCallback(nullptr);
    halfWay();
    EXPECT_TRUE(first->isVisible());
    bar_->operatCallback(nullptr);
    runFrames(300);
    // The button was 40 points out, came 20 back and then moved a full 40 again: 40 - 20 + 40 =
    // 60. The move makes 2 points per 10 ms frame, so the tolerance of 4 allows two frames.
    EXPECT_NEAR(first->getPositionX(), out.x + 60, 4);
    EXPECT_FALSE(first->isVisible());
    // Two folds at once after half an unfold: the second move starts where
    // the first began and the buttons end out and shown.
    const float before = first->getPositionX();
    bar_->operatCallback(nullptr);
    halfWay();
    const float middle = first->getPositionX();
    EXPECT_NEAR(middle, before - 20, 4);
    // No frame runs between the two calls. The first folds and the second unfolds at once, so the
    // button has not moved from middle and goes the full 40 points left from there.
    bar_->operatCallback(nullptr);
    bar_->operatCallback(nullptr);
    runFrames(300);
    EXPECT_TRUE(RollMenuLayer::g_isShow);
    EXPECT_FLOAT_EQ(first->getPositionX(), middle - 40);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FLOAT_EQ(turn(), 0) << "out again: upright";
}

TEST_F(MenuBarTest, TheTickerMovesAHundredPointsASecondUntilItHasPassed) {
    // 300 points of text from x 480 to -300: 7.8 s at any frame rate.
    for (double frame : {1000.0 / 30, 1000.0 / 60, 100.0}) {
        SCOPED_TRACE(frame);
        // The previous round ended with the bar hidden, which stops the ticker.
        bar_->setVisible(true);
        bar_->loadHeadBack();
        LabelTTF* ticker = bar_->getTicker();
        ASSERT_FALSE(ticker->getString().empty()) << "a screen tip";
        // The tip's real width varies, so a fixed one makes the way 480 + 300 = 780 points.
        ticker->setContentSize(Size(300, 14));
        // 7.7 s is 231, 462 or 77 frames for the three rates. The ticker is then at -290, 10
        // points short of its end.
        const int frames = static_cast<int>(std::lround(7700 / frame));
        for (int i = 0; i < frames; ++i) runFrames(frame);
        EXPECT_NEAR(ticker->getPositionX(), 480 - 770, 1.0);
        // 300 ms more takes it past the end at 7.8 s, where it jumps back to 480 and must not
        // start again by itself.
        for (int i = 0; i < static_cast<int>(std::lround(300 / frame)); ++i) runFrames(frame);
        EXPECT_FLOAT_EQ(ticker->getPositionX(), 480) << "back at rest";
        runFrames(1000);
        EXPECT_FLOAT_EQ(ticker->getPositionX(), 480) << "stopped at rest";
        // A redraw at rest starts it again; hiding puts it back and stops it.
        bar_->loadHeadBack();
        runFrames(100);
        EXPECT_LT(ticker->getPositionX(), 480);
        bar_->setVisible(false);
        EXPECT_FLOAT_EQ(ticker->getPositionX(), 480);
    }
}

TEST_F(MenuBarTest, TheSignInGiftLabelFollowsTheDayAndFlags) {
    // With a at 2 the first key comes whatever the day. Otherwise b takes one off the day, and the
    // result is compared with 3, 7 and 10: day 7 with b set counts as 6 and is still SONG_ZIJIA,
    // without b it is SONG_ZHENJING. From 10 on the key is an empty string, not null.
    struct Case {
        int day, a, b;
        const char* key;
    } cases[] = {
        {0, 2, 0, "SONG_ZEVBI"},
        {9, 2, 1, "SONG_ZEVBI"},
        {0, 0, 0, "SONG_HUANGRONG"},
        {2, 1, 1, "SONG_HUANGRONG"},
        {3, 0, 1, "SONG_HUANGRONG"},
        {3, 0, 0, "SONG_ZIJIA"},
        {6, 0, 1, "SONG_ZIJIA"},
        {7, 0, 1, "SONG_ZIJIA"},
        {7, 0, 0, "SONG_ZHENJING"},
        {9, 0, 0, "SONG_ZHENJING"},
        {10, 0, 1, "SONG_ZHENJING"},
        {10, 0, 0, ""},
        {11, 0, 1, ""},
        {-3, 0, 0, "SONG_HUANGRONG"},
    };
    for (const Case& c : cases) EXPECT_STREQ(RollMenuLayer::signInGiftKey(c.day, c.a, c.b), c.key) << c.day;
}

TEST_F(MenuBarTest, TheSurpriseButtonCountsDownAndABoxFliesIntoIt) {
    // The bar's timer reads the same fake clock, so it can be compared with exactly 600 seconds.
    const int64_t now = clock_.epochSeconds();
    SignInData::instance()->surpriseId = 7;
    SignInData::instance()->readyAt = static_cast<int32_t>(now + 600);
    MainCityData::instance()->headId = 100001;
    bar_->loadHeadBack();
    Node* button = bar_->getChildByTag(RollMenuLayer::kTagSurprise);
    ASSERT_NE(button, nullptr);
    const Point head = bar_->getHeadPosition();
    EXPECT_FLOAT_EQ(button->getPositionY(), head.y - 60);
    CCTimerLabel* timer = nullptr;
    // The timer is looked up by its type, as the button's other children don't matter here.
    for (Node* child : each<Node>(button->getChildren()))
        if (auto* t = dynamic_cast<CCTimerLabel*>(child)) timer = t;
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getTime(), 600);

    // The box flies in: the button goes, comes back after the burst.
    bar_->runJingXiBtnAction(102, Point(240, 160));
    EXPECT_EQ(bar_->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);
    ASSERT_NE(bar_->getChildByTag(RollMenuLayer::kTagFlyingBox), nullptr);
    // A redraw during the flight must not bring the button back early, or it would be there twice
    // after the burst.
    bar_->showSignInSurprise();
    EXPECT_EQ(bar_->getChildByTag(RollMenuLayer::kTagSurprise), nullptr) << "not while a box flies";
    // After 800 ms the box has landed, but the burst still hides the button; by 1300 ms it is
    // back.
    runFrames(800);
    EXPECT_EQ(bar_->getChildByTag(RollMenuLayer::kTagFlyingBox), nullptr);
    EXPECT_EQ(bar_->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);
    runFrames(500);
    EXPECT_NE(bar_->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);
    // An item the catalogue does not know flies nowhere.
    bar_->runJingXiBtnAction(999999, Point(240, 160));
    // The button is checked at once: it is not taken away when there is no box to fly.
    EXPECT_NE(bar_->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);
    // No surprise, or none on offer: no button.
    SignInData::instance()->readyAt = 0;
    bar_->showSignInSurprise();
    EXPECT_EQ(bar_->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);
}

// ---------------------------------------------------------------- server

std::vector<CCAlertLayer*> alertsOnScene() {
    // Looks at the running scene's direct children alone, where the purchase question is placed;
    // alerts nested deeper are not found.
    std::vector<CCAlertLayer*> out;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (auto* a = dynamic_cast<CCAlertLayer*>(child)) out.push_back(a);
    return out;
}

class MenuBarServerTest : public CityTest {
protected:
    // The button sits one level down, inside one of the bar's children, so a search by tag on the
    // bar itself would miss it.
    Node* buyStamina() {
        for (Node* child : each<Node>(bar()->getChildren()))
            if (Node* b = child->getChildByTag(RollMenuLayer::kTagBuyStamina)) return b;
        return nullptr;
    }
};

TEST_F(MenuBarServerTest, StaminaIsBoughtInTwoStepsEvenWithAWindowOpenedOverTheQuestion) {
    enterCity();
    closeAlerts();
    for (bool windowOver : {false, true}) {
        SCOPED_TRACE(windowOver);
        // Counts and stamina are read anew each round, as the first purchase has already changed
        // them.
        const int summaries = sent(1005);
        const int16_t stamina = MainCityData::instance()->stamina;
        Node* buy = buyStamina();
        ASSERT_NE(buy, nullptr);
        bar()->buyBtnCallBack(buy);
        settle();
        std::vector<CCAlertLayer*> asked = alertsOnScene();
        ASSERT_EQ(asked.size(), 1u);
        // Opened between the question and its answer, so the purchase has to go through with
        // another window on top.
        if (windowOver) MainCityScene::openModelByModelId(1);
        asked[0]->sureCallBack(nullptr);
        settle();
        // A purchase takes two requests, one that asks and one that buys. The count runs on over
        // both rounds, hence 2 and then 4.
        EXPECT_EQ(sent(1774), windowOver ? 4 : 2);
        EXPECT_EQ(sent(1005), summaries + 1) << "the purchase refreshes the summary";
        EXPECT_EQ(MainCityData::instance()->stamina, stamina + 20);
        EXPECT_NE(CCTipsLayer::current(), nullptr);
        // The tip and the window are removed, so the second round's checks cannot be met by what
        // the first one left.
        CCTipsLayer::freeInstance();
        TabModelLayer::freeInstance();
    }
}

TEST_F(MenuBarServerTest, ARefusedPurchaseOnlyShowsTheMessage) {
    enterCity();
    closeAlerts();
    wire::WireWriter w;
    w.u8(1).wstr("Not enough ZEV coins.");
    // The transport succeeds with 200; the refusal is the 1 in the body, so it goes through the
    // normal reply handling.
    server_.script(1774, devserver::Reply{200, wire::replyBody(1774, w.bytes())});
    const int summaries = sent(1005);
    bar()->buyBtnCallBack(buyStamina());
    settle();
    // The refusal comes at the first step, so no question is asked and the summary is not
    // refreshed.
    EXPECT_TRUE(alertsOnScene().empty());
    EXPECT_NE(CCTipsLayer::current(), nullptr);
    EXPECT_EQ(sent(1005), summaries);
    // An unknown operation is an error reply: a tip, nothing else.
    server_.clear();
    GameAction::Instance()->Action1774(9);
    settle();
    EXPECT_TRUE(alertsOnScene().empty());
}

TEST_F(MenuBarServerTest, TheTickerShowsTheNewestChatLineWhenTheSummaryAsksForIt) {
    enterCity();
    EXPECT_GE(sent(2010), 1);
    // The line is the sender's name and the text, joined by a full-width colon.
    EXPECT_EQ(bar()->getTicker()->getString(), "Mei Lin：Anyone up for the world boss tonight?");
}

TEST_F(MenuBarServerTest, TheTickersRefreshAfterASummaryGoesWithoutTheWaitingOverlay) {
    enterCity();
    closeAlerts();
    // The ticker at rest, and a slow chat list.
    bar()->restCCLabelPos();
    // The chat list takes 1500 ms, so it is still on its way when the overlay is checked 100 ms
    // after the summary.
    server_.setFault(2010, {1500, devserver::FaultMode::None});
    const int asked = sent(2010);
    pushReply(1005, game_.summary());
    runFrames(100);
    EXPECT_EQ(ActionLoadLayer::current(), nullptr) << "nothing swallows the city's touches";
    // A building answers meanwhile.
    tapNode(building(1));
    EXPECT_NE(topWindow(), nullptr);
    // Lets the slow list arrive, so the count covers the whole refresh: one request for one
    // summary.
    settle();
    EXPECT_EQ(sent(2010), asked + 1);
}

}  // namespace
}  // namespace city_test
