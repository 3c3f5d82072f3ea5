/*
 * Checks what one main loop call does and in which order: posted work, timers, actions, drawing,
 * then the draining of the autorelease pool. Other tests cover scene switches, view geometry, the
 * scissor, projections and reset. Scenes and render hooks write to string logs that are compared
 * whole, so an extra call fails just like a wrong order. The director is one shared object, reset
 * around each test. A scene handed to it starts only with the next frame, which is why tests run a
 * frame of dt 0 and then clear the logs before the part they measure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreFixture.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using core_test::CoreTest;
using core_test::Counted;
using core_test::Log;

namespace {

// A scene that logs its lifecycle.
struct LoggedScene : Counted<Scene> {
    // The lifecycle and draw methods write through this without a null check, so it has to be set
    // before the scene is run.
    Log* log = nullptr;
    std::string name;
    // The caller gets no reference of its own. The pool holds the scene until the next drain, so
    // it must be handed to the director before then to live on.
    static LoggedScene* make(Log* log, const std::string& name) {
        auto* s = new LoggedScene();
        s->init();
        s->log = log;
        s->name = name;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        // Logged ahead of the base call, so that the scene's line comes before those of anything
        // that entering sets off.
        log->push_back("enter " + name);
        Scene::onEnter();
    }
    void onExit() override {
        log->push_back("exit " + name);
        Scene::onExit();
    }
    void cleanup() override {
        log->push_back("cleanup " + name);
        Scene::cleanup();
    }
    void draw() override { log->push_back("draw " + name); }
    void tick(float) { log->push_back("tick " + name); }
};

struct RecordingHooks : RenderHooks {
    Log log;
    Rect scissor;
    void beginFrame() override { log.push_back("begin"); }
    void endFrame() override { log.push_back("end"); }
    void applyScissor(bool on, const Rect& r) override {
        log.push_back(on ? "scissor on" : "scissor off");
        // Overwritten by "off" calls too: read it before switching the scissor off.
        scissor = r;
    }
    void drawLayerColor(const LayerColor& l) override {
        log.push_back("layer color " + std::to_string(l.getOpacity()));
    }
};

// Scenes still running at the end log into the fixture while it tears down.
class DirectorTest : public CoreTest {
protected:
    Log log;
};

}  // namespace

TEST_F(DirectorTest, ViewIsDesignSizeWithExactFit) {
    director()->setFrameSize(1024, 768);
    EXPECT_EQ(director()->getWinSize(), Size(480, 320));
    // Each axis is stretched by itself, about 2.13 in x and 2.4 in y, while the design size stays
    // 480 x 320.
    EXPECT_FLOAT_EQ(director()->getScaleX(), 1024.f / 480);
    EXPECT_FLOAT_EQ(director()->getScaleY(), 768.f / 320);
    // The factor is 2 although neither axis scale is. The size in pixels follows from it, 480 x
    // 320 times 2, and not from the frame of 1024 x 768.
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 2);
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(960, 640));
    // UI coordinates run down from the top and GL ones up from the bottom, so y 20 becomes 320 -
    // 20 = 300; the same flip leads back.
    EXPECT_EQ(director()->convertToGL(Point(10, 20)), Point(10, 300));
    EXPECT_EQ(director()->convertToUI(Point(10, 300)), Point(10, 20));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    director()->setFrameSize(0, 100);  // refused
    EXPECT_EQ(director()->getFrameSize(), Size(1024, 768));
}

TEST_F(DirectorTest, ScissorInPointsReachesTheRendererInFramePixels) {
    RecordingHooks hooks;
    director()->setRenderHooks(&hooks);
    director()->setFrameSize(960, 640);
    director()->setScissorEnabled(true);
    director()->setScissorInPoints(10, 20, 100, 50);
    // The frame is twice the design size, so the four numbers double on their way to the renderer,
    // while the getter below still answers in points.
    EXPECT_EQ(hooks.scissor, Rect(20, 40, 200, 100));
    EXPECT_EQ(director()->getScissorRect(), Rect(10, 20, 100, 50));
    director()->setScissorEnabled(false);
    EXPECT_EQ(hooks.log.back(), "scissor off");
    EXPECT_FALSE(director()->isScissorEnabled());
    // The hooks are a local object. The director outlives this test, so it has to drop the pointer
    // before they go out of scope.
    director()->setRenderHooks(nullptr);
}

TEST_F(DirectorTest, OneFrameRunsQueueSchedulerActionsDrawingThenPool) {
    RecordingHooks hooks;
    director()->setRenderHooks(&hooks);
    LoggedScene* scene = LoggedScene::make(&log, "s");
    director()->runWithScene(scene);
    director()->mainLoop(0);
    log.clear();
    hooks.log.clear();

    // Marks the moment of the pool drain. It is created in the action step with the pool as its
    // only owner, so its destructor writes "pool" when the pool is emptied.
    struct Noisy : Object {
        Log* log;
        ~Noisy() override { log->push_back("pool"); }
    };
    scene->schedule(sel(&LoggedScene::tick));
    scene->runAction(CallFunc::create([&] {
        log.push_back("action");
        auto* n = new Noisy();
        n->log = &log;
        n->autorelease();
    }));
    MainThreadQueue::shared().post([&] { log.push_back("queue"); });
    director()->mainLoop(1.f / 30);
    EXPECT_EQ(log, (Log{"queue", "tick s", "action", "draw s", "pool"}));
    // The hooks have a log of their own, so this shows one begin and one end for the frame but not
    // their place among the lines above.
    EXPECT_EQ(hooks.log, (Log{"begin", "end"}));
    director()->setRenderHooks(nullptr);
}

TEST_F(DirectorTest, StoppedAnimationMeansNoFrameAtAll) {
    LoggedScene* scene = LoggedScene::make(&log, "s");
    director()->runWithScene(scene);
    director()->mainLoop(0);
    scene->schedule(sel(&LoggedScene::tick));
    scene->runAction(CallFunc::create([&] { log.push_back("action"); }));
    MainThreadQueue::shared().post([&] { log.push_back("queue"); });
    // A probe for the drain: it stays alive for as long as no frame empties the pool.
    auto* pooled = new Counted<Object>();
    pooled->autorelease();
    log.clear();

    director()->stopAnimation();
    director()->mainLoop(1);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(Counted<Object>::alive, 1);
    const unsigned frames = director()->getTotalFrames();

    director()->startAnimation();
    director()->mainLoop(1);
    // The posted work, the timer and the action were held over, not dropped; they run in the first
    // frame after the restart.
    EXPECT_EQ(log, (Log{"queue", "tick s", "action", "draw s"}));
    EXPECT_EQ(Counted<Object>::alive, 0);
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheStartOfTheNextFrame) {
    LoggedScene* first = LoggedScene::make(&log, "first");
    director()->runWithScene(first);
    // runWithScene only queues the scene, so nothing is running until a frame begins.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    director()->mainLoop(0);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(log, (Log{"enter first", "draw first"}));
    log.clear();

    LoggedScene* second = LoggedScene::make(&log, "second");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);
    director()->mainLoop(0);
    // The switch is complete before drawing: the old scene exits and is cleaned up before the new
    // one enters, and only the new one is drawn.
    EXPECT_EQ(log, (Log{"exit first", "cleanup first", "enter second", "draw second"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    // The pool's reference to the first scene went with the frame before, so the director's was
    // the last and the switch frees the scene.
    EXPECT_EQ(LoggedScene::alive, 1);
}

TEST_F(DirectorTest, ReplaceSceneInsideACallbackOfTheRunningScene) {
    LoggedScene* first = LoggedScene::make(&log, "first");
    director()->runWithScene(first);
    director()->mainLoop(0);
    // Asks for the switch from a timer of the running scene. Freeing that scene on the spot would
    // destroy this layer in the middle of its own call.
    struct Replacer : Layer {
        Log* log;
        // Borrowed. Until replaceScene takes the scene only the pool holds it, so fire has to run
        // in the first frame after it is made, before that frame's drain.
        LoggedScene* next;
        void fire(float) {
            log->push_back("fire");
            Director::instance()->replaceScene(next);
            // The parent is the first scene, so this shows that replaceScene has returned without
            // switching.
            log->push_back(Director::instance()->getRunningScene() == getParent() ? "still first" : "switched");
        }
        void ccTouchEnded(Touch*, Event*) override {}
    };
    auto* r = new Replacer();
    r->init();
    r->log = &log;
    r->next = LoggedScene::make(&log, "second");
    first->addChild(r);
    r->release();
    r->schedule(sel(&Replacer::fire), 0.5f);
    // Left running, this would log again in the second frame, whose 0.5 s cover several rounds of
    // 0.1 s. A single line in the log shows that it ended with its scene.
    r->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { log.push_back("action of first"); }),
                                                        DelayTime::create(0.1f))));
    log.clear();
    director()->mainLoop(0.5f);  // fire, the first scene finishes its frame
    director()->mainLoop(0.5f);  // switched before anything else runs
    EXPECT_EQ(log, (Log{"fire", "still first", "action of first", "draw first", "exit first", "cleanup first",
                        "enter second", "draw second"}));
    EXPECT_EQ(LoggedScene::alive, 1);  // the first one is gone, with its timers and actions
}

TEST_F(DirectorTest, AutoreleasePoolDrainsAfterEachFramesDrawing) {
    Scene* scene = runScene();
    // Creates pooled objects while drawing, the last stage before the drain, so that an earlier
    // drain would leave one alive.
    struct Spawner : Node {
        void draw() override { (new Counted<Object>())->autorelease(); }
    };
    auto* sp = new Spawner();
    scene->addChild(sp);
    sp->release();
    Node* kept = Node::create();
    scene->addChild(kept);
    auto* loose = new Counted<Object>();
    loose->autorelease();
    EXPECT_EQ(Counted<Object>::alive, 1);
    director()->mainLoop(0.1f);
    EXPECT_EQ(Counted<Object>::alive, 0);  // the frame's own and the one from before
    EXPECT_EQ(kept->retainCount(), 1u);    // the scene's reference only
    EXPECT_EQ(kept->getParent(), scene);
}

TEST_F(DirectorTest, ProjectionsAgreeOnTheZeroPlane) {
    const Vec3 points[] = {{0, 0, 0}, {480, 320, 0}, {123, 45, 0}, {240, 160, 0}};
    director()->setProjection(Projection::TwoD);
    std::vector<Vec3> flat;
    // The matrices change with setProjection, so the 2-D results have to be collected before the
    // switch to 3-D.
    for (const Vec3& p : points) flat.push_back(MatrixStack::currentMVP().transformPoint(p));
    director()->setProjection(Projection::ThreeD);
    EXPECT_EQ(director()->getProjection(), Projection::ThreeD);
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const Vec3 q = MatrixStack::currentMVP().transformPoint(points[i]);
        EXPECT_NEAR(q.x, flat[i].x, 1e-4);
        EXPECT_NEAR(q.y, flat[i].y, 1e-4);
    }
    // Off the plane the 3-D projection has perspective, the 2-D one has none.
    const Vec3 near3d = MatrixStack::currentMVP().transformPoint({480, 320, 100});
    // On the zero plane this corner maps to x = 1, the edge of the view. Raised by 100 it comes
    // closer to the eye and is magnified past the edge, while in 2-D it stays at 1.
    EXPECT_GT(near3d.x, 1.0f);
    director()->setProjection(Projection::TwoD);
    EXPECT_NEAR(MatrixStack::currentMVP().transformPoint({480, 320, 100}).x, 1.0f, 1e-5);
}

TEST_F(DirectorTest, PurgeCachedDataCallsTheRegisteredHooks) {
    int a = 0, b = 0;
    const int ida = director()->addPurgeHook([&] { ++a; });
    director()->addPurgeHook([&] { ++b; });
    director()->purgeCachedData();
    // The id takes out a single hook, so the second purge still reaches the other: a ends at 1 and
    // b at 2.
    director()->removePurgeHook(ida);
    director()->purgeCachedData();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(DirectorTest, LayerColorDrawsThroughTheRenderHooks) {
    RecordingHooks hooks;
    director()->setRenderHooks(&hooks);
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(ccColor4B{0, 0, 0, 120}));
    // runScene has already run a frame with these hooks set, whose begin and end must not count.
    hooks.log.clear();
    director()->mainLoop(0);
    EXPECT_EQ(hooks.log, (Log{"begin", "layer color 120", "end"}));
    director()->setRenderHooks(nullptr);
}

TEST_F(DirectorTest, ResetLeavesNothingBehind) {
    LoggedScene* s = LoggedScene::make(&log, "s");
    director()->runWithScene(s);
    director()->mainLoop(0);
    s->schedule(sel(&LoggedScene::tick));
    director()->setFrameSize(100, 100);
    director()->setProjection(Projection::ThreeD);
    director()->stopAnimation();
    log.clear();
    // The fixture's own reset, called early so that its effects can be checked: the director lets
    // go of the scene first, then the pool is drained, and only after both can the count of live
    // scenes be 0.
    reset();
    EXPECT_EQ(log, (Log{"exit s", "cleanup s"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(LoggedScene::alive, 0);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(director()->getProjection(), Projection::TwoD);
    EXPECT_EQ(director()->getFrameSize(), Size(960, 640));
}
