/*
 * Checks a scrolling menu of buttons: how items are laid out, when the content may scroll, and
 * which touches count as a click. Most tests build a row, send touches and compare three records:
 * the tags passed to the target, the number of posted notifications and the menu's own selection.
 * A press can end as a click, a scroll or a long press, so distance moved and time held are varied
 * one at a time. The last test covers the button's states without a menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CCScrollButton.h"
#include "CCKit/CCScrollMenu.h"
#include "KitTest.h"
#include "engine/support/NotificationCenter.h"

using namespace engine;

namespace kit_test {
namespace {

// Target of the menu's selector. It stores the tag of the picked item, which matches its place in
// the row, so a list such as {1, 0} gives the picks in order.
class Picks : public Object {
public:
    void onPick(Object* item) { items.push_back(static_cast<Node*>(item)->getTag()); }
    std::vector<int> items;
};

class ScrollMenuTest : public KitTest {
protected:
    // The observer's lambda captures the fixture, so TearDown() has to remove it before the
    // fixture goes. picks_ identifies the observer and is the menus' target, and is therefore
    // released last.
    void SetUp() override {
        KitTest::SetUp();
        picture("i@2x.png", 80, 60);  // 40 x 30 points
        picture("s@2x.png", 80, 60);
        picks_ = new Picks();
        NotificationCenter::shared().addObserver(picks_, "BUTTON_CLICK", [this](Object*) { ++notes_; });
    }
    void TearDown() override {
        NotificationCenter::shared().removeObserver(picks_, "BUTTON_CLICK");
        KitTest::TearDown();
        picks_->release();
    }
    // The button has pictures for states 1 and 8 but none for state 4. The closing nullptr ends
    // the argument list.
    CCScrollButton* item() { return CCScrollButton::buttonWithFiles(nullptr, nullptr, "i@2x.png", "s@2x.png", nullptr); }
    // A row 200 x 40 at the origin, padding 10, start margin 5.
    CCScrollMenu* row(int items) {
        CCScrollMenu* m = CCScrollMenu::CCScrollMenuWithFrame(1, Rect(0, 0, 200, 40), 10, 5, 1, false);
        m->setTarget(picks_);
        m->setSelector(sel(&Picks::onPick));
        m->setMaxDragVal(10);
        // Items are added one per call; the nullptr ends the variable argument list.
        for (int i = 0; i < items; ++i) m->addMenuItems(item(), nullptr);
        scene_->addChild(m);
        return m;
    }
    std::vector<float> xs(CCScrollMenu* m) {
        std::vector<float> v;
        for (Node* n : each<Node>(m->getContentLayer()->getChildren())) v.push_back(n->getPositionX());
        return v;
    }
    Picks* picks_ = nullptr;
    int notes_ = 0;
};

TEST_F(ScrollMenuTest, RowLayoutAndGrowthBeyondTheView) {
    // The first centre is at margin 5 + half an item 20 = 25, and the next ones follow at 40 + 10
    // = 50. Four items end at 175 + 20 + 5 = 200, exactly the view's width, so the row stays
    // locked. A fifth makes it 250 and unlocks it.
    struct Case {
        int items;
        std::vector<float> xs;
        float contentWidth;
        bool lockedHorizontally;
    };
    const Case cases[] = {
        {1, {25}, 200, true},
        {4, {25, 75, 125, 175}, 200, true},  // ends exactly at the edge
        {5, {25, 75, 125, 175, 225}, 250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        CCScrollMenu* m = row(c.items);
        EXPECT_EQ(xs(m), c.xs);
        EXPECT_EQ(m->getContentLayer()->getContentSize().width, c.contentWidth);
        EXPECT_EQ(m->getLockHorizontal(), c.lockedHorizontally);
        // Half the content's width puts its left edge on the view's left edge.
        EXPECT_EQ(m->getContentLayer()->getPositionX(), c.contentWidth / 2);
        EXPECT_EQ(m->getTagIndex(), c.items);
        // A drag moves the row only once it is unlocked.
        down(100, 20);
        wait(500);
        move(60, 20);
        // Five items go from 125 to 85, while a locked row stays at 100.
        EXPECT_EQ(m->getContentLayer()->getPositionX(), c.contentWidth / 2 - (c.lockedHorizontally ? 0 : 40));
        up(60, 20);
        for (int i = 0; i < 10; ++i) wait(50);
        m->removeFromParent();
    }
}

TEST_F(ScrollMenuTest, TapSelectsAndClicksOnceUnlessRepeatIsAllowed) {
    CCScrollMenu* m = row(3);
    tap(75, 20);
    EXPECT_EQ(m->getMenuItemSelected(), 1);
    EXPECT_EQ(picks_->items, std::vector<int>{1});
    EXPECT_EQ(notes_, 1);
    // The item is already selected and repeats are off, so this tap neither calls the target nor
    // posts.
    tap(75, 20);
    EXPECT_EQ(picks_->items, std::vector<int>{1});
    m->setCanClickRepeat(true);
    tap(75, 20);
    EXPECT_EQ(picks_->items, (std::vector<int>{1, 1}));
    tap(25, 20);
    EXPECT_EQ(m->getMenuItemSelected(), 0);
    // Picking item 0 has put the earlier choice back to its normal state.
    EXPECT_EQ(static_cast<CCScrollButton*>(m->getContentLayer()->getChildByTag(1))->getState(), 1u);
    // Selecting by index calls back but posts nothing.
    m->setMenuItemSelected(2);
    EXPECT_EQ(picks_->items, (std::vector<int>{1, 1, 0, 2}));
    // Three posts come from the first tap, the allowed repeat and the tap on item 0. The refused
    // tap and the selection by index added none.
    EXPECT_EQ(notes_, 3);
    // Without target nothing is called or posted, the selection still moves.
    m->setTarget(nullptr);
    tap(25, 20);
    EXPECT_EQ(m->getMenuItemSelected(), 0);
    EXPECT_EQ(notes_, 3);
}

TEST_F(ScrollMenuTest, MovingFartherThanMaxDragValClicksNothing) {
    // The finger returns to 75 before it lifts, so press and release are at the same point in both
    // cases. What counts is the farthest distance during the touch, against the limit of 10: 8
    // still clicks, 12 does not.
    struct Case {
        float dx;
        bool clicks;
    };
    for (const Case& c : {Case{8, true}, Case{12, false}}) {
        picks_->items.clear();
        // A new menu has nothing selected yet; in a reused one the second case could pass just
        // because item 1 was already chosen.
        CCScrollMenu* m = row(5);
        down(75, 20);
        wait(500);
        move(75 + c.dx, 20);
        move(75, 20);
        up(75, 20);
        EXPECT_EQ(picks_->items.size(), c.clicks ? 1u : 0u) << c.dx;
        for (int i = 0; i < 10; ++i) wait(50);
        m->removeFromParent();
    }
}

// Writes the callbacks as words, to compare their order and to show an ending that comes twice.
class PressLog : public CCScrollMenuDelegate {
public:
    void longClickCancelled() override { events.push_back("tip end"); }
    void dragTouchBegan(Node*, const Point&) override { events.push_back("drag begin"); }
    void dragTouchEnd(const Point&, bool) override { events.push_back("drag end"); }
    std::vector<std::string> events;
};

TEST_F(ScrollMenuTest, ACancelledTouchEndsTheLongPressAsAReleaseDoes) {
    struct Case {
        const char* name;
        bool tip, drag;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"tip", true, false, {"tip end"}},
        {"drag", false, true, {"drag begin", "drag end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressLog log;
        CCScrollMenu* m = row(3);
        m->setShowTip(c.tip);
        m->setCanDrag(c.drag);
        m->setDelegate(&log);
        down(75, 20);
        // Long enough for the long press to begin, as the "drag begin" entry shows.
        wait(300);
        cancel(75, 20);
        EXPECT_EQ(log.events, c.events);
        // Nothing more comes from the cancelled press.
        wait(500);
        up(75, 20);
        EXPECT_EQ(log.events, c.events);
        // The log lives on the stack of this pass, so the menu must let go of it before the pass
        // ends.
        m->setDelegate(nullptr);
        m->removeFromParent();
    }
}

TEST_F(ScrollMenuTest, ColumnsGrowUpOrDown) {
    // Upwards, the first centre is 5 + 15 = 20 and the step 30 + 10 = 40. The top item ends at
    // 115, and the margin makes 120, more than the 100 of the view, so vertical scrolling is
    // unlocked. Direction -1 mirrors this within the 120: the first item is at 120 - 20 = 100.
    struct Case {
        int direction;
        std::vector<float> ys;
        float contentHeight;
    };
    // 100 tall, padding 10, margin 5, items 30 tall.
    const Case cases[] = {
        {1, {20, 60, 100}, 120},
        {-1, {100, 60, 20}, 120},
    };
    for (const Case& c : cases) {
        CCScrollMenu* m = CCScrollMenu::CCScrollMenuWithFrame(2, Rect(0, 0, 60, 100), 10, 5, c.direction, false);
        m->addMenuItems(item(), item(), item(), nullptr);
        std::vector<float> ys;
        for (Node* n : each<Node>(m->getContentLayer()->getChildren())) ys.push_back(n->getPositionY());
        EXPECT_EQ(ys, c.ys) << c.direction;
        EXPECT_EQ(m->getContentLayer()->getContentSize().height, c.contentHeight);
        EXPECT_FALSE(m->getLockVertical());
        EXPECT_TRUE(m->getLockHorizontal());
    }
}

TEST_F(ScrollMenuTest, RemoveAllLeavesNoneAndTheMenuFillsAgain) {
    CCScrollMenu* m = row(5);
    // Gives removeAllMenuItems() a selection to clear.
    m->setMenuItemSelected(4);
    m->removeAllMenuItems();
    EXPECT_EQ(m->getContentLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(m->getTagIndex(), 0);
    EXPECT_EQ(m->getMenuItemSelected(), -1);
    m->addMenuItems(item(), item(), nullptr);
    // Starting at 25 again shows that the layout begins afresh and does not continue after the
    // five removed items.
    EXPECT_EQ(xs(m), (std::vector<float>{25, 75}));
    m->swapMenuItem(0, 1);
    // Tag 0 now stands in the second place, so the swap moves positions and leaves tags with their
    // items.
    EXPECT_EQ(m->getContentLayer()->getChildByTag(0)->getPositionX(), 75);
}

TEST_F(ScrollMenuTest, ScrollButtonStates) {
    CCScrollButton* b = CCScrollButton::buttonWithFiles(nullptr, nullptr, "i@2x.png", "s@2x.png", nullptr);
    b->setState(8);
    EXPECT_TRUE(b->imageForState(8)->isVisible());
    EXPECT_FALSE(b->imageForState(1)->isVisible());
    b->setState(4);  // no disabled face: nothing changes
    EXPECT_EQ(b->getState(), 8u);
    // Enabling returns the button to state 1 even though it was in state 8 and not disabled.
    b->setDisable(false);
    EXPECT_EQ(b->getState(), 1u);
    EXPECT_TRUE(b->imageForState(1)->isVisible());
    b->setTitle("T", 13);
    EXPECT_EQ(b->getTitle(), "T");
    EXPECT_NE(b->getChildByTag(CCScrollButton::kTagTitle), nullptr);
    AutoreleasePool::shared().drain();
}

}  // namespace
}  // namespace kit_test
