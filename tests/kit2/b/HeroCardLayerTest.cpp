/*
 * Dresses hero cards with a face, frame, stars, level, type and name, and checks the resulting
 * child nodes by tag, position and size. Each picture has a known size, so a node's size tells
 * which picture was used. Several tests load the same piece twice, because a repeated load must
 * replace the old nodes and not pile up new ones. The remaining tests follow the gold effects over
 * time and a touch on its way to the delegate.
 */
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/SpriteBatchNode.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

class Clicks : public HeroCardLayerDelegate {
public:
    void clickHeroCard(Node* card) override {
        last = card;
        ++count;
    }
    Node* last = nullptr;
    int count = 0;
};

// Counts direct children only. A lookup by tag gives a single node, so a duplicate left behind by
// a second load would go unnoticed without this count.
int countTag(Node* parent, int tag) {
    int n = 0;
    for (Node* c : each<Node>(parent->getChildren())) n += c->getTag() == tag;
    return n;
}

class HeroCardLayerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // Faces of distinct sizes so the card's size names the picture used.
        picture("1103@2x.png", 160, 200);    // 80 x 100
        picture("1104@2x.png", 170, 210);    // 85 x 105
        picture("1101@2x.png", 80, 80);      // 40 x 40
        // Larger than the plain face of quality 4, 90 x 110 against 85 x 105, so the card's size
        // alone shows whether the gold one was taken.
        picture("gold_5@2x.png", 180, 220);  // 90 x 110
        picture("2003@2x.png", 40, 40);
        picture("2004@2x.png", 60, 60);
        for (const char* g : {"gold_1", "gold_2", "gold_3", "gold_4", "gold_6"}) picture(std::string(g) + "@2x.png", 8, 8);
        picture("6002@2x.png", 20, 30);  // stars 10 x 15
        picture("8003@2x.png", 30, 20);
        picture("4010@2x.png", 24, 24);
        picture("4002@2x.png", 16, 16);
        picture("4003@2x.png", 18, 18);
    }
    HeroCardLayer* card() {
        HeroCardLayer* c = HeroCardLayer::create();
        scene_->addChild(c);
        return c;
    }
};

TEST_F(HeroCardLayerTest, QualityPicksFaceFrameAndGoldEffects) {
    struct Case {
        char quality;
        bool gold;
        Size size;
        bool frame, goldClip;
    } cases[] = {
        {3, false, {80, 100}, true, false},
        {3, true, {80, 100}, true, false},  // gold only for quality 4
        {4, false, {85, 105}, true, false},
        {4, true, {90, 110}, true, true},
        {9, true, {0, 0}, false, false},    // no pictures for this quality
        {-1, false, {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        // Folds both inputs into one number: 41 is quality 4 with gold, -10 is quality -1 without.
        SCOPED_TRACE(static_cast<int>(c.quality) * 10 + c.gold);
        HeroCardLayer* h = card();
        h->initBgFrame(c.quality, true, c.gold);
        EXPECT_EQ(h->getContentSize(), c.size);
        Node* frame = h->getChildByTag(HeroCardLayer::kTagFrame);
        // Compares both ways, so a frame that should not be there fails as well as a missing one.
        ASSERT_EQ(frame != nullptr, c.frame);
        if (frame) {
            const float fw = frame->getContentSize().width;
            // A 20 x 20 frame on an 80 x 100 card, for example, sits at (20 / 2 + 10, 100 - 20) =
            // (20, 80).
            EXPECT_EQ(frame->getPosition(), Point(fw / 2 + 10, c.size.height - frame->getContentSize().height));
        }
        EXPECT_EQ(h->getChildByTag(HeroCardLayer::kTagGoldClip) != nullptr, c.goldClip);
        // Dressing again adds no second frame nor second set of effects.
        const unsigned children = h->getChildrenCount();
        h->initBgFrame(c.quality, true, c.gold);
        EXPECT_EQ(h->getChildrenCount(), children);
        EXPECT_LE(countTag(h, HeroCardLayer::kTagFrame), 1);
        h->removeFromParent();
    }
}

TEST_F(HeroCardLayerTest, GoldCardSprinklesDustThatGoesAway) {
    HeroCardLayer* h = card();
    h->initBgFrame(4, true, true);
    // Searches anew on each call, because the batch leaves the card once its dust is gone and a
    // stored pointer could outlive it.
    auto batch = [h]() -> SpriteBatchNode* {
        for (Node* c : each<Node>(h->getChildren()))
            if (auto* b = dynamic_cast<SpriteBatchNode*>(c)) return b;
        return nullptr;
    };
    EXPECT_EQ(batch(), nullptr);
    // 14 steps reach 1.4 s, just after the first dust. The 20 steps further down reach 3.4 s, past
    // its end at 1.3 + 1.8 = 3.1 s, and the last check also relies on no new dust by then.
    for (int i = 0; i < 14; ++i) wait(100);  // the first dust comes at 1.3 s
    ASSERT_NE(batch(), nullptr);
    EXPECT_EQ(batch()->getChildrenCount(), 24u);
    for (int i = 0; i < 20; ++i) wait(100);  // 1.8 s later it is gone
    EXPECT_EQ(batch(), nullptr);
}

TEST_F(HeroCardLayerTest, OnAShortCardTheStarsShrinkToEndAboveTheName) {
    HeroCardLayer* h = card();
    h->initBgFrame(1, false, false);  // 40 x 40
    h->loadRoleName("Aren", {255, 255, 255}, false);
    // At full size five stars, 10 points apart, would start at y = 40 + 10 - 15 = 35 and end at
    // -5, below the card, so they have to shrink.
    h->loadRoleStar(5);
    Node* name = h->getChildByTag(HeroCardLayer::kTagName);
    ASSERT_NE(name, nullptr);
    // Positions are centres, so an edge lies half a height away. For the star the height is first
    // multiplied by the scale, which the content size leaves out.
    const float nameTop = name->getPositionY() + name->getContentSize().height / 2;
    Node* last = h->getChildByTag(HeroCardLayer::kTagStarBase + 4);
    ASSERT_NE(last, nullptr);
    const float sh = last->getContentSize().height * last->getScaleY();
    EXPECT_LT(last->getScaleY(), 1.0f);
    EXPECT_GE(last->getPositionY() - sh / 2, nameTop - 0.01f) << "the last star lies over the name";
    EXPECT_EQ(h->getRoleStarPt(4), last->getPosition());
}

TEST_F(HeroCardLayerTest, StarsLevelAndTypeReplaceTheirOwnPieces) {
    HeroCardLayer* h = card();
    h->initBgFrame(3, true, false);  // 80 x 100
    h->loadRoleStar(3);
    // Replaces the three stars of the first call, so the card ends with 5 and not 8.
    h->loadRoleStar(5);
    EXPECT_EQ(h->getStarCount(), 5);
    // x stays at 70 while y runs 95, 85, 75, 65, 55: a star is 15 high and the step is 10.
    for (int i = 0; i < 5; ++i) {
        Node* star = h->getChildByTag(HeroCardLayer::kTagStarBase + i);
        ASSERT_NE(star, nullptr);
        // Down the right edge, each overlapping the one above by 5 points.
        EXPECT_EQ(star->getPosition(), Point(80 - 5 - 5, 100 + 10 - 15 - i * 10.0f));
        EXPECT_EQ(h->getRoleStarPt(i), star->getPosition());
    }
    EXPECT_EQ(h->getChildByTag(HeroCardLayer::kTagStarBase + 5), nullptr);
    h->loadRoleStar(0);
    EXPECT_EQ(h->getChildByTag(HeroCardLayer::kTagStarBase), nullptr);
    // With no stars left the getter falls back to a default point.
    EXPECT_EQ(h->getRoleStarPt(0), Point());

    h->loadRoleLv(12);
    h->loadRoleLv(13);
    EXPECT_EQ(countTag(h, HeroCardLayer::kTagLevel), 1);
    Node* badge = h->getChildByTag(HeroCardLayer::kTagLevel);
    // The badge picture of 30 x 20 pixels is 15 x 10 points, which gives (10.5, 45).
    EXPECT_EQ(badge->getPosition(), Point(15 / 2.0f + 3, 10 / 2.0f + 40));
    auto* level = dynamic_cast<LabelTTF*>(badge->getChildByTag(HeroCardLayer::kTagLevelText));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString(), "13");

    const unsigned before = h->getChildrenCount();
    // Type 0 adds nothing. Type 2 brings two nodes, and type 3 must take both away before it adds
    // its own, so the total stays at before + 2. The final size of 9 x 9 shows that the badge
    // picture really changed.
    h->loadRoleType(0);
    EXPECT_EQ(h->getChildrenCount(), before);
    h->loadRoleType(2);
    EXPECT_EQ(h->getChildrenCount(), before + 2);  // backing and badge
    Node* badgeType = h->getChildByTag(HeroCardLayer::kTagType);
    EXPECT_EQ(badgeType->getPosition(), Point(80 - 10 - 4, 6 + 28));
    h->loadRoleType(3);
    EXPECT_EQ(h->getChildrenCount(), before + 2);
    EXPECT_EQ(h->getChildByTag(HeroCardLayer::kTagType)->getContentSize(), Size(9, 9));
}

TEST_F(HeroCardLayerTest, ALongNameNarrowsToTheCard) {
    HeroCardLayer* h = card();
    h->initBgFrame(3, false, false);  // 80 x 100
    const struct {
        const char* name;
        bool shadow;
        bool narrowed;
    } cases[] = {{"Aren", false, false}, {"Aren", true, false},
                 {"The Iron Warden of the Northern Gate", false, true},
                 {"The Iron Warden of the Northern Gate", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h->loadRoleName(c.name, {255, 255, 255}, c.shadow);
        Node* name = h->getChildByTag(HeroCardLayer::kTagName);
        ASSERT_NE(name, nullptr);
        // The content size ignores the scale, so the drawn width is the product of the two. It may
        // take 72 of the card's 80 points, with 0.01 left for rounding.
        EXPECT_LE(name->getContentSize().width * name->getScaleX(), 72.01f);
        EXPECT_EQ(name->getScaleX() < 1.0f, c.narrowed);
        EXPECT_EQ(name->getPosition(), Point(40, 20));
    }
}

TEST_F(HeroCardLayerTest, TouchOnTheFaceReachesTheDelegate) {
    Clicks clicks;
    HeroCardLayer* h = card();
    h->setDelegate(&clicks);
    h->initBgFrame(3, false, false);
    h->setPosition(100, 100);
    // The second argument of initBgFrame was false, so no frame is made although quality 3 has
    // one.
    EXPECT_EQ(h->getChildByTag(HeroCardLayer::kTagFrame), nullptr);
    h->loadRoleName("Name", {1, 2, 3}, false);
    h->loadRoleName("Other", {1, 2, 3}, true);
    EXPECT_EQ(countTag(h, HeroCardLayer::kTagName), 1);
    EXPECT_EQ(h->getChildByTag(HeroCardLayer::kTagName)->getPosition(), Point(40, 20));
    // 40 right of and 50 above the card's position, the middle of its 80 x 100 face.
    tap(140, 150);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.last, h);
    wait(300);
    tap(300, 150);  // beside the card
    EXPECT_EQ(clicks.count, 1);
}

}  // namespace
}  // namespace kit_test
