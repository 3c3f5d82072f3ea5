/*
 * Opens item popups with a recording delegate and checks their layout, their closing and what
 * happens without a panel picture or a delegate. setItemIndex builds the popup, which asks its
 * delegate to fill the card and to supply the buttons. The delegate keeps the pointers it sees, so
 * that the tests can compare positions afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/DecoratedBox.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

class Opener : public ItemInfoLayerDelegate {
public:
    void loadItemCard(HeroCardLayer* card) override { this->card = card; }
    std::string loadItemDesc(ItemInfoLayer*) override { return "desc"; }
    std::string loadTitle() override { return "title"; }
    // The popup asks for its buttons here and gets them back through loadItemBt within the same
    // call. The entry at skip is null but still takes up a slot in the list.
    void initItemBt(ItemInfoLayer* popup) override {
        std::vector<CCButton*> list;
        for (int i = 0; i < buttons; ++i)
            list.push_back(i == skip ? nullptr
                                     : getButton(nullptr, nullptr, "bt@2x.png", "bt@2x.png", nullptr, nullptr, nullptr,
                                                 -128, "Arial", 12, false));
        popup->loadItemBt(list);
        made = list;
    }
    void closeCurModelLayer() override { ++closed; }
    HeroCardLayer* card = nullptr;
    int buttons = 3, skip = -1, closed = 0;
    std::vector<CCButton*> made;
};

class ItemInfoLayerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        picture("1008@2x.png", 400, 80);   // title bar 40 high
        picture("20201@2x.png", 40, 40);
        picture("20202@2x.png", 40, 40);
        picture("7031@2x.png", 12, 12);
        picture("bt@2x.png", 120, 80);  // buttons 40 high
    }
    // The panel picture is registered here and not in SetUp, because one test needs it to be
    // missing. The delegate is set before setItemIndex, which already calls it.
    ItemInfoLayer* open() {
        picture("1006@2x.png", 800, 800);  // panel 400 x 400
        ItemInfoLayer* p = ItemInfoLayer::create();
        p->setDelegate(&opener_);
        p->setItemIndex();
        return p;
    }
    Opener opener_;
};

TEST_F(ItemInfoLayerTest, LayoutFromTheTopDown) {
    ItemInfoLayer* p = open();
    ASSERT_NE(p->getModalLayer(), nullptr);
    EXPECT_EQ(p->getContentSize(), Size(400, 400));
    EXPECT_EQ(p->getCursorY(), 340);  // 390, then 350 under the title bar, then 10 lower
    EXPECT_EQ(opener_.card, p->getCard());
    EXPECT_FLOAT_EQ(p->getCard()->getScale(), 0.8f);
    std::vector<Point> boxes;
    for (Node* c : each<Node>(p->getChildren()))
        if (auto* b = dynamic_cast<DecoratedBox*>(c)) boxes.push_back(b->getPosition());
    EXPECT_EQ(boxes, (std::vector<Point>{{120, 180}, {254, 180}}));
    // Buttons: a column centred right of the right box, from the bottom up.
    const float x = (400 - 254 - 4) / 2 + 254;
    // x comes to 142 / 2 + 254 = 325. Buttons are 40 high and 60 apart, which leaves gaps of 20.
    const float ys[] = {30, 90, 150};
    ASSERT_EQ(opener_.made.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(opener_.made[i]->getPosition(), Point(x, ys[i]));
}

TEST_F(ItemInfoLayerTest, NullButtonKeepsItsPlaceAndCloseReportsOnce) {
    opener_.skip = 1;
    ItemInfoLayer* p = open();
    // Slot 2 stays at 30 + 2 * 60 = 150; closing up over the null button would have put it at 90.
    EXPECT_EQ(opener_.made[2]->getPositionY(), 150);
    EXPECT_EQ(p->getModalLayer()->getParent(), scene_);
    // Close button at the panel's top-right corner, 8 points in; the panel
    // is centred on the 480 x 320 window.
    tap(40 + 400 - 10 - 8, -40 + 400 - 10 - 8);
    // The tap was at (422, 342), higher than the 320-point window, because the 400-point panel
    // sticks out by 40 at top and bottom.
    wait(100);
    EXPECT_EQ(opener_.closed, 1);
    EXPECT_EQ(scene_->getChildByTag(CCModalLayer::kTagInScene), nullptr);
}

TEST_F(ItemInfoLayerTest, NoPanelNoPopupAndNoDelegateOnlyTheFrame) {
    ItemInfoLayer* p = ItemInfoLayer::create();
    p->setDelegate(&opener_);
    p->setItemIndex();
    // Without the panel picture no popup is made and the delegate is not asked to fill a card.
    EXPECT_EQ(p->getModalLayer(), nullptr);
    EXPECT_EQ(opener_.card, nullptr);

    picture("1006@2x.png", 800, 800);
    ItemInfoLayer* bare = ItemInfoLayer::create();
    // The extra reference keeps the popup alive through its closing, so that the second close and
    // the getter after it work on a live object. The release at the end balances it.
    bare->retain();
    bare->setItemIndex();
    ASSERT_NE(bare->getModalLayer(), nullptr);
    EXPECT_EQ(bare->getCard(), nullptr);
    bare->closeSecModelLayer();
    bare->closeSecModelLayer();
    EXPECT_EQ(bare->getModalLayer(), nullptr);
    bare->release();

}

}  // namespace
}  // namespace kit_test
