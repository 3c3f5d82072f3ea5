// The levy against the devserver: free and paid texts, the bonus line, hidden
// points, the module ids collected, rising items with their multipliers,
// refusals that stay silent and the window's tutorial.
#include <gtest/gtest.h>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/CollectLayer/CollectLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

// Opens the levy window on the devserver and checks it from outside, through its labels, child
// tags and the requests it sends. Opening asks for the state with 1505, a tap collects with 1506,
// and a successful collection asks for 1505 again, which refreshes the texts. Points 1 to 3 stand
// for modules 96 to 98, and the big collect sends 95. World data such as the level, the hidden
// screens and the pending guide must be set before open(), because the window is built from it.
class CollectLayerTest : public RewardWindowTest {
protected:
    // Settles so that the state has arrived before labels are read. The result is null if another
    // kind of window is on top.
    CollectLayer* open() {
        MainCityScene::openModelByModelId(95);
        settle();
        return dynamic_cast<CollectLayer*>(topWindow());
    }
    // Points count from 1, so k is added to the base tag as it is.
    static Node* point(CollectLayer* w, int k) { return w->getChildByTag(CollectLayer::kTagPointBase + k); }
    // False also when no picture has this tag, so only a true result proves that the picture is
    // there.
    static bool grey(CollectLayer* w, int k) {
        return dynamic_cast<BYGraySprite*>(w->getChildByTag(CollectLayer::kTagPictureBase + k)) != nullptr;
    }
    // The rising counts and multiplier pictures now on the window.
    static std::vector<std::string> risingCounts(CollectLayer* w) {
        // Only direct children are looked at, in child order, and any LabelAtlas counts as a
        // rising number. Counts of an earlier collection must therefore have gone before the next
        // is checked.
        std::vector<std::string> counts;
        for (Node* child : each<Node>(w->getChildren()))
            if (auto* digits = dynamic_cast<LabelAtlas*>(child)) counts.push_back(digits->getString());
        return counts;
    }
    static int multiplierPictures(CollectLayer* w, const char* picture) {
        int n = 0;
        for (Node* child : each<Node>(w->getChildren())) n += showsPicture(child, picture) ? 1 : 0;
        return n;
    }
};

TEST_F(CollectLayerTest, PointsShowTheirFreeOrPaidCollectionAndAHiddenPointIsGrey) {
    CollectLayer* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sent(1505), 1);
    EXPECT_EQ(textOf(w->getPointLabel(1)), "Free: 3 of 3 left");
    EXPECT_EQ(textOf(w->getPointLabel(2)), "Collect: 20 ZEV (next 20)");
    EXPECT_EQ(w->getPointLabel(3), nullptr) << "module 98 is hidden";
    EXPECT_FALSE(grey(w, 1));
    EXPECT_TRUE(grey(w, 3));
    // A hidden point has no label of its own; its text sits on the grey picture instead.
    EXPECT_TRUE(hasText(w->getChildByTag(CollectLayer::kTagPictureBase + 3), "Tap to collect"));
    // Two points are still open, which is enough to keep the big collect enabled.
    EXPECT_FALSE(w->getBigCollect()->isDisabled());
    EXPECT_EQ(textOf(w->getCostLabel()), "Costs 30 ZEV");
    EXPECT_EQ(textOf(w->getPremiumLabel()), "500");
    EXPECT_TRUE(hasText(w, "Farm levy"));
    EXPECT_TRUE(hasText(w, "Levy"));
}

TEST_F(CollectLayerTest, TheBonusLineDividesByTheLevelAboveZeroOnly) {
    // The share per level is a whole-number division of the bonus: 50 / 20 gives 2 and 50 / 12
    // gives 4, the rest being dropped. Level 0 would divide by zero and a negative level would
    // give a negative share, so both show 0.
    const struct {
        short level;
        const char* text;
    } cases[] = {{20, "Level 20: levy bonus 50%, 2% a level"},
                 {12, "Level 12: levy bonus 50%, 4% a level"},
                 {0, "Level 0: levy bonus 50%, 0% a level"},
                 {-3, "Level -3: levy bonus 50%, 0% a level"}};
    for (const auto& c : cases) {
        MainCityData::instance()->level = c.level;
        CollectLayer* w = open();
        EXPECT_EQ(textOf(w->getBonusLabel()), c.text);
        TabModelLayer::freeInstance();
        settle();
    }
}

TEST_F(CollectLayerTest, WithEveryPointHiddenNothingCanBeCollected) {
    // Replaces the whole list, so all three points are hidden and not just module 98.
    HiddenScreenData::instance()->screens = {{96}, {97}, {98}};
    CollectLayer* w = open();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(grey(w, k)) << k;
        EXPECT_EQ(w->getPointLabel(k), nullptr) << k;
    }
    EXPECT_TRUE(w->getBigCollect()->isDisabled());
    // Both taps are made on purpose on controls that should not react; the proof is that no 1506
    // goes out.
    tapButton(point(w, 1));
    tapButton(w->getBigCollect());
    settle();
    EXPECT_EQ(sent(1506), 0);
}

TEST_F(CollectLayerTest, EachPointCollectsWithItsModuleIdAndItsItemsRise) {
    CollectLayer* w = open();
    tapButton(point(w, 1));
    settle();
    EXPECT_EQ(valueOf(1506, "ModelId"), "96");
    EXPECT_EQ(risingCounts(w), std::vector<std::string>{":2"});
    // One request came from opening and one from the collection. The second brings the count of
    // free collections down from 3 to 2.
    EXPECT_EQ(sent(1505), 2);
    EXPECT_EQ(textOf(w->getPointLabel(1)), "Free: 2 of 3 left");
    EXPECT_EQ(toastText(), "") << "the message is not shown";
    // Waits for the rising items to leave the window, so the next check sees only those of the
    // paid collection.
    frames(3000);
    EXPECT_TRUE(risingCounts(w).empty()) << "gone after rising";

    // Paid: two items, the second multiplied by three.
    tapButton(point(w, 2));
    settle();
    EXPECT_EQ(valueOf(1506, "ModelId"), "97");
    EXPECT_EQ(risingCounts(w), (std::vector<std::string>{":1", ":1"}));
    EXPECT_EQ(multiplierPictures(w, "w_9003"), 1);
    // The point costs 20, so 500 becomes 480; the big collect below costs 30 and leaves 450.
    EXPECT_EQ(textOf(w->getPremiumLabel()), "480");
    frames(3000);

    // The big collect, and a hidden point that only says when it opens.
    tapButton(w->getBigCollect());
    settle();
    EXPECT_EQ(valueOf(1506, "ModelId"), "95");
    EXPECT_EQ(textOf(w->getPremiumLabel()), "450");
    frames(300);
    // Remembered so that the tap on the hidden point is judged by the difference, whatever was
    // collected before.
    const int collections = sent(1506);
    tapButton(point(w, 3));
    settle();
    EXPECT_EQ(toastText(), "The mountain levy opens at level 30.");
    EXPECT_EQ(sent(1506), collections);
}

TEST_F(CollectLayerTest, APointTheStateDoesNotListAndARefusedCollectionDoNothing) {
    wire::WireWriter one;
    // The state holds a single record, for module 96. Points 2 and 3 are not hidden by it, they
    // merely have no entry.
    one.i32(500).i16(1).i16(96).i16(0).i16(0).i16(0).i16(3).recordEnd().i16(50).i16(30);
    answer(1505, one.bytes());
    CollectLayer* w = open();
    EXPECT_EQ(textOf(w->getPointLabel(2)), "Tap to collect") << "no entry for it";
    tapButton(point(w, 2));
    settle();
    EXPECT_EQ(sent(1506), 0);

    wire::WireWriter refused;
    // The refusal still lists an item, so the empty rising counts below show that the result is
    // checked before the items are used.
    refused.u8(1).wstr("Not now.").i16(1).i32(101).i32(2).i16(1).recordEnd();
    answer(1506, refused.bytes());
    tapButton(point(w, 1));
    settle();
    EXPECT_EQ(sent(1506), 1);
    EXPECT_EQ(toastText(), "");
    EXPECT_TRUE(risingCounts(w).empty());
    EXPECT_EQ(sent(1505), 1) << "nothing asked again";
}

TEST_F(CollectLayerTest, TheLevyTutorialCoversTheScreenAndAnyTouchEndsIt) {
    // The window starts its tutorial from this id, so it is set before opening.
    MainCityData::instance()->pendingGuideId = CollectLayer::kGuide;
    CollectLayer* w = open();
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Step 1 shown over the whole screen; the overlay counts on to the next.
    EXPECT_TRUE(guide->checkGuideIndex(CollectLayer::kGuide, 2));
    EXPECT_EQ(guide->getDelegate(), w);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    EXPECT_NE(guide->getMask(), nullptr);
    // An empty target size goes with a guide that points at no single control.
    EXPECT_EQ(guide->getTargetSize(), Size());
    // Called directly in place of a touch on the overlay. Ending the guide sets the pending id
    // back to -1, so it does not start again.
    w->touchNewbieGuide();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    w->closeModalLayer(true, true);
    settle();
    // The guide is a singleton that outlives the window; a delegate left in place would point to a
    // destroyed layer.
    EXPECT_EQ(guide->getDelegate(), nullptr) << "forgotten when the window goes";
}

}  // namespace
}  // namespace reward_test
