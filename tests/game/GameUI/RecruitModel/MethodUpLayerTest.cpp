// The manual levelling window against the devserver's manuals: its
// candidates, the choice of up to five, the chance under the cap, the
// attempt and what the opener hears after it.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCListViewCell.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/SkillUpgradeData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

// The tests call the window's button callbacks directly instead of tapping, and address manuals by
// storage id through rowOf. Candidates come from request 1702 and an attempt goes out as 1703, so
// the counts of both show what the window asked for.
class MethodUpLayerTest : public RewardWindowTest {
protected:
    // The opener, held by the window while it lives.
    Closed* closed_ = new Closed();
    // The base teardown runs while this reference still keeps the opener alive, so a window closed
    // there still has a valid target. The manuals' singleton goes last, and the next test starts
    // without this one's data.
    void TearDown() override {
        RewardWindowTest::TearDown();
        closed_->release();
        SkillUpgradeData::freeInstance();
    }
    // Null when create fails, so tests assert on the result before using it. The target and
    // selector are in place before the first answer is handled.
    MethodUpLayer* open(const std::string& id, Closed* target) {
        MethodUpLayer* layer = MethodUpLayer::create(id);
        if (!layer) return nullptr;
        layer->setTarget(target);
        layer->setSelecter(sel(&Closed::called));
        settle();
        return layer;
    }
    // Looks a row up by storage id, so tests don't depend on the list's order; -1 when the id has
    // no row, as after its manual was consumed.
    int rowOf(MethodUpLayer* layer, const std::string& id) {
        for (unsigned i = 0; i < layer->getList()->getCellCount(); ++i)
            if (layer->rowStorageId(i) == id) return static_cast<int>(i);
        return -1;
    }
    // The ASSERT leaves this helper but not the calling test, which goes on with its own checks.
    void choose(MethodUpLayer* layer, const std::string& id) {
        const int row = rowOf(layer, id);
        ASSERT_GE(row, 0) << id;
        layer->btnBackSelect(layer->getList()->getCellAtIndex(static_cast<unsigned>(row)));
    }
    // Call this with ids that are in the list: a -1 from rowOf would become the largest unsigned
    // index. A missing cell or tick counts as unticked.
    bool ticked(MethodUpLayer* layer, const std::string& id) {
        CCListViewCell* cell = layer->getList()->getCellAtIndex(static_cast<unsigned>(rowOf(layer, id)));
        Node* tick = cell ? cell->getChildByTag(MethodUpLayer::kTagTick) : nullptr;
        return tick && tick->isVisible();
    }
    static std::string chanceText(MethodUpLayer* layer) { return textOf(layer->getProbability()); }
};

// Points over need as a percentage, limited to cap / 100: 20 of 30 gives 66.67, while 100 of 30
// gives 333 and stops at 80. A need of zero or less gives the cap without dividing, and negative
// points give 0.
TEST(MethodUpChance, PointsAgainstTheNeedUnderTheCap) {
    const struct {
        long long points;
        int need, cap;
        float shown;
    } cases[] = {{0, 30, 8000, 0}, {20, 30, 8000, 66.666f}, {100, 30, 8000, 80}, {10, 0, 8000, 80},
                 {10, -5, 8000, 80}, {-4, 30, 8000, 0}, {30, 30, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(MethodUpLayer::chance(c.points, c.need, c.cap), c.shown, 0.01) << c.points << "/" << c.need;
}

TEST_F(MethodUpLayerTest, FiveAtMostAreChosenAndTheChanceStopsAtTheCap) {
    Closed& target = *closed_;
    MethodUpLayer* layer = open("M1", &target);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(valueOf(1702, "StorageId"), "M1");
    EXPECT_TRUE(hasText(layer->getLeftPanel(), "Level: 1"));
    EXPECT_TRUE(hasText(layer->getLeftPanel(), "Level: 2")) << "the next level";
    EXPECT_EQ(textOf(layer->getCost()), "500");
    ASSERT_EQ(layer->getList()->getCellCount(), 6u) << "every other manual in storage";
    EXPECT_EQ(chanceText(layer), "Chance: 0%");
    EXPECT_TRUE(layer->getUpgradeButton()->getState() == CCButton::kStateDisabled);

    choose(layer, "M3");
    // The label drops the fraction: 66.67 is shown as 66, not 67.
    EXPECT_EQ(chanceText(layer), "Chance: 66%") << "20 of 30 points";
    EXPECT_FALSE(layer->getUpgradeButton()->getState() == CCButton::kStateDisabled);
    // These four add 140 points to M3's 20; 160 of 30 would be 533%.
    for (const char* id : {"M4", "M5", "M6", "M7"}) choose(layer, id);
    EXPECT_EQ(chanceText(layer), "Chance: 80%") << "160 points, capped at 8000";
    // A sixth choice is ignored. It neither replaces an earlier one nor ticks its row.
    choose(layer, "M2");
    EXPECT_EQ(layer->getChosen().size(), 5u);
    EXPECT_FALSE(ticked(layer, "M2"));

    // Taking one out of its slot unticks its row; cancel unticks every row.
    CCButton slot;
    // The tag is the slot's index, so a bare button with tag 0 stands for the first choice, M3.
    // The other four keep their order and move up one slot.
    slot.setButtonTagVal(0);
    layer->btnBackDelete(&slot);
    EXPECT_FALSE(ticked(layer, "M3"));
    EXPECT_EQ(layer->getChosen(), (std::vector<std::string>{"M4", "M5", "M6", "M7"}));
    layer->btnBackCancel(nullptr);
    EXPECT_TRUE(layer->getChosen().empty());
    for (const char* id : {"M4", "M5", "M6", "M7"}) EXPECT_FALSE(ticked(layer, id)) << id;
    EXPECT_TRUE(layer->getCancelButton()->getState() == CCButton::kStateDisabled);
}

TEST_F(MethodUpLayerTest, AnAttemptConsumesTheChoiceAndOnlyASuccessCallsTheOpener) {
    Closed& target = *closed_;
    MethodUpLayer* layer = open("M1", &target);
    ASSERT_NE(layer, nullptr);
    choose(layer, "M3");
    choose(layer, "M7");
    // The choice goes out in the order it was made, M3 before M7.
    layer->btnBackUpgrade(nullptr);
    settle();
    EXPECT_EQ(valueOf(1703, "StorageId"), "M1");
    EXPECT_EQ(valueOf(1703, "UsedStorageId"), "M3|M7|") << "each id followed by a bar";
    EXPECT_EQ(sent(1702), 2) << "the candidates again";
    // This flag outlives the result panel and decides at closing whether the opener is called.
    EXPECT_TRUE(layer->getLevelled());
    EXPECT_FALSE(layer->getLowerPanel()->isVisible());
    EXPECT_TRUE(hasText(layer->getResultPanel(), "Level 1"));
    ASSERT_EQ(layer->getList()->getCellCount(), 4u) << "the consumed manuals are gone";
    EXPECT_TRUE(layer->getChosen().empty());
    // Continue brings the lower panel back for another attempt; the window stays open.
    layer->btnBackContinue(nullptr);
    EXPECT_TRUE(layer->getLowerPanel()->isVisible());
    layer->backCallBack(nullptr);
    settle();
    // The call comes once, with the closing.
    EXPECT_EQ(target.calls, 1);
}

TEST_F(MethodUpLayerTest, RefusedAndCutAttemptsChangeNothing) {
    Closed& target = *closed_;
    MethodUpLayer* layer = open("M1", &target);
    ASSERT_NE(layer, nullptr);
    const struct {
        const char* what;
        std::string body;
        const char* toast;
    } cases[] = {
        {"a refusal", wire::WireWriter().u8(1).wstr("Not enough gold.").u8(0).bytes(), "Not enough gold."},
        {"cut before the success byte", wire::WireWriter().u8(0).wstr("").bytes(),
         "The server's answer was incomplete. Nothing was changed."},
        {"empty", "", "The server's answer was incomplete. Nothing was changed."},
    };
    // The cases share one window, so each must leave it as it found it. The old tip is removed
    // first, or toastText could read the previous case's message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (CCTipsLayer* tip = CCTipsLayer::current()) tip->removeFromParent();
        answer(1703, c.body);
        choose(layer, "M3");
        layer->btnBackUpgrade(nullptr);
        settle();
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_FALSE(layer->getLevelled());
        EXPECT_TRUE(layer->getLowerPanel()->isVisible());
        EXPECT_EQ(layer->getChosen().size(), 1u);
        // A failed attempt keeps the choice. Emptying it here lets the next case count exactly one
        // again.
        layer->btnBackCancel(nullptr);
    }
    layer->backCallBack(nullptr);
    settle();
    EXPECT_EQ(target.calls, 0) << "nothing was levelled";
}

TEST_F(MethodUpLayerTest, AWindowClosedWhileItsAttemptIsAnsweredHearsNothing) {
    Closed& target = *closed_;
    MethodUpLayer* layer = open("M1", &target);
    ASSERT_NE(layer, nullptr);
    choose(layer, "M3");
    // No settle between the two calls, so the window closes with its attempt still unanswered.
    layer->btnBackUpgrade(nullptr);
    layer->backCallBack(nullptr);  // closed before the answer comes
    settle();
    EXPECT_EQ(sent(1703), 1);
    // The one request is from opening; a handled success would have asked for the candidates a
    // second time.
    EXPECT_EQ(sent(1702), 1) << "the closed window asks nothing more";
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(toastText(), "");
}

}  // namespace
}  // namespace reward_test
