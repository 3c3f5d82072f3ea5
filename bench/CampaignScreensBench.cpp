// The campaign's screens at size: a chapter of 60 stages and 10 perfect-clear
// rewards shown by its chapter layer (strip, panel and stamina bar built and
// the frame drawn), a frame of that chapter redrawn, a directory of 60
// chapter cards built from its answer and drawn, and the team dungeon's
// glitter round a 200x60 button built and a frame of it run and drawn. On the world's tables, the
// placeholder pictures and the localisation tables, drawn on the offscreen
// context. Targets: under 5 ms to build, under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchWorld.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ForceDirectoryModel/ForceDirectoryModel.h"
#include "game/GameUI/ForceListModel/ForceListLayer.h"
#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"
#include "game/data/ForceData.h"
#include "game/data/ForceReleaseData.h"
#include "game/data/RmsForceData.h"
#include "net/ByteArray.h"
#include "net/NetService.h"

namespace {

using namespace engine;

// The id that ties the chapter's table entry, the player's progress and the layer's setCurForceId
// call together.
constexpr int16_t kBigChapter = 900;

// A chapter of 60 stages, the first 40 won, and 10 perfect-clear rewards.
void bigChapter() {
    // The chapter lives in two holders: RmsForceData has the fixed description of each stage,
    // ForceData the player's progress in it. The two records of a stage share a buduiId, from 9000
    // to 9059.
    RmsForceData* rms = RmsForceData::instance();
    RmsForceInfo chapter;
    chapter.forceId = kBigChapter;
    chapter.linkIds = std::to_string(kBigChapter);
    chapter.name = "The Long Road";
    chapter.text3 = "force1";
    ForceData* data = ForceData::forceInstance();
    data->short1 = kBigChapter;
    for (int i = 0; i < 60; ++i) {
        RmsBuduiInfo s;
        s.buduiId = static_cast<int16_t>(9000 + i);
        s.name = "Stage " + std::to_string(i + 1);
        s.picture = "st101";
        s.text4 = "Bandits hold the road ahead.";
        s.short3 = 5;
        s.totalDrops = {{101, "Pouch of Coins"}, {202, "Leather Armour"}};
        chapter.stages.push_back(s);
        ForceInfo f;
        f.buduiId = s.buduiId;
        // The bound differs by one from the lines below, so the stage after the last won one
        // stands apart: i = 39 gets byte1 1 and stageFlag 1, i = 40 gets 1 and 0, i = 41 gets 0
        // and 0.
        f.byte1 = i <= 40 ? 1 : 0;
        f.stageFlag = i < 40 ? 1 : 0;
        f.attempts = 5;
        f.int1 = i < 40 ? 3 : 0;
        data->stages.push_back(f);
    }
    for (int r = 0; r < 10; ++r) chapter.rewards.push_back({2, 102, 1});
    // The chapter is copied into the list, so this has to follow the loops that fill its stages
    // and rewards.
    rms->forces.push_back(chapter);
}

void BM_ChapterOf60Stages(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    bigChapter();
    Director* d = Director::instance();
    uint8_t px[4];
    for (auto _ : state) {
        // Creating the empty layer and attaching it is left out of the time; what counts is
        // filling it for the chapter and drawing it.
        state.PauseTiming();
        ForceListLayer* layer = ForceListLayer::create();
        d->getRunningScene()->addChild(layer);
        state.ResumeTiming();
        layer->setCurForceId(kBigChapter);
        d->drawScene();
        // Reading a pixel back makes GL finish the frame, so the drawing itself falls inside the
        // measured time and not just the issuing of commands.
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        // Removal is untimed, and the pool is drained every round so that discarded layers of 60
        // stages do not pile up and slow later iterations.
        state.PauseTiming();
        layer->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    bench_support::endScreen();
}
BENCHMARK(BM_ChapterOf60Stages)->Unit(benchmark::kMillisecond);

// The layer is built once before the loop, so an iteration measures only the redraw of an
// unchanged screen; drawScene is called directly.
void BM_ChapterFrame(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    bigChapter();
    Director* d = Director::instance();
    ForceListLayer* layer = ForceListLayer::create();
    d->getRunningScene()->addChild(layer);
    layer->setCurForceId(kBigChapter);
    uint8_t px[4];
    unsigned calls = 0;
    for (auto _ : state) {
        // Counting restarts with each frame, so the reported figure is the draw calls of the last
        // frame and not a sum over the run.
        gl::resetDrawCallCount();
        d->drawScene();
        calls = gl::drawCallCount();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
    }
    state.counters["draw_calls"] = calls;
    bench_support::endScreen();
}
BENCHMARK(BM_ChapterFrame)->Unit(benchmark::kMillisecond);

void BM_DirectoryOf60Chapters(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    RmsForceData* rms = RmsForceData::instance();
    ForceReleaseData* released = ForceReleaseData::forceInstance();
    // Drops the world's own chapters so that the directory holds exactly the 60 added here.
    rms->forces.clear();
    for (int i = 0; i < 60; ++i) {
        RmsForceInfo c;
        c.forceId = static_cast<int16_t>(100 + i);
        c.linkIds = std::to_string(c.forceId);
        c.name = "Chapter " + std::to_string(i + 1);
        c.text3 = "force1";
        c.text4 = "A road through the hills where the river folk keep their oath.";
        rms->forces.push_back(c);
        // Chapters 100 to 139 get a progress record with three entries; 140 to 159 exist only in
        // the table, so the directory has both kinds to show.
        if (i < 40) released->chapters.push_back({c.forceId, {{3}, {2}, {3}}, 0});
    }
    // 139 is the id of the last chapter given progress above (100 + 39), and must follow if that
    // count changes.
    released->short1 = 139;
    Director* d = Director::instance();
    uint8_t px[4];
    for (auto _ : state) {
        state.PauseTiming();
        ForceDirectoryLayer* layer = ForceDirectoryLayer::create();
        d->getRunningScene()->addChild(layer);
        // Only the command is set and nothing is written into the body: the chapters to show are
        // already in the two holders.
        ByteArray msg(2);
        msg.cmd = ForceDirectoryLayer::kReply;
        state.ResumeTiming();
        layer->cmdHandle(&msg);
        d->drawScene();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        state.PauseTiming();
        layer->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    bench_support::endScreen();
}
BENCHMARK(BM_DirectoryOf60Chapters)->Unit(benchmark::kMillisecond);

// Unlike the chapter and directory benchmarks, this one times creation and attachment too, because
// making the node is the work in question; only its removal is paused.
void BM_GlitterBuild(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    Director* d = Director::instance();
    uint8_t px[4];
    for (auto _ : state) {
        Node* glitter = TeamForceLayer::makeGlitter(Size(200, 60));
        d->getRunningScene()->addChild(glitter);
        d->drawScene();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        state.PauseTiming();
        glitter->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    bench_support::endScreen();
}
BENCHMARK(BM_GlitterBuild)->Unit(benchmark::kMillisecond);

void BM_GlitterFrame(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return;
    Director* d = Director::instance();
    // Made once and kept by the running scene, so the loop sees the glitter's steady cost per
    // frame without its construction.
    Node* glitter = TeamForceLayer::makeGlitter(Size(200, 60));
    glitter->setPosition(240, 160);
    d->getRunningScene()->addChild(glitter);
    uint8_t px[4];
    for (auto _ : state) {
        // A frame of the running light: its actions stepped, then drawn.
        d->mainLoop(1.0f / 60);
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
    }
    // Resets the director and with it the scene holding the glitter, so the next benchmark starts
    // from a fresh screen.
    bench_support::endScreen();
}
BENCHMARK(BM_GlitterFrame)->Unit(benchmark::kMillisecond);

}  // namespace
