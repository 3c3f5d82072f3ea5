/*
 * Drives modal layers, a full-screen mask and a touch blocker with a hole through showing, closing
 * and taps. A recorder acts as delegate and notification observer and writes one text log, so a
 * single string comparison checks both which events came and their order. Touch tests put counting
 * probes in the scene and read how many touches got past the layer under test. Animated cases
 * advance time in small waits and compare the log before and after the animation has run.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCKit/CCModalLayer.h"
#include "CCKit/MaskLayer.h"
#include "CCKit/UnTouchLayer.h"
#include "KitProbes.h"
#include "engine/core/Scene.h"
#include "engine/support/NotificationCenter.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Each modal event is logged with a sign: "+" if the layer has a parent at the moment of the call,
// "-" if it has none. This lets a log string prove on which side of adding or removing the layer
// an event fires.
class Recorder : public Object, public CCModalLayerDelegate, public UnTouchDelegate {
public:
    void notifyCCModalLayerWillLayout(CCModalLayer* l) override { add("WillLayout", l); }
    void notifyCCModalLayerDidLayout(CCModalLayer* l) override { add("DidLayout", l); }
    void notifyCCModalLayerWillDimiss(CCModalLayer* l) override { add("WillDimiss", l); }
    void notifyCCModalLayerDidDimiss(CCModalLayer* l) override { add("DidDimiss", l); }
    void unTouchBegan() override { log += "unTouch "; }
    void add(const char* what, CCModalLayer* l) {
        log += what;
        log += l->getParent() ? "+ " : "- ";
    }
    std::string log;
};

class CCModalLayerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        rec_ = new Recorder();
        // The notifications go into the same log as the delegate calls, so their order relative to
        // each other can be compared.
        for (const char* name : {"FORCE_KEYBOARD_HIDE", "BUTTON_CLICK"})
            NotificationCenter::shared().addObserver(
                rec_, name, [this, name](Object*) { rec_->log += std::string(name) + " "; });
    }
    void TearDown() override {
        // The observers capture this fixture and write through rec_, so they are removed before
        // the recorder is released.
        NotificationCenter::shared().removeAllObservers(rec_);
        KitTest::TearDown();
        rec_->release();
    }
    CCModalLayer* shown(bool touchDispatch = false) {
        auto* l = new CCModalLayer();
        // The delegate is set before show, because WillLayout is reported inside that call and
        // would otherwise be missed.
        l->setDelegate(rec_);
        l->setTouchDispatch(touchDispatch);
        l->show(false);
        return l;
    }
    Recorder* rec_ = nullptr;
};

TEST_F(CCModalLayerTest, ShowAndDimissReportInOrderWithTheKeyboardHiddenFirst) {
    CCModalLayer* l = shown();
    // The signs show that WillLayout comes before the layer joins the scene and DidLayout after
    // it.
    EXPECT_EQ(rec_->log, "WillLayout- DidLayout+ ") << "both inside show(false)";
    EXPECT_EQ(l->getParent(), scene_);
    EXPECT_EQ(l->getTag(), 20000);
    EXPECT_EQ(l->getZOrder(), 20000);
    EXPECT_EQ(l->getPosition(), Point(240, 160));
    EXPECT_EQ(l->getContentSize(), Size(480, 320));
    rec_->log.clear();
    // Keeps the layer alive past its removal from the scene, so that getParent can still be asked.
    l->retain();
    l->dimiss(0.1f);
    // The layer was shown without animation, so it closes at once despite the 0.1 second argument.
    // DidDimiss still carries "+": it is reported before the removal.
    EXPECT_EQ(rec_->log, "FORCE_KEYBOARD_HIDE WillDimiss+ DidDimiss+ ");
    EXPECT_EQ(l->getParent(), nullptr) << "removed before dimiss returns";
    l->release();
}

TEST_F(CCModalLayerTest, ASecondDimissOrADimissAfterPurgeDoesNothing) {
    struct Case {
        const char* name;
        bool animated;
        void (*first)(CCModalLayer*);
    };
    const Case cases[] = {
        {"dimiss", false, [](CCModalLayer* l) { l->dimiss(0.1f); }},
        {"purge", false, [](CCModalLayer* l) { l->purge(); }},
        {"animated dimiss", true, [](CCModalLayer* l) { l->dimiss(0.1f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* l = new CCModalLayer();
        l->setDelegate(rec_);
        l->show(c.animated);
        // Sixty waits of 10 ms make 600 ms, longer than the 480 ms drop-in, so the entrance is
        // over before closing starts.
        for (int i = 0; i < 60; ++i) wait(10);
        l->retain();
        c.first(l);
        // For the animated case this call arrives while the layer is still closing; for the others
        // it is already closed.
        l->dimiss(0.1f);  // while closing or after it
        for (int i = 0; i < 60; ++i) wait(10);
        l->dimiss(0.1f);
        l->purge();
        const std::string log = rec_->log;
        // The first and last position are equal when the event occurs once, or not at all, so a
        // repeated report fails.
        EXPECT_EQ(log.find("DidDimiss"), log.rfind("DidDimiss")) << log;
        EXPECT_EQ(log.find("WillDimiss"), log.rfind("WillDimiss")) << log;
        EXPECT_EQ(l->getParent(), nullptr);
        l->release();
        rec_->log.clear();
    }
}

TEST_F(CCModalLayerTest, CloseDimissesAndThenPostsTheClick) {
    CCModalLayer* l = shown();
    rec_->log.clear();
    l->close(nullptr);
    // BUTTON_CLICK comes last, so its observers run when the layer has already gone.
    EXPECT_EQ(rec_->log, "FORCE_KEYBOARD_HIDE WillDimiss+ DidDimiss+ BUTTON_CLICK ");
    EXPECT_EQ(scene_->getChildByTag(20000), nullptr);
}

TEST_F(CCModalLayerTest, EveryEntranceReportsTheLayoutOnce) {
    struct Case {
        const char* name;
        void (*enter)(CCModalLayer*);
        int showType;
        double ms;
    };
    const Case cases[] = {
        {"drop-in", [](CCModalLayer* l) { l->show(true); }, 1, 480},
        {"fade-in", [](CCModalLayer* l) { l->fadeIn(0.2f); }, 3, 200},
        {"pop-over", [](CCModalLayer* l) { l->popOver(0.2f); }, 2, 200},
    };
    for (const Case& c : cases) {
        rec_->log.clear();
        auto* l = new CCModalLayer();
        l->setDelegate(rec_);
        c.enter(l);
        // Only WillLayout has been reported when an animated entrance returns; DidLayout has to
        // wait for the animation.
        EXPECT_EQ(rec_->log, "WillLayout- ") << c.name;
        EXPECT_EQ(l->getShowType(), c.showType);
        wait(0);
        for (int i = 0; i < 60; ++i) wait(10);
        EXPECT_EQ(rec_->log, "WillLayout- DidLayout+ ") << c.name;
        // Whatever the entrance moved or scaled, the layer must end at mid-height, 320 / 2, and at
        // full size.
        EXPECT_NEAR(l->getPositionY(), 160, 0.01) << c.name;
        EXPECT_FLOAT_EQ(l->getScale(), 1) << c.name;
        rec_->log.clear();
        l->dimiss(0.2f);
        // DidDimiss is absent here and appears after the 400 ms of waits below, which outlast the
        // 200 ms closing.
        EXPECT_EQ(rec_->log, "FORCE_KEYBOARD_HIDE WillDimiss+ ") << c.name << ": closing animates";
        wait(0);
        for (int i = 0; i < 40; ++i) wait(10);
        EXPECT_EQ(rec_->log, "FORCE_KEYBOARD_HIDE WillDimiss+ DidDimiss+ ") << c.name;
        EXPECT_EQ(scene_->getChildByTag(20000), nullptr) << c.name;
    }
}

TEST_F(CCModalLayerTest, TouchDispatchDecidesWhetherTouchesGetThrough) {
    TouchProbe* below = TouchProbe::create(0);
    scene_->addChild(below);
    struct Case {
        bool touchDispatch;
        bool hidden;
        int belowBegan;
    };
    // A visible layer lets a touch through only with touchDispatch on. A hidden one lets it
    // through even with touchDispatch off.
    const Case cases[] = {{true, false, 1}, {false, false, 0}, {false, true, 1}};
    for (const Case& c : cases) {
        // The probe is shared by all cases, so its count starts again from zero in each.
        below->began = 0;
        CCModalLayer* l = shown(c.touchDispatch);
        // The layer's own content: a -128 handler registered after it.
        TouchProbe* content = TouchProbe::create(-128);
        l->addChild(content, 0, CCModalLayer::kTagContent);
        l->setVisible(!c.hidden);
        EXPECT_EQ(content->isVisible(), !c.hidden) << "the content follows";
        tap(10, 10);
        EXPECT_EQ(content->began, 1) << "its own content still works";
        // The content took this tap, so the probe below gets nothing, whatever touchDispatch says.
        EXPECT_EQ(below->began, 0);
        // A touch the content does not take: the modal layer decides.
        content->setTouchEnabled(false);
        tap(10, 10);
        EXPECT_EQ(below->began, c.belowBegan) << c.touchDispatch << c.hidden;
        // Closes the layer at once, so that it cannot swallow the next case's taps.
        l->dimiss(0);
    }
}

TEST_F(CCModalLayerTest, TwoModalLayersShareTheTagAndALookupFindsOne) {
    CCModalLayer* a = shown();
    CCModalLayer* b = shown();
    EXPECT_NE(a, b);
    // The lookup by tag gives the layer added first; the second one is found only after the first
    // is closed.
    EXPECT_EQ(scene_->getChildByTag(20000), a);
    a->dimiss(0);
    EXPECT_EQ(scene_->getChildByTag(20000), b);
}

TEST_F(CCModalLayerTest, MaskLayerSwallowsEveryTouchUntilClosed) {
    TouchProbe* below = TouchProbe::create(0);
    scene_->addChild(below);
    auto* mask = new MaskLayer();
    // The mask puts itself into the running scene during init, so no addChild follows.
    ASSERT_TRUE(mask->init(ccColor4B{0, 0, 0, 128}));
    EXPECT_EQ(mask->getParent(), scene_);
    EXPECT_EQ(mask->getTag(), 20000);
    EXPECT_EQ(mask->getContentSize(), Size(480, 320));
    tap(300, 200);
    EXPECT_EQ(below->began, 0);
    mask->close();
    tap(300, 200);
    EXPECT_EQ(below->began, 1);
}

class UnTouchLayerTest : public CCModalLayerTest {
protected:
    // Adds the hole before the layer joins the scene. The first argument is the hole's centre, not
    // its corner.
    UnTouchLayer* blocker(const Point& centre, const Size& size) {
        UnTouchLayer* l = UnTouchLayer::create();
        l->addColorLayer(centre, size);
        scene_->addChild(l);
        return l;
    }
};

TEST_F(UnTouchLayerTest, HoleEdgesAreStrictAndTheFirstTouchInsideIsReportedOnce) {
    TouchProbe* below = TouchProbe::create(-128);
    scene_->addChild(below);
    // Hole from (90, 40) to (110, 60).
    UnTouchLayer* l = blocker(Point(100, 50), Size(20, 20));
    l->setDelegate(rec_);
    struct Case {
        Point at;
        const char* log;
        int belowBegan;
    };
    // The log and the probe's count are never cleared between rows, so each row holds the running
    // total and the order matters. The second tap inside adds no further "unTouch " but raises the
    // count to 1.
    const Case cases[] = {
        {{90, 50}, "", 0},           // on the left edge: outside, swallowed
        {{110, 50}, "", 0},          // right edge
        {{100, 40}, "", 0},          // bottom edge
        {{100, 60}, "", 0},          // top edge
        {{200, 200}, "", 0},         // far outside
        {{91, 41}, "unTouch ", 0},   // inside: reported and swallowed
        {{100, 50}, "unTouch ", 1},  // inside again: reaches the widget below
    };
    for (const Case& c : cases) {
        tap(c.at.x, c.at.y);
        EXPECT_EQ(rec_->log, c.log) << c.at.x << "," << c.at.y;
        EXPECT_EQ(below->began, c.belowBegan) << c.at.x << "," << c.at.y;
    }
    l->setCanClick(false);
    l->setDelegate(rec_);
    tap(100, 50);
    // The log was not cleared, so a new report would have made it "unTouch unTouch ".
    EXPECT_EQ(rec_->log, "unTouch ") << "canClick false reports nothing";
    EXPECT_EQ(below->began, 1) << "and swallows";
}

TEST_F(UnTouchLayerTest, ZeroHoleSwallowsEverythingAndTheTimerRemovesTheLayer) {
    TouchProbe* below = TouchProbe::create(-128);
    scene_->addChild(below);
    // With equal edges no point lies strictly between them, so even a tap on the centre counts as
    // outside.
    UnTouchLayer* l = blocker(Point(100, 50), Size(0, 0));
    l->setDelegate(rec_);
    tap(100, 50);
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(rec_->log, "");
    l->setDismissTime(5);
    l->setDismissTime(1);  // replaces the first timer
    wait(0);
    wait(900);
    EXPECT_EQ(l->getParent(), scene_);
    // Brings the total to 1100 ms, past the 1 second timer but well short of the replaced 5 second
    // one.
    wait(200);
    EXPECT_EQ(scene_->getChildrenCount(), 1u) << "only the probe is left";
    tap(100, 50);
    EXPECT_EQ(below->began, 1);
}

}  // namespace
}  // namespace kit_test
