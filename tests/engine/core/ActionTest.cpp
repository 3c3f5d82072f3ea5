/*
 * Runs actions on nodes in a live scene and steps the action manager by hand with chosen time
 * steps, then compares node state, call-back logs and the count of running actions. Nodes come
 * from the fixture, which starts one scene per test and leaves the nodes in its ownership. An
 * action's first step counts as time 0 whatever its size, so most step lists open with a 0.
 * Call-backs write to a listener's log, which shows their order and number. Lifetime tests count
 * live instances, and drain the autorelease pool themselves where a pooled reference would hide
 * the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreFixture.h"
#include "engine/base/String.h"
#include "engine/core/ActionCamera.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Animation.h"
#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/RGBAProtocol.h"

using namespace engine;
using core_test::CoreTest;
using core_test::Counted;
using core_test::Log;

namespace {

class ActionTest : public CoreTest {
protected:
    // A node running in a scene.
    template <class T = Node>
    T* runningNode() {
        // The first call starts the scene and later calls in the same test add to it. The
        // reference from new is given up after addChild, which leaves the scene as the owner:
        // taking the node out of the scene can free it.
        if (!scene_) scene_ = runScene();
        auto* n = new T();
        scene_->addChild(n);
        n->release();
        return n;
    }
    // Steps the action manager alone.
    void steps(std::initializer_list<float> dts) {
        // The director's main loop is not run here, so no frame drains the autorelease pool
        // between two steps.
        for (float dt : dts) director()->getActionManager()->update(dt);
    }
    // Null until the first runningNode call. The director keeps the running scene alive; this is
    // just a borrowed pointer.
    Scene* scene_ = nullptr;
};

// Receives call-backs by selector.
struct Listener : Object {
    // Read after the actions are done, so a test holds its own reference to the listener until its
    // last check and then releases it.
    Log log;
    void plain() { log.push_back("plain"); }
    void withNode(Node* n) { log.push_back("node " + std::to_string(n->getTag())); }
    void withData(Node* n, void* d) {
        // The data comes untyped and is cast without a check: this selector may only be paired
        // with a String.
        log.push_back("data " + std::to_string(n->getTag()) + " " + static_cast<String*>(d)->getString());
    }
};

// Shows frames and flips through the node hooks.
struct FrameNode : Node {
    std::vector<std::string> shown;
    bool flipX = false, flipY = false;
    // The animation hands its frames on as plain Objects, so Strings can stand for pictures and
    // the order shown can be compared as text. The cast holds for String frames only.
    void applyAnimationFrame(Object* f) override { shown.push_back(static_cast<String*>(f)->getString()); }
    void setFlipX(bool f) override { flipX = f; }
    void setFlipY(bool f) override { flipY = f; }
};

}  // namespace

// --- timing

TEST_F(ActionTest, SequenceTimingOverUnevenFrames) {
    Node* n = runningNode();
    n->runAction(Sequence::create(MoveBy::create(1, Point(100, 0)), MoveBy::create(0.5f, Point(0, 50))));
    struct Step {
        float dt;
        float x, y;
    };
    // The first step is time 0; a step over the boundary finishes the first
    // move exactly and carries the rest into the second.
    const Step table[] = {{0.7f, 0, 0}, {0.25f, 25, 0}, {0.5f, 75, 0}, {0.5f, 100, 25}, {0.3f, 100, 50}};
    // Elapsed time after the steps is 0, 0.25, 0.75, 1.25 and 1.55 s. At 1.25 s the second move
    // has run 0.25 of its 0.5 s, hence y 25; the last step passes the end at 1.5 s and stops at y
    // 50.
    for (const Step& s : table) {
        steps({s.dt});
        EXPECT_NEAR(n->getPositionX(), s.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), s.y, 1e-3);
    }
    // The step that reaches the end also takes the action out of the manager; no further step is
    // needed.
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceSkippingWholeActionsInOneStepRunsEachOnce) {
    Node* n = runningNode();
    auto* l = new Listener();
    n->runAction(Sequence::create(MoveBy::create(0.1f, Point(1, 0)), CallFunc::create(l, sel(&Listener::plain)),
                                  MoveBy::create(0.1f, Point(10, 0)), CallFunc::create(l, sel(&Listener::plain)),
                                  MoveBy::create(1, Point(100, 0))));
    // The step to 0.5 s passes both short moves and both call-backs. The last move has then run
    // 0.3 of its 1 s, so x is 1 + 10 + 30.
    steps({0, 0.5f});
    EXPECT_EQ(l->log.size(), 2u);
    EXPECT_NEAR(n->getPositionX(), 11 + 30, 1e-3);
    // The sequence lasts 1.2 s, so the first of these steps ends it and the second shows that no
    // call-back fires again.
    steps({5, 5});
    EXPECT_EQ(l->log.size(), 2u);
    EXPECT_NEAR(n->getPositionX(), 111, 1e-3);
    l->release();
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart) {
    Node* n = runningNode();
    auto* l = new Listener();
    Spawn* spawn = Spawn::create(MoveBy::create(2, Point(100, 0)), ScaleTo::create(0.5f, 3),
                                 CallFunc::create(l, sel(&Listener::plain)));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
    // The call-back behind the spawn marks the moment when the whole spawn, not just one part, has
    // ended.
    n->runAction(Sequence::create(spawn, CallFuncN::create(l, sel(&Listener::withNode))));
    steps({0});
    EXPECT_EQ(l->log, Log{"plain"});  // the instant part runs at the start, once
    // At 0.5 s the scaling is complete while the move has done a quarter of its 2 s, so x is 25.
    steps({0.25f, 0.25f});
    EXPECT_FLOAT_EQ(n->getScale(), 3);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    steps({1.25f});
    EXPECT_EQ(l->log, Log{"plain"});
    // The steps add up to exactly 2 s, and these fractions have no rounding in binary, so the end
    // is hit without overshoot. The node was given no tag, hence -1.
    steps({0.25f});
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_EQ(l->log, (Log{"plain", "node -1"}));
    l->release();
}

TEST_F(ActionTest, RepeatRunsItsActionNTimesWithExactEnd) {
    Node* n = runningNode();
    auto* l = new Listener();
    n->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.5f, Point(10, 0)), CallFunc::create(l, sel(&Listener::plain))),
                       3));
    // 0.6 s is one full round of 0.5 s and 0.1 s of the next: 10 + 10 * 0.1 / 0.5 = 12.
    steps({0, 0.3f, 0.3f});
    EXPECT_NEAR(n->getPositionX(), 12, 1e-3);
    EXPECT_EQ(l->log.size(), 1u);
    // A single step covers the rest of the second round and the whole third. The call-back must
    // still run once per round, and the moves must add up to 30 within a tighter tolerance than
    // above.
    steps({2});
    EXPECT_NEAR(n->getPositionX(), 30, 1e-4);
    EXPECT_EQ(l->log.size(), 3u);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    l->release();
}

TEST_F(ActionTest, RepeatForeverRestartsAndCarriesTheOvershoot) {
    Node* n = runningNode();
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // 1.25 s is one round of 90 degrees and a quarter of the next, 22.5. If the time beyond the
    // first round were dropped at the restart, the rotation would be 90.
    steps({0, 0.5f, 0.75f});
    EXPECT_NEAR(n->getRotation(), 90 + 22.5f, 1e-3);
    // Now at 2 s, the exact end of the second round; the action stays in the manager, ready for a
    // third.
    steps({0.75f});
    EXPECT_NEAR(n->getRotation(), 180, 1e-3);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EasingKeepsEndValuesAndBendsTime) {
    struct Case {
        const char* what;
        std::function<ActionInterval*(ActionInterval*)> ease;
        float atHalf;  // x after half the time, of a 0 -> 100 move
    };
    // The expected values are the curves at t = 0.5. Ease in with rate 3 gives 0.5 cubed, 0.125,
    // so x 12.5; ease out with rate 2 gives the square root, about 0.707. The sine curves use the
    // angle pi / 4, written as 0.785398: 1 - cos is about 0.293, sin about 0.707. The in-out
    // curves are symmetric and pass through the middle.
    const Case cases[] = {
        {"ease in 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 25},
        {"ease in 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 12.5f},
        {"ease out 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 100 * std::sqrt(0.5f)},
        {"ease in-out 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 50},
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }, 100 * (1 - std::cos(0.785398f))},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 100 * std::sin(0.785398f)},
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = runningNode();
        ActionInterval* eased = c.ease(MoveTo::create(2, Point(100, 0)));
        EXPECT_FLOAT_EQ(eased->getDuration(), 2);
        n->runAction(eased);
        steps({0, 1});
        EXPECT_NEAR(n->getPositionX(), c.atHalf, 1e-2);
        // The first step stops just short of the 2 s, the second goes far past. The comparison has
        // no tolerance, so a curve that ends slightly off its target would fail here.
        steps({0.999f, 3});
        EXPECT_EQ(n->getPositionX(), 100);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, EaseInOutQuarterPoint) {
    Node* n = runningNode();
    n->runAction(EaseInOut::create(MoveTo::create(1, Point(100, 0)), 2));
    // The first half of the curve is 0.5 * (2t) squared: at t = 0.25 that is 0.125, so x 12.5. The
    // half-way value of 50 could not tell this curve from a straight line.
    steps({0, 0.25f});
    EXPECT_NEAR(n->getPositionX(), 12.5f, 1e-3);
}

// --- call-backs

TEST_F(ActionTest, CallBacksRunInOrderWithNodeAndData) {
    Node* n = runningNode();
    n->setTag(7);
    auto* l = new Listener();
    String* data = String::create("payload");
    // The two function call-backs capture the local l by reference, so the sequence has to finish
    // before the test leaves this scope.
    n->runAction(Sequence::create(CallFunc::create(l, sel(&Listener::plain)), DelayTime::create(0.5f),
                                  CallFuncN::create(l, sel(&Listener::withNode)),
                                  CallFuncND::create(l, sel(&Listener::withData), data),
                                  CallFunc::create([&l] { l->log.push_back("function"); }),
                                  CallFuncN::create([&l](Node* node) { l->log.push_back("fn " + std::to_string(node->getTag())); })));
    steps({0});
    EXPECT_EQ(l->log, Log{"plain"});
    // 0.4 s is still inside the 0.5 s delay. The next step reaches 0.6 s, and the four call-backs
    // behind the delay run in that one step, in the order given.
    steps({0.4f});
    EXPECT_EQ(l->log.size(), 1u);
    steps({0.2f});
    EXPECT_EQ(l->log, (Log{"plain", "node 7", "data 7 payload", "function", "fn 7"}));
    l->release();
}

TEST_F(ActionTest, CallFuncRetainsItsSelectorTarget) {
    Node* n = runningNode();
    auto* l = new Counted<Listener>();
    CallFunc* cf = CallFunc::create(l, sel(&Listener::plain));
    // From here on the action's reference alone keeps the listener alive.
    l->release();
    EXPECT_EQ(Counted<Listener>::alive, 1);
    n->runAction(cf);
    // Drops the pool's reference to the action, so that the manager is its last owner. The step
    // then finishes the action and frees it, and the listener goes with it; without the drain the
    // count would stay at 1.
    AutoreleasePool::shared().drain();
    steps({0});
    EXPECT_EQ(Counted<Listener>::alive, 0);
}

// --- instant actions and the remaining interval ones

TEST_F(ActionTest, InstantActionsAndHooks) {
    auto* n = runningNode<FrameNode>();
    n->runAction(Sequence::create(Hide::create(), Place::create(Point(3, 4)), FlipX::create(true),
                                  FlipY::create(true)));
    // The four parts take no time, so one step of 0 s completes the sequence.
    steps({0});
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Point(3, 4));
    EXPECT_TRUE(n->flipX);
    EXPECT_TRUE(n->flipY);
    n->runAction(Show::create());
    steps({0});
    EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*()> make;
        std::function<void(NodeRGBA*)> setup;
        std::function<void(NodeRGBA*)> check;
    };
    // Cases with a derived result: scale by 0.5 from 4 ends at 2. Rotating from 270 to 0 goes 90
    // degrees forward instead of 270 back, so it ends at 360. Tint by -300, 100, -5 from 100, 200,
    // 250 would give -200, 300, 245, which is held to 0, 255, 245.
    const Case cases[] = {
        {"move to", [] { return MoveTo::create(1, Point(5, 6)); }, nullptr,
         [](NodeRGBA* n) { EXPECT_EQ(n->getPosition(), Point(5, 6)); }},
        {"scale to x y", [] { return ScaleTo::create(1, 2, -1); }, nullptr,
         [](NodeRGBA* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 2);
             EXPECT_FLOAT_EQ(n->getScaleY(), -1);
         }},
        {"scale by from current", [] { return ScaleBy::create(1, 0.5f); }, [](NodeRGBA* n) { n->setScale(4); },
         [](NodeRGBA* n) { EXPECT_FLOAT_EQ(n->getScale(), 2); }},
        {"rotate to takes the short way", [] { return RotateTo::create(1, 0); },
         [](NodeRGBA* n) { n->setRotation(270); }, [](NodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 360); }},
        {"rotate to 90 -> 0", [] { return RotateTo::create(0.2f, 0); }, [](NodeRGBA* n) { n->setRotation(90); },
         [](NodeRGBA* n) { EXPECT_FLOAT_EQ(n->getRotation(), 0); }},
        {"fade in from 0", [] { return FadeIn::create(1); }, [](NodeRGBA* n) { n->setOpacity(200); },
         [](NodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"fade out", [] { return FadeOut::create(1); }, nullptr, [](NodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"fade to", [] { return FadeTo::create(1, 80); }, nullptr,
         [](NodeRGBA* n) { EXPECT_EQ(n->getOpacity(), 80); }},
        {"tint to", [] { return TintTo::create(1, 255, 0, 0); }, nullptr,
         [](NodeRGBA* n) { EXPECT_EQ(n->getColor(), (ccColor3B{255, 0, 0})); }},
        {"tint by stays in range", [] { return TintBy::create(1, -300, 100, -5); },
         [](NodeRGBA* n) { n->setColor({100, 200, 250}); },
         [](NodeRGBA* n) { EXPECT_EQ(n->getColor(), (ccColor3B{0, 255, 245})); }},
        {"jump by lands on the line", [] { return JumpBy::create(1, Point(100, 10), 50, 3); }, nullptr,
         [](NodeRGBA* n) { EXPECT_EQ(n->getPosition(), Point(100, 10)); }},
        {"jump to", [] { return JumpTo::create(1, Point(7, 8), 20, 1); }, [](NodeRGBA* n) { n->setPosition(1, 1); },
         [](NodeRGBA* n) { EXPECT_EQ(n->getPosition(), Point(7, 8)); }},
        {"bezier to", [] { return BezierTo::create(1, {Point(40, 0), Point(10, 30), Point(30, 30)}); },
         [](NodeRGBA* n) { n->setPosition(10, 10); },
         [](NodeRGBA* n) {
             // The first point given to a bezier action is the end point. This form takes it as an
             // absolute position, while the "by" form below adds it to the start at 10, 10 and so
             // ends at 50, 10.
             EXPECT_NEAR(n->getPositionX(), 40, 1e-4);
             EXPECT_NEAR(n->getPositionY(), 0, 1e-4);
         }},
        {"bezier by", [] { return BezierBy::create(1, {Point(40, 0), Point(10, 30), Point(30, 30)}); },
         [](NodeRGBA* n) { n->setPosition(10, 10); },
         [](NodeRGBA* n) { EXPECT_EQ(n->getPosition(), Point(50, 10)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* n = runningNode<NodeRGBA>();
        // Runs before the action is attached, so that the relative cases find their start values
        // in place. A null setup leaves the defaults.
        if (c.setup) c.setup(n);
        n->runAction(c.make());
        // Four steps of 0.3 s make 1.2 s: the 1 s cases are overshot, not met exactly, and must
        // still stop on their end values.
        steps({0, 0.3f, 0.3f, 0.3f, 0.3f});
        c.check(n);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, JumpIsAtFullHeightMidHop) {
    Node* n = runningNode();
    n->runAction(JumpBy::create(1, Point(0, 0), 50, 2));
    // Two hops in 1 s last 0.5 s each, so 0.25 s is the top of the first.
    steps({0, 0.25f});
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, FadeOnANodeWithoutOpacityLastsItsDuration) {
    Node* n = runningNode();
    auto* l = new Listener();
    n->runAction(Sequence::create(FadeOut::create(1), TintTo::create(1, 1, 2, 3),
                                  CallFunc::create(l, sel(&Listener::plain))));
    // A plain Node has no opacity or colour to change, yet the fade and the tint must each take up
    // their 1 s. At 1.5 s the tint is still running; the call-back is due at 2 s.
    steps({0, 1.5f});
    EXPECT_TRUE(l->log.empty());
    steps({0.5f});
    EXPECT_EQ(l->log, Log{"plain"});
    l->release();
}

TEST_F(ActionTest, AnimateShowsFramesByTheirDelays) {
    auto* n = runningNode<FrameNode>();
    Array* frames = Array::create();
    for (const char* f : {"a", "b", "c"}) frames->addObject(String::create(f));
    Animation* anim = Animation::createWithFrames(frames, 0.1f);
    // Three frames of one unit and this one of two make five units of 0.1 s, the 0.5 s checked
    // below. The frames start at 0, 0.1, 0.2 and 0.3 s.
    anim->addFrame(String::create("d"), 2);
    Animate* animate = Animate::create(anim);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    anim->addFrame(String::create("late"));  // the action keeps what it was made with
    n->runAction(animate);
    steps({0});
    EXPECT_EQ(n->shown, std::vector<std::string>{"a"});
    // The time of "b", 0.1 to 0.2 s, lies wholly inside this step, so that frame is skipped, not
    // shown late.
    steps({0.25f});
    EXPECT_EQ(n->shown, (std::vector<std::string>{"a", "c"}));
    // 0.35 s falls in the last frame; the step past the end must not show "d" a second time.
    steps({0.1f, 1});
    EXPECT_EQ(n->shown, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OrbitCameraTurnsTheEyeAroundTheCenter) {
    Node* n = runningNode();
    n->runAction(OrbitCamera::create(1, 1, 0, 0, 90, 0, 0));
    steps({0});
    EXPECT_NEAR(n->getCamera()->getEye().x, 0, 1e-9);
    steps({1});
    const Vec3 eye = n->getCamera()->getEye();
    // A quarter turn has moved the eye onto the x axis at the distance getZEye, with nothing left
    // in z.
    EXPECT_NEAR(eye.x, Camera::getZEye(), 1e-9);
    EXPECT_NEAR(eye.z, 0, 1e-9);
    EXPECT_TRUE(n->getCamera()->isDirty());
}

TEST_F(ActionTest, CopyRunsIndependentlyWithTheSameDuration) {
    Node* a = runningNode();
    Node* b = runningNode();
    auto* seq = Sequence::create(MoveBy::create(1, Point(10, 0)), RotateBy::create(1, 90));
    seq->setTag(5);
    a->runAction(seq);
    // Copied while the original is running. copy() returns a reference owned by the test, which is
    // given up once b's run holds the copy.
    auto* copy = static_cast<Sequence*>(seq->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    b->runAction(copy);
    copy->release();
    steps({0, 0.5f});
    EXPECT_NEAR(a->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 5, 1e-3);
    a->runAction(seq);  // already running: ignored
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
}

// --- manager

TEST_F(ActionTest, StopByTagAndLookup) {
    Node* n = runningNode();
    Action* a = n->runAction(MoveBy::create(1, Point(10, 0)));
    a->setTag(100000);
    Action* b = n->runAction(RotateBy::create(1, 10));
    b->setTag(100001);
    Action* c = n->runAction(ScaleTo::create(1, 2));
    // Shares its tag with b on purpose: lookup and stop by tag both take the first match in the
    // order of adding, and one call stops one action.
    c->setTag(100001);
    EXPECT_EQ(n->getActionByTag(100001), b);
    n->stopActionByTag(100001);
    EXPECT_EQ(n->getActionByTag(100001), c);
    EXPECT_EQ(n->getActionByTag(100000), a);
    n->stopAction(a);
    EXPECT_EQ(n->getActionByTag(100000), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // The pool has not been drained since a was created, so its reference keeps the action
    // readable after the manager has let go.
    EXPECT_EQ(a->getTarget(), nullptr);  // removal stops the action
}

TEST_F(ActionTest, PausedTargetDoesNotProgress) {
    Node* n = runningNode();
    n->runAction(MoveBy::create(1, Point(100, 0)));
    steps({0, 0.25f});
    n->pauseSchedulerAndActions();
    // Time spent paused is not made up later. The move has run 0.25 + 0.25 s at the end, x 50;
    // with the pause counted in it would be at 100.
    steps({0.5f});
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    n->resumeSchedulerAndActions();
    steps({0.25f});
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
}

TEST_F(ActionTest, RemovingTheNodeStopsItsActionsAndFreesIt) {
    auto* n = runningNode<Counted<Node>>();
    auto* l = new Listener();
    n->runAction(Sequence::create(MoveBy::create(1, Point(10, 0)), CallFunc::create(l, sel(&Listener::plain))));
    steps({0, 0.5f});
    // The scene was the node's owner, so the count must fall to 0 right here, without a pool
    // drain, although a sequence is half-way through on it.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(Counted<Node>::alive, 0);
    steps({1, 1});
    EXPECT_TRUE(l->log.empty());
    l->release();
}

TEST_F(ActionTest, StepThatRemovesItsNodeEndsTheSequenceSafely) {
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*(Listener*)> remover;
    };
    const Case cases[] = {
        {"remove self", [](Listener*) { return RemoveSelf::create(); }},
        {"call-back removes the node",
         [](Listener*) { return CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); }); }},
        {"call-back stops every action", [](Listener*) { return CallFuncN::create([](Node* n) { n->stopAllActions(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* n = runningNode<Counted<Node>>();
        auto* l = new Listener();
        // The remover sits between a move and a logging call-back, in a sequence inside a repeat.
        // Ending it has to reach both levels: neither the rest of this round nor the second round
        // may run.
        n->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, Point(1, 0)), c.remover(l),
                                                     CallFunc::create(l, sel(&Listener::plain))),
                                    2));
        // A second action on the same node, which has to go while the manager is in the middle of
        // a step.
        n->runAction(MoveBy::create(1, Point(0, 1)));
        steps({0, 0.2f, 0.2f});
        EXPECT_TRUE(l->log.empty());
        // The question goes to the manager because the first two removers have taken the node out
        // of the scene, and it may no longer exist.
        EXPECT_EQ(director()->getActionManager()->numberOfRunningActionsInTarget(n), 0u);
        l->release();
        // The third remover stops the actions but leaves the node in the scene; it has to go as
        // well for the final count to reach 0.
        scene_->removeAllChildren();
    }
    EXPECT_EQ(Counted<Node>::alive, 0);
}

TEST_F(ActionTest, StepThatFreesTheObjectOwningTheNode) {
    // An owner holds the only reference to the node; the call-back drops it.
    struct Owner : Counted<Object> {
        Node* node;
        // Called from an action of the very node it removes. That action still holds a reference
        // to the owner, which therefore outlasts its own release() until the action is freed.
        void done(Node*) {
            node->removeFromParentAndCleanup(true);
            node->release();
            node = nullptr;
            release();  // the owner goes too
        }
    };
    Node* n = runningNode();
    auto* owner = new Owner();
    owner->node = n;
    // This is the reference that done() gives back; the scene's own goes with the removal.
    n->retain();
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create(owner, sel(&Owner::done)),
                                  MoveBy::create(1, Point(5, 5))));
    steps({0, 0.2f, 0.2f});
    AutoreleasePool::shared().drain();  // the call-back action itself was autoreleased
    // The count is kept per base type, so Counted<Object> sees the owner alone and not the plain
    // Node.
    EXPECT_EQ(Counted<Object>::alive, 0);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ActionsAddedDuringAStepWaitForTheNextOne) {
    Node* n = runningNode();
    auto* l = new Listener();
    n->runAction(CallFuncN::create([l](Node* node) {
        node->runAction(CallFunc::create(l, sel(&Listener::plain)));
    }));
    steps({0});
    EXPECT_TRUE(l->log.empty());
    // The one left is the inner call-back: the outer one finished in this step.
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    steps({0});
    EXPECT_EQ(l->log, Log{"plain"});
    l->release();
}
