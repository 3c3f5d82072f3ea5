// Frame update of a large scene and touch dispatch through many delegates.
#include <benchmark/benchmark.h>

#include "engine/base/Object.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

using namespace engine;

namespace {

struct Ticking : Node {
    float total = 0;
    void tick(float dt) { total += dt; }
};

// 5,000 nodes (50 groups of 100), 2,000 of them running an endless action,
// 500 with a selector (every frame or on an interval).
Scene* buildScene() {
    Scene* scene = Scene::create();
    int made = 0, acting = 0, scheduled = 0;
    for (int g = 0; g < 50; ++g) {
        Node* group = Node::create();
        scene->addChild(group, g % 3);
        ++made;
        for (int i = 0; i < 100 && made < 5000; ++i, ++made) {
            auto* n = new Ticking();
            n->setPosition(Point(static_cast<float>(i * 4), static_cast<float>(g * 6)));
            group->addChild(n, i % 5 - 2, i);
            n->release();
            if (acting < 2000 && (i % 5 != 4)) {
                ++acting;
                switch (acting % 3) {
                    case 0:
                        n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1, Point(10, 0)),
                                                                            MoveBy::create(1, Point(-10, 0)))));
                        break;
                    case 1:
                        n->runAction(RepeatForever::create(RotateBy::create(2, 360)));
                        break;
                    default:
                        n->runAction(RepeatForever::create(
                            Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.f))));
                        break;
                }
            }
            if (scheduled < 500 && i % 10 == 3) {
                ++scheduled;
                n->schedule(sel(&Ticking::tick), (scheduled % 2) ? 0.f : 0.5f);
            }
        }
    }
    return scene;
}

void BM_FrameUpdate(benchmark::State& state) {
    Director* d = Director::instance();
    d->reset();
    d->runWithScene(buildScene());
    d->mainLoop(0);  // the scene enters
    Scheduler* scheduler = d->getScheduler();
    ActionManager* actions = d->getActionManager();
    const float dt = 1.f / 30;
    for (auto _ : state) {
        scheduler->update(dt);
        actions->update(dt);
    }
    d->reset();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

struct Pad : Layer {
    bool claims = false;
    bool ccTouchBegan(Touch*, Event*) override { return claims; }
};

// One tap (began and ended) offered to 300 targeted delegates; the last one
// offered claims it, so the end goes through the whole list too.
void BM_TouchDispatch(benchmark::State& state) {
    Director* d = Director::instance();
    d->reset();
    TouchDispatcher* dispatcher = d->getTouchDispatcher();
    for (int i = 0; i < 300; ++i) {
        auto* p = new Pad();
        // Priorities -128 .. -122; the first at -122 is offered last.
        p->claims = i == 6;
        dispatcher->addTargetedDelegate(p, -128 + i % 7, false);
        p->release();
    }
    int id = 1;
    float x = 100, y = 100;
    for (auto _ : state) {
        d->handleTouchesBegin(1, &id, &x, &y);
        d->handleTouchesEnd(1, &id, &x, &y);
    }
    d->reset();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_TouchDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
