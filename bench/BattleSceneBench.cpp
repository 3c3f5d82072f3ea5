// A campaign battle of 30 rounds with 18 fighters at the fastest speed
// (0.4), played on the director's frame loop and drawn offscreen. Each
// iteration is one frame of 1/30 s: scheduler, actions and drawing, ended
// by a pixel read so the GPU work is inside it. Reports the median and the
// worst frame time while the fighters animate. Target: median under 8 ms,
// worst under 33 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "BattleGallery.h"
#include "OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/BattleRecordWriter.h"

using namespace engine;

namespace {

constexpr int32_t kWorldGenerals[] = {100001, 100002, 100003, 100004, 100005, 100006};
constexpr int16_t kMethods[] = {1001, 1002, 1001, 1004, 1003, 1002};

devserver::BattleSide fullSide(int32_t userId) {
    devserver::BattleSide side;
    side.userId = userId;
    for (int8_t slot = 0; slot < 9; ++slot) {
        devserver::BattleGeneral g;
        g.ownerId = userId + slot;  // one pair per fighter
        g.generalId = kWorldGenerals[slot % 6 == 4 ? 0 : slot % 6];  // no kind-5 general: bases on both sides
        g.slot = slot;
        g.maxHp = g.hp = 1000000;
        g.name = "General " + std::to_string(slot);
        g.soldierId = 1 + slot % 4;
        g.generalType = static_cast<int16_t>(1 + slot % 3);
        g.methodId = kMethods[slot % 6 == 4 ? 0 : slot % 6];
        g.bonuses = {{1, 100}};
        side.generals.push_back(g);
    }
    return side;
}

// A record of `rounds` rounds of `perRound` actions each, the sides taking turns.
std::string reply(int rounds = 30, int perRound = 18) {
    devserver::BattleRecord r;
    r.side1 = fullSide(500);
    r.side2 = fullSide(900);
    for (int32_t round = 1; round <= rounds; ++round) {
        for (int i = 0; i < perRound; ++i) {
            const int side = i % 2, slot = i / 2;
            const devserver::BattleSide& own = side == 0 ? r.side1 : r.side2;
            const devserver::BattleSide& other = side == 0 ? r.side2 : r.side1;
            const devserver::BattleGeneral& a = own.generals[static_cast<size_t>(slot)];
            const devserver::BattleGeneral& t = other.generals[static_cast<size_t>((slot + round) % 9)];
            devserver::BattleAction act;
            act.side = static_cast<int8_t>(side + 1);
            act.attackerOwnerId = a.ownerId;
            act.attackerGeneralId = a.generalId;
            act.targetOwnerId = t.ownerId;
            act.targetGeneralId = t.generalId;
            act.round = round;
            act.strike = static_cast<int8_t>(i % 5 == 4);
            act.skillId = static_cast<int16_t>(i % 3 == 0 ? a.methodId : 0);
            devserver::BattleEffect self{a.ownerId, a.generalId, {}, 0, 0, static_cast<int16_t>(i % 3 * 50), 0};
            devserver::BattleEffect hit{t.ownerId, t.generalId, {0, 0, 1}, 0, -1000, 20, 0};
            (side == 0 ? act.effects1 : act.effects2).push_back(self);
            (side == 0 ? act.effects2 : act.effects1).push_back(hit);
            r.actions.push_back(act);
        }
    }
    wire::WireWriter w;
    w.i8(1).wstr("").i8(1);
    devserver::writeBattleRecord(w, r, false, false);
    return w.bytes();
}

// The offscreen context made current and the world's catalogues read;
// false, with the reason given to state, when either cannot be had.
bool readyToDraw(benchmark::State& state) {
    gl::OffscreenContext* ctx = bench_support::offscreenContext();
    if (!ctx || !ctx->makeCurrent()) {
        state.SkipWithError("no offscreen GLES2 context");
        return false;
    }
    if (!battlegallery::loadCatalogues()) {
        state.SkipWithError("the world cannot be read");
        return false;
    }
    return true;
}

void BM_BattleFrames(benchmark::State& state) {
    if (!readyToDraw(state)) return;
    Director* d = Director::instance();
    d->reset();
    d->setFrameSize(bench_support::kFrameW, bench_support::kFrameH);
    // The placeholder pictures and clips of resources/pictures.txt.
    FileUtils::shared().insertSearchPathAtFront(PLACEHOLDER_ART_DIR);
    Renderer::install();

    StaticData* statics = StaticData::instance();
    statics->timeUnit = 0.4f;
    statics->battleType = 1;
    statics->stageFlag = 1;
    statics->plotIndex = 0;
    const std::string bytes = reply();
    ByteArray body(static_cast<unsigned>(bytes.size() + 1));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    AppDatarecive::doAction3010(&body);

    Scene* scene = SceneControl::instance()->getCCScene();
    d->runWithScene(scene);
    SceneControl::instance()->changeLayer(1);
    constexpr float kFrame = 1.0f / 30;
    uint8_t px[4];
    // The intro, the fly-in and the bonuses are not measured.
    for (int i = 0; i < 5 * 30; ++i) {
        d->mainLoop(kFrame);
        gl::readPixels({0, 0, 1, 1}, px);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        d->mainLoop(kFrame);
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const auto* battle = dynamic_cast<BattleScene*>(scene->getChildByTag(SceneControl::kTagBattleLayer));
    if (!battle || battle->getCurLogIndex() < 5) state.SkipWithError("the battle did not play");
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["worst_ms"] = ms.back();
        state.counters["actions"] = battle ? battle->getCurLogIndex() : 0;
    }
    SceneControl::freeInstance();
    d->reset();
    AutoreleasePool::shared().drain();
    BattleData::freeInstance();
}
// Two minutes of fighting at 30 frames a second.
BENCHMARK(BM_BattleFrames)->Iterations(3600)->Unit(benchmark::kMillisecond);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

// The battle's start: the reply of a three-round fight read, the scene
// built and its first twenty seconds played (intro, fly-in, bonuses, the
// first moves, the clouds of the first stage change and the moves after),
// each frame timed from the reply on, with the pictures cold as after the
// last battle's purge. Reports the frame that builds the scene, the worst
// frame by wall and by main-thread CPU, the frame it is, and the frames
// over 16 ms. Target: every frame under 16 ms.
void BM_BattleStartFrames(benchmark::State& state) {
    if (!readyToDraw(state)) return;
    FileUtils::shared().insertSearchPathAtFront(PLACEHOLDER_ART_DIR);
    const std::string bytes = reply(3, 4);
    constexpr float kFrame = 1.0f / 30;
    constexpr int kFrames = 20 * 30;
    std::vector<double> wall(kFrames, 0), cpu(kFrames, 0);
    int runs = 0;
    uint8_t px[4];
    for (auto _ : state) {
        Director* d = Director::instance();
        d->reset();
        d->setFrameSize(bench_support::kFrameW, bench_support::kFrameH);
        Renderer::install();
        d->purgeCachedData();
        StaticData* statics = StaticData::instance();
        statics->timeUnit = 0.4f;
        statics->battleType = 1;
        statics->stageFlag = 1;
        statics->plotIndex = 0;
        Scene* scene = SceneControl::instance()->getCCScene();
        d->runWithScene(scene);
        d->mainLoop(kFrame);
        gl::readPixels({0, 0, 1, 1}, px);
        for (int f = 0; f < kFrames; ++f) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMs();
            if (f == 0) {
                ByteArray body(static_cast<unsigned>(bytes.size() + 1));
                body.copy(bytes.data(), static_cast<int>(bytes.size()));
                AppDatarecive::doAction3010(&body);
                SceneControl::instance()->changeLayer(1);
            }
            d->mainLoop(kFrame);
            gl::readPixels({0, 0, 1, 1}, px);
            benchmark::DoNotOptimize(px);
            cpu[f] += threadCpuMs() - cpuStart;
            wall[f] +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        ++runs;
        const auto* battle = dynamic_cast<BattleScene*>(scene->getChildByTag(SceneControl::kTagBattleLayer));
        if (!battle || battle->getStage() < 1)
            state.SkipWithError("the battle did not reach its second stage");
        SceneControl::freeInstance();
        d->reset();
        AutoreleasePool::shared().drain();
        BattleData::freeInstance();
    }
    if (runs == 0) return;
    // Means over the runs, frame by frame.
    const auto worstWall = std::max_element(wall.begin(), wall.end());
    const auto worstCpu = std::max_element(cpu.begin(), cpu.end());
    state.counters["worst_ms"] = *worstWall / runs;
    state.counters["worst_frame"] = static_cast<double>(worstWall - wall.begin());
    state.counters["worst_cpu_ms"] = *worstCpu / runs;
    state.counters["worst_cpu_frame"] = static_cast<double>(worstCpu - cpu.begin());
    state.counters["build_frame_ms"] = wall[0] / runs;
    state.counters["build_frame_cpu_ms"] = cpu[0] / runs;
    state.counters["frames_over_16ms"] = static_cast<double>(
        std::count_if(wall.begin(), wall.end(), [runs](double ms) { return ms / runs > 16; }));
}
BENCHMARK(BM_BattleStartFrames)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
