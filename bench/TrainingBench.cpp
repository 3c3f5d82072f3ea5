// The training tab under load: a training state of 100 trainees in 100
// places, redrawn from its reply (the strip, the selected hero's state, the
// models and the boost part). On the offscreen context with the placeholder
// pictures. Target: under 5 ms a redraw.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/HeroModel/TrainLayer.h"
#include "game/data/TrainData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kTrainees = 100;

void fillTrainees() {
    TrainData* d = TrainData::forceInstance();
    d->slots = kTrainees;
    d->header.int1 = 600;
    d->int1 = 20;
    d->int4 = 10;
    for (int i = 0; i < kTrainees; ++i) {
        TrainInfo& t = d->trains.emplace_back();
        t.generalId = 100001 + i;
        t.level = 10;
        t.remaining = i % 2 ? 1800 : 0;
        t.modelId = 1;
        t.int3 = 40;
        t.int4 = 100;
        t.name = "Hero " + std::to_string(i);
        t.headImage = "h10000" + std::to_string(1 + i % 8);
    }
    d->count = kTrainees;
}

void BM_TrainingRedraw100(benchmark::State& state) {
    FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    FileUtils::shared().addSearchPath(std::string(BENCH_SOURCE_DIR) + "/resources/");
    setLocalizedLanguage(0);
    std::string error;
    if (!bench_support::loadWorldTables(&error)) return state.SkipWithError("the world did not load");
    ByteArray reply(4);
    reply.cmd = TrainLayer::kReplyState;
    TrainLayer* train = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            train = TrainLayer::create();
            scene->addChild(train);
            fillTrainees();
            train->cmdHandle(&reply);
            return scene;
        },
        [&](int) { train->cmdHandle(&reply); });
    TrainData::freeInstance();
}
BENCHMARK(BM_TrainingRedraw100)->Unit(benchmark::kMillisecond);

}  // namespace
