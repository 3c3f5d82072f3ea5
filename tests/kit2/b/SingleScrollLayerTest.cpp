/*
 * Builds choice strips in a scene, taps them at world coordinates and checks what gets selected,
 * what the delegate hears and where arrows, marker, frame and titles are drawn. The fixture
 * registers pictures whose sizes fix the button sizes, so the expected numbers follow from them.
 * Most tests get their strip from strip(), which sets the properties, adds the layer to the scene
 * and then loads it; building already selects a button and reports it. owner_ gathers those
 * reports for the whole test, so expected click lists start with the build's own entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCScrollButton.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "kit/a/KitTest.h"
#include "game/GameUI/common/SingleScrollLayer.h"

using namespace engine;

namespace kit_test {
namespace {

// Keeps the index that was selected at the moment of each report, so the order of clicks is the
// order of reports and a missing or doubled report shows up.
class Owner : public SingleScrollLayerDelegate {
public:
    void singleScrollClick(SingleScrollLayer* s) override { clicks.push_back(s->getSelectIndex()); }
    void singleScrollBack(SingleScrollLayer*) override { ++built; }
    std::vector<int> clicks;
    int built = 0;
};

// World centre of a button: both kinds centre their box on their origin.
Point centreOf(Node* n) { return n->convertToWorldSpace(Point()); }

// World centre of a node's box.
Point boxCentre(Node* n) {
    const Rect b = n->boundingBox();
    return n->getParent()->convertToWorldSpace(Point(b.getMidX(), b.getMidY()));
}

class SingleScrollLayerTest : public KitTest {
protected:
    // Picture sizes are in pixels and the @2x files count two pixels per point: 192 x 60 becomes a
    // 96 x 30 tab. Changing a size here changes the fit, arrow and gap sums in the tests.
    void SetUp() override {
        KitTest::SetUp();
        picture("20391@2x.png", 192, 60);  // tab buttons 96 x 30
        picture("20392@2x.png", 192, 60);
        picture("20101@2x.png", 120, 60);  // slots 60 x 30
        picture("3209@2x.png", 40, 40);    // arrows 20 x 20
        for (int i = 1; i <= 8; ++i) picture("49100140" + std::to_string(i) + "@2x.png", 20, 20);  // marker
    }
    // A strip on the scene: rect (30, 200, width, height).
    SingleScrollLayer* strip(int count, SingleChooseType type, float width, float gap, int select = 0,
                             float height = 40) {
        // Selection, gap and rectangle are set before loadSingleScroll(), which builds the buttons
        // from them. The selection passed in is the one reported during the build.
        SingleScrollLayer* s = SingleScrollLayer::create();
        s->setDelegate(&owner_);
        s->setBtNameArray({"A", "B", "C", "D"});
        s->setSelectIndex(select);
        s->setBtDisWidth(gap);
        s->setShowRect(Rect(30, 200, width, height));
        s->setIsHasFrame(type != kSingleChooseTab);
        scene_->addChild(s);
        s->loadSingleScroll(count, type, false);
        return s;
    }
    void tapButton(SingleScrollLayer* s, int i) {
        // The centre is read at tap time because scrolling moves the buttons. The wait lets the
        // tap take effect before the caller checks the result.
        const Point p = centreOf(s->getCurButton(i));
        tap(p.x, p.y);
        wait(300);
    }
    Owner owner_;
};

TEST_F(SingleScrollLayerTest, BuildSelectsAndTapsReportOncePerNewButton) {
    // Four tabs of 96 with gaps of 6 need 414 points and fit into 420, so each button can be
    // tapped without scrolling.
    SingleScrollLayer* s = strip(4, kSingleChooseTab, 420, 6, 1);
    // Building reports the built strip and selects button 1 through the menu.
    EXPECT_EQ(owner_.built, 1);
    EXPECT_EQ(owner_.clicks, std::vector<int>{1});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->getCurButton(i)->getTag(), 30000 + i);
    EXPECT_EQ(s->getCurButton(4), nullptr);
    EXPECT_EQ(s->getButtonWidth(), 96);

    tapButton(s, 2);
    tapButton(s, 2);  // the selected button again: no second report
    tapButton(s, 0);
    EXPECT_EQ(owner_.clicks, (std::vector<int>{1, 2, 0}));

    // The flag silences one selection change. The tap on 3 moves the index but is missing from the
    // click list, while the tap on 1 is reported although the flag is not reset here.
    s->setIsOnlyShow(true);
    tapButton(s, 3);  // only moves the selection
    EXPECT_EQ(s->getSelectIndex(), 3);
    tapButton(s, 1);
    EXPECT_EQ(owner_.clicks, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(SingleScrollLayerTest, ArrowsShowOnlyWhenTheButtonsOverflow) {
    // A width of 413 is one point short of the 414 needed, so the strip overflows. The arrows then
    // follow the selection: the first button shows right, the last shows left, and button 2 in
    // between shows both.
    struct Case {
        int count;
        float width;
        int select;
        bool left, right;
    } cases[] = {
        {4, 420, 0, false, false},  // 4 x 96 + 5 x 6 = 414 fits
        {4, 413, 0, false, true},
        {4, 413, 3, true, false},
        {4, 413, 2, true, true},
    };
    for (const Case& c : cases) {
        // Width plus selection gives each case its own label: 420, 413, 416 and 415.
        SCOPED_TRACE(c.width + c.select);
        SingleScrollLayer* s = strip(c.count, kSingleChooseTab, c.width, 6, c.select);
        ASSERT_NE(s->getLeftArrow(), nullptr);
        EXPECT_EQ(s->getLeftArrow()->isVisible(), c.left);
        EXPECT_EQ(s->getRightArrow()->isVisible(), c.right);
        // Each strip has the same place in the scene, so the old one goes before the next is
        // built.
        s->removeFromParent();
    }
}

TEST_F(SingleScrollLayerTest, RightArrowStepsAndKeepsTheSelectionInView) {
    // Ten slots of 60 take 600 points before any gap, against a view of 200, so stepping through
    // them has to scroll.
    SingleScrollLayer* s = strip(10, kSingleChooseNone, 200, 10);
    const Rect view = s->getShowRect();
    for (int i = 1; i < 10; ++i) {
        const Point arrow = centreOf(s->getRightArrow());
        tap(arrow.x, arrow.y);
        wait(300);
        SCOPED_TRACE(i);
        ASSERT_EQ(s->getSelectIndex(), i);
        EXPECT_TRUE(s->getArrowMoved());
        const Point c = centreOf(s->getCurButton(i));
        // 30 is half a slot, so both edges of the slot must lie in the view. With the view from 30
        // to 230 the centre has to be between 60 and 200, give or take half a point.
        EXPECT_GE(c.x - 30, view.origin.x - 0.5f);
        EXPECT_LE(c.x + 30, view.origin.x + view.size.width + 0.5f);
    }
    EXPECT_FALSE(s->getRightArrow()->isVisible());
    EXPECT_TRUE(s->getLeftArrow()->isVisible());
    for (int i = 8; i >= 0; --i) {
        const Point arrow = centreOf(s->getLeftArrow());
        tap(arrow.x, arrow.y);
        wait(300);
        SCOPED_TRACE(i);
        ASSERT_EQ(s->getSelectIndex(), i);
        const Point c = centreOf(s->getCurButton(i));
        EXPECT_GE(c.x - 30, view.origin.x - 0.5f);
        EXPECT_LE(c.x + 30, view.origin.x + view.size.width + 0.5f);
    }
    // One report from the build, nine steps right and nine steps left make 19.
    EXPECT_EQ(owner_.clicks.size(), 19u);
}

TEST_F(SingleScrollLayerTest, MarkerFollowsTheSelectionAcrossRebuilds) {
    SingleScrollLayer* s = strip(3, kSingleChooseMarker, 420, 10);
    ASSERT_NE(s->getAnimateSprite(), nullptr);
    EXPECT_EQ(s->getAnimateSprite()->getParent(), s->getCurButton(0));
    tapButton(s, 2);
    EXPECT_EQ(s->getAnimateSprite()->getParent(), s->getCurButton(2));
    // The selected index 2 outlives the rebuild, so the new marker has to start on button 2 and
    // not on button 0.
    s->loadSingleScroll(3, kSingleChooseMarker, false);  // a fresh marker on the rebuilt buttons
    EXPECT_EQ(s->getAnimateSprite()->getParent(), s->getCurButton(2));
    // A null choice hides the marker but leaves the sprite reachable through its getter.
    s->setChooseSprite(nullptr);
    EXPECT_FALSE(s->getAnimateSprite()->isVisible());
}

TEST_F(SingleScrollLayerTest, SlotAndSelectionFrameSitOnTheirButtons) {
    picture("21001@2x.png", 40, 40);
    SingleScrollLayer* s = strip(3, kSingleChooseFrame, 420, 10, 0, 60);  // the frame fits a 60 high strip
    // Starting with 2 moves the selection away from the preselected button 0; the later rounds
    // cover a move back and a move to a neighbour.
    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(i);
        tapButton(s, i);
        ASSERT_EQ(s->getSelectIndex(), i);
        Node* button = s->getCurButton(i);
        const Point c = centreOf(button);
        EXPECT_EQ(boxCentre(button), c);
        // The slot picture, the first child of every button.
        EXPECT_EQ(boxCentre(static_cast<Node*>(button->getChildren()->objectAtIndex(0))), c);
        // The selection frame, a child of the last button.
        NineSliceSprite* frame = nullptr;
        for (Node* n : each<Node>(s->getCurButton(2)->getChildren()))
            if (auto* f = dynamic_cast<NineSliceSprite*>(n)) frame = f;
        ASSERT_NE(frame, nullptr);
        // The frame's parent is button 2 even when button 0 or 1 is selected, so the two centres
        // can be compared only in world coordinates.
        const Point f = boxCentre(frame);
        EXPECT_NEAR(f.x, c.x, 2);
        EXPECT_NEAR(f.y, c.y, 2);
    }
}

TEST_F(SingleScrollLayerTest, TabTitlesAndTouchesFollowTheDrawnTabs) {
    SingleScrollLayer* s = strip(3, kSingleChooseTab, 420, 10);
    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(i);
        auto* tab = dynamic_cast<CCScrollButton*>(s->getCurButton(i));
        ASSERT_NE(tab, nullptr);
        // The face drawn now, in window points.
        Node* face = tab->imageForState(tab->getState());
        ASSERT_NE(face, nullptr);
        const Rect b = face->boundingBox();
        const Point lo = tab->convertToWorldSpace(Point(b.getMinX(), b.getMinY()));
        const Point hi = tab->convertToWorldSpace(Point(b.getMaxX(), b.getMaxY()));
        EXPECT_FLOAT_EQ(hi.x - lo.x, 96);
        EXPECT_FLOAT_EQ(hi.y - lo.y, 30);
        // The title's text is centred on its origin.
        CCLabelExtShadow* title = nullptr;
        for (Node* n : each<Node>(tab->getChildren()))
            if (auto* t = dynamic_cast<CCLabelExtShadow*>(n)) title = t;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), std::string(1, static_cast<char>('A' + i)));
        const Point t = title->convertToWorldSpace(Point());
        EXPECT_FLOAT_EQ(t.x, (lo.x + hi.x) / 2);
        EXPECT_FLOAT_EQ(t.y, (lo.y + hi.y) / 2);
        // Touches just inside the face's corners take the tab; in the gap after it, nothing.
        const int before = s->getSelectIndex();
        // Four points past the right edge lies inside the 10 point gap, so the selection must stay
        // as it was.
        tap(hi.x + 4, (lo.y + hi.y) / 2);
        wait(300);
        EXPECT_EQ(s->getSelectIndex(), before);
        for (const Point& p : {Point(lo.x + 2, lo.y + 2), Point(hi.x - 2, hi.y - 2)}) {
            // The selection is first moved off tab i. Otherwise the index would already be i and a
            // touch that missed the tab would pass.
            s->setSelectIndex(i == 0 ? 1 : 0);
            tap(p.x, p.y);
            wait(300);
            EXPECT_EQ(s->getSelectIndex(), i) << p.x << ", " << p.y;
        }
    }
}

TEST_F(SingleScrollLayerTest, RelativePointShiftsTheRectOnce) {
    // The rectangle's origin moves by the relative point, (30 - 10, 200 - 5) = (20, 195). Loading
    // twice shows that the shift is not repeated, which would give (10, 190), and that the second
    // count of 3 replaces the first.
    SingleScrollLayer* s = SingleScrollLayer::create();
    s->setRelativePoint(Point(10, 5));
    s->setShowRect(Rect(30, 200, 420, 40));
    scene_->addChild(s);
    s->loadSingleScroll(2, kSingleChooseNone, false);
    s->loadSingleScroll(3, kSingleChooseNone, false);
    EXPECT_EQ(s->getShowRect().origin, Point(20, 195));
    EXPECT_EQ(s->getCurButton(2)->getTag(), 30002);
    EXPECT_EQ(s->getCurButton(3), nullptr);
}

}  // namespace
}  // namespace kit_test
