// The help window's page of a topic with 100 tips (a heading and a wrapped
// body each), on the offscreen context with the placeholder pictures: built
// when the topic is first shown and drawn, then only shown again.
// Targets: the first show with its first frame and showing it again stay
// under 2 ms each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchWorld.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "game/GameUI/ServiceModel/ServiceModel.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/RmsGameHelpData.h"

using namespace engine;

namespace {

constexpr int kTips = 100;

void helpTable() {
    RmsGameHelpData* help = RmsGameHelpData::forceInstance();
    RmsGameHelpInfo first;
    first.moduleIds = "1";
    first.title = "Heroes";
    first.tips.push_back({"1", "Your heroes", "Every hero you lead."});
    help->pages.push_back(first);
    RmsGameHelpInfo big;
    big.moduleIds = "2";
    big.title = "Everything";
    big.text3 = "All there is to know, one tip after another.";
    for (int i = 0; i < kTips; ++i)
        big.tips.push_back({std::to_string(100 + i), "Tip number " + std::to_string(i),
                            "A body of two or three lines that wraps inside the page's 240-point box, "
                            "as the help texts of the game do, number " + std::to_string(i) + "."});
    help->pages.push_back(big);
}

bool setUp(benchmark::State& state) {
    if (!bench_support::prepareScreen(state)) return false;
    Director* d = Director::instance();
    d->runWithScene(Scene::create());
    d->mainLoop(0);
    helpTable();
    return true;
}

void tearDown() {
    TabModelLayer::freeInstance();
    Director::instance()->mainLoop(0);
    RmsGameHelpData::freeInstance();
    Director::instance()->reset();
    AutoreleasePool::shared().drain();
}

// The frame drawn, with a pixel read so the GPU work is in it.
void drawFrame() {
    uint8_t px[4];
    Director::instance()->drawScene();
    gl::readPixels({0, 0, 1, 1}, px);
    benchmark::DoNotOptimize(px);
}

void BM_HelpPageFirstShow(benchmark::State& state) {
    if (!setUp(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        ServiceModel* help = ServiceModel::OpenGameHelpModel(1);
        drawFrame();  // the window with its first topic
        state.ResumeTiming();
        help->loadRight(1, 0);
        drawFrame();
        state.PauseTiming();
        TabModelLayer::freeInstance();
        Director::instance()->mainLoop(0);
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    tearDown();
}
BENCHMARK(BM_HelpPageFirstShow)->Unit(benchmark::kMillisecond);

void BM_HelpPageShownAgain(benchmark::State& state) {
    if (!setUp(state)) return;
    ServiceModel* help = ServiceModel::OpenGameHelpModel(2);
    for (auto _ : state) {
        state.PauseTiming();
        help->loadRight(0, 0);
        state.ResumeTiming();
        help->loadRight(1, 0);
    }
    tearDown();
}
BENCHMARK(BM_HelpPageShownAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
