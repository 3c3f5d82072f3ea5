// The surprise box against the devserver: kept or asked-for contents, the
// ready and close buttons, the opening effect's callback, and the new-item
// popup's buttons by item type, level and tutorial step, with its 1046.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "RewardWindowTest.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/BattleData.h"
#include "game/data/MainCityData.h"
#include "game/data/SignInData.h"
#include "game/data/SignInSurpriseData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

class SurpriseLayerTest : public RewardWindowTest {
protected:
    // Sets the tutorial's position, which decides the popup's buttons and pointer. Call it before
    // creating the popup.
    static void guide(short id, short step) {
        NewbieGuideLayer::instance()->setNoveiceGuideId(id);
        NewbieGuideLayer::instance()->setSmallStep(step);
    }
};

TEST_F(SurpriseLayerTest, KeptContentsServeTheSameSurpriseWhileItCountsDownElseTheyAreAskedFor) {
    // The box exists before its contents do. With nothing kept for surprise 7 it has to ask the
    // server, and it stays invisible until the answer fills it.
    SurpriseLayer* box = SurpriseLayer::createWithSignInSurprise(7, 3);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isFilled());
    EXPECT_FALSE(box->getModalLayer()->isVisible()) << "hidden until filled";
    settle();
    frames(400);  // the pop-in
    EXPECT_EQ(sent(1750), 1);
    EXPECT_EQ(valueOf(1750, "SurpriseID"), "7");
    ASSERT_TRUE(box->isFilled());
    // These contents outlive the box. The id asked for is stored beside the answer, which is how a
    // later box can tell whether they belong to its own surprise.
    const SignInSurpriseData* kept = SignInSurpriseData::instance();
    EXPECT_EQ(kept->askedId, 7);
    EXPECT_EQ(kept->surpriseId, 203) << "the showcase item";
    EXPECT_EQ(kept->readyAt, SignInData::instance()->readyAt);
    EXPECT_TRUE(hasText(box, "Jade Helmet"));
    EXPECT_TRUE(hasText(box, "A jade helmet and more wait inside the box."));
    EXPECT_TRUE(hasText(box->getChildByTag(SurpriseLayer::kTagRewards), "Stamina Pill"));
    auto* timer = dynamic_cast<CCTimerLabel*>(box->getChildByTag(SurpriseLayer::kTagTimer));
    ASSERT_NE(timer, nullptr);
    // Ten minutes, give or take two seconds for the time spent on the answer and the pop-in.
    EXPECT_NEAR(timer->getTime(), 600, 2);
    // Not ready: close and top-up; without a close target the close is at once.
    EXPECT_EQ(box->getChildByTag(SurpriseLayer::kTagReceive), nullptr);
    ASSERT_NE(box->getChildByTag(SurpriseLayer::kTagVoucher), nullptr);
    // No target was set on this box, so there is nobody to notify and no effect is played first.
    tapButton(box->getChildByTag(SurpriseLayer::kTagClose));
    EXPECT_EQ(box->getChildByTag(SurpriseLayer::kTagEffect), nullptr);
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);

    // The same surprise while it counts down: at once, nothing asked.
    box = SurpriseLayer::createWithSignInSurprise(7, 3);
    EXPECT_TRUE(box->isFilled());
    box->closeCallBack(nullptr);
    // Another surprise is asked for; the world has none, so the empty box goes.
    box = SurpriseLayer::createWithSignInSurprise(8, 3);
    settle();
    // Two requests in total: the first box and this one. The box in between was served from the
    // kept contents.
    EXPECT_EQ(sent(1750), 2);
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    // The failed request left a toast, which would otherwise take the tap on the receive button
    // below.
    CCTipsLayer::freeInstance();

    // Counted down: asked again, ready, and receiving sends the claim.
    clock_.advanceSeconds(601);
    // The server's time has to move along with the client's, or the server would still report a
    // countdown. 601 seconds is one past the 600 of the box.
    serverSeconds_ = clock_.epochSeconds();
    box = SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    frames(400);
    EXPECT_EQ(sent(1750), 3);
    // Once ready, the receive button takes the place of the close button, so a finished surprise
    // can be taken but not put away.
    ASSERT_NE(box->getChildByTag(SurpriseLayer::kTagReceive), nullptr);
    EXPECT_EQ(box->getChildByTag(SurpriseLayer::kTagClose), nullptr);
    tapButton(box->getChildByTag(SurpriseLayer::kTagReceive));
    settle();
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    EXPECT_EQ(valueOf(1751, "SurpriseID"), "7");
    EXPECT_EQ(SignInData::instance()->surpriseId, 0) << "the city took the gift";
}

TEST_F(SurpriseLayerTest, AReceivedSurpriseIsAskedForAgainEvenWhileItsKeptCountdownRuns) {
    SurpriseLayer* box = SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    box->closeCallBack(nullptr);
    // Guards the premise: the kept countdown is still running, so on its own it would let the next
    // box open without asking.
    ASSERT_GT(SignInSurpriseData::instance()->readyAt, clock_.epochSeconds());
    // The city's claim succeeded (whatever the kept countdown says).
    wire::WireWriter claim;
    claim.u8(0).wstr("").i16(0);
    pushReply(1751, claim.bytes());
    // A claim clears the waiting surprise. Setting it back makes the same id be on offer again, so
    // that the new request can only be due to the claim having outdated the kept contents.
    SignInData::instance()->surpriseId = 7;
    SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    EXPECT_EQ(sent(1750), 2);
}

TEST_F(SurpriseLayerTest, TheCountdownNeverStartsBelowZero) {
    wire::WireWriter w;
    // The second field is the seconds left, here thirty too few.
    w.i32(203).i32(-30).wstr("late").i16(0).u8(0);
    answer(1750, w.bytes());
    SurpriseLayer* box = SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    auto* timer = dynamic_cast<CCTimerLabel*>(box->getChildByTag(SurpriseLayer::kTagTimer));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getTime(), 0);
    // The ready time is held at the present moment and not set thirty seconds into the past, in
    // line with the label's zero.
    EXPECT_EQ(SignInSurpriseData::instance()->readyAt, clock_.epochSeconds());
    // Not counting down: the next box asks again.
    SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    EXPECT_EQ(sent(1750), 2);
}

TEST_F(SurpriseLayerTest, TopUpOpensTheRechargeWindowWithoutTheCloseCallBack) {
    // On the heap because the box takes its own reference. The release at the end gives up the
    // test's reference, after the box is gone.
    auto* closed = new Closed();  // the box holds it while it lives
    SurpriseLayer* box = SurpriseLayer::createWithSignInSurprise(7, 3);
    box->setTarget(closed);
    box->setSelector(sel(&Closed::called));
    settle();
    frames(400);
    tapButton(box->getChildByTag(SurpriseLayer::kTagVoucher));
    EXPECT_NE(dynamic_cast<RechargeModel*>(topWindow()), nullptr);
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    // Leaving for the recharge window is not a close as the target understands it, so the callback
    // must stay silent.
    EXPECT_EQ(closed->calls, 0);
    closed->release();
}

// With two buttons, the action stands at x 230 and receive at 70; a button on its own is centred
// at 150. The sword at level 6 offers both, at level 5 just the action. Guide steps (210, 4) and
// (220, 4) also take receive away, which leaves the tutorial one way on. Items without an action,
// known or not, keep receive.
TEST_F(SurpriseLayerTest, NewItemButtonsGoByItemTypeLevelAndTutorialStep) {
    struct Case {
        int32_t item;
        short level;
        short guideId, guideStep;
        int actionTag;  // 0: none
        float actionX;
        bool receive;
        float receiveX;
        std::string text;
        bool fragmentMark;
    } cases[] = {
        {205, 6, 0, 0, 201, 230, true, 70, "A sword for a new captain.\nMain: +12\nSub: +0", false},
        {205, 5, 0, 0, 201, 150, false, 0, "A sword for a new captain.\nMain: +12\nSub: +0", false},
        {601, 12, 0, 0, 1001, 230, true, 70, "Teaches the Sweeping Blade.", false},
        {602, 12, 0, 0, 1002, 230, true, 70, "Five make a manual.", true},
        {102, 12, 0, 0, 0, 0, true, 150, "Restores 20 stamina.", false},
        {9999, 12, 0, 0, 0, 0, true, 150, "", false},
        {601, 12, 210, 4, 1001, 150, false, 0, "Teaches the Sweeping Blade.", false},
        {205, 12, 220, 4, 201, 150, false, 0, "A sword for a new captain.\nMain: +12\nSub: +0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " level " << c.level << " guide " << c.guideId);
        // Level and guide are read when the popup is created, so both are set before it.
        MainCityData::instance()->level = c.level;
        guide(c.guideId, c.guideStep);
        SurpriseLayer* box = SurpriseLayer::createWithItemSurprise(c.item, "st-1", 2, 1);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(showsPicture(box->getChildByTag(SurpriseLayer::kTagTitle), "w_5015"));
        Node* action = nullptr;
        for (int tag : {201, 1001, 1002})
            if (Node* n = box->getChildByTag(tag)) action = n;
        // A missing button becomes 0, which is how the table writes that an item has no action.
        EXPECT_EQ(action ? action->getTag() : 0, c.actionTag);
        if (action) {
            EXPECT_FLOAT_EQ(action->getPositionX(), c.actionX);
        }
        Node* receive = box->getChildByTag(SurpriseLayer::kTagReceive);
        // Asserted, since the position check below is only meaningful when presence and
        // expectation agree.
        ASSERT_EQ(receive != nullptr, c.receive);
        if (receive) {
            EXPECT_FLOAT_EQ(receive->getPositionX(), c.receiveX);
        }
        EXPECT_EQ(textOf(box->getChildByTag(SurpriseLayer::kTagText)), c.text);
        EXPECT_EQ(textOf(box->getChildByTag(SurpriseLayer::kTagCount)), "2");
        Node* icon = box->getChildByTag(SurpriseLayer::kTagIcon);
        // An item outside the catalogue has no icon and an empty text, yet the popup still opens
        // and can be received.
        EXPECT_EQ(icon != nullptr, c.item != 9999);
        // The icon is tested first because the unknown item has none to search for the fragment
        // mark.
        EXPECT_EQ(icon != nullptr && hasText(icon, "Piece"), c.fragmentMark);
        box->closeCallBack(nullptr);
    }
}

// Grades 1 to 5 are wins and anything outside is a defeat, on both sides: 0, 6 and -1. The result
// code is set against the grade in two rows, (3, 0) still won and (0, 1) still lost, to show that
// it has no say.
TEST_F(SurpriseLayerTest, TheTitleOfAnEncounterPopupFollowsTheBattlesGrade) {
    // The reply's result code says nothing of who won.
    struct Case {
        int8_t grade, result;
        bool won;
    } cases[] = {{1, 1, true}, {5, 1, true}, {3, 0, true}, {0, 1, false}, {6, 1, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grade " << int(c.grade) << " result " << int(c.result));
        BattleData::instance()->grade = c.grade;
        BattleData::instance()->result = c.result;
        // The last argument, 2, asks for the encounter title; the other popups of these tests pass
        // 1 and have one fixed title.
        SurpriseLayer* box = SurpriseLayer::createWithItemSurprise(205, "st-1", 1, 2);
        EXPECT_TRUE(showsPicture(box->getChildByTag(SurpriseLayer::kTagTitle), c.won ? "w_5019" : "w_5017"));
        box->closeCallBack(nullptr);
    }
}

TEST_F(SurpriseLayerTest, TheTutorialPointerGoesOnTheActionButtonAfterThePopIn) {
    struct Case {
        short id, step;
        bool pointer;
    } cases[] = {{110, 3, true}, {220, 2, true}, {220, 4, true}, {210, 4, true}, {140, 5, true},
                 {110, 4, false}, {140, 6, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " step " << c.step);
        guide(c.id, c.step);
        NewbieGuideLayer* overlay = NewbieGuideLayer::instance();
        SurpriseLayer* box = SurpriseLayer::createWithItemSurprise(205, "st-1", 1, 1);
        // The pop-in ends between 200 and 400. Pointing earlier would aim at a button that is
        // still moving.
        frames(200);
        EXPECT_EQ(overlay->getSmallStep(), c.step) << "not before the pop-in";
        frames(200);
        // A pointed step is the next one, over the action button.
        EXPECT_EQ(overlay->getSmallStep(), c.step + (c.pointer ? 1 : 0));
        if (c.pointer) {
            // Where the button shows in the window, not its place in the popup.
            Node* button = box->getChildByTag(201);
            EXPECT_EQ(overlay->getTargetSize(), button->getContentSize());
            EXPECT_EQ(overlay->getTargetCentre(), button->convertToWorldSpace(Point()));
            // Rules out a target taken from the button's local position, which is relative to the
            // popup and would put the pointer elsewhere on the screen.
            EXPECT_NE(overlay->getTargetCentre(), button->getPosition());
        }
        box->closeCallBack(nullptr);
        // Drops the overlay with its advanced step and old target, so the next case starts with a
        // new one.
        NewbieGuideLayer::freeInstance();
    }
}

TEST_F(SurpriseLayerTest, WearingAtOnceSendsTheNewPieceAndItsAnswerClosesThroughTheCallBack) {
    {
        // The piece the surprise gave waits in the storage.
        auto lock = full_.players.lock();
        // Written straight into the server's data. The enclosing block releases the lock before
        // the client sends anything, because the server needs the same data to answer.
        full_.players.current()["storage"]["equips"].push_back(
            {{"storageId", "st-9"}, {"itemId", 205}, {"level", 1}, {"bind", 0}});
    }
    auto* closed = new Closed();
    // At this step the tap on the wear button completes the tutorial, as the request 1071 checked
    // below shows.
    guide(140, 6);
    SurpriseLayer* box = SurpriseLayer::createWithItemSurprise(205, "st-9", 1, 1);
    box->setTarget(closed);
    box->setSelector(sel(&Closed::called));
    frames(400);
    tapButton(box->getChildByTag(201));
    // Checked before settling: the guide ends with the tap itself and does not wait for an answer.
    EXPECT_TRUE(NewbieGuideLayer::instance()->getCurIsEnd());
    settle();
    EXPECT_EQ(valueOf(1071, "NoviceGuideId"), "140");
    // Compared only up to the session id, which differs from run to run. The rest pins the exact
    // request: the new piece's storage id, no old piece to take off, and ItemType 1 for equipment.
    EXPECT_EQ(lastRequest(1046).substr(0, lastRequest(1046).find("&Sid")),
              "ActionID=1046&CardBitId=0&ClientInnerVersion=10&ClientMobileType=3&ItemType=1&NewStorageId=st-9&"
              "OldStorageId=&OpType=5");
    // The popup closes through its callback, and only when the answer to the wear request has
    // come.
    EXPECT_EQ(closed->calls, 1);
    closed->release();
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    auto* tip = onScene<TipsActionLayer>();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(hasText(tip, "Worn by your lord at once."));
    bool backed = false;
    // A label is a Sprite as well in this engine, so labels are left out; otherwise the tip's text
    // alone would pass for a background.
    for (Node* c : each<Node>(tip->getChildren())) backed = backed || (dynamic_cast<Sprite*>(c) && !dynamic_cast<LabelTTF*>(c));
    EXPECT_TRUE(backed) << "the tip's background, given by its base name";

    // A manual at guide (210, 5) ends that guide too.
    guide(210, 5);
    box = SurpriseLayer::createWithItemSurprise(601, "st-10", 1, 1);
    frames(400);
    CCTipsLayer::freeInstance();  // a toast would take the touch
    tapButton(box->getChildByTag(1001));
    settle();
    EXPECT_EQ(valueOf(1071, "NoviceGuideId"), "210");
    // Manuals use the same request as equipment and differ in this type, 2 instead of 1.
    EXPECT_EQ(valueOf(1046, "ItemType"), "2");
}

TEST_F(SurpriseLayerTest, ReceivingHintsAtTheStorageAndAFragmentGoesToTheManuals) {
    auto* closed = new Closed();
    SurpriseLayer* box = SurpriseLayer::createWithItemSurprise(602, "st-3", 1, 1);
    box->setTarget(closed);
    box->setSelector(sel(&Closed::called));
    frames(400);
    tapButton(box->getChildByTag(SurpriseLayer::kTagReceive));
    // Counted without settling, as receiving needs no answer: the server has already put the item
    // in the storage.
    EXPECT_EQ(closed->calls, 1);
    EXPECT_TRUE(hasText(onScene<TipsActionLayer>(), "Find it in your storage."));

    // A second popup with the same target, so the count carries over; it has to stay at 1 after
    // the other button.
    box = SurpriseLayer::createWithItemSurprise(602, "st-3", 1, 1);
    box->setTarget(closed);
    box->setSelector(sel(&Closed::called));
    frames(400);
    tapButton(box->getChildByTag(1002));
    EXPECT_NE(dynamic_cast<MethodModel*>(topWindow()), nullptr);
    EXPECT_EQ(onScene<SurpriseLayer>(), nullptr);
    EXPECT_EQ(closed->calls, 1) << "no callback for the manuals";
    // Both popups are gone by now, so this is the last use of the target.
    closed->release();
    // Neither receiving nor going to the manuals wears or learns anything, so no such request may
    // have gone out.
    EXPECT_EQ(sent(1046), 0);
}

}  // namespace
}  // namespace reward_test
