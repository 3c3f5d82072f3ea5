// Every window the city opens by its module id, from the open to its first
// drawn frame (a pixel read ends it, so the GPU work is in it), before any
// answer comes: on the world's tables, the placeholder pictures and the
// localisation tables, over a running scene. Target: under 8 ms each. Warm:
// the pictures stay decoded from the last open; cold: the caches are purged
// between opens, as by a battle (what is kept through purges stays).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/BenchWorld.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/NetService.h"

namespace {

using namespace engine;

void openToFirstFrame(benchmark::State& state, bool cold) {
    if (!bench_support::prepareWorldScreen(state)) return;
    Director* d = Director::instance();
    const auto module = static_cast<unsigned>(state.range(0));
    uint8_t px[4] = {};
    for (auto _ : state) {
        MainCityScene::openModelByModelId(module);
        d->drawScene();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        state.PauseTiming();
        // The windows closed, and the popups of their own gone with a fresh scene.
        TabModelLayer::freeInstance();
        d->replaceScene(Scene::create());
        for (int i = 0; i < 3; ++i) d->mainLoop(0.2f);
        AutoreleasePool::shared().drain();
        NetService::purgeInstance();
        if (cold) d->purgeCachedData();
        state.ResumeTiming();
    }
    state.counters["module"] = static_cast<double>(module);
    bench_support::endScreen();
}

void BM_WindowToFirstFrame(benchmark::State& state) { openToFirstFrame(state, false); }
void BM_WindowToFirstFrameCold(benchmark::State& state) { openToFirstFrame(state, true); }

// The ids of the city's routes: windows, their tabs and the popups of their
// own; the best of the repetitions is the figure on a shared machine.
void windowModules(benchmark::internal::Benchmark* b) {
    b->ArgName("module");
    for (int module : {1,  2,  4,  5,  6,  7,  8,  12, 15, 16, 17, 18, 19, 20, 21, 23, 25, 26, 27, 29, 30, 31, 32,
                       33, 40, 43, 46, 51, 53, 54, 55, 56, 58, 60, 62, 63, 64, 65, 66, 67, 68, 69, 90, 95, 107, 108})
        b->Arg(module);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_WindowToFirstFrame)->Apply(windowModules);
BENCHMARK(BM_WindowToFirstFrameCold)->Apply(windowModules);

}  // namespace
