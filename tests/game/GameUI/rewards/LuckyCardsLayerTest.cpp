// The nine-card grid: touches reported once per card, the won card turned,
// the others drawn at random from what is left, and one finish report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CityTest.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardTurn.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayer.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayerDelegate.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace reward_test {
namespace {

// Keeps repeats and order in touched, and counts the finish reports, so a test can tell one report
// from two.
class Owner : public LuckyCardsLayerDelegate {
public:
    void LuckyCardsLayerClickGrid(unsigned index) override { touched.push_back(index); }
    void LuckyCardsLayerAllGridsDisplayed() override { ++displayed; }
    std::vector<unsigned> touched;
    int displayed = 0;
};

class LuckyCardsLayerTest : public city_test::CityUnitTest {
protected:
    void SetUp() override {
        CityUnitTest::SetUp();
        // A fatal failure in the base SetUp does not end this function, so it has to stop here by
        // itself.
        if (HasFatalFailure()) return;
        loadTables();
        Scene* scene = Scene::create();
        Director::instance()->runWithScene(scene);
        Director::instance()->mainLoop(0);
        cards_ = LuckyCardsLayer::create();
        ASSERT_NE(cards_, nullptr);
        cards_->setLuckyCardsLayerDelegate(&owner_);
        scene->addChild(cards_);
        runFrames(50);
    }
    void TearDown() override {
        // Null when SetUp stopped early. The layer leaves its parent first, while the reference
        // held here still keeps the pointer valid.
        if (cards_) {
            cards_->removeFromParentAndCleanup(true);
            cards_->release();  // the owner's reference
        }
        CityUnitTest::TearDown();
    }
    // A touch as the grid reports it.
    void touch(int index) {
        // The click passes only the grid, so the touched index must be set on it beforehand.
        GridScrollLayer* grid = cards_->getGrid();
        grid->setSelectIndex(index);
        cards_->gridScrollClick(grid);
    }
    // The item name on a card's face; empty without one.
    std::string faceName(int index) const {
        // Three outcomes: empty for no cell or an unturned card, the item's name for a known one,
        // and "?" for a face that carries neither name.
        SingleGridLayer* cell = cards_->getGrid()->getCell(index);
        Node* face = cell ? cell->getChildByTag(LuckyCardTurn::kTagFace) : nullptr;
        if (!face) return "";
        for (Node* c : each<Node>(face->getChildren()))
            if (auto* l = dynamic_cast<LabelTTF*>(c); l && (l->getString() == kCoins || l->getString() == kPill))
                return l->getString();
        return "?";
    }
    static constexpr const char* kCoins = "Pouch of Coins";  // item 101
    static constexpr const char* kPill = "Stamina Pill";     // item 102
    bool hasFace(int index) const {
        SingleGridLayer* cell = cards_->getGrid()->getCell(index);
        return cell && cell->getChildByTag(LuckyCardTurn::kTagFace);
    }
    LuckyCardsLayer* cards_ = nullptr;
    Owner owner_;
};

TEST_F(LuckyCardsLayerTest, NineBacksInAThreeByThreeGridAndNothingSent) {
    EXPECT_EQ(cards_->getContentSize(), Size(280, 260));
    EXPECT_EQ(cards_->getSelectedIndex(), -1);
    for (int i = 0; i < 9; ++i) {
        SingleGridLayer* cell = cards_->getGrid()->getCell(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->getTag(), GridScrollLayer::kTagFirstCell + i);
        EXPECT_NE(cell->getChildByTag(LuckyCardTurn::kTagBack), nullptr);
    }
    // Nine cards use indices 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(cards_->getGrid()->getCell(9), nullptr);
}

TEST_F(LuckyCardsLayerTest, ATurnedCardIsNotReportedAgain) {
    touch(4);
    cards_->TurnOverSelectedGrid(101, 2);
    touch(4);
    touch(2);
    // Three touches, 4, 4 and 2, give two reports: the second touch on 4 comes after its card was
    // turned and is dropped.
    EXPECT_EQ(owner_.touched, (std::vector<unsigned>{4, 2}));
    EXPECT_EQ(cards_->getTurned(), std::vector<int>{4});
    EXPECT_TRUE(hasFace(4));
    EXPECT_FALSE(cards_->getGrid()->getCell(4)->getIsCanClick());
    // The owner answering twice turns it once.
    touch(4);
    // The touch on turned card 4 does not take the selection, so this answer falls on card 2, the
    // last accepted touch, and the list grows from {4} to {4, 2}.
    cards_->TurnOverSelectedGrid(101, 2);
    EXPECT_EQ(cards_->getTurned(), (std::vector<int>{4, 2}));
}

TEST_F(LuckyCardsLayerTest, TheOthersAreDrawnAtRandomAndTheFinishIsReportedOnce) {
    // Three won one by one, then the last touch with two entries left.
    for (int i : {0, 1, 2}) {
        touch(i);
        cards_->TurnOverSelectedGrid(101, 1);
    }
    touch(5);
    // The first entry is the won one and goes to the touched card 5. The other two, 101 and then
    // 102, remain as the pool for the untouched cards.
    cards_->TurnOverLastSelectedGridAndFinish({{102, 1, 0}, {101, 5, 0}, {102, 7, 0}});
    EXPECT_EQ(faceName(5), kPill);
    // Finishing locks all nine cards at once, though only four have been turned by then.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(cards_->getGrid()->getCell(i)->getIsCanClick()) << i;
    EXPECT_EQ(cards_->getTurned().size(), 4u);
    runFrames(900);
    EXPECT_EQ(cards_->getTurned().size(), 4u) << "the others wait 1.0 s";
    // Seeded just before the delay runs out, 900 + 200 = 1100 ms against 1.0 s, so the draws for
    // the other cards are the first ones taken from this seed.
    Random::shared().seed(11);
    runFrames(200);
    ASSERT_EQ(cards_->getTurned().size(), 9u);
    // One uniformly random draw of the two left per card, in index order.
    Random::shared().seed(11);
    std::vector<std::string> expected, shown;
    for (int i : {3, 4, 6, 7, 8}) {
        // Repeats the layer's draws from the same seed: 0 picks item 101 and 1 picks item 102, in
        // the order they were left. Five cards share two entries, so an entry is not used up when
        // drawn. A change in the number or order of draws breaks this comparison.
        expected.push_back(random(0, 1) == 0 ? kCoins : kPill);
        shown.push_back(faceName(i));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(owner_.displayed, 0) << "reported when a turn ends";
    runFrames(700);
    EXPECT_EQ(owner_.displayed, 1);
    EXPECT_TRUE(cards_->isFinished());
    // Further time after the finish must not bring a second report.
    runFrames(500);
    EXPECT_EQ(owner_.displayed, 1);
}

TEST_F(LuckyCardsLayerTest, AllNineTurnedReportsAtOnceAfterTheDelay) {
    for (int i = 0; i < 8; ++i) {
        touch(i);
        cards_->TurnOverSelectedGrid(101, 1);
    }
    touch(8);
    // The ninth card takes the only entry, so no card is left to turn after the delay and the
    // report has no turn to wait for: none at 950 ms, one at 1050 ms.
    cards_->TurnOverLastSelectedGridAndFinish({{102, 1, 0}});
    runFrames(950);
    EXPECT_EQ(owner_.displayed, 0);
    runFrames(100);
    EXPECT_EQ(owner_.displayed, 1);
}

TEST_F(LuckyCardsLayerTest, OnlyTheWonEntryStillTurnsTheRestAndReports) {
    touch(3);
    cards_->TurnOverLastSelectedGridAndFinish({{101, 1, 0}});
    runFrames(1100);
    // The eight other cards count as turned although the pool is empty once the won entry is
    // taken; they just get no face.
    EXPECT_EQ(cards_->getTurned().size(), 9u);
    EXPECT_TRUE(hasFace(3));
    EXPECT_FALSE(hasFace(0)) << "nothing left to show on the others";
    runFrames(700);
    EXPECT_EQ(owner_.displayed, 1);
}

}  // namespace
}  // namespace reward_test
