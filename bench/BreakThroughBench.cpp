// The break-through tab under load: 150 candidate heroes and 50 kinds of
// souls, rebuilt from the list reply (both grids, the card, the preview),
// and one choice (a candidate ticked or unticked, the preview redrawn). On
// the offscreen context with the placeholder pictures. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/HeroModel/BreakThroughLayer.h"
#include "game/data/GeneralListData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kCandidates = 150;
constexpr int kSouls = 50;

void fillRoster() {
    GeneralListData* d = GeneralListData::forceInstance();
    for (int i = 0; i <= kCandidates; ++i) {
        auto h = std::make_unique<GeneralListInfo>();
        h->generalId = 100001 + i % 8;
        h->name = "Hero " + std::to_string(i);
        h->headImage = "h10000" + std::to_string(1 + i % 8);
        h->short1 = 10;
        h->advanceType = 5;
        h->advanceLevel = 1;
        h->int5 = 40;
        h->int6 = 200;
        h->int7 = 50;
        h->short6 = 1;
        d->heroes.push_back(std::move(h));
    }
    for (int i = 0; i < kSouls; ++i) {
        auto s = std::make_unique<GeneralSoulInfo>();
        s->name = "Soul " + std::to_string(i);
        s->itemId = i % 2 ? 604 : 606;
        s->count = 1 + i;
        s->int1 = 80;
        d->souls.push_back(std::move(s));
    }
}

// A scene holding a fresh tab on the roster, built from its list reply.
Scene* tabScene(BreakThroughLayer** layer, ByteArray* reply) {
    Scene* scene = Scene::create();
    *layer = BreakThroughLayer::create();
    scene->addChild(*layer);
    fillRoster();
    (*layer)->cmdHandle(reply);
    return scene;
}

void BM_BreakThroughBuild150(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    ByteArray reply(4);
    reply.cmd = BreakThroughLayer::kReplyList;
    BreakThroughLayer* layer = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] { return tabScene(&layer, &reply); },
        [&](int) { layer->cmdHandle(&reply); });
    GeneralListData::freeInstance();
}
BENCHMARK(BM_BreakThroughBuild150)->Unit(benchmark::kMillisecond);

void BM_BreakThroughChoice150(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    ByteArray reply(4);
    reply.cmd = BreakThroughLayer::kReplyList;
    BreakThroughLayer* layer = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] { return tabScene(&layer, &reply); },
        [&](int i) {
            GridScrollLayer* grid = layer->heroGrid();
            grid->setSelectIndex(i % kCandidates);
            layer->gridScrollClick(grid);
        });
    GeneralListData::freeInstance();
}
BENCHMARK(BM_BreakThroughChoice150)->Unit(benchmark::kMillisecond);

}  // namespace
