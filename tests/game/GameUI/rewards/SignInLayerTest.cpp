// The pick-a-card reward against the devserver: the marker column and the
// text of each action id, picking until no pick is left, the other cards
// turning after a second, the buy button, the close button and the sign-in
// surprise that closes the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "CCKit/CCButton.h"
#include "RewardWindowTest.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardTurn.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/ChampionLuckyData.h"
#include "game/data/ChampionShipData.h"
#include "game/data/RmsSignInItemData.h"
#include "game/data/SignInData.h"
#include "game/data/SkillSynData.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace reward_test {
namespace {

// Builds the body of an answer to a pick: the picks still left, the item id and how many of it, in
// that order. The order matters because the client reads the fields one after another; pick(1,
// 101, 100) says that one pick is left and that the card holds 100 of item 101.
std::string pick(uint8_t left, int32_t item, int32_t count) {
    wire::WireWriter w;
    w.u8(left).i32(item).i32(count);
    return w.bytes();
}

class SignInLayerTest : public RewardWindowTest {
protected:
    // Creates the window and lets its opening requests finish, so a test can look at the result
    // straight away. Data the window reads while it is built has to be set before this call.
    SignInLayer* open(int actionId, char kind) {
        SignInLayer* w = SignInLayer::create(actionId, kind);
        settle();
        return w;
    }
    // Null while the window has no grid, so a caller can assert on the cell instead of crashing
    // inside the grid.
    static SingleGridLayer* cell(SignInLayer* w, int i) { return w->getGrid() ? w->getGrid()->getCell(i) : nullptr; }
    static Node* marker(SignInLayer* w, int i) {
        Node* column = w->getChildByTag(SignInLayer::kTagMarkers);
        return column ? column->getChildByTag(SignInLayer::kTagMarkerBase + i) : nullptr;
    }
    // Counts tags upward from kTagMarkerBase and stops at the first one missing, so a gap in the
    // numbering would hide the markers after it.
    static int markers(SignInLayer* w) {
        int n = 0;
        while (marker(w, n)) ++n;
        return n;
    }
    // Counts by the picture shown, not by the window's own number; comparing the result with
    // getLitMarkers() checks that the drawing and the stored count agree.
    static int lit(SignInLayer* w) {
        int n = 0;
        for (int i = 0; marker(w, i); ++i) n += showsPicture(marker(w, i), "28011") ? 1 : 0;
        return n;
    }
    static std::vector<std::string> markerLabels(SignInLayer* w) { return textsBelow(w->getChildByTag(SignInLayer::kTagMarkers)); }
    // A missing cell counts as not clickable, so the sum falls short of nine for an incomplete
    // grid as well as for turned cards.
    static int clickable(SignInLayer* w) {
        int n = 0;
        for (int i = 0; i < SignInLayer::kCards; ++i) n += cell(w, i) && cell(w, i)->getIsCanClick() ? 1 : 0;
        return n;
    }
    // The veil is the card-back picture 28002 laid over the face as a direct child. It marks goods
    // that were shown but not picked.
    static bool veiled(Node* face) {
        for (Node* child : each<Node>(face->getChildren()))
            if (showsPicture(child, "28002")) return true;
        return false;
    }
    // Null has two readings: the card has not turned yet, or it turned with no goods to show.
    // Tests tell them apart with getTurnedCards().
    static Node* face(SignInLayer* w, int i) { return cell(w, i) ? cell(w, i)->getChildByTag(LuckyCardTurn::kTagFace) : nullptr; }
};

TEST_F(SignInLayerTest, EachActionIdHasItsMarkersTitleAndText) {
    // The sign-in row depends on this: two pending picks light two of its three day markers. The
    // other rows get their lit markers from elsewhere, as 1707 still shows none lit.
    SignInData::instance()->pending = 2;
    struct Case {
        int actionId;
        char kind;
        int markers, lit;
        bool buy;
        std::vector<std::string> labels;
        std::string title, text;
    } cases[] = {
        {4009, 1, 3, 2, false, {"Day 1", "Day 2", "Day 3"}, "Sign-in streak reward",
         "Sign in every day: each day of your streak lights a marker and gives a card to pick."},
        {1707, 0, 1, 0, false, {}, "Rewards", "Your opponent ran off, but left something behind: pick a card."},
        {3604, 1, 1, 1, true, {"Tie"}, "Rewards", "A tie: one card, and one more for 20 ZEV coins."},
        {3604, 2, 1, 1, false, {"Win"}, "Rewards", "A win: pick your reward card."},
        {3604, 3, 9, 3, false,
         {"Base", "Streak x2", "Streak x3", "Streak x4", "Streak x5", "Streak x6", "Streak x7", "Streak x8", "Streak x9"},
         "Rewards", "A winning streak: three cards to pick."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.actionId << " kind " << int(c.kind));
        SignInLayer* w = open(c.actionId, c.kind);
        ASSERT_EQ(topWindow(), w);
        EXPECT_EQ(markers(w), c.markers);
        EXPECT_EQ(lit(w), c.lit);
        EXPECT_EQ(w->getLitMarkers(), c.lit);
        EXPECT_EQ(w->getChildByTag(SignInLayer::kTagBuy) != nullptr, c.buy);
        EXPECT_EQ(markerLabels(w), c.labels);
        EXPECT_TRUE(hasText(w, c.title));
        EXPECT_TRUE(hasText(w->getChildByTag(SignInLayer::kTagRightText), c.text));
        // Index 8 is the last of the nine cards. Its presence is asserted first because the next
        // check dereferences it.
        ASSERT_NE(cell(w, 8), nullptr);
        EXPECT_TRUE(showsPicture(cell(w, 8)->getChildByTag(LuckyCardTurn::kTagBack), "28002"));
        EXPECT_EQ(clickable(w), 9);
        // Closes this case's window before the next is opened, so that topWindow() and the tag
        // lookups never meet a leftover one.
        TabModelLayer::freeInstance();
        settle();
    }
    // Only the lucky draw waits for its goods.
    EXPECT_EQ(sent(3606), 3);
}

// Up to three markers share the 220-high column evenly, with the buy button taking one more place.
// Three markers and a button give a step of 220 / 5 = 44: markers at 176, 132 and 88. From four
// on, the first stands alone at (38, 174) and the rest go in pairs at x 22 and 54, each row 46
// lower, so the second and third are at y 128.
TEST_F(SignInLayerTest, MarkersStandInAColumnOrInPairsWithRoomForTheBuyButton) {
    SignInLayer* w = open(4009, 1);
    for (int total = 1; total <= 9; ++total)
        for (bool buy : {false, true}) {
            SCOPED_TRACE(testing::Message() << total << " markers, buy " << buy);
            // One window is laid out again for each combination, which also checks that a new
            // layout replaces the old markers and removes a buy button that is no longer wanted.
            w->loadLuckyTimes(1, total, buy);
            ASSERT_EQ(markers(w), total);
            const float step = 220.0f / static_cast<float>(total + 1 + (buy ? 1 : 0));
            for (int i = 0; i < total; ++i) {
                Point expected(38, 220 - step * static_cast<float>(i + 1));
                // Integer division puts two markers in one row: indexes 1 and 2 both give row 1 (y
                // 128), 3 and 4 both give row 2 (y 82).
                if (total >= 4) expected = i == 0 ? Point(38, 174) : Point((i - 1) % 2 == 0 ? 22 : 54, 174 - 46.0f * ((i - 1) / 2 + 1));
                EXPECT_FLOAT_EQ(marker(w, i)->getPositionX(), expected.x) << i;
                EXPECT_NEAR(marker(w, i)->getPositionY(), expected.y, 0.01) << i;
            }
            Node* b = w->getChildByTag(SignInLayer::kTagBuy);
            ASSERT_EQ(b != nullptr, buy);
            // The next place, in the window: the column's top is at 280.
            if (b && total < 4) {
                // The button's parent is the window and not the column, hence the added 60. With
                // three markers the step is 44, so the button stands at 280 - 4 * 44 = 104.
                EXPECT_NEAR(b->getPositionY(), 60 + 220 - step * static_cast<float>(total + 1), 0.01);
            }
        }
}

TEST_F(SignInLayerTest, PicksGoOnWhilePicksAreLeftAndTheOthersTurnASecondAfterTheLast) {
    SignInLayer* w = open(4009, 1);
    // The prepared answer has to be in place before the tap, since the tap sends the request. It
    // says one pick is left, which keeps the other cards clickable.
    answer(4009, pick(1, 101, 100));
    tapCentre(cell(w, 0));
    settle();
    EXPECT_EQ(w->getTurnedCards(), std::vector<int>{0});
    EXPECT_FALSE(cell(w, 0)->getIsCanClick());
    EXPECT_EQ(clickable(w), 8) << "one pick is left";
    ASSERT_NE(face(w, 0), nullptr);
    EXPECT_TRUE(hasText(face(w, 0), "Pouch of Coins"));
    EXPECT_FALSE(veiled(face(w, 0)));
    // Long enough for the turn to pass its middle, where the drawing order of face and back is
    // swapped.
    frames(600);
    // Face and back changed places at the half turn; the front frame between them.
    EXPECT_EQ(face(w, 0)->getZOrder(), LuckyCardTurn::kZFaceTurned);
    EXPECT_EQ(cell(w, 0)->getChildByTag(LuckyCardTurn::kTagBack)->getZOrder(), LuckyCardTurn::kZBackTurned);

    answer(4009, pick(0, 102, 1));
    tapCentre(cell(w, 0));  // turned: not sent
    tapCentre(cell(w, 4));
    settle();
    // One request for each accepted tap. A third would mean that the tap on the turned card went
    // out too.
    EXPECT_EQ(sent(4009), 2);
    EXPECT_EQ(w->getTurnedCards(), (std::vector<int>{0, 4}));
    EXPECT_EQ(clickable(w), 0);
    // The two waits straddle the one-second delay: at 900 the seven other cards still lie face
    // down, at 1100 in total they have been turned.
    frames(900);
    EXPECT_EQ(w->getTurnedCards().size(), 2u) << "the others wait a second";
    frames(200);
    EXPECT_EQ(w->getTurnedCards().size(), 9u);
    EXPECT_EQ(w->getTurnedCount(), 9);
    // Cards are listed as turned when their turn begins, so nine turned cards do not yet mean a
    // finished window.
    EXPECT_FALSE(w->isFinished()) << "the finish comes at the end of a turn";
    frames(600);
    EXPECT_TRUE(w->isFinished());
    ASSERT_NE(w->getChildByTag(SignInLayer::kTagClose), nullptr);
    // The others show, veiled, goods of the sign-in table.
    std::vector<std::string> names;
    // Collects the catalogue names of the sign-in goods. Which of them lands on which card is left
    // open, so the loop below accepts a name from anywhere in this list.
    for (const RmsMarketItemInfo& g : RmsSignInItemData::instance()->items)
        names.push_back(RmsMarketItemData::instance()->getRmsMarketItemInfo(g.id)->name);
    // The cards that were not picked; 0 and 4 were, and their faces carry no veil.
    for (int i : {1, 2, 3, 5, 6, 7, 8}) {
        ASSERT_NE(face(w, i), nullptr) << i;
        const std::vector<std::string> texts = textsBelow(face(w, i));
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return std::find(names.begin(), names.end(), t) != names.end();
        })) << i;
        EXPECT_TRUE(veiled(face(w, i))) << i;
    }
    w->closeButtonBack(nullptr);
    settle();
    EXPECT_EQ(topWindow(), nullptr);
    EXPECT_EQ(SignInData::instance()->pending, 0);
}

TEST_F(SignInLayerTest, WithoutGoodsTheOtherCardsTurnWithoutAFaceAndTheCloseButtonComes) {
    // Leaves nothing to put on the unpicked cards. They must still turn, because the finish
    // depends on the turns and not on the faces.
    RmsSignInItemData::instance()->items.clear();
    // Zero means that no surprise is waiting, so this finish has no box to open.
    SignInData::instance()->surpriseId = 0;
    SignInLayer* w = open(4009, 1);
    tapCentre(cell(w, 2));  // the world's only pick
    settle();
    // Covers the one-second wait and the turn of the remaining cards after it.
    frames(1800);
    EXPECT_TRUE(w->isFinished());
    EXPECT_NE(w->getChildByTag(SignInLayer::kTagClose), nullptr);
    // Only card 2 was answered with goods, so it is the one card with a face; an index that
    // differs is printed by the trailing message.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(face(w, i) != nullptr, i == 2) << i;
}

// The mark has to go at the finish and not at the close, or a window left open would still count
// as having picks pending.
TEST_F(SignInLayerTest, TheFinishClearsThePendingMarkWhileTheWindowStaysOpen) {
    SignInData::instance()->pending = 1;
    SignInLayer* w = open(4009, 1);
    tapCentre(cell(w, 2));
    settle();
    EXPECT_EQ(SignInData::instance()->pending, 1) << "not before the finish";
    frames(1800);
    ASSERT_TRUE(w->isFinished());
    EXPECT_EQ(SignInData::instance()->pending, 0);
    EXPECT_EQ(topWindow(), w);
}

TEST_F(SignInLayerTest, OneMorePickIsBoughtOnceAndTheButtonIsDisabledAfterEveryPick) {
    SignInLayer* w = open(3604, 1);
    auto* buy = dynamic_cast<CCButton*>(w->getChildByTag(SignInLayer::kTagBuy));
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(hasText(buy, "20 ZEV: one more"));
    tapButton(buy);
    settle();
    EXPECT_EQ(sent(3607), 1);
    EXPECT_EQ(toastText(), "One more card to pick!");
    // The draw data holds the picks left: the tie's single card plus the bought one.
    EXPECT_EQ(ChampionLuckyData::instance()->byte1, 2);
    EXPECT_TRUE(buy->isDisabled());
    // A disabled button shows its pressed picture, so the image node on display must be the one
    // for the pressed state.
    EXPECT_EQ(buy->imageForState(CCButton::kStatePressed), buy->getChildByTag(CCButton::kTagImage));
    frames(300);
    tapButton(buy);
    settle();
    EXPECT_EQ(sent(3607), 1) << "bought once";
    // The balance on the server confirms the single purchase: a second one at the labelled price
    // of 20 would have left 460.
    EXPECT_EQ(cityState_.summary()["premium"], 480);

    // The second half needs an unspent offer. The window goes first, then the draw data that
    // remembers the purchase, then the world is put back. Both w and buy point into the closed
    // window until they are assigned again.
    TabModelLayer::freeInstance();
    settle();
    ChampionLuckyData::freeInstance();
    restoreWorld();
    w = open(3604, 1);
    buy = dynamic_cast<CCButton*>(w->getChildByTag(SignInLayer::kTagBuy));
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->isDisabled());
    tapCentre(cell(w, 3));
    settle();
    EXPECT_EQ(ChampionLuckyData::instance()->byte1, 1) << "the world's second card";
    // The offer ends with a pick even though another pick is left, so the button does not depend
    // on the picks running out.
    EXPECT_TRUE(buy->isDisabled()) << "after a pick";
    EXPECT_EQ(w->getPicksLeft(), 1);
}

TEST_F(SignInLayerTest, TheSignInSurpriseOpensAtTheFinishAndItsCloseClosesTheWindowOnce) {
    // The whole test rests on a surprise waiting in the world's sign-in data; without it the
    // finish opens no box.
    ASSERT_EQ(SignInData::instance()->surpriseId, 7);
    Closed closed;  // outlives the window, which holds it
    SignInLayer* w = open(4009, 1);
    // Keeps the window's memory valid after it closes, because closeButtonBack is called on it
    // once more at the end. It is declared after closed and therefore released before it.
    RetainGuard<SignInLayer> keep(w);
    w->setTargetOfCallBackWhileClosed(&closed);
    w->setSelectorOfCallBackWhileClosed(sel(&Closed::called));
    tapCentre(cell(w, 0));
    settle();
    frames(1800);
    ASSERT_TRUE(w->isFinished());
    auto* box = onScene<SurpriseLayer>();
    ASSERT_NE(box, nullptr);
    frames(400);  // its contents and pop-in
    // The box has the window as its target, which is how closing the box comes to close the
    // window.
    EXPECT_EQ(box->getTarget(), w);
    EXPECT_TRUE(box->isFilled());
    Node* close = box->getChildByTag(SurpriseLayer::kTagClose);
    ASSERT_NE(close, nullptr);
    tapButton(close);
    EXPECT_NE(box->getChildByTag(SurpriseLayer::kTagEffect), nullptr) << "the opening effect";
    // The tap only starts the effect. The window goes when the effect has ended, so it must still
    // be on top here.
    EXPECT_EQ(topWindow(), w);
    frames(1000);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(topWindow(), nullptr);
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    EXPECT_NE(bar()->getChildByTag(RollMenuLayer::kTagFlyingBox), nullptr) << "the box flies to its button";
    // A second close of a window already gone must not run the callback again; the count stays at
    // one.
    w->closeButtonBack(nullptr);
    EXPECT_EQ(closed.calls, 1);
}

TEST_F(SignInLayerTest, TheSurprisesOtherButtonsLeaveTheWindowOpen) {
    SignInLayer* w = open(4009, 1);
    tapCentre(cell(w, 0));
    settle();
    frames(1800);
    auto* box = onScene<SurpriseLayer>();
    ASSERT_NE(box, nullptr);
    frames(400);  // its contents and pop-in
    tapButton(box->getChildByTag(SurpriseLayer::kTagVoucher));
    settle();
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    // The box closed without calling its target, so the card window stays in the stack with the
    // recharge window above it.
    ASSERT_EQ(TabModelLayer::windowStack().size(), 2u) << "the recharge window over the cards";
    topWindow()->closeModalLayer(true, true);
    settle();
    EXPECT_EQ(topWindow(), w);
    // Being on top is not enough: the window must also have kept its modal layer while it was
    // covered.
    EXPECT_FALSE(w->getModalLayer() == nullptr);
}

TEST_F(SignInLayerTest, ARefusedPlunderPickTurnsItsCardWithoutAFace) {
    // The unpicked cards of a plunder take their faces from these goods. With a single entry,
    // three of item 102, any unpicked card has to show that item, so looking at card 5 is enough.
    SkillSynData::instance()->goods = {RmsMarketItemInfo{}};
    SkillSynData::instance()->goods[0].id = 102;
    SkillSynData::instance()->goods[0].count = 3;
    SignInLayer* w = open(1707, 0);
    tapCentre(cell(w, 1));
    settle();
    ASSERT_NE(face(w, 1), nullptr);
    EXPECT_TRUE(hasText(face(w, 1), "Manual Fragment"));
    EXPECT_EQ(w->getPicksLeft(), 0);
    frames(1800);
    EXPECT_TRUE(w->isFinished());
    EXPECT_TRUE(hasText(face(w, 5), "Stamina Pill")) << "the synthesis goods";
    w->closeButtonBack(nullptr);
    settle();

    // The world is not restored in between, so the one plunder card has been taken and this pick
    // is refused. The card turns all the same and the toast gives the reason.
    w = open(1707, 0);
    tapCentre(cell(w, 1));
    settle();
    EXPECT_EQ(toastText(), "Your opponent ran away: nothing is left to pick.");
    EXPECT_EQ(w->getTurnedCards(), std::vector<int>{1});
    EXPECT_EQ(face(w, 1), nullptr);
}

TEST_F(SignInLayerTest, ALuckyDrawItemCountsForTheChampionshipOnlyWhenItIsKnownAndOfTheKind) {
    struct Case {
        char kind;
        int32_t item, count, counted;
        bool face;
    } cases[] = {
        {2, 701, 2, 2, true},    // win token, win draw
        {1, 702, 1, 1, true},    // tie token, tie draw
        {1, 701, 2, 0, true},    // a win token in a tie draw
        {2, 701, 0, 0, true},    // nothing counted
        {2, 9999, 5, 0, false},  // not in the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " kind " << int(c.kind));
        // Starting from 10 instead of 0 shows that the count is added to what was there: two win
        // tokens in a win draw give 12, a token of the other kind leaves 10.
        ChampionShipData::instance()->int3 = 10;
        SignInLayer* w = open(3604, c.kind);
        answer(3604, pick(0, c.item, c.count));
        tapCentre(cell(w, 6));
        settle();
        EXPECT_EQ(ChampionShipData::instance()->int3, 10 + c.counted);
        EXPECT_EQ(face(w, 6) != nullptr, c.face);
        EXPECT_EQ(ChampionLuckyData::instance()->byte1, 0) << "picks left";
        TabModelLayer::freeInstance();
        settle();
        // Undoes the prepared answer and the used-up draw, so each case starts from the same
        // world.
        restoreWorld();
    }
}

TEST_F(SignInLayerTest, TheGoodsAreCopiedAtBuildSoALater3606LeavesThem) {
    SignInLayer* w = open(3604, 2);
    // Three goods come from the 3606 answered while the window opened; the reply below carries
    // one.
    ASSERT_EQ(w->getGoods().size(), 3u);
    wire::WireWriter other;
    other.i8(1).i8(3).i32(0).wstr("other").i32(0).i16(1).i32(101).i32(9).i8(0).recordEnd();
    // Delivers a 3606 reply that the window did not ask for. The shared draw data takes it over,
    // while the window keeps its own copy, so cards turned later still match what it was built
    // with.
    pushReply(3606, other.bytes());
    ASSERT_EQ(ChampionLuckyData::instance()->goods.size(), 1u);
    EXPECT_EQ(w->getGoods().size(), 3u);
    EXPECT_EQ(markers(w), 1) << "built once";
}

TEST_F(SignInLayerTest, BadAnswersTapsDuringAWaitAndAWindowClosedMidRequest) {
    SignInLayer* w = open(4009, 1);
    // An error in place of the answer: nothing turns and the card can be tried again.
    server_.setHandler(4009, [](const devserver::Request&) {
        // The toast is expected without the trailing #0, so the client has to cut that part off.
        return devserver::Reply{200, wire::errorReply(0, "【The cards are being shuffled.】#0")};
    });
    tapCentre(cell(w, 0));
    settle();
    EXPECT_TRUE(w->getTurnedCards().empty());
    EXPECT_EQ(clickable(w), 9);
    EXPECT_EQ(toastText(), "【The cards are being shuffled.】");
    frames(3100);  // the error's toast takes the next touch otherwise
    restoreWorld();

    // Taps while the answer is awaited send nothing more.
    server_.setFault(4009, devserver::Fault{300, devserver::FaultMode::None, 0});
    tapCentre(cell(w, 0));
    // Well inside the answer's delay of 300, so the second tap falls while the first is still
    // unanswered.
    frames(50);
    tapCentre(cell(w, 1));
    settle();
    // One request from the refused try and one from the delayed one; the tap on card 1 added none.
    EXPECT_EQ(sent(4009), 2);
    EXPECT_EQ(w->getTurnedCards(), std::vector<int>{0});
    TabModelLayer::freeInstance();
    settle();

    // A truncated answer reads as zeros: no pick left, a card without a face.
    server_.setFault(4009, devserver::Fault{0, devserver::FaultMode::Truncate, 4});
    // The full answer would give three picks and a known item, so the zeros checked below can only
    // come from the cut.
    answer(4009, pick(3, 101, 100));
    w = open(4009, 1);
    tapCentre(cell(w, 7));
    settle();
    EXPECT_EQ(w->getPicksLeft(), 0);
    EXPECT_EQ(face(w, 7), nullptr);
    frames(1800);
    EXPECT_TRUE(w->isFinished());
    TabModelLayer::freeInstance();
    settle();

    // Closed while the answer is on its way: the answer finds nobody.
    server_.setFault(4009, devserver::Fault{300, devserver::FaultMode::None, 0});
    w = open(4009, 1);
    tapCentre(cell(w, 3));
    // No settling between the tap and this, so the request is still open when its window is
    // destroyed.
    TabModelLayer::freeInstance();
    settle();
    // Runs past the delay of 300, so the late answer does arrive and has to be dropped without
    // touching the destroyed window.
    frames(1500);
    EXPECT_EQ(topWindow(), nullptr);
}

}  // namespace
}  // namespace reward_test
