// Particle systems in null mode: counts over time under explicit frames, the
// presets, and the system as a node of the running scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/CoreFixture.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/particle/ParticlePresets.h"

using namespace engine;
using core_test::CoreTest;

namespace {

// A system that never runs out of room unless asked, seeded apart from the
// shared source.
struct ParticleTest : CoreTest {
    // Declared in the fixture so that it outlives the updates of the systems that hold a pointer
    // to it.
    Random rng{7};
    ParticleSystem* make(unsigned total, float rate, float life) {
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(total);
        ps->setRandom(&rng);
        ps->setEmissionRate(rate);
        ps->setLife(life);
        return ps;
    }
    // Steps the system by hand and notes how many particles live after each frame. Callers also
    // use it just to advance time and ignore the result.
    static std::vector<unsigned> counts(ParticleSystem* ps, int frames, float dt) {
        std::vector<unsigned> out;
        for (int i = 0; i < frames; ++i) {
            ps->update(dt);
            out.push_back(ps->getParticleCount());
        }
        return out;
    }
};

}  // namespace

TEST_F(ParticleTest, CountFollowsRateLifeAndCap) {
    const struct {
        const char* name;
        unsigned total;
        float rate, life, lifeVar, dt;
        // Left empty when the exact counts depend on random lives; the loop then checks only that
        // the particles die out.
        std::vector<unsigned> want;
    } cases[] = {
        // One a frame, each living four frames: rate x life in steady state.
        {"steady", 100, 4, 1, 0, 0.25f, {1, 2, 3, 4, 4, 4}},
        // Two a frame.
        {"two per frame", 100, 8, 0.5f, 0, 0.25f, {2, 4, 4, 4}},
        // Fractions carry over: one every other frame.
        {"carry", 100, 2, 1, 0, 0.25f, {0, 1, 1, 2, 2, 2}},
        // The cap holds.
        {"cap", 3, 8, 0.5f, 0, 0.25f, {2, 3, 3, 3, 3}},
        // Lives of 1 +- 1 still end; none lasts past 2 s.
        {"variance", 100, 4, 1, 1, 0.25f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = make(c.total, c.rate, c.life);
        ps->setLifeVar(c.lifeVar);
        if (!c.want.empty()) {
            // The expected counts rely on the order inside update: living particles age and die
            // first, then new ones are emitted and are not aged in that frame. In the cap row two
            // die in the third frame, and their places are filled at once, so the count stays 3.
            EXPECT_EQ(counts(ps, static_cast<int>(c.want.size()), c.dt), c.want);
        } else {
            // After emission stops, 8 frames of 0.25 s make up 2 s, the longest possible life of 1
            // + 1, so even a particle born in the last emitting frame is gone.
            counts(ps, 20, c.dt);
            ps->stopSystem();
            std::vector<unsigned> tail = counts(ps, 8, c.dt);
            EXPECT_EQ(tail.back(), 0u);
        }
    }
}

TEST_F(ParticleTest, DurationEmitsExactlyItsShareThenAutoRemoves) {
    Node* parent = Node::create();
    // 8 per second gives 3 particles in each full frame of 0.375 s. The third frame starts at 0.75
    // s and has 0.25 s left, worth 2 more, hence 8.
    ParticleSystem* ps = make(100, 8, 10);
    ps->setDuration(1);
    ps->setAutoRemoveOnFinish(true);
    parent->addChild(ps);

    // Frames of 0.375 s: the third crosses the end; only 0.25 s of it emits.
    EXPECT_EQ(counts(ps, 3, 0.375f), (std::vector<unsigned>{3, 6, 8}));
    EXPECT_FALSE(ps->isActive());
    counts(ps, 10, 0.375f);
    EXPECT_EQ(ps->getParticleCount(), 8u) << "no emission after the duration";
    // The end of the duration alone does not remove the node; living particles keep it in its
    // parent.
    EXPECT_EQ(ps->getParent(), parent);

    // Lives of 10 s end in frames 28 to 30; a shorter life now does not
    // shorten them.
    ps->setLife(1);
    // Brings the total to 23 frames, still before the first death: 10 / 0.375 is 26.7, so a
    // particle from frame 1 dies in frame 28.
    counts(ps, 10, 0.375f);
    EXPECT_EQ(ps->getParticleCount(), 8u);
    counts(ps, 10, 0.375f);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 0u) << "removed once the last particle died";
}

TEST_F(ParticleTest, LifeAppliesToParticlesEmittedAfterwards) {
    ParticleSystem* ps = make(100, 4, 2);
    counts(ps, 4, 0.25f);  // four particles of 2 s
    ps->setLife(0.5f);
    // One particle is born per frame and now lives two frames: those from frames 5 and 6 are dead
    // after frame 8, those from 7 and 8 are not, which makes 4 + 2.
    counts(ps, 4, 0.25f);
    // The old four live on; of the new ones only the last two are alive.
    EXPECT_EQ(ps->getParticleCount(), 6u);
    // The first four lived 2 s, or 8 frames, and die one by one in frames 9 to 12, leaving just
    // the two newest short-lived ones.
    counts(ps, 4, 0.25f);
    EXPECT_EQ(ps->getParticleCount(), 2u);
}

TEST_F(ParticleTest, SeededSourceGivesTheSameParticles) {
    auto run = [](long seed) {
        // The system holds a pointer to this local source, so every update has to happen before
        // the lambda returns.
        Random r(seed);
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(50);
        ps->setRandom(&r);
        ps->setLife(2);
        // Each variance set here makes the particles depend on the random numbers, so that another
        // seed gives a visibly different result.
        ps->setLifeVar(1);
        ps->setSpeed(50);
        ps->setSpeedVar(20);
        ps->setAngleVar(180);
        ps->setPosVar(Point(10, 10));
        ps->setStartSpinVar(90);
        ps->setStartColorVar({0.5f, 0.5f, 0.5f, 0});
        for (int i = 0; i < 10; ++i) ps->update(0.1f);
        std::vector<float> out;
        for (const Particle& p : ps->getParticles()) {
            // Flattened into plain floats so that two runs compare with one exact vector
            // comparison, in particle order.
            out.insert(out.end(), {p.pos.x, p.pos.y, p.timeToLive, p.rotation, p.color.r});
        }
        return out;
    };
    Random::shared().seed(1);
    const std::vector<float> a = run(42);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(42));
    EXPECT_NE(a, run(43));
    // A fresh source with the same seed gives the same first number only if nothing has drawn from
    // the shared one since it was seeded.
    Random shared1(1);
    EXPECT_EQ(Random::shared().next(), shared1.next()) << "the shared source was not touched";
}

TEST_F(ParticleTest, ParticlesMoveUnderSpeedAngleAndGravity) {
    // The total of 1 matters: later updates cannot add a second particle, so index 0 stays the one
    // under test.
    ParticleSystem* ps = make(1, 1, 10);
    ps->setSpeed(10);
    ps->setAngle(90);
    ps->setGravity(Point(4, 0));
    ps->setStartSize(8);
    ps->setEndSize(0);
    ps->setStartSpin(90);
    ps->setEndSpin(0);
    // This frame emits the particle without ageing it, so the two half-second frames below make
    // its age exactly 1 s.
    ps->update(1);  // born at the origin
    ASSERT_EQ(ps->getParticleCount(), 1u);
    ps->update(0.5f);
    ps->update(0.5f);
    const Particle& p = ps->getParticles()[0];
    // Explicit Euler with frames of 0.5 s: x = 4 * (0.25 + 0.5).
    EXPECT_NEAR(p.pos.x, 3, 1e-4);
    // Angle 90 points straight up and gravity has no vertical part, so y is the speed times 1 s.
    EXPECT_NEAR(p.pos.y, 10, 1e-4);
    // Size and spin run linearly from start to end over the 10 s of life; after 1 s a tenth is
    // gone, giving 7.2 here and 81 degrees below.
    EXPECT_NEAR(p.size, 8 - 8 * 1.0f / 10, 1e-4);
    EXPECT_NEAR(p.rotation, 90 - 90 * 1.0f / 10, 1e-3);
}

TEST_F(ParticleTest, OddInputNeitherCrashesNorEmits) {
    ParticleSystem* none = make(0, 100, 1);
    EXPECT_EQ(counts(none, 3, 0.5f), (std::vector<unsigned>{0, 0, 0}));
    ParticleSystem* ps = make(10, 4, 1);
    // A negative or NaN time step must leave both the particles and the elapsed time as they were.
    ps->update(-1);
    ps->update(std::nanf(""));
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getElapsed(), 0);
    ps->setLife(-5);  // dies at the next frame
    ps->update(0.25f);
    ps->update(0.25f);
    // Each frame emits 4 * 0.25 = 1 particle; the second frame first drops the one born before, so
    // one is left and not two.
    EXPECT_EQ(ps->getParticleCount(), 1u);
    // Lowering the total also discards particles that are already alive.
    ps->setTotalParticles(0);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    ps->setTexture(nullptr);
    gl::resetDrawCallCount();
    ps->visit();
    EXPECT_EQ(gl::drawCallCount(), 0u) << "nothing to draw";
}

TEST_F(ParticleTest, AllParticlesGoOutInOneDrawCall) {
    // Ten particles per frame over four frames, with a life long enough that none dies before the
    // count is checked.
    ParticleSystem* ps = make(100, 40, 5);
    counts(ps, 4, 0.25f);
    ASSERT_EQ(ps->getParticleCount(), 40u);
    gl::resetDrawCallCount();
    ps->visit();
    gl::flushBatch();
    EXPECT_EQ(gl::drawCallCount(), 1u);
}

TEST_F(ParticleTest, PresetsStartWhereTheyShowAndAreOverridable) {
    // The presets place themselves relative to the window, so the expected positions are worked
    // out from its size.
    const Size w = director()->getWinSize();
    struct Case {
        const char* name;
        ParticleSystem* ps;
        Point at;
        bool additive;
    };
    const Case cases[] = {
        {"rain", ParticleRain::create(), Point(w.width / 2, w.height), false},
        {"snow", ParticleSnow::create(), Point(w.width / 2, w.height + 10), false},
        {"flower", ParticleFlower::create(), Point(w.width / 2, w.height / 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = c.ps;
        ASSERT_NE(ps, nullptr);
        ps->setRandom(&rng);
        EXPECT_EQ(ps->getPosition(), c.at);
        EXPECT_EQ(ps->getDuration(), kParticleDurationInfinity);
        EXPECT_EQ(ps->isBlendAdditive(), c.additive);
        EXPECT_EQ(ps->getTexture(), nullptr);
        // Five seconds of frames; an infinite duration must leave the system active after them.
        for (int i = 0; i < 20; ++i) ps->update(0.25f);
        EXPECT_GT(ps->getParticleCount(), 0u);
        EXPECT_TRUE(ps->isActive());
    }
    // Rain and snow fall; the flower spreads both ways.
    auto fall = [](ParticleSystem* ps) {
        // Average vertical velocity, negative when falling. A system without particles would give
        // 0 / 0, a NaN that fails the comparisons below.
        float vy = 0;
        for (const Particle& p : ps->getParticles()) vy += p.dir.y;
        return vy / ps->getParticleCount();
    };
    EXPECT_LT(fall(cases[0].ps), -50);
    EXPECT_LT(fall(cases[1].ps), 0);
    // Compares with half the rain's speed: if rain averaged -200, snow would have to stay above
    // -100.
    EXPECT_GT(fall(cases[1].ps), fall(cases[0].ps) / 2) << "snow falls slower than rain";
    int up = 0, down = 0;
    // The conditional picks which counter to increment; a particle with no vertical motion counts
    // as down.
    for (const Particle& p : cases[2].ps->getParticles()) (p.dir.y > 0 ? up : down)++;
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);

    // The intro's snow: the game's values replace the preset's.
    ParticleSnow* snow = ParticleSnow::createWithTotalParticles(20);
    snow->setRandom(&rng);
    snow->setLife(0.7f);
    snow->setGravity(Point(1.5f, -3));
    snow->setStartSpin(180);
    snow->setStartSpinVar(360);
    snow->setScale(3);
    snow->setEmissionRate(100);
    // 100 per second for half a second asks for 50 particles, more than the total of 20 allows.
    snow->update(0.5f);
    EXPECT_EQ(snow->getParticleCount(), 20u) << "capped at the given total";
    for (const Particle& p : snow->getParticles()) {
        EXPECT_LE(p.timeToLive, 0.7f + snow->getLifeVar()) << "the preset's variance stays";
        // Start spin is 180 +- 360, so from -180 to 540. The limits hold because the single update
        // has emitted these particles but not yet turned them.
        EXPECT_GE(p.rotation, -180);
        EXPECT_LE(p.rotation, 540);
    }
}

TEST_F(ParticleTest, RainEffectRunsOnTheSceneAndIsRemovedOnTime) {
    // Three rain systems on the running scene; at 1.5 s their life drops to
    // 0.5 s, at 2 s they go away.
    Scene* scene = runScene();
    const Size w = director()->getWinSize();
    for (int i = 0; i < 3; ++i) {
        ParticleRain* rain = ParticleRain::create();
        rain->setRandom(&rng);
        rain->setScale(9);
        rain->setPosition(w.width / 2, w.height);
        rain->setPosVar(Point(20, 20));
        // The third system keeps the preset's speed.
        if (i < 2) rain->setSpeed(i == 0 ? 70 : 60);
        scene->addChild(rain, 999999, 8001 + i);
    }
    // The scene itself runs the sequence, so the callbacks can use the captured scene pointer
    // without retaining it.
    scene->runAction(Sequence::create(
        DelayTime::create(1.5f), CallFunc::create([scene] {
            for (int tag = 8001; tag <= 8003; ++tag)
                if (auto* ps = dynamic_cast<ParticleSystem*>(scene->getChildByTag(tag))) ps->setLife(0.5f);
        }),
        DelayTime::create(0.5f), CallFunc::create([scene] {
            for (int tag = 8001; tag <= 8003; ++tag) scene->removeChildByTag(tag);
        })));
    frames(15, 0.1f);
    auto* first = dynamic_cast<ParticleSystem*>(scene->getChildByTag(8001));
    ASSERT_NE(first, nullptr);
    // 15 frames of 0.1 s at 20 per second make 30, so none may have been lost or emitted late by
    // then.
    EXPECT_EQ(first->getParticleCount(), 30u) << "20 per second from the first frame on the scene";
    // Up to 1.9 s the systems must still be there; the next two frames pass the 2 s mark with a
    // frame to spare for rounding.
    frames(4, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 3u);
    frames(2, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(3, 0.1f);  // nothing left scheduled on the removed systems
}

TEST_F(ParticleTest, FreeParticlesStayBehindAMovingSystemGroupedOnesFollow) {
    Scene* scene = runScene();
    struct Probe : ParticleSystem {
        using ParticleSystem::quads_;
        // Room for one particle with a very long life: the first 0.1 s frame emits it at rate 10,
        // and it stays the only one to follow.
        static Probe* make(ParticlePositionType t) {
            auto* p = createWithInit(new Probe(), [](Probe* q) { return q->initWithTotalParticles(1); });
            p->setPositionType(t);
            p->setEmissionRate(10);
            p->setLife(100);
            p->setStartSize(2);
            return p;
        }
        // Visiting brings the quads up to date before they are read. The mean of the two upper
        // corners is the particle's centre in x, in the node's own space.
        float drawnX() {
            visit();
            gl::flushBatch();
            return (quads_[0].tl.vertices.x + quads_[0].tr.vertices.x) / 2;
        }
    };
    Probe* freeOne = Probe::make(ParticlePositionType::Free);
    Probe* grouped = Probe::make(ParticlePositionType::Grouped);
    for (Probe* p : {freeOne, grouped}) {
        scene->addChild(p);
        p->setPosition(100, 100);
        p->runAction(MoveBy::create(1, Point(50, 0)));
    }
    frames(10, 0.1f);  // one particle each, then the move
    frames(2, 0.1f);
    ASSERT_EQ(freeOne->getParticleCount(), 1u);
    EXPECT_EQ(freeOne->getPositionX(), 150);
    // Node space: the free particle stayed where it was emitted, before the
    // first step of the move.
    EXPECT_NEAR(freeOne->drawnX(), -50, 1e-3);
    // The grouped particle moves with its node and stays at the node's origin. The free one above
    // was left at x = 100 while the node went to 150, hence -50.
    EXPECT_NEAR(grouped->drawnX(), 0, 1e-4);
}

TEST_F(ParticleTest, RemovedMidEmissionStopsCleanly) {
    Scene* scene = runScene();
    ParticleFlower* flower = ParticleFlower::create();
    flower->setRandom(&rng);
    flower->setScale(0.3f);
    scene->addChild(flower, 100);
    // Removal is due after 0.8 + 0.5 = 1.3 s, between the checks at 1.0 s and 1.5 s.
    flower->runAction(Sequence::create(MoveTo::create(0.8f, Point(290, 100)), DelayTime::create(0.5f),
                                       RemoveSelf::create()));
    // Holds the flower past its removal from the scene, so the reads afterwards reach a live
    // object; the release at the end pairs with it.
    flower->retain();
    frames(10, 0.1f);
    const unsigned mid = flower->getParticleCount();
    EXPECT_GT(mid, 0u);
    frames(5, 0.1f);
    EXPECT_EQ(flower->getParent(), nullptr);
    const unsigned after = flower->getParticleCount();
    // A system that was still scheduled would go on ageing and emitting during these frames, so
    // the unchanged count shows that its updates ended with the removal.
    frames(5, 0.1f);
    EXPECT_EQ(flower->getParticleCount(), after) << "no updates once removed";
    flower->release();
}
