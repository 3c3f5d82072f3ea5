/*
 * Feeds the scheduler chosen dt values and checks which callbacks run, in what order and with what
 * dt. Ticker records selector calls and counts its live instances, while UpdateNode and Spawner
 * write per-frame updates to a log. The scheduler retains its targets, so a test that keeps the
 * reference from new has to both unschedule and release to destroy the object. Several tests
 * change the schedule from inside a callback, where the change must neither disturb the running
 * pass nor free the target too early.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using core_test::CoreTest;
using core_test::Log;

namespace {

// A scheduler target that records the dt of every call.
struct Ticker : Object {
    // Holds the calls of both callbacks in order: tick stores dt and other stores -dt, so {1, -1}
    // reads as tick, then other.
    std::vector<float> calls;
    std::function<void(Ticker*)> onTick;
    // Rises in the constructor and falls in the destructor, which lets tests see when the last
    // reference went.
    static inline int alive = 0;
    Ticker() { ++alive; }
    ~Ticker() override { --alive; }
    void tick(float dt) {
        calls.push_back(dt);
        if (onTick) onTick(this);
    }
    void other(float dt) { calls.push_back(-dt); }
};

struct UpdateNode : Node {
    Log* log = nullptr;
    std::string name;
    void update(float) override { log->push_back(name); }
};

class SchedulerTest : public CoreTest {
protected:
    Scheduler& scheduler() { return *director()->getScheduler(); }
};

}  // namespace

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<float> dts;
        std::vector<float> calls;  // dt each call received
    };
    const unsigned forever = Scheduler::kRepeatForever;
    // A repeat of n means n + 1 calls. In the delay case the first call waits for 1 + 1 = 2 s and
    // gets 2, the second comes 1 s later, and the fourth update finds the entry finished. With 0.6
    // s steps a 1 s interval fires at 1.2 s and the surplus 0.2 s is dropped, so the next call
    // again takes two steps.
    const Case cases[] = {
        {"repeat 2 runs three times", 1, 2, 0, {1, 1, 1, 1, 1}, {1, 1, 1}},
        {"repeat 0 runs once", 1, 0, 0, {1, 1, 1}, {1}},
        {"first call after the delay, then by interval", 1, 1, 2, {1, 1, 1, 1}, {2, 1}},
        {"interval 0 runs every frame", 0, forever, 0, {0.1f, 0.3f, 0.2f}, {0.1f, 0.3f, 0.2f}},
        {"no catch-up when dt exceeds the interval", 0.5f, forever, 0, {2, 2, 2}, {2, 2, 2}},
        {"elapsed restarts at 0 after a call", 1, forever, 0, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}, {1.2f, 1.2f}},
        {"once after a delay", 0, 0, 0.25f, {0.1f, 0.1f, 0.1f, 0.1f}, {0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = new Ticker();
        scheduler().scheduleSelector(sel(&Ticker::tick), t, c.interval, c.repeat, c.delay, false);
        for (float dt : c.dts) scheduler().update(dt);
        ASSERT_EQ(t->calls.size(), c.calls.size());
        for (std::size_t i = 0; i < c.calls.size(); ++i) EXPECT_NEAR(t->calls[i], c.calls[i], 1e-5);
        // Entries that repeat forever still retain the ticker here, so release alone would leave
        // it alive and fail the final count.
        scheduler().unscheduleAllForTarget(t);
        t->release();
    }
    EXPECT_EQ(Ticker::alive, 0);
}

TEST_F(SchedulerTest, ReschedulingChangesIntervalAndRestartsElapsed) {
    auto* t = new Ticker();
    scheduler().scheduleSelector(sel(&Ticker::tick), t, 10, false);
    scheduler().update(9);
    // Keeping the 9 s already elapsed would make the next update fire under either interval, since
    // 10.5 exceeds both 10 and 2.
    scheduler().scheduleSelector(sel(&Ticker::tick), t, 2, false);
    scheduler().update(1.5f);  // 10.5 s since the first schedule, 1.5 s since the second
    EXPECT_TRUE(t->calls.empty());
    scheduler().update(0.5f);
    scheduler().update(2);
    EXPECT_EQ(t->calls, (std::vector<float>{2, 2}));  // one entry, the new interval
    scheduler().unscheduleAllForTarget(t);
    t->release();
}

TEST_F(SchedulerTest, NodeScheduleOnceRunsOnceAfterItsDelay) {
    Scene* scene = runScene();
    struct Once : Node {
        int calls = 0;
        void fire(float) { ++calls; }
    };
    auto* once = new Once();
    scene->addChild(once);
    once->release();
    once->scheduleOnce(sel(&Once::fire), 0.5f);
    // The second frame brings the elapsed time to 0.6 s, past the 0.5 s delay; the last two would
    // expose a repeat.
    frames({0.3f, 0.3f, 0.3f, 0.3f});
    EXPECT_EQ(once->calls, 1);
    EXPECT_FALSE(scheduler().isScheduled(sel(&Once::fire), once));
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItself) {
    auto* t = new Ticker();
    t->onTick = [this](Ticker* self) { scheduler().unscheduleSelector(sel(&Ticker::tick), self); };
    scheduler().scheduleSelector(sel(&Ticker::tick), t, 0, false);
    scheduler().scheduleSelector(sel(&Ticker::other), t, 0, false);
    scheduler().update(1);
    scheduler().update(1);
    // First update: tick records 1 and removes itself, yet other still runs after it. Second
    // update: just other.
    EXPECT_EQ(t->calls, (std::vector<float>{1, -1, -1}));
    EXPECT_FALSE(scheduler().isScheduled(sel(&Ticker::tick), t));
    scheduler().unscheduleAllForTarget(t);
    t->release();
}

TEST_F(SchedulerTest, CallbackMayFreeItsOwnTarget) {
    // The scheduler holds the only reference; the callback drops everything.
    auto* t = new Ticker();
    // The lambda lives inside the ticker, so freeing the target during the call would also destroy
    // the function being run.
    t->onTick = [this](Ticker* self) {
        scheduler().unscheduleAllForTarget(self);
        self->calls.push_back(42);  // still alive until the callback returns
    };
    scheduler().scheduleSelector(sel(&Ticker::tick), t, 0, false);
    scheduler().scheduleSelector(sel(&Ticker::other), t, 0, false);
    // Must follow the scheduling, because until then the reference from new is what keeps the
    // ticker alive.
    t->release();
    scheduler().update(1);
    EXPECT_EQ(Ticker::alive, 0);
    scheduler().update(1);  // nothing left to call
}

TEST_F(SchedulerTest, CallbackMayScheduleOthersWhoWaitForTheNextFrame) {
    auto* a = new Ticker();
    auto* b = new Ticker();
    a->onTick = [this, b](Ticker*) { scheduler().scheduleSelector(sel(&Ticker::tick), b, 0, false); };
    scheduler().scheduleSelector(sel(&Ticker::tick), a, 0, 0, 0, false);
    scheduler().update(1);
    EXPECT_TRUE(b->calls.empty());
    scheduler().update(0.5f);
    // The 1 s frame in which b was scheduled does not count towards its dt: it gets 0.5, not 1.5.
    EXPECT_EQ(b->calls, (std::vector<float>{0.5f}));
    scheduler().unscheduleAll();
    a->release();
    b->release();
}

TEST_F(SchedulerTest, TargetsAreRetainedWhileScheduled) {
    auto* t = new Ticker();
    t->autorelease();
    scheduler().scheduleSelector(sel(&Ticker::tick), t, 1, false);
    scheduler().scheduleUpdateForTarget(nullptr, 0, false);  // ignored
    // Drops the reference from new, which leaves the scheduler as sole owner until the unschedule
    // below destroys the ticker.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(Ticker::alive, 1);
    scheduler().unscheduleSelector(sel(&Ticker::tick), t);
    EXPECT_EQ(Ticker::alive, 0);
}

TEST_F(SchedulerTest, GlobalSelectorsKeepRunningWhileTheSceneIsPaused) {
    Scene* scene = runScene();
    struct Beat : Layer {
        int beats = 0;
        void beat(float) { ++beats; }
    };
    auto* layer = new Beat();
    layer->init();
    scene->addChild(layer);
    layer->release();
    layer->schedule(sel(&Beat::beat));
    auto* global = new Ticker();
    scheduler().scheduleSelector(sel(&Ticker::tick), global, 0, false);

    scene->pauseSchedulerAndActions();
    // The selector belongs to the layer, so the layer itself is paused; the ticker is a separate
    // target and keeps running.
    layer->pauseSchedulerAndActions();
    frames(3, 0.1f);
    EXPECT_EQ(layer->beats, 0);
    EXPECT_EQ(global->calls.size(), 3u);

    layer->resumeSchedulerAndActions();
    frames(1, 0.1f);
    EXPECT_EQ(layer->beats, 1);
    scheduler().unscheduleAllForTarget(global);
    global->release();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    Log log;
    const std::pair<const char*, int> targets[] = {{"p5", 5}, {"m1a", -1}, {"z", 0}, {"m1b", -1}};
    std::vector<UpdateNode*> nodes;
    for (auto& [name, prio] : targets) {
        auto* n = new UpdateNode();
        n->log = &log;
        n->name = name;
        scheduler().scheduleUpdateForTarget(n, prio, false);
        // Had this call changed the priority, all four would tie at -100 and run in scheduling
        // order: p5, m1a, z, m1b.
        scheduler().scheduleUpdateForTarget(n, -100, false);  // again: ignored
        nodes.push_back(n);
    }
    scheduler().update(0.1f);
    EXPECT_EQ(log, (Log{"m1a", "m1b", "z", "p5"}));
    log.clear();
    scheduler().pauseTarget(nodes[2]);
    scheduler().unscheduleUpdateForTarget(nodes[0]);
    scheduler().update(0.1f);
    EXPECT_EQ(log, (Log{"m1a", "m1b"}));
    EXPECT_TRUE(scheduler().isTargetPaused(nodes[2]));
    for (UpdateNode* n : nodes) {
        // The paused z is still scheduled and retained, so it needs this as much as the running
        // nodes do.
        scheduler().unscheduleAllForTarget(n);
        n->release();
    }
}

TEST_F(SchedulerTest, UpdatesAddedOrRemovedDuringAnUpdate) {
    Log log;
    struct Spawner : Node {
        Scheduler* s;
        Node* other;
        Log* log;
        void update(float) override {
            log->push_back("spawner");
            // Priority -5 sorts ahead of the spawner, but the pass under way does not go back for
            // it, so other first runs in the next update.
            s->scheduleUpdateForTarget(other, -5, false);
            s->unscheduleUpdateForTarget(this);
        }
    };
    auto* other = new UpdateNode();
    other->log = &log;
    other->name = "other";
    auto* sp = new Spawner();
    sp->s = &scheduler();
    sp->other = other;
    sp->log = &log;
    scheduler().scheduleUpdateForTarget(sp, 0, false);
    sp->release();  // only the scheduler holds it now
    scheduler().update(1);
    scheduler().update(1);
    EXPECT_EQ(log, (Log{"spawner", "other"}));
    scheduler().unscheduleAll();
    other->release();
}
