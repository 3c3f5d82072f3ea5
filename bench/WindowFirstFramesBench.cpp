// Every window the city opens by its module id, from the open to its first
// drawn frame (a pixel read ends it, so the GPU work is in it), before any
// answer comes: on the world's tables, the placeholder pictures and the
// localisation tables, over a running scene. Target: under 8 ms each.
#include <benchmark/benchmark.h>

#include <cstdint>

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

void BM_WindowToFirstFrame(benchmark::State& state) {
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
        state.ResumeTiming();
    }
    state.counters["module"] = static_cast<double>(module);
    bench_support::endScreen();
}
// The ids of the city's routes: windows, their tabs and the popups of their own.
BENCHMARK(BM_WindowToFirstFrame)
    ->ArgName("module")
    ->Args({1})->Args({2})->Args({4})->Args({5})->Args({6})->Args({7})->Args({8})->Args({12})->Args({15})
    ->Args({16})->Args({17})->Args({18})->Args({19})->Args({20})->Args({21})->Args({23})->Args({25})->Args({26})
    ->Args({27})->Args({29})->Args({30})->Args({31})->Args({32})->Args({33})->Args({40})->Args({43})->Args({46})
    ->Args({51})->Args({53})->Args({54})->Args({55})->Args({56})->Args({58})->Args({60})->Args({62})->Args({63})
    ->Args({64})->Args({65})->Args({66})->Args({67})->Args({68})->Args({69})->Args({90})->Args({95})->Args({107})
    ->Args({108})
    ->Unit(benchmark::kMillisecond);

}  // namespace
