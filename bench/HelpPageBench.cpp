// The help window's page of a topic with 100 tips (a heading and a wrapped
// body each): built when the topic is first shown, then only shown again.
// Target: showing it again stays under 2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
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

void setUp() {
    Director* d = Director::instance();
    d->setFrameSize(480, 320);
    if (!d->getRunningScene()) {
        d->runWithScene(Scene::create());
        d->mainLoop(0);
    }
    helpTable();
}

void tearDown() {
    TabModelLayer::freeInstance();
    Director::instance()->mainLoop(0);
    RmsGameHelpData::freeInstance();
}

void BM_HelpPageFirstShow(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        ServiceModel* help = ServiceModel::OpenGameHelpModel(1);
        state.ResumeTiming();
        help->loadRight(1, 0);
        state.PauseTiming();
        TabModelLayer::freeInstance();
        Director::instance()->mainLoop(0);
        state.ResumeTiming();
    }
    tearDown();
}
BENCHMARK(BM_HelpPageFirstShow)->Unit(benchmark::kMillisecond);

void BM_HelpPageShownAgain(benchmark::State& state) {
    setUp();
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
