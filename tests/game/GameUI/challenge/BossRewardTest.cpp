// The boss reward and the boss activity against the devserver: the points
// bar, the claim that is disabled only by a success, the flying row, the
// layouts of the activity's right side, its one item popup and its tip.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCModalLayer.h"
#include "engine/label/LabelTTF.h"
#include "ChallengeTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/BossModel/BossActivityLayer.h"
#include "game/GameUI/BossModel/BossModel.h"
#include "game/GameUI/BossModel/BossRewardLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "support/WireWriter.h"

using namespace engine;

namespace challenge_test {
namespace {

// Builds the reply that opens a reward: points reached, points needed, six lines of text, one
// player's row and then the reward items. A rewardCount of 0 writes no items, and the layer then
// makes no claim button.
std::string rewards(int32_t points, int32_t full, int rewardCount) {
    wire::WireWriter w;
    w.i32(points).i32(full);
    for (int i = 0; i < 6; ++i) w.wstr("line");
    w.i32(1).i32(1).wstr("h100002").wstr("Mira").i32(100).recordEnd();
    w.i16(static_cast<int16_t>(rewardCount));
    for (int i = 0; i < rewardCount; ++i) w.wstr("x1").i32(102).recordEnd();
    return w.bytes();
}

// Builds the activity's reply. next and ready are item ids with 0 for none, and activity has to be
// set together with ready before a claim is offered; the texts are fixed, so the layout depends on
// these three values.
std::string points(int32_t next, int32_t ready, int16_t activity) {
    wire::WireWriter w;
    w.i32(30).i32(90).i32(next).wstr("Next").i32(60).wstr("Ready").wstr("Hint").i32(ready).i16(activity);
    w.i32(1).i32(1).wstr("h100002").wstr("Mira").i32(80).recordEnd();
    return w.bytes();
}

// Opens the reward layer by itself, without a boss window below it. Canned replies have to be set
// before the opening, which sends the request, and a layer has to be closed before the next one is
// looked up by its class.
class BossRewardTest : public ChallengeTest {
protected:
    // The layer is looked up after the settle instead of taken from create(), so a null result
    // tells that it did not reach the screen.
    BossRewardLayer* openReward(const std::string& guid = "boss-west") {
        BossRewardLayer::create(guid);
        settle();
        return anywhere<BossRewardLayer>();
    }
};

// Claims three times: with a cut reply, with a success and once more after it. The claim button
// follows the first success, while the flying row starts even for a reply without items.
TEST_F(BossRewardTest, TheClaimIsDisabledOnlyBySuccessAndTheItemsFlyUp) {
    BossRewardLayer* r = openReward();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(valueOf(3513, "ManageGuid"), "boss-west");
    EXPECT_EQ(textOf(r->getPointsLabel()), "0/100");
    // With no points the clip keeps its least width of 7, so the empty bar still has a visible
    // end.
    EXPECT_FLOAT_EQ(r->getPointsClip()->getContentSize().width, 7);
    ASSERT_NE(r->getClaimButton(), nullptr);
    EXPECT_TRUE(hasText(r->getHurtList(), "Mira Cole"));

    // A refusal leaves the button; the success disables it, the row flies.
    answer(3512, std::string("\1\0\0", 3));
    r->btnCallBack(nullptr);
    settle();
    EXPECT_FALSE(r->getClaimButton()->isDisabled());
    EXPECT_NE(r->getChildByTag(BossRewardLayer::kTagFlyingRow), nullptr) << "an empty row runs all the same";
    restoreChallenges();
    // Lets the empty row finish its flight, so the row found by tag after the next claim is the
    // new one with the items.
    play(2000);
    r->btnCallBack(nullptr);
    settle();
    EXPECT_TRUE(r->getClaimButton()->isDisabled());
    Node* row = r->getChildByTag(BossRewardLayer::kTagFlyingRow);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(hasText(row, "X2"));
    EXPECT_TRUE(hasText(row, "Stamina Pill"));
    // The one request is that of the opening: the claim works from its own reply.
    EXPECT_EQ(sent(3513), 1) << "a claim asks nothing again";
    play(2000);
    EXPECT_EQ(r->getChildByTag(BossRewardLayer::kTagFlyingRow), nullptr) << "gone after its flight";
    // Claimed once: the world refuses the second.
    r->btnCallBack(nullptr);
    settle();
    EXPECT_TRUE(r->getClaimButton()->isDisabled());

    // Closing the reward refreshes the list below.
    const int lists = sent(3510);
    r->getWindow()->closeModalLayer(true, true);
    settle();
    EXPECT_EQ(sent(3510), lists + 1);
}

// The clip runs from 7 to 64. Half the points give 7 + 57 / 2 = 35.5, more than the maximum stays
// at 64, and a maximum of 0 or negative points stay at 7 without a division by 0.
TEST_F(BossRewardTest, ThePointsBarIsClampedAndNoRewardsMeansNoButton) {
    const struct {
        int32_t points, full;
        float width;
    } bars[] = {{100, 100, 64}, {50, 100, 7 + 57 / 2.0f}, {300, 100, 64}, {5, 0, 7}, {-5, 10, 7}};
    for (const auto& b : bars) {
        answer(3513, rewards(b.points, b.full, 0));
        BossRewardLayer* r = openReward();
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->getPointsClip()->getContentSize().width, b.width) << b.points << "/" << b.full;
        EXPECT_EQ(r->getClaimButton(), nullptr);
        // Without the close the next round could find this layer again and measure the old bar.
        r->getWindow()->closeModalLayer(true, true);
        settle();
    }
}

// Puts four replies through the same layer and checks the claim, the hint and the next reward. The
// last row has to stay last, because the popup checks below use the icons of its items 102 and
// 103.
TEST_F(BossRewardTest, TheActivityLaysOutItsRightSideByWhatIsThere) {
    MainCityScene::openModelByModelId(64);
    settle();
    auto* window = dynamic_cast<BossModel*>(topWindow());
    ASSERT_NE(window, nullptr);
    showTab(window, 1);
    auto* a = dynamic_cast<BossActivityLayer*>(window->shownTabLayer());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sent(3514), 1);
    EXPECT_EQ(a->getList()->getCellCount(), 3u) << "the world's ranking, the player without points";
    const struct {
        int32_t next, ready;
        int16_t activity;
        bool claim, hint;
        Point hintAt;
    } layouts[] = {
        {0, 0, 0, false, true, Point(120, 128)},    // nothing: the hint centred
        {102, 0, 0, false, true, Point(120, 80)},   // a next reward: the hint under it
        {0, 103, 0, false, true, Point(0, 0)},      // an item without its activity: at the origin
        {102, 103, 2, true, false, Point()},        // a reward to claim
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(testing::Message() << l.next << " " << l.ready << " " << l.activity);
        answer(3514, points(l.next, l.ready, l.activity));
        // Leaving the tab and coming back makes the layer ask again, which brings in the reply
        // just set. The layer itself is kept, so its pointer holds through the loop.
        showTab(window, 0);
        showTab(window, 1);
        EXPECT_EQ(a->getRight()->getChildByTag(BossActivityLayer::kTagClaim) != nullptr, l.claim);
        Node* hint = a->getRight()->getChildByTag(BossActivityLayer::kTagHint);
        // The pointer is compared as a yes or no first, and the position is read only in the rows
        // that expect a hint.
        ASSERT_EQ(hint != nullptr, l.hint);
        if (hint) {
            EXPECT_FLOAT_EQ(hint->getPositionX(), l.hintAt.x);
            EXPECT_FLOAT_EQ(hint->getPositionY(), l.hintAt.y);
        }
        EXPECT_EQ(hasText(a->getRight(), "Next reward:"), l.next != 0);
    }
    // One popup at a time, closed by the release.
    auto* icon = dynamic_cast<CCButton*>(a->getRight()->getChildByTag(102));
    auto* other = dynamic_cast<CCButton*>(a->getRight()->getChildByTag(103));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(other, nullptr);
    // The icons are children tagged with their item id. A second touch while the popup is up must
    // leave the first popup in place, and the release of the first icon takes it away.
    a->CCButtonTouchBegan(icon);
    CCModalLayer* popup = a->getPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(hasText(popup, "Stamina Pill"));
    a->CCButtonTouchBegan(other);
    EXPECT_EQ(a->getPopup(), popup);
    a->CCButtonTouchEnded(icon);
    EXPECT_EQ(a->getPopup(), nullptr);

    // The claim's message floats; a success asks again.
    restoreChallenges();
    showTab(window, 0);
    showTab(window, 1);
    // Counted after the tab was shown again, so the two claims below account for what is added.
    const int asked = sent(3514);
    answer(3515, refusal("You need more boss points."));
    // The world decides whether there is a claim button at this point, so the callback is also
    // called without a sender. It has to send the claim in both cases.
    if (Node* claim = a->getRight()->getChildByTag(BossActivityLayer::kTagClaim))
        a->btnCallBack(claim);
    else
        a->btnCallBack(nullptr);
    settle();
    EXPECT_NE(anywhere<TipsActionLayer>(), nullptr);
    EXPECT_EQ(sent(3514), asked) << "a refusal does not refresh";
    // With the code 0 the same helper builds a success that carries a message, and this one does
    // lead to a new request.
    answer(3515, refusal("Claimed.", 0));
    a->btnCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(3514), asked + 1);
}

}  // namespace
}  // namespace challenge_test
