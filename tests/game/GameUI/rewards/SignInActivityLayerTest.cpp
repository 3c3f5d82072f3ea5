// The sign-in gift activity against the devserver: signed days and the
// selected day by day count and state, receiving today's gift and the next
// day selected before the new state arrives, days out of range, days
// without rewards and the reward popup.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsSigninActivityData.h"
#include "game/data/SigninActivityData.h"
#include "net/NetService.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace reward_test {
namespace {

std::string state(int16_t day, int8_t type, int8_t st) {
    wire::WireWriter w;
    // One record: the day count, the activity type and today's state. State 1 means that today's
    // gift is still to be received, 2 that it has been.
    w.i16(day).i8(type).i8(st).recordEnd();
    return w.bytes();
}

class SignInActivityLayerTest : public RewardWindowTest {
protected:
    // Does not settle, so the caller sees the layer before the answer to its own request is
    // handled. Null when the top window holds no such layer.
    SignInActivityLayer* open() {
        MainCityScene::openModelByModelId(69);
        SignInActivityLayer* layer = nullptr;
        if (TabModelLayer* w = topWindow())
            for (Node* child : each<Node>(w->getChildren()))
                if (auto* l = dynamic_cast<SignInActivityLayer*>(child)) layer = l;
        return layer;
    }
    // Signed as drawn: the "21010" picture and the mark.
    static bool drawnSigned(SignInActivityLayer* l, int day) {
        CCButton* b = l->getDayButton(day);
        // Both signs are required: the button's normal picture and the mark on it.
        return b && showsPicture(b->imageForState(CCButton::kStateNormal), "21010") &&
               b->getChildByTag(SignInActivityLayer::kTagSignedMark);
    }
    static int stripCells(SignInActivityLayer* l) {
        int n = 0;
        while (l->getStrip()->getCurButton(n)) ++n;
        return n;
    }
};

TEST_F(SignInActivityLayerTest, DayCountAndStateGiveTheSignedDaysAndTheSelectedDay) {
    // State 2 signs every day up to the count, state 1 one fewer, both kept within 0 to 10; the
    // selected day is the next one, at most 10. Day 3 with state 1 gives 2 signed and 3 selected,
    // day 0 gives 0 and 1, and day 12 with state 2 gives 10 and 10.
    struct Case {
        int16_t day;
        int8_t state;
        int lastSigned, selected;
    } cases[] = {{3, 2, 3, 4}, {3, 1, 2, 3}, {0, 1, 0, 1}, {10, 1, 9, 10}, {10, 2, 10, 10}, {12, 2, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << " state " << int(c.state));
        // Pushed before the window opens, so the layer is built from this state.
        pushReply(1760, state(c.day, 1, c.state));
        SignInActivityLayer* l = open();
        ASSERT_NE(l, nullptr);
        for (int day = 1; day <= 10; ++day) {
            EXPECT_EQ(drawnSigned(l, day), day <= c.lastSigned) << day;
            auto* label = dynamic_cast<LabelTTF*>(l->getDayButton(day)->getChildByTag(SignInActivityLayer::kTagDayLabelBase + day));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getColor(), day <= c.lastSigned ? (ccColor3B{255, 246, 0}) : (ccColor3B{51, 0, 0})) << day;
        }
        EXPECT_EQ(l->getSelectedDay(), c.selected);
        EXPECT_FLOAT_EQ(l->getChildByTag(SignInActivityLayer::kTagPointer)->getPositionX(),
                        l->getDayButton(c.selected)->getPositionX());
        TabModelLayer::freeInstance();
        // Handles the answer to the closed window's request now; left pending, it could replace
        // the state pushed for the next case.
        settle();
    }
}

TEST_F(SignInActivityLayerTest, ReceivingSelectsTheNextDayBeforeTheNewStateArrives) {
    SignInActivityLayer* l = open();
    settle();
    EXPECT_EQ(sent(1760), 2) << "the city's and the window's";
    Node* receive = l->getChildByTag(SignInActivityLayer::kTagReceive);
    ASSERT_TRUE(receive->isVisible()) << "today's gift is ready";
    EXPECT_EQ(l->getSelectedDay(), 2);
    EXPECT_EQ(stripCells(l), 2);

    // Holding back the state's answer opens a gap in which the gift has been received but the old
    // state still stands.
    server_.setFault(1760, devserver::Fault{500, devserver::FaultMode::None, 0});
    tapButton(receive);
    // Until the window asks for the new state, whose answer is held back.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // settle() would handle the held answer as well and close the gap, so the loop only waits for
    // the third request to be sent. It goes by real time, with a limit so that a missing request
    // fails the test instead of hanging it.
    while (sent(1760) < 3 && std::chrono::steady_clock::now() < until) {
        NetService::Instance()->handleLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(sent(1760), 3);
    EXPECT_EQ(valueOf(1761, "ReceiveDay"), "2");
    // The layer marks day 2 and moves to day 3 from the gift's answer alone, while the button
    // still follows the old state.
    EXPECT_TRUE(drawnSigned(l, 2));
    EXPECT_EQ(l->getSelectedDay(), 3);
    EXPECT_TRUE(receive->isVisible()) << "the old state still";
    settle();
    EXPECT_FALSE(receive->isVisible());
    EXPECT_EQ(SigninActivityData::instance()->byte2, 2);

    // A refusal is a toast and changes nothing.
    pushReply(1760, state(3, 1, 1));
    ASSERT_TRUE(receive->isVisible());
    frames(300);  // a button takes no second touch within 222 ms
    tapButton(receive);
    settle();
    EXPECT_EQ(toastText(), "Today's gift has been received already.");
    EXPECT_EQ(l->getSelectedDay(), 3);
    EXPECT_FALSE(drawnSigned(l, 3));
}

TEST_F(SignInActivityLayerTest, OnlyTheTenDayButtonsChange) {
    wire::WireWriter ok;
    // A success with one reward whatever day is asked for, so the server does not stand in the way
    // of the days out of range.
    ok.u8(0).wstr("ok").i16(1).i32(101).i32(1).u8(1).recordEnd();
    answer(1761, ok.bytes());
    // One day below the ten buttons and one above them.
    for (int16_t day : {0, 11}) {
        SCOPED_TRACE(day);
        // Set as the answer as well as pushed, so the window's own request does not bring back the
        // world's state.
        answer(1760, state(day, 1, 1));
        pushReply(1760, state(day, 1, 1));
        SignInActivityLayer* l = open();
        settle();
        const int16_t selected = l->getSelectedDay();
        tapButton(l->getChildByTag(SignInActivityLayer::kTagReceive));
        settle();
        EXPECT_EQ(l->getSelectedDay(), selected);
        // Day 11 in state 1 has ten signed days behind it, so all buttons are drawn signed; day 0
        // has none. Receiving must leave both pictures as they were.
        for (int d = 1; d <= 10; ++d) EXPECT_EQ(drawnSigned(l, d), day == 11) << d;
        TabModelLayer::freeInstance();
        settle();
    }
}

TEST_F(SignInActivityLayerTest, ADayWithoutRewardsKeepsTheShownOnesAndARewardShowsItsPopup) {
    SignInActivityLayer* l = open();
    settle();
    tapButton(l->getDayButton(7));
    EXPECT_EQ(l->getSelectedDay(), 7);
    EXPECT_EQ(stripCells(l), 2);
    // This entry also serves the popup check below: the strip keeps day 7's rewards after day 8 is
    // selected.
    const RmsSigninActivityInfo* seventh =
        RmsSigninActivityData::instance()->getRmsSigninActivityInfoByCurDayAndActiveType(7, 1);
    ASSERT_NE(seventh, nullptr);
    frames(300);
    tapButton(l->getDayButton(8));  // no entry in the table
    EXPECT_EQ(l->getSelectedDay(), 8);
    // The selection and the pointer move to day 8 while the strip keeps its two cells.
    EXPECT_EQ(stripCells(l), 2);
    EXPECT_FLOAT_EQ(l->getChildByTag(SignInActivityLayer::kTagPointer)->getPositionX(), l->getDayButton(8)->getPositionX());

    // A reward's popup, closed when the touch on the strip ends.
    l->getStrip()->setSelectIndex(1);
    l->singleScrollClick(l->getStrip());
    CCModalLayer* popup = l->getRewardPopup();
    ASSERT_NE(popup, nullptr);
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(seventh->rewards[1].itemId);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(hasText(popup, item->name));
    EXPECT_TRUE(hasText(popup, "Count: " + std::to_string(seventh->rewards[1].count) + "\nAbout: " + item->description));
    l->singleScrollEnd(l->getStrip());
    EXPECT_EQ(l->getRewardPopup(), nullptr);
}

// The middle of a node's drawn box, in window points.
Point drawnCentre(Node* n) {
    // A bounding box is given in the parent's coordinates, so the conversion goes through the
    // parent, which must exist.
    const Rect b = n->boundingBox();
    return n->getParent()->convertToWorldSpace(Point(b.getMidX(), b.getMidY()));
}

TEST_F(SignInActivityLayerTest, TheRewardIconsSitOnTheirCellsAndTakeTheirTouches) {
    SignInActivityLayer* l = open();
    settle();
    ASSERT_EQ(stripCells(l), 2);
    // Cell 1 goes first, so the later tap on cell 0 has to change the selection to pass.
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        Node* cell = l->getStrip()->getCurButton(i);
        Sprite* icon = nullptr;
        // The first sprite among the cell's children is taken as the icon.
        for (Node* child : each<Node>(cell->getChildren()))
            if (auto* s = dynamic_cast<Sprite*>(child); s && !icon) icon = s;
        ASSERT_NE(icon, nullptr);
        const Point c = drawnCentre(cell), at = drawnCentre(icon);
        EXPECT_NEAR(at.x, c.x, 0.5f);
        EXPECT_NEAR(at.y, c.y, 0.5f);
        // The touch lands on the icon's middle, which shows that the picture does not keep it from
        // the cell below.
        tap(at.x, at.y);
        frames(300);
        EXPECT_EQ(l->getStrip()->getSelectIndex(), i);
    }
}

}  // namespace
}  // namespace reward_test
