/*
 * Checks a chooser that lays out titled buttons in rows and keeps one of them chosen, and a sprite
 * that draws its picture in grey. The chooser tests build a layer through chooser(), tap its
 * buttons at scene coordinates, then compare the state of all five buttons and the clicks reported
 * to the delegate. The two subjects meet in the layout test, where a disabled button must show a
 * grey sprite as its image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CCKit/BYGraySprite.h"
#include "CCKit/BtChooseLayer.h"
#include "CCKit/CCButton.h"
#include "KitTest.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace kit_test {
namespace {

class Choices : public BtChooseLayerDelegate {
public:
    // Keeps each report in order, with the layer's tag first, so a test can check both who
    // reported and how often.
    void btChooseClick(int tag, int index) override { got.push_back({tag, index}); }
    std::vector<std::pair<int, int>> got;
};

class BtChooseTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        picture("6031@2x.png", 40, 40);  // 20 x 20 points
        picture("6032@2x.png", 40, 40);
    }
    BtChooseLayer* chooser(int preselected, bool lockBelow, std::vector<short> disabled = {}) {
        BtChooseLayer* c = BtChooseLayer::create();
        c->setTag(77);
        c->setPosition(0, 300);
        c->setDelegate(&choices_);
        // The preselection and the disabled list go in before the load, which creates the buttons
        // in their first states.
        c->setCurClickIndex(preselected);
        c->setBtChoose(disabled);
        c->loadBtChoose(Rect(10, 123, 200, 456), {"a", "b", "c", "d", "e"}, 2, lockBelow);
        scene_->addChild(c);
        return c;
    }
    CCButton* button(BtChooseLayer* c, int i) { return static_cast<CCButton*>(c->getChildByTag(i)); }
    void tapButton(BtChooseLayer* c, int i) {
        // Button positions are relative to the chooser, so its own position is added: button 0 at
        // (20, -10) under (0, 300) is tapped at (20, 290).
        const Point p = button(c, i)->getPosition() + c->getPosition();
        tap(p.x, p.y);
        wait(300);
    }
    std::vector<unsigned> states(BtChooseLayer* c) {
        std::vector<unsigned> v;
        for (int i = 0; i < 5; ++i) v.push_back(button(c, i)->getState());
        return v;
    }
    Choices choices_;
};

TEST_F(BtChooseTest, TwoPerRowHangingFromTheOrigin) {
    BtChooseLayer* c = chooser(0, false, {3});
    // Two per row split the width of 200 into columns of 100 starting at x 10, and half a 20 point
    // button puts the centres at 20 and 120. Rows hang down from 0 in steps of 22, a button plus
    // 2. The rectangle's y and height leave no trace here.
    const Point expected[] = {{20, -10}, {120, -10}, {20, -32}, {120, -32}, {20, -54}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(button(c, i)->getPosition(), expected[i]) << i;
    // 8 is the chosen button, 4 a disabled one and 1 an idle one.
    EXPECT_EQ(states(c), (std::vector<unsigned>{8, 1, 1, 4, 1}));
    EXPECT_NE(dynamic_cast<BYGraySprite*>(button(c, 3)->getChildByTag(CCButton::kTagImage)), nullptr);
    EXPECT_EQ(c->getChildrenCount(), 10u);  // a label beside each button
}

TEST_F(BtChooseTest, ATitleEndsBeforeTheNextColumn) {
    BtChooseLayer* c = BtChooseLayer::create();
    c->loadBtChoose(Rect(10, 0, 200, 100), {"short", "a title far too long for its column of the chooser", "x"}, 2,
                    false);
    scene_->addChild(c);
    std::vector<LabelTTF*> labels;
    for (Node* child : each<Node>(c->getChildren()))
        if (auto* label = dynamic_cast<LabelTTF*>(child)) labels.push_back(label);
    ASSERT_EQ(labels.size(), 3u);
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect box = labels[i]->boundingBox();
        // Columns start at 10 and 110; a button is 20 wide.
        const float columnEnd = i % 2 == 0 ? 110 : 210;
        EXPECT_LE(box.origin.x + box.size.width, columnEnd) << i;
        // A title starts right after its button, at 10 + 20 = 30 or 110 + 20 = 130, which leaves
        // it 80 points. A longer one is scaled down to fit.
        EXPECT_EQ(box.origin.x, columnEnd - 80) << i;
    }
    EXPECT_EQ(labels[0]->getScale(), 1.0f) << "a title that fits keeps its size";
    EXPECT_LT(labels[1]->getScale(), 1.0f);
}

TEST_F(BtChooseTest, ClicksMoveTheChoiceAndLockBelowKeepsEarlierButtons) {
    struct Step {
        int tap;
        std::vector<unsigned> states;
        // Holds all reports since the case began, not just those of this step.
        std::vector<std::pair<int, int>> reports;
    };
    struct Case {
        const char* what;
        int preselected;
        bool lockBelow;
        std::vector<Step> steps;
    };
    // In the free case a tap on the button already chosen reports nothing. With the lock, buttons
    // before the preselected 2 ignore taps, while 2 itself reports although no state changes, and
    // 4 can still take the choice.
    const Case cases[] = {
        {"free",
         0,
         false,
         {{0, {8, 1, 1, 1, 1}, {}}, {3, {1, 1, 1, 8, 1}, {{77, 3}}}, {4, {1, 1, 1, 1, 8}, {{77, 3}, {77, 4}}}}},
        {"lock below 2",
         2,
         true,
         {{0, {1, 1, 8, 1, 1}, {}}, {2, {1, 1, 8, 1, 1}, {{77, 2}}}, {4, {1, 1, 1, 1, 8}, {{77, 2}, {77, 4}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choices_.got.clear();
        BtChooseLayer* layer = chooser(c.preselected, c.lockBelow);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.tap);
            tapButton(layer, s.tap);
            EXPECT_EQ(states(layer), s.states);
            EXPECT_EQ(choices_.got, s.reports);
        }
        layer->removeFromParent();
    }
}

class GraySpriteRenderTest : public render_test::GLRenderTest {};

TEST_F(GraySpriteRenderTest, RedBecomesLuminanceGreyAndKeepsAlpha) {
    writePicture("red@2x.png", 40, 40, {255, 0, 0, 255});
    EXPECT_EQ(BYGraySprite::create("missing@2x.png"), nullptr);
    BYGraySprite* grey = BYGraySprite::create("red@2x.png");
    ASSERT_NE(grey, nullptr);
    grey->setPosition(100, 100);
    grey->setColor({0, 255, 0});  // no effect
    Scene* scene = Scene::create();
    scene->addChild(grey);
    Director::instance()->runWithScene(scene);
    Director::instance()->mainLoop(0);
    drawFrame();
    const render_test::Pixel p = pixel(200, 200);
    // Pure red has a luminance of 0.299 * 255, about 76, in all three channels; the margin of 2
    // allows for rounding.
    EXPECT_NEAR(p[0], 76, 2);
    EXPECT_NEAR(p[1], 76, 2);
    EXPECT_NEAR(p[2], 76, 2);
    EXPECT_EQ(p[3], 255);
}

}  // namespace
}  // namespace kit_test
