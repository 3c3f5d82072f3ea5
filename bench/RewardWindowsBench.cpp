// The mall's goods answer with 300 goods (reply 5008) and the activity list's
// answer with 100 activities (reply 1020), each from the reply read into its
// holder to the first frame drawn on the offscreen context: a fresh goods
// layer builds its grid of every cell and the detail of the selected goods,
// a fresh activity layer its list and the first activity's panel. On the
// world's tables, the placeholder pictures and the localisation tables.
// Target: under 16 ms each. The goods grid builds its other pages over the
// frames after the first; the slowest of those is measured apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ActivitiesModel/ActivitiesLayer.h"
#include "game/GameUI/ShopModel/ShopLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "support/WireWriter.h"

namespace {

using namespace engine;

// The offscreen context, the world's tables and a running scene; false
// (with the reason given to the state) when one is missing.
// One iteration: a fresh layer on the scene (not timed), then the answer read
// and handled, and the frame drawn with a pixel read so the GPU work is in it.
template <class Layer>
void answerToFirstFrame(benchmark::State& state, int replyId, const std::string& body) {
    Director* d = Director::instance();
    uint8_t px[4];
    for (auto _ : state) {
        state.PauseTiming();
        Layer* layer = Layer::create();
        d->getRunningScene()->addChild(layer);
        state.ResumeTiming();
        ByteArray msg(static_cast<unsigned>(body.size() + 1));
        msg.copy(body.data(), static_cast<int>(body.size()));
        msg.cmd = static_cast<int16_t>(replyId);
        AppDatarecive::readReply(replyId, &msg);
        layer->cmdHandle(&msg);
        d->drawScene();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        state.PauseTiming();
        layer->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
}

std::string mallGoods(int count) {
    const int32_t ids[] = {101, 102, 103, 104, 105, 205, 206, 601, 602, 401, 402, 403};
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i) w.i32(ids[i % std::size(ids)]).i32(i % 3 == 0 ? 0 : 10000 - i).i32(0).recordEnd();
    return w.bytes();
}

void BM_MallGoods300ToFirstFrame(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    answerToFirstFrame<ShopLayer>(state, 5008, mallGoods(300));
    state.counters["goods"] = 300;
    bench_support::endScreen();
}
BENCHMARK(BM_MallGoods300ToFirstFrame)->Unit(benchmark::kMillisecond);

// The frames after: the grid's other 291 cells built a few pages a frame,
// and drawn; the time is the slowest of them ("frames" of them until every
// cell is built). Argument 1: each frame ends with a pixel read, so the GPU
// work is in it; 0: as the frame loop hands it over.
void BM_MallGoods300OtherPagesFrame(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    const std::string body = mallGoods(300);
    Director* d = Director::instance();
    uint8_t px[4] = {};
    int frames = 0;
    for (auto _ : state) {
        ShopLayer* layer = ShopLayer::create();
        d->getRunningScene()->addChild(layer);
        ByteArray msg(static_cast<unsigned>(body.size() + 1));
        msg.copy(body.data(), static_cast<int>(body.size()));
        msg.cmd = 5008;
        AppDatarecive::readReply(5008, &msg);
        layer->cmdHandle(&msg);
        d->mainLoop(0);
        double worst = 0;
        frames = 0;
        GridScrollLayer* grid = layer->getGrid();
        do {
            const auto start = std::chrono::steady_clock::now();
            d->mainLoop(0.02f);
            if (state.range(0)) gl::readPixels({0, 0, 1, 1}, px);
            benchmark::DoNotOptimize(px);
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++frames;
        } while (grid && grid->isFillingLater() && frames < 100);
        state.SetIterationTime(worst);
        layer->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
    }
    state.counters["frames"] = frames;
    bench_support::endScreen();
}
BENCHMARK(BM_MallGoods300OtherPagesFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Activities100ToFirstFrame(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    wire::WireWriter w;
    w.i16(100);
    for (int i = 0; i < 100; ++i)
        w.wstr("").wstr("Activity " + std::to_string(i)).wstr(i % 2 ? "A reward for all" : "")
            .i8(static_cast<int8_t>(3 + i % 8))
            .wstr("A description of two lines or so, wrapped in the panel on the right of the list.")
            .wstr("May 1").wstr("May 7").recordEnd();
    answerToFirstFrame<ActivitiesLayer>(state, 1020, w.bytes());
    state.counters["activities"] = 100;
    bench_support::endScreen();
}
BENCHMARK(BM_Activities100ToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
