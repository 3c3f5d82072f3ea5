// The recruit window and the draw window against the devserver's recruit
// houses on the fake clock: the houses' free states, the recent recruits,
// draws as the server answers them and the reveal step by step.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "RewardWindowTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/RecruitModel/RecruitLayer.h"
#include "game/GameUI/RecruitModel/RecruitModel.h"
#include "game/GameUI/RecruitModel/RecruitSelectCardLayer.h"
#include "CCKit/CCListView.h"
#include "CCKit/CCListViewCell.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "engine/label/LabelTTF.h"
#include "game/data/Action1402Data.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

// The helpers follow a player's path: openRecruit gives the window's first tab, openHouse taps a
// house to get its draw window, and offer finds the buttons that send a draw. Draws are answered
// by the devserver or by a body from draw1403, and the reveal is then stepped with within and
// tapReveal. Windows are taken from the top of the stack, so a test closes one house before it
// opens the next.
class RecruitTest : public RewardWindowTest {
protected:
    // The guide singleton holds the guide id and small step some tests set. Left alive, they would
    // change how the next test's windows close.
    void TearDown() override {
        NewbieGuideLayer::freeInstance();
        RewardWindowTest::TearDown();
    }
    // Null when the window on top is not the recruit window, so tests assert on the result first.
    RecruitLayer* openRecruit() {
        MainCityScene::openModelByModelId(4);
        settle();
        auto* window = dynamic_cast<RecruitModel*>(topWindow());
        return window ? dynamic_cast<RecruitLayer*>(window->tabLayer(0)) : nullptr;
    }
    // The draw window of a house, opened by its button.
    RecruitSelectCardLayer* openHouse(RecruitLayer* layer, int houseId) {
        // Houses are tagged by their id, not by their place in the row; freeLine below takes the
        // place instead.
        Node* button = findTag(layer->getHouses(), RecruitLayer::kTagHouse + houseId);
        if (!button) return nullptr;
        tapButton(button);
        settle();
        return dynamic_cast<RecruitSelectCardLayer*>(topWindow());
    }
    // Offer i is the first button inside its panel. Null means the house shows no such offer,
    // which the tests also use as an expected result.
    static CCButton* offer(RecruitSelectCardLayer* draw, int i) {
        Node* panel = draw->getChildByTag(RecruitSelectCardLayer::kTagOfferBase + i);
        if (!panel) return nullptr;
        for (Node* child : each<Node>(panel->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(child)) return b;
        return nullptr;
    }
    // The free-state line of house i, "" without one.
    static std::string freeLine(RecruitLayer* layer, int i) {
        // The box is found by counting children, and a running timer's text is put before the
        // line, so a countdown reads "01:00:00 left" as one string.
        int n = 0;
        for (Node* box : each<Node>(layer->getHouses()->getChildren())) {
            if (n++ != i) continue;
            std::string line = textOf(box->getChildByTag(RecruitLayer::kTagFreeLine));
            if (Node* timer = box->getChildByTag(RecruitLayer::kTagTimerBase + i)) {
                auto* t = dynamic_cast<CCTimerLabel*>(timer);
                line = (t ? t->getShownString() : std::string("?")) + " " + line;
            }
            return line;
        }
        return "";
    }
    // A 1403 body: counters, the heroes (id, owned, item id, count, grade), the guide id.
    static std::string draw1403(int code, int a, int b, std::vector<std::array<int, 5>> heroes, int guide = 0) {
        // The writes follow the reply's field order, so a field moved here shifts everything after
        // it. A code other than 0 carries the message "No.", and the hero count comes from the
        // vector.
        wire::WireWriter w;
        w.u8(static_cast<uint8_t>(code)).wstr(code ? "No." : "").i32(a).i32(b).i16(static_cast<int16_t>(heroes.size()));
        for (const auto& h : heroes)
            w.i32(h[0]).u8(static_cast<uint8_t>(h[1])).i16(0).i32(h[2]).wstr("").i32(h[3]).i16(0).i32(h[4]).i16(0);
        w.u8(0).i16(static_cast<int16_t>(guide));
        return w.bytes();
    }
    // Frames of 100 ms until done holds, at most ms of them.
    bool within(double ms, const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds lets no time pass. A
        // limit that is no multiple of 100 is rounded up: 250 runs three steps, 300 ms.
        for (; ms > 0 && !done(); ms -= 100) frames(100);
        return done();
    }
    // The tap area belongs to the reveal and is gone once the close button is there, so callers
    // check closeButton first.
    void tapReveal(RecruitSelectCardLayer* draw) {
        Node* tap = draw->getRevealLayer() ? draw->getRevealLayer()->getChildByTag(RecruitSelectCardLayer::kTagTap) : nullptr;
        ASSERT_NE(tap, nullptr);
        tapButton(tap);
        settle();
    }
    // Null both without a reveal and while the reveal has not yet reached its close button.
    static Node* closeButton(RecruitSelectCardLayer* draw) {
        return draw->getRevealLayer() ? draw->getRevealLayer()->getChildByTag(RecruitSelectCardLayer::kTagClose) : nullptr;
    }
};

TEST_F(RecruitTest, HousesShowTheirFreeStateAndTheRecentRecruits) {
    RecruitLayer* layer = openRecruit();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(sent(1402), 1);
    EXPECT_EQ(textOf(layer->getCounter(0)), "500");
    EXPECT_EQ(textOf(layer->getCounter(1)), "3");
    // Free draws left, free, counting down.
    EXPECT_EQ(freeLine(layer, 0), "Free 5/5");
    EXPECT_EQ(freeLine(layer, 1), "Free");
    EXPECT_EQ(freeLine(layer, 2), "01:00:00 left");
    ASSERT_NE(layer->getList(), nullptr);
    ASSERT_EQ(layer->getList()->getCellsUsed()->count(), 3u);
    CCListViewCell* row = layer->getList()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textOf(row->getChildByTag(RecruitLayer::kTagRowHero)), "Bryn Hollow");
    EXPECT_EQ(textOf(row->getChildByTag(RecruitLayer::kTagRowPlayer)), "Mira Cole");

    // One card popup for a head, whatever the taps; a tag beyond the list does nothing.
    auto* head = dynamic_cast<CCButton*>(row->getChildByTag(RecruitLayer::kTagRowHead));
    ASSERT_NE(head, nullptr);
    layer->headCallBack(head);
    ItemInfoLayer* popup = layer->getPopup();
    ASSERT_NE(popup, nullptr);
    // A second tap with the popup open keeps the same object; a new one would leave two popups
    // stacked.
    layer->headCallBack(head);
    EXPECT_EQ(layer->getPopup(), popup);
    EXPECT_NE(layer->loadItemDesc(popup).find("Charge"), std::string::npos) << layer->loadItemDesc(popup);
    // Closing must also clear the layer's pointer, or the next head tapped would find a popup that
    // is gone.
    popup->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(layer->getPopup(), nullptr);
    // The row index is the tag less kTagRowHead. With three rows, 7 lies past the end and must be
    // turned away before the list is read.
    head->setButtonTagVal(RecruitLayer::kTagRowHead + 7);
    layer->headCallBack(head);
    EXPECT_EQ(layer->getPopup(), nullptr);

    // "LOOK_INFO" opens that player's profile as a stranger's.
    auto* look = dynamic_cast<CCButton*>(row->getChildByTag(RecruitLayer::kTagRowLook));
    ASSERT_NE(look, nullptr);
    layer->listButtomBack(look);
    settle();
    auto* profile = dynamic_cast<PlayerModel*>(topWindow());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPlayerEnterType(), kPlayerEnterStranger);
    EXPECT_EQ(profile->getPlayerUserID(), 601);
}

TEST_F(RecruitTest, AnEndedCountdownAsksOnceAndClosingTheDrawAsksUnlessGuided) {
    wire::WireWriter w;
    // The counters 1 and 2, one house with 2 seconds to run, and one recent recruit. The same body
    // answers each later 1402 too, so every answer starts another 2 second countdown.
    w.i32(1).i32(2).i16(1).i16(1).i8(0).i32(2).i16(0).i16(1).i32(100001).i32(601).wstr("Mira").i16(1).wstr("x").i16(0);
    answer(1402, w.bytes());
    RecruitLayer* layer = openRecruit();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getCountdownEnded());
    // Three seconds pass the first end at 2 s, but not the end of the countdown redrawn from the
    // second answer, which cannot come before 4 s.
    frames(3000);
    EXPECT_EQ(sent(1402), 2) << "one more for the ended countdown";
    EXPECT_TRUE(layer->getCountdownEnded());
    // The redrawn 2 s countdown ends 2 s after its answer, between 4 and 5 s
    // however soon the answer comes; 6 s would be its next end.
    frames(2000);
    EXPECT_EQ(sent(1402), 3) << "the redrawn label ends once too";
    // The usual houses answer again in place of the 2 second countdown, so the counts below grow
    // by the close callback alone.
    restoreWorld();
    full_.recruit.install(server_);

    // Called directly, as when a draw window closes over this layer: the houses are asked for
    // again, which makes the fourth request.
    layer->tabModalLayerCloseBack();
    settle();
    EXPECT_EQ(sent(1402), 4);
    // With this guide id at small step 0 the same callback sends nothing, and the count stays at
    // 4.
    NewbieGuideLayer::instance()->setNoveiceGuideId(RecruitLayer::kGuideClose);
    NewbieGuideLayer::instance()->setSmallStep(0);
    layer->tabModalLayerCloseBack();
    settle();
    EXPECT_EQ(sent(1402), 4);
}

TEST_F(RecruitTest, OffersNeedTwoPriceEntriesAndTheFirstIsFreeWhileFreeDrawsLast) {
    RecruitLayer* layer = openRecruit();
    ASSERT_NE(layer, nullptr);
    RecruitSelectCardLayer* palace = openHouse(layer, 2);
    ASSERT_NE(palace, nullptr);
    EXPECT_EQ(offer(palace, 0), nullptr) << "one price entry: no offers";
    // openHouse returns the window on top, so the old one has to be gone before the next house is
    // opened.
    palace->closeCallBack(nullptr);
    settle();
    RecruitSelectCardLayer* pavilion = openHouse(layer, 3);
    ASSERT_NE(pavilion, nullptr);
    ASSERT_NE(offer(pavilion, 0), nullptr);
    EXPECT_EQ(textOf(offer(pavilion, 0)->getChildByTag(CCButton::kTagCaption)), "Recruit") << "counting down";
    EXPECT_EQ(textOf(offer(pavilion, 1)->getChildByTag(CCButton::kTagCaption)), "Token");
    EXPECT_EQ(offer(pavilion, 1)->getButtonTagVal(), 5);
    pavilion->closeCallBack(nullptr);
    settle();
    RecruitSelectCardLayer* tavern = openHouse(layer, 1);
    ASSERT_NE(tavern, nullptr);
    EXPECT_EQ(textOf(offer(tavern, 0)->getChildByTag(CCButton::kTagCaption)), "Free");
    ASSERT_NE(tavern->getMarquee(), nullptr);
    EXPECT_EQ(tavern->getMarquee()->getChildren()->count(), 2u) << "the two heroes of quality 4";
    tavern->closeCallBack(nullptr);
    settle();

    // A house the table lacks: no title, offers or marquee, and nothing to draw.
    auto* none = new RecruitSelectCardLayer(99);
    // Built directly, since no button leads to house 99. init still succeeds and the marquee
    // exists but is empty, so code that uses house() has to expect null.
    ASSERT_TRUE(none->init());
    settle();
    EXPECT_EQ(none->house(), nullptr);
    EXPECT_EQ(offer(none, 0), nullptr);
    EXPECT_EQ(none->getMarquee()->getChildren()->count(), 0u);
    EXPECT_EQ(none->getFirstOffer(), nullptr);
}

TEST_F(RecruitTest, OneFreeHeroIsRevealedStepByStepAndTheCloseButtonComesAfterThePanel) {
    RecruitLayer* layer = openRecruit();
    RecruitSelectCardLayer* draw = layer ? openHouse(layer, 1) : nullptr;
    ASSERT_NE(draw, nullptr);
    // Taken before the draw, to show at the end that a free one costs nothing.
    const int coins = MainCityData::instance()->coins;
    tapButton(offer(draw, 0));
    settle();
    EXPECT_EQ(valueOf(1403, "HouseTypeID"), "1");
    EXPECT_EQ(valueOf(1403, "ActionType"), "1");
    EXPECT_EQ(valueOf(1403, "PriceType"), "4");
    ASSERT_NE(draw->getRevealLayer(), nullptr);
    ASSERT_EQ(draw->getDrawn().size(), 1u);
    EXPECT_EQ(textOf(offer(draw, 0)->getChildByTag(CCButton::kTagCaption)), "Recruit") << "one drawn: the caption";
    // A second draw while the reveal runs is not sent.
    draw->buttomBack(offer(draw, 0));
    settle();
    EXPECT_EQ(sent(1403), 1);
    EXPECT_EQ(draw->getCardLayer()->getChildByTag(RecruitSelectCardLayer::kTagPortrait), nullptr);
    // A tap this early neither skips the card nor ends the reveal; the portrait still appears in
    // its own time.
    tapReveal(draw);  // before the card is on show: the reveal goes on
    frames(600);
    EXPECT_NE(draw->getCardLayer()->getChildByTag(RecruitSelectCardLayer::kTagPortrait), nullptr);
    // The reveal has run 600 ms by now, so the card must be on show within 900 ms of its start.
    EXPECT_TRUE(within(300, [draw] { return draw->getCardOnShow() != 0; }));
    EXPECT_NE(draw->getCardOnShow(), 0);
    // The hero leaves the drawn list when its card is shown, so an empty list here means no card
    // is left to come.
    EXPECT_TRUE(draw->getDrawn().empty());
    EXPECT_NE(draw->getCardLayer()->getChildByTag(RecruitSelectCardLayer::kTagPanel), nullptr);
    EXPECT_EQ(closeButton(draw), nullptr);
    // The wait is bracketed: no button 2.3 s after the card, but one by 2.7 s, which leaves room
    // for the 100 ms steps around 2.5 s.
    frames(2300);  // quality 4 gives a grade: 2.5 s
    EXPECT_EQ(closeButton(draw), nullptr);
    EXPECT_TRUE(within(400, [draw] { return closeButton(draw) != nullptr; }));
    ASSERT_NE(closeButton(draw), nullptr);
    // The tap area gives way to the close button, so a late tap cannot start another step.
    EXPECT_EQ(draw->getRevealLayer()->getChildByTag(RecruitSelectCardLayer::kTagTap), nullptr);
    draw->closeRecruitOpen(nullptr);
    settle();
    EXPECT_EQ(draw->getRevealLayer(), nullptr);
    // The flag is true again, ready for the first card of the next draw.
    EXPECT_EQ(draw->getFirstCard(), true);
    EXPECT_EQ(MainCityData::instance()->coins, coins) << "a free draw";
}

TEST_F(RecruitTest, DrawRepliesAsTheServerSendsThem) {
    RecruitLayer* layer = openRecruit();
    RecruitSelectCardLayer* draw = layer ? openHouse(layer, 1) : nullptr;
    ASSERT_NE(draw, nullptr);
    // The cases run in order on one window and build on each other: the cut reply expects counter
    // 9 because the refusal before it wrote 9. Moving a case means working out its counterA again.
    struct Case {
        const char* what;
        std::string body;
        bool reveal;
        int counterA;  // after the reply
        const char* toast;
        int guide;
    } cases[] = {
        {"three heroes, one a repeat", draw1403(0, 7, 8, {{100003, 0, 0, 0, 5}, {100005, 1, 513, 2, 5}, {100003, 1, 513, 2, 2}}),
         true, 7, "", 0},
        {"a refusal overwrites the counters and reveals nothing", draw1403(1, 9, 9, {}), false, 9, "", 0},
        {"a cut reply keeps the counters", draw1403(0, 1, 1, {{100003, 0, 0, 0, 5}}).substr(0, 20), false, 9,
         "The server's answer was incomplete. Nothing was changed.", 0},
        {"a guide id after the draw", draw1403(0, 4, 4, {{100003, 0, 0, 0, 5}}, 160), true, 4, "", 160},
        {"a hero the catalogue lacks is skipped", draw1403(0, 4, 4, {{999, 0, 0, 0, 5}}), true, 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (CCTipsLayer* tip = CCTipsLayer::current()) tip->removeFromParent();
        answer(1403, c.body);
        // The second offer is used throughout, so the cases do not depend on whether a free draw
        // is left.
        draw->buttomBack(offer(draw, 1));
        settle();
        EXPECT_EQ(draw->getRevealLayer() != nullptr, c.reveal);
        // A refusal still brings counters and they are taken over; a reply that cannot be read to
        // its end changes neither of them.
        EXPECT_EQ(Action1402Data::instance()->int1, c.counterA);
        EXPECT_EQ(toastText(), c.toast);
        // A guide id of 0 means there is nothing to check, since the case before may have left its
        // own id in the singleton.
        if (c.guide) {
            EXPECT_EQ(NewbieGuideLayer::instance()->getNoveiceGuideId(), c.guide);
        }
        if (!c.reveal) continue;
        // Three heroes need at most three taps. The limit of six makes a reveal that is stuck fail
        // below instead of looping for ever.
        for (int i = 0; i < 6 && !closeButton(draw); ++i) {
            // Either a card waits for a tap or the reveal is already over. The unknown hero is why
            // both must be accepted: it has no card to wait for.
            ASSERT_TRUE(within(2000, [draw] { return draw->getCardOnShow() != 0 || closeButton(draw); }));
            if (Node* card = draw->getCardLayer()) {
                // A new hero has neither mark and a repeat has both: of the three heroes the first
                // shows none, the second and third show the pair.
                const bool repeat = card->getChildByTag(RecruitSelectCardLayer::kTagRepeat) != nullptr;
                const bool mark = card->getChildByTag(RecruitSelectCardLayer::kTagSendMark) != nullptr;
                EXPECT_EQ(repeat, mark) << "the repeats of this case give items";
            }
            // The close button may have come while waiting, and then there is no tap area left to
            // press.
            if (!closeButton(draw)) tapReveal(draw);
        }
        ASSERT_NE(closeButton(draw), nullptr);
        // Without this the next case's draw would be dropped, as a running reveal blocks new
        // draws.
        draw->closeRecruitOpen(nullptr);
        settle();
    }
}

TEST_F(RecruitTest, TheGuidedCloseEndsTheGuideAndItsReportClosesEveryWindow) {
    RecruitLayer* layer = openRecruit();
    RecruitSelectCardLayer* draw = layer ? openHouse(layer, 1) : nullptr;
    ASSERT_NE(draw, nullptr);
    answer(1403, draw1403(0, 1, 1, {{100003, 0, 0, 0, 2}}));
    draw->buttomBack(offer(draw, 0));
    settle();
    ASSERT_TRUE(within(4000, [draw] { return closeButton(draw) != nullptr; }));
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Set after the reveal, so the draw itself runs unguided and the close alone meets the guide
    // at this step.
    guide->setNoveiceGuideId(RecruitSelectCardLayer::kGuideDraw);
    guide->setSmallStep(4);
    // An empty body is enough: the windows close on the report's answer whatever it holds.
    answer(1071, "");
    draw->closeRecruitOpen(nullptr);
    settle();
    EXPECT_EQ(valueOf(1071, "NoviceGuideId"), "150");
    // Both the draw window and the recruit window under it are closed, not just the one whose
    // button was pressed.
    EXPECT_TRUE(TabModelLayer::isAllClose());
}

}  // namespace
}  // namespace reward_test
