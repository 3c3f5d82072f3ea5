// The spirit refining of 300 ticked equipment pieces (the summary, then the
// three id lists and request 3700), and the top-up tab's redraw on a VIP
// state (reply 1102 read, the tab rebuilt with its header, gift panel and
// packages, the frame drawn). On the world's tables, the placeholder
// pictures and the localisation tables. Target: under 16 ms each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchWorld.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/RechargeModel/ReCenterLayer.h"
#include "game/GameUI/SpiritModel/SpiritRefineLayer.h"
#include "game/data/PotData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "support/WireWriter.h"

namespace {

using namespace engine;

void tearDown() {
    bench_support::endScreen();
    PotData::freeInstance();
}

void BM_RefineThreeHundredTicked(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    PotData* pot = PotData::forceInstance();
    for (int i = 0; i < 300; ++i) {
        auto e = std::make_unique<EquipInPotInfo>();
        e->storageId = "E" + std::to_string(i);
        e->itemId = i % 3 == 0 ? 201 : 211;  // a part in three
        e->count = i % 3 == 0 ? 3 : 1;
        pot->equips.push_back(std::move(e));
    }
    size_t ticked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh tab with every entry ticked (a press waits for its answer).
        SpiritRefineLayer* layer = SpiritRefineLayer::create();
        Director::instance()->getRunningScene()->addChild(layer);
        layer->loadGridScroll();
        GridScrollLayer* grid = layer->getGrid();
        for (int i = 0; i < 300; ++i) {
            grid->setSelectIndex(i);
            if (grid->getCell(i) && (i > 0 || layer->getSelection().empty())) layer->gridScrollClick(grid);
        }
        ticked = layer->getSelection().size();
        state.ResumeTiming();
        layer->loadRight();
        layer->RefineButtonBack(nullptr);
        state.PauseTiming();
        layer->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
        NetService::purgeInstance();
        state.ResumeTiming();
    }
    state.counters["ticked"] = static_cast<double>(ticked);
    tearDown();
}
BENCHMARK(BM_RefineThreeHundredTicked)->Unit(benchmark::kMillisecond);

void BM_TopUpRedrawOnVipState(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    wire::WireWriter w;
    w.i16(2).i16(0).wstr("").i32(120).i32(500).i16(0).u8(0).u8(1);
    w.i16(2).i32(1).u8(0).recordEnd().i32(2).u8(0).recordEnd();
    w.i16(4);
    for (int lv = 1; lv <= 4; ++lv) w.i16(static_cast<int16_t>(lv)).i16(lv <= 2 ? 0 : 2).recordEnd();
    w.i16(8);
    for (int id : {10, 1, 2, 3, 4, 5, 6, 7}) w.i32(id).u8(id == 10 ? 1 : 0).recordEnd();
    const std::string body = w.bytes();
    ReCenterLayer* layer = ReCenterLayer::create(nullptr);
    Director* d = Director::instance();
    d->getRunningScene()->addChild(layer);
    uint8_t px[4];
    for (auto _ : state) {
        ByteArray msg(static_cast<unsigned>(body.size() + 1));
        msg.copy(body.data(), static_cast<int>(body.size()));
        msg.cmd = 1102;
        AppDatarecive::readReply(1102, &msg);
        layer->loadReCenter();
        d->drawScene();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
    }
    state.counters["packages"] = static_cast<double>(layer->getPackages().size());
    tearDown();
}
BENCHMARK(BM_TopUpRedrawOnVipState)->Unit(benchmark::kMillisecond);

}  // namespace
