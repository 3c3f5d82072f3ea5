// The bird game: when birds fly, the hit, and one claim per tap.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

// Looks at the layer's direct children only. A bird that was hit counts until its hit frames are
// over and it leaves the layer, so the size of the list also tells when a bird is gone.
std::vector<CCButton*> birds(Node* layer) {
    std::vector<CCButton*> out;
    for (Node* child : each<Node>(layer->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child)) out.push_back(b);
    return out;
}

// The bird layer sits in the container of the city's list view, not in the view itself. Null when
// the view is no CCListView or its container holds no such layer.
EaglesShootingLayer* birdLayer(Node* cityView) {
    auto* view = dynamic_cast<CCListView*>(cityView);
    if (!view) return nullptr;
    for (Node* child : each<Node>(view->getContainer()->getChildren()))
        if (auto* l = dynamic_cast<EaglesShootingLayer*>(child)) return l;
    return nullptr;
}

// The layer alone in an empty scene: summaries are handed in with pushReply and time passes
// through runFrames, in milliseconds.
class BirdsTest : public CityUnitTest {
protected:
    void SetUp() override {
        CityUnitTest::SetUp();
        Scene* scene = Scene::create();
        Director::instance()->runWithScene(scene);
        layer_ = EaglesShootingLayer::create();
        layer_->setContentSize(Size(860, 340));
        scene->addChild(layer_);
        // A frame of zero length starts the scene without moving the clouds, which the first test
        // still expects at x = -30.
        Director::instance()->mainLoop(0);
    }
    EaglesShootingLayer* layer_ = nullptr;
};

TEST_F(BirdsTest, CloudsDriftAndBirdsComeWithASummaryMoreThanThirtySecondsAfterTheLast) {
    for (int tag = 1007; tag <= 1009; ++tag) {
        Node* cloud = layer_->getChildByTag(tag);
        ASSERT_NE(cloud, nullptr) << tag;
        EXPECT_FLOAT_EQ(cloud->getPositionX(), -30);
        EXPECT_GE(cloud->getPositionY(), 160);
        EXPECT_LT(cloud->getPositionY(), 260);
    }
    pushReply(1005, "");
    EXPECT_EQ(layer_->getLastLaunch(), clock_.epochSeconds()) << "the first summary only takes the time";
    EXPECT_TRUE(birds(layer_).empty());
    // 31 s is just over the thirty that must lie between two launches, counted from the time the
    // first summary stored.
    runFrames(31000);
    pushReply(1005, "");
    const size_t flying = birds(layer_).size();
    EXPECT_GE(flying, 1u);
    EXPECT_LE(flying, 2u);
    // Each flies across in at most 14 s; a summary 20 s after the launch
    // sends none.
    runFrames(20000);
    pushReply(1005, "");
    EXPECT_TRUE(birds(layer_).empty());
}

TEST_F(BirdsTest, AHitBirdStopsWhereItIsAndGoesAfterItsThirteenFrames) {
    layer_->eagleComeOut();
    ASSERT_EQ(birds(layer_).size(), 1u);
    CCButton* bird = birds(layer_)[0];
    runFrames(1000);
    // Copied before the tap, because the flight has to end at exactly this point.
    const Point at = bird->getPosition();
    layer_->btnCallBack(bird);
    EXPECT_EQ(layer_->getPendingHits(), 1);
    layer_->btnCallBack(bird);
    EXPECT_EQ(layer_->getPendingHits(), 1) << "a hit bird takes no second tap";
    // The bird must still be there after 12 x 100 = 1200 ms and gone at 1400 ms, which brackets
    // thirteen frames of 100 ms each (1300 ms).
    for (int i = 0; i < 12; ++i) runFrames(100);
    ASSERT_EQ(birds(layer_).size(), 1u);
    EXPECT_EQ(bird->getPosition(), at);
    runFrames(200);
    EXPECT_TRUE(birds(layer_).empty());
}

// ---------------------------------------------------------------- server

std::string reward(uint8_t result, int coins) {
    // The order and widths of these writes are the layout of the 4005 body. A result other than 0
    // is a refusal and carries a text; 0 leaves the text empty.
    wire::WireWriter w;
    w.u8(result).wstr(result ? "The birds have flown off." : "").i32(coins).i32(500).i32(7000).i16(40).i16(0);
    return w.bytes();
}

// The bird layer inside the whole city, where each claim goes out as request 4005 and the coin
// label in the bar shows the outcome.
class BirdsServerTest : public CityTest {};

TEST_F(BirdsServerTest, FiveQuickTapsClaimFiveTimesOneAfterTheOtherAndTheCountersChangeOnce) {
    enterCity();
    EaglesShootingLayer* layer = birdLayer(cityView());
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 5; ++i) layer->eagleComeOut();
    std::vector<CCButton*> flying = birds(layer);
    ASSERT_EQ(flying.size(), 5u);
    for (CCButton* b : flying) layer->btnCallBack(b);
    // No frame has run since the taps, so all five are still pending; settle() then lets the
    // claims go out and be answered.
    EXPECT_EQ(layer->getPendingHits(), 5);
    settle();
    EXPECT_EQ(sent(4005), 5) << "one claim per tap";
    EXPECT_EQ(layer->getPendingHits(), 0);
    auto* coins = dynamic_cast<LabelTTF*>(bar()->getChildByTag(RollMenuLayer::kTagCoinLabel));
    ASSERT_NE(coins, nullptr);
    // Each claim adds 200 coins: 88000 + 5 x 200 = 89000, and the two later ones make 89400. The
    // label is looked up once, so it has to be updated in place rather than replaced.
    EXPECT_EQ(coins->getString(), "89000");
    // Two more taps later claim twice more.
    for (int i = 0; i < 2; ++i) layer->eagleComeOut();
    flying = birds(layer);
    // Birds of the first round may still be playing their hit frames and are disabled; skipping
    // them keeps this round to the new birds.
    for (CCButton* b : flying)
        if (!b->isDisabled()) layer->btnCallBack(b);
    settle();
    EXPECT_EQ(sent(4005), 7);
    EXPECT_EQ(coins->getString(), "89400");
}

TEST_F(BirdsServerTest, ARefusedClaimOnlyShowsItsTip) {
    enterCity();
    // A complete reply whose result byte is 1, so the refusal comes from the body and not from the
    // transport. Its coin value of 1 would show in the label if the counters were taken over; the
    // label has to stay at 88000.
    server_.script(4005, devserver::Reply{200, wire::replyBody(4005, reward(1, 1))});
    EaglesShootingLayer* layer = birdLayer(cityView());
    layer->eagleComeOut();
    layer->btnCallBack(birds(layer)[0]);
    settle();
    auto* coins = dynamic_cast<LabelTTF*>(bar()->getChildByTag(RollMenuLayer::kTagCoinLabel));
    EXPECT_EQ(coins->getString(), "88000");
    bool tip = false;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        tip |= dynamic_cast<TipsActionLayer*>(child) != nullptr;
    EXPECT_TRUE(tip);
    EXPECT_EQ(layer->getPendingHits(), 0);
}

TEST_F(BirdsServerTest, AClaimThatFailsDropsItsWaitingTapsSoTheNextTapClaimsAgain) {
    enterCity();
    server_.script(4005, devserver::Reply{200, wire::errorReply(0, "【No birds】#0")});
    EaglesShootingLayer* layer = birdLayer(cityView());
    // Two birds for the claim that fails and a third left untouched for the tap after it.
    for (int i = 0; i < 3; ++i) layer->eagleComeOut();
    std::vector<CCButton*> flying = birds(layer);
    layer->btnCallBack(flying[0]);
    layer->btnCallBack(flying[1]);
    settle();
    // The first tap's claim is refused while the second waits, and the failure drops both: one
    // request was sent and none is pending.
    EXPECT_EQ(sent(4005), 1);
    EXPECT_EQ(layer->getPendingHits(), 0);
    // Sets the count of requests back, so the 1 expected below is the third bird's claim alone.
    server_.clear();
    layer->btnCallBack(flying[2]);
    settle();
    EXPECT_EQ(sent(4005), 1) << "claimed again";
    EXPECT_EQ(layer->getPendingHits(), 0);
}

}  // namespace
}  // namespace city_test
