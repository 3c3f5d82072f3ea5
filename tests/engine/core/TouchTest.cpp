/*
 * Sends touches through the director as a host would and checks which delegates hear of them, in
 * what order and at what location. Each Pad writes its callbacks to the fixture's log, and its
 * hooks let a test remove, add or steal in the middle of a dispatch. Targeted delegates are
 * offered a touch by ascending priority, latest registration first; those that claim it get its
 * later events, and a claimer that swallows it stops the offer. The dispatcher retains its
 * delegates, so registered pads outlive the autorelease pool.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreFixture.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

using namespace engine;
using core_test::CoreTest;
using core_test::Counted;
using core_test::Log;

namespace {

// A layer that registers as a targeted delegate and records what it gets.
struct Pad : Counted<Layer> {
    Log* log = nullptr;
    std::string name;
    int priority = 0;
    bool swallows = false;
    // Read after onBegan has run, so a hook can decide anew for each touch.
    bool claims = true;
    std::function<void(Pad*, Touch*)> onBegan, onMoved, onEnded;

    static Pad* make(Log* log, const std::string& name, int priority, bool swallows = false) {
        auto* p = new Pad();
        p->init();
        p->log = log;
        p->name = name;
        p->priority = priority;
        p->swallows = swallows;
        p->autorelease();
        return p;
    }
    void registerWithTouchDispatcher() override {
        // Uses priority and swallows as they stand at this call, so both have to be set before the
        // pad is registered.
        Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, priority, swallows);
    }
    bool ccTouchBegan(Touch* t, Event*) override {
        log->push_back("began " + name);
        if (onBegan) onBegan(this, t);
        return claims;
    }
    void ccTouchMoved(Touch* t, Event*) override {
        log->push_back("moved " + name);
        if (onMoved) onMoved(this, t);
    }
    void ccTouchEnded(Touch* t, Event*) override {
        log->push_back("ended " + name);
        if (onEnded) onEnded(this, t);
    }
    void ccTouchCancelled(Touch*, Event*) override { log->push_back("cancelled " + name); }
    void ccTouchesBegan(Set* s, Event*) override { log->push_back("all began " + name + " " + std::to_string(s->count())); }
    void ccTouchesEnded(Set* s, Event*) override { log->push_back("all ended " + name + " " + std::to_string(s->count())); }
};

class TouchTest : public CoreTest {
protected:
    TouchDispatcher& dispatcher() { return *director()->getTouchDispatcher(); }

    void tap(int id, float px, float py) {
        down(id, px, py);
        up(id, px, py);
    }
    // A touch id stays in use until up, and a second press of it is ignored; tests therefore lift
    // the touch or take a new id.
    void down(int id, float px, float py) { director()->handleTouchesBegin(1, &id, &px, &py); }
    void move(int id, float px, float py) { director()->handleTouchesMove(1, &id, &px, &py); }
    void up(int id, float px, float py) { director()->handleTouchesEnd(1, &id, &px, &py); }

    // Registers pads directly (not through a scene), in order.
    void add(std::initializer_list<Pad*> pads) {
        for (Pad* p : pads) p->registerWithTouchDispatcher();
    }
    Log log;
};

}  // namespace

TEST_F(TouchTest, OfferOrderByPriorityThenLatestRegistration) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> registrations;
        Log began;
    };
    // In the mixed case, -133 holds b then e, so e comes first; -128 holds a then c, so c comes
    // first; d at 0 is last. No pad here swallows, so each is offered the touch.
    const Case cases[] = {
        {"lower priority first", {{"a", 0}, {"b", -128}, {"c", -129}}, {"began c", "began b", "began a"}},
        {"equal priority, latest first", {{"a", -130}, {"b", -130}, {"c", -130}}, {"began c", "began b", "began a"}},
        {"mixed", {{"a", -128}, {"b", -133}, {"c", -128}, {"d", 0}, {"e", -133}},
         {"began e", "began b", "began c", "began a", "began d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        for (auto& [name, prio] : c.registrations) add({Pad::make(&log, name, prio)});
        down(1, 10, 10);
        EXPECT_EQ(log, c.began);
        up(1, 10, 10);
        dispatcher().removeAllDelegates();
        // The delegates are removed first, so the pool's references are the last ones and draining
        // destroys the pads.
        AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(Pad::alive, 0);
}

TEST_F(TouchTest, LayerRegistersBeforeItsChildrenSoTheyComeFirst) {
    Scene* scene = runScene();
    Pad* parent = Pad::make(&log, "parent", -128);
    Pad* child = Pad::make(&log, "child", -128);
    Pad* grandchild = Pad::make(&log, "grandchild", -128);
    for (Pad* p : {parent, child, grandchild}) p->setTouchEnabled(true);
    // The tree is complete before it joins the running scene, so adding the parent registers all
    // three in one go, from the top down.
    child->addChild(grandchild);
    parent->addChild(child);
    scene->addChild(parent);
    down(1, 10, 10);
    EXPECT_EQ(log, (Log{"began grandchild", "began child", "began parent"}));

    log.clear();
    scene->removeChild(parent, true);  // every one unregisters on exit
    down(2, 10, 10);
    EXPECT_EQ(log, Log{});
}

TEST_F(TouchTest, SetTouchEnabledWhileRunningTakesEffectAtOnce) {
    Scene* scene = runScene();
    Pad* p = Pad::make(&log, "p", 0);
    scene->addChild(p);
    tap(1, 1, 1);
    p->setTouchEnabled(true);
    tap(2, 1, 1);
    p->setTouchEnabled(false);
    tap(3, 1, 1);
    EXPECT_EQ(log, (Log{"began p", "ended p"}));
}

TEST_F(TouchTest, SwallowingClaimerEndsTheOfferAndOnlyClaimersFollowTheTouch) {
    Pad* watcher = Pad::make(&log, "watcher", -200);  // claims, lets it through
    Pad* decliner = Pad::make(&log, "decliner", -150);
    decliner->claims = false;
    Pad* modal = Pad::make(&log, "modal", -129, true);
    Pad* button = Pad::make(&log, "button", -128, true);
    add({watcher, decliner, modal, button});
    down(1, 10, 10);
    move(1, 12, 12);
    up(1, 12, 12);
    // The watcher claims without swallowing, so the offer goes on; the decliner says no and hears
    // nothing more; the modal pad swallows, so the button is not even asked.
    EXPECT_EQ(log, (Log{"began watcher", "began decliner", "began modal", "moved watcher", "moved modal",
                        "ended watcher", "ended modal"}));
    EXPECT_EQ(dispatcher().findTargetedHandler(modal)->getClaimedTouches()->count(), 0u);
}

TEST_F(TouchTest, StandardDelegatesGetWhatIsLeftAfterTargetedOnes) {
    struct Std : Layer {
        Log* log;
        void ccTouchesBegan(Set* s, Event*) override { log->push_back("std " + std::to_string(s->count())); }
    };
    auto* s = new Std();
    s->log = &log;
    dispatcher().addStandardDelegate(s, 0);
    s->release();
    Pad* grabber = Pad::make(&log, "grabber", -128, true);
    // Claims and swallows touch 1 alone, which leaves 3 - 1 = 2 touches for the standard delegate,
    // called once after the three offers.
    grabber->onBegan = [](Pad* p, Touch* t) { p->claims = t->getID() == 1; };
    add({grabber});
    const int ids[] = {1, 2, 3};
    const float xs[] = {1, 2, 3}, ys[] = {1, 2, 3};
    director()->handleTouchesBegin(3, ids, xs, ys);
    EXPECT_EQ(log, (Log{"began grabber", "began grabber", "began grabber", "std 2"}));
}

TEST_F(TouchTest, RemovingOrAddingDuringADispatchWaitsUntilItEnds) {
    Pad* first = Pad::make(&log, "first", -10);
    Pad* second = Pad::make(&log, "second", 0);
    Pad* late = Pad::make(&log, "late", -20);
    // The removed pad still gets the current touch, and the late one has no handler yet, although
    // its priority of -20 sorts first.
    first->onBegan = [&](Pad*, Touch*) {
        dispatcher().removeDelegate(second);
        late->registerWithTouchDispatcher();
        EXPECT_EQ(dispatcher().findHandler(late), nullptr);
    };
    add({first, second});
    down(1, 1, 1);
    EXPECT_EQ(log, (Log{"began first", "began second"}));
    // By the next press the late pad is registered, so running the hook again would fail its
    // findHandler check.
    first->onBegan = nullptr;
    log.clear();
    down(2, 1, 1);
    EXPECT_EQ(log, (Log{"began late", "began first"}));
}

TEST_F(TouchTest, RemoveAndReaddDuringADispatchKeepsTheDelegate) {
    Pad* a = Pad::make(&log, "a", 0);
    a->onEnded = [&](Pad* self, Touch*) {
        self->setTouchEnabled(false);  // not running: no effect on the dispatcher
        // The removal and the registration both fall within one dispatch; if the removal won, the
        // second tap would log nothing.
        dispatcher().removeDelegate(self);
        self->registerWithTouchDispatcher();
    };
    add({a});
    tap(1, 1, 1);
    log.clear();
    a->onEnded = nullptr;
    tap(2, 1, 1);
    EXPECT_EQ(log, (Log{"began a", "ended a"}));
}

TEST_F(TouchTest, DelegateThatReleasesItsNodeInsideEndedLivesUntilItReturns) {
    Scene* scene = runScene();
    Pad* button = Pad::make(&log, "button", -128, true);
    button->setTouchEnabled(true);
    Pad* other = Pad::make(&log, "other", -128, true);
    other->setTouchEnabled(true);
    scene->addChild(other);
    // Added last, so at equal priority the button registers later, is offered the tap first and
    // swallows it.
    scene->addChild(button);
    AutoreleasePool::shared().drain();  // the scene holds them alone
    button->onEnded = [](Pad* self, Touch*) {
        self->removeFromParentAndCleanup(true);
        // Reads log and name through self, and the hook itself is a member of the pad, so the pad
        // has to outlive its removal.
        self->log->push_back("after removal " + self->name);  // still alive
    };
    tap(1, 1, 1);
    EXPECT_EQ(log, (Log{"began button", "ended button", "after removal button"}));
    EXPECT_EQ(Pad::alive, 1);
    log.clear();
    tap(2, 1, 1);
    EXPECT_EQ(log, (Log{"began other", "ended other"}));
}

TEST_F(TouchTest, DelegatesAreRetainedAndRegisteringTwiceIsIgnored) {
    Pad* p = Pad::make(&log, "p", 0);
    add({p, p});
    dispatcher().addStandardDelegate(p, -5);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(Pad::alive, 1);
    down(1, 1, 1);
    // A second targeted entry would log "began p" twice, and a standard one would add "all began p
    // 1".
    EXPECT_EQ(log, Log{"began p"});
    dispatcher().removeDelegate(p);
    EXPECT_EQ(Pad::alive, 0);
}

TEST_F(TouchTest, StealingCancelsTheTouchForEveryClaimer) {
    Pad* scroll = Pad::make(&log, "scroll", -130);
    Pad* row = Pad::make(&log, "row", -128);
    Pad* under = Pad::make(&log, "under", -127);
    scroll->onMoved = [this](Pad* self, Touch* t) {
        // Steals just once: at the first move the log has 4 entries, the three cancels make it 7,
        // and the second move makes it 8, so the hook returns.
        if (self->log->size() > 6) return;
        Set* set = Set::create();
        set->addObject(t);
        dispatcher().touchesCancelled(set, nullptr);
        // Cancelling took the touch from the scroll pad as well. Putting it back in the claimed
        // set gives this pad alone the second move and the end.
        dispatcher().findTargetedHandler(self)->getClaimedTouches()->addObject(t);
    };
    add({scroll, row, under});
    down(1, 1, 1);
    move(1, 50, 1);
    move(1, 60, 1);
    up(1, 60, 1);
    EXPECT_EQ(log, (Log{"began scroll", "began row", "began under", "moved scroll", "cancelled scroll",
                        "cancelled row", "cancelled under", "moved scroll", "ended scroll"}));
}

TEST_F(TouchTest, VisibilityIsIgnored) {
    Scene* scene = runScene();
    Pad* hidden = Pad::make(&log, "hidden", -128, true);
    hidden->setTouchEnabled(true);
    // Neither the dispatch nor Pad looks at visibility, so a delegate that should not react while
    // hidden has to check for itself.
    hidden->setVisible(false);
    scene->addChild(hidden);
    down(1, 1, 1);
    EXPECT_EQ(log, Log{"began hidden"});
}

TEST_F(TouchTest, HostTouchesArriveInGLPointsWithIdsAndPreviousLocation) {
    director()->setFrameSize(1024, 768);  // exact fit: x by 2.1333, y by 2.4
    std::vector<std::pair<int, Point>> seen;
    Point previous;
    Pad* p = Pad::make(&log, "p", 0);
    p->onBegan = [&](Pad*, Touch* t) { seen.emplace_back(t->getID(), t->getLocation()); };
    p->onMoved = [&](Pad*, Touch* t) { previous = t->getPreviousLocation(); };
    add({p});
    const int ids[] = {4, 9};
    // Host y runs down and GL y runs up over a height of 320 points: (0, 0) becomes (0, 320), and
    // (512, 384) becomes (512 / 2.1333, 320 - 384 / 2.4) = (240, 160).
    const float xs[] = {0, 512}, ys[] = {0, 384};
    director()->handleTouchesBegin(2, ids, xs, ys);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 4);
    EXPECT_NEAR(seen[0].second.x, 0, 1e-3);
    EXPECT_NEAR(seen[0].second.y, 320, 1e-3);
    EXPECT_EQ(seen[1].first, 9);
    EXPECT_NEAR(seen[1].second.x, 240, 1e-3);
    EXPECT_NEAR(seen[1].second.y, 160, 1e-3);

    director()->handleTouchesBegin(1, ids, xs, ys);  // id 4 is down already
    EXPECT_EQ(seen.size(), 2u);
    move(9, 1024, 768);
    EXPECT_NEAR(previous.x, 240, 1e-3);
    EXPECT_NEAR(previous.y, 160, 1e-3);
    up(9, 1024, 768);
    move(9, 0, 0);  // ended: unknown now
    EXPECT_EQ(std::count(log.begin(), log.end(), "moved p"), 1);

    Node* node = Node::create();
    node->setPosition(Point(100, 100));
    node->setScale(2);
    Touch t;
    t.setTouchInfo(1, 300, 120);  // view points, y down
    // View y 120 is GL y 320 - 120 = 200. Taking off the node's position and dividing by its scale
    // gives ((300 - 100) / 2, (200 - 100) / 2) = (100, 50).
    const Point local = node->convertTouchToNodeSpace(&t);
    EXPECT_NEAR(local.x, 100, 1e-3);
    EXPECT_NEAR(local.y, 50, 1e-3);
}
