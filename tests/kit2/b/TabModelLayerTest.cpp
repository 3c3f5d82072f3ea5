#include <gtest/gtest.h>

#include <vector>

#include "CCKit/CCModalLayer.h"
#include "ClosingOwner.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/StaticData.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Counts the poll's real stops and restarts (and sends nothing).
class FakeCity : public MainCityScene {
public:
    ENGINE_CREATE_FUNC(FakeCity)
    void stopScheduler(bool stop) override {
        // Counts changes of state, not calls: stopping an already stopped poll leaves both
        // counters alone. stops == 1 therefore means that the poll went from running to stopped
        // once.
        if (stop != stopped) (stop ? stops : resumes)++;
        stopped = stop;
    }
    bool isSchedulerStopped() const { return stopped; }
    bool stopped = false;
    int stops = 0, resumes = 0;
};

// Notes the current tab at each tabMenuClick(), so the list shows both that a change was announced
// and which tab was current by then.
class Window : public TabModelLayer {
public:
    static Window* open(std::vector<std::string> titles = {}) {
        auto* w = new Window();
        w->init();
        w->tabTitles() = std::move(titles);
        // After this call the window sits in a modal layer of its own, which getModalLayer()
        // returns and the window stack lists.
        w->loadButton(0, true, true);
        return w;
    }
    void tabMenuClick() override { clicks.push_back(getCurTab()); }
    std::vector<int> clicks;
};

class TabModelLayerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        picture("1001@2x.png", 960, 640);
        picture("7021@2x.png", 60, 30);
        picture("20201@2x.png", 40, 40);  // close 20 x 20
        picture("20202@2x.png", 40, 40);
        picture("33101@2x.png", 30, 30);  // help 15 x 15
        picture("20391@2x.png", 160, 60);  // tabs 80 x 30
        picture("20392@2x.png", 160, 60);
        // Set before the city is created.
        StaticData::instance()->firstEntry = 0;  // the city asks nothing on entry
        city_ = FakeCity::create();
        // The city view and the menu bar are added under the tags that identify them in the scene;
        // the windows are given no pointer to either.
        view_ = MainCityScene::createCityView(city_);
        scene_->addChild(view_, 0, MainCityScene::kTagInScene);
        bar_ = Node::create();
        scene_->addChild(bar_, 1, TabModelLayer::kTagMenuBar);
    }
    void TearDown() override {
        // These three hold static state that would carry over into the next test. Freeing the
        // windows also shows the city and takes modal layers out of the scene, so it comes before
        // the base class teardown.
        TabModelLayer::freeInstance();
        HiddenScreenData::freeInstance();
        StaticData::freeInstance();
        KitTest::TearDown();
    }
    // True when both nodes are visible, so its negation alone does not prove that both are hidden.
    bool cityShown() const { return view_->isVisible() && bar_->isVisible(); }
    FakeCity* city_ = nullptr;
    Node* view_ = nullptr;
    Node* bar_ = nullptr;
};

TEST_F(TabModelLayerTest, TwoWindowsClosedInEitherOrder) {
    for (bool topFirst : {true, false}) {
        SCOPED_TRACE(topFirst);
        // The same city serves both rounds, so the counters start from 0 each time.
        city_->stops = city_->resumes = 0;
        Window* a = Window::open();
        EXPECT_FALSE(cityShown());
        Window* b = Window::open();
        // The layers are fetched while both windows are open, because they are compared with the
        // stack after one window has closed.
        CCModalLayer* la = a->getModalLayer();
        CCModalLayer* lb = b->getModalLayer();
        EXPECT_EQ(la->getChildByTag(TabModelLayer::kTagWindow), a);
        EXPECT_EQ(TabModelLayer::windowStack(), (std::vector<CCModalLayer*>{la, lb}));
        // Opening b hides the layer of a, so one window shows at a time. Two windows still mean a
        // single stop of the poll.
        EXPECT_FALSE(la->isVisible());
        EXPECT_TRUE(lb->isVisible());
        EXPECT_EQ(TabModelLayer::openCount(), 2);
        EXPECT_EQ(city_->stops, 1);

        Window* first = topFirst ? b : a;
        Window* second = topFirst ? a : b;
        CCModalLayer* remaining = topFirst ? la : lb;
        first->retain();  // to try a second close
        first->closeModalLayer(true, true);
        // Closing the top window has to bring the lower one back, and closing the lower one must
        // leave the top one showing. In both orders the city stays hidden and the poll stopped
        // while a window remains.
        EXPECT_TRUE(remaining->isVisible());
        EXPECT_EQ(TabModelLayer::windowStack(), std::vector<CCModalLayer*>{remaining});
        EXPECT_EQ(TabModelLayer::openCount(), 1);
        EXPECT_FALSE(cityShown());
        EXPECT_EQ(city_->resumes, 0);
        first->closeModalLayer(true, true);  // a second close changes nothing
        EXPECT_EQ(TabModelLayer::openCount(), 1);
        first->release();

        // The count reaches 0 here, which shows the city and, because the first argument is true,
        // restarts the poll once.
        second->closeModalLayer(true, true);
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        EXPECT_TRUE(TabModelLayer::isAllClose());
        EXPECT_TRUE(TabModelLayer::windowStack().empty());
        EXPECT_TRUE(cityShown());
        EXPECT_EQ(city_->stops, 1);
        EXPECT_EQ(city_->resumes, 1);
        EXPECT_EQ(scene_->getChildByTag(CCModalLayer::kTagInScene), nullptr);
    }
}

TEST_F(TabModelLayerTest, LastCloseWithoutResumeAndFreeInstance) {
    // With false as first argument the last close shows the city but leaves the poll stopped. The
    // second half of the test starts from that stopped state.
    Window::open()->closeModalLayer(false, true);
    EXPECT_TRUE(cityShown());
    EXPECT_EQ(city_->resumes, 0);
    EXPECT_TRUE(city_->isSchedulerStopped());

    Window::open();
    Window::open();
    // Takes down both windows at once and shows the city, again without restarting the poll.
    TabModelLayer::freeInstance();
    EXPECT_EQ(TabModelLayer::openCount(), 0);
    EXPECT_TRUE(TabModelLayer::windowStack().empty());
    EXPECT_TRUE(cityShown());
    EXPECT_EQ(city_->resumes, 0);
    EXPECT_EQ(scene_->getChildByTag(CCModalLayer::kTagInScene), nullptr);
}

TEST_F(TabModelLayerTest, FreeInstanceClosesAWindowClosedByAnotherOnce) {
    for (bool drained : {false, true}) {
        SCOPED_TRACE(drained);
        // The previous round ended with one restart, which must not count in this one.
        city_->resumes = 0;
        ClosingOwner ownerOfA, ownerOfB;
        auto* a = new Window();
        a->init();
        a->loadButton(0, true, false);
        auto* b = new Window();
        b->init();
        b->loadButton(0, true, false);
        a->setDelegate(&ownerOfA);
        b->setDelegate(&ownerOfB);
        ownerOfA.child = b;
        if (drained) wait(16);  // the scene alone holds the modal layers
        TabModelLayer::freeInstance();
        // freeInstance() has two windows to close and ownerOfA also holds b, yet each owner must
        // count exactly one close. A second close of b would show up here as 2.
        EXPECT_EQ(ownerOfA.closes, 1);
        EXPECT_EQ(ownerOfB.closes, 1);
        EXPECT_EQ(city_->resumes, 0);
        EXPECT_TRUE(city_->isSchedulerStopped());
        EXPECT_TRUE(cityShown());
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        EXPECT_TRUE(TabModelLayer::windowStack().empty());
        EXPECT_EQ(scene_->getChildByTag(CCModalLayer::kTagInScene), nullptr);
        wait(16);
        // A later last close resumes the poll as before.
        Window::open()->closeModalLayer(true, true);
        // The poll was still stopped when this window opened, so the single restart comes from its
        // close and shows that freeInstance() left the shared state usable.
        EXPECT_EQ(city_->resumes, 1);
    }
}

TEST_F(TabModelLayerTest, CloseButtonThroughTheDispatcher) {
    Window* w = Window::open();
    // In a 480 x 320 window the 20 x 20 close button covers x 460 to 480 and y 300 to 320, so
    // (470, 310) is its centre. The help button ends at x 455 and is not touched.
    EXPECT_EQ(w->getWindowSize(), Size(480, 320));
    // Close at the top-right corner, help 5 points to its left.
    tap(470, 310);
    wait(100);
    EXPECT_EQ(TabModelLayer::openCount(), 0);
    EXPECT_TRUE(cityShown());
    EXPECT_EQ(city_->resumes, 1);
}

TEST_F(TabModelLayerTest, HiddenTabsMapToModes) {
    // modules[k] is the id matched against the hidden screens and tabs[k] is the tab it removes.
    // In the first case 13 is modules[1], tabs[1] is 1, and "B" goes. Tapping button 1, now "C",
    // gives tab 2 in the numbering before hiding, and the mode is modules[2] = 16. A tapButton of
    // -1 means that one title is left and no strip exists.
    struct Case {
        std::vector<uint8_t> hidden;
        std::vector<short> modules, tabs;
        std::vector<std::string> titles;
        std::vector<short> hiddenTabs;
        int tapButton, curTab, mode;
    } cases[] = {
        {{13}, {12, 13, 16}, {0, 1, 2}, {"A", "C"}, {1}, 1, 2, 16},
        {{13}, {12, 13, 16}, {0, 1, 2}, {"A", "C"}, {1}, 0, 0, 12},
        // found out of order: removed from the highest index down
        {{12, 13}, {12, 13, 16}, {2, 0, 1}, {"B"}, {0, 2}, -1, 1, 13},
        {{13, 16}, {12, 13, 16}, {0, 2, 1}, {"A"}, {1, 2}, -1, 0, 12},
        // bad indexes and a short index list are ignored
        {{12, 13, 16}, {12, 13, 16}, {7, -1}, {"A", "B", "C"}, {}, 2, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size() * 10 + c.tapButton);
        // Each case needs a hidden list of its own; entries left from an earlier case would remove
        // further titles.
        HiddenScreenData::forceInstance();
        for (uint8_t m : c.hidden) HiddenScreenData::instance()->screens.push_back({m});
        Window* w = Window::open({"A", "B", "C"});
        // Erases from the titles given to open() and records the removed indexes in ascending
        // order, as {0, 2} in the third case. It runs before setTabIndex(), which builds the strip
        // from what is left.
        w->hiddenCurMode(c.modules, c.tabs);
        EXPECT_EQ(w->tabTitles(), c.titles);
        EXPECT_EQ(w->getHiddenTabIndexes(), c.hiddenTabs);
        w->setTabIndex(0, Point(), 0, false);
        if (c.tapButton >= 0) {
            SingleScrollLayer* strip = w->getTabSingleScroll();
            ASSERT_NE(strip, nullptr);
            // Strip buttons are numbered over the remaining titles, while getCurTab() below
            // answers in the numbering before hiding.
            Node* b = strip->getCurButton(c.tapButton);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(strip->getCurButton(static_cast<int>(c.titles.size())), nullptr);
            const Point p = b->convertToWorldSpace(Point());  // the tab's centre
            tap(p.x, p.y);
            wait(300);
        } else {
            EXPECT_EQ(w->getTabSingleScroll(), nullptr);  // one title on the frame
        }
        EXPECT_EQ(w->getCurTab(), c.curTab);
        EXPECT_EQ(w->getCurModeId(), c.mode);
        w->closeModalLayer(true, true);
    }
}

TEST_F(TabModelLayerTest, StripRectangleFromDefaults) {
    Window* w = Window::open({"A", "B"});
    // The empty point and the zero leave the place to the defaults. The strip is 45 high and the
    // tab 30, so y is 285 - 7.5 = 277.5.
    w->setTabIndex(1, Point(), 0, false);
    SingleScrollLayer* strip = w->getTabSingleScroll();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getZOrder(), TabModelLayer::kZStrip);
    // 320 / 640 * 570 = 285; the selected tab frame is 30 high.
    EXPECT_EQ(strip->getShowRect(), Rect(10, 285 - (45 - 30) * 0.5f, 400, 45));
    // Building the strip with tab 1 already announces it once. setCurTabIndex() announces the
    // change in the same way and moves the strip's selection along.
    EXPECT_EQ(w->clicks, std::vector<int>{1});
    w->setCurTabIndex(0);
    EXPECT_EQ(w->clicks, (std::vector<int>{1, 0}));
    EXPECT_EQ(w->getTabSingleScroll()->getSelectIndex(), 0);
}

}  // namespace
}  // namespace kit_test
