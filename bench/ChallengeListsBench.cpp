// The challenge screens under load: an arena reply of 50 opponents and a
// fight log of 100 messages read and shown, and a championship reply of 300
// eligible heroes read and laid out (grid pages and formation). Pictures are
// the placeholders.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/ArenaModel/ArenaLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipLayer.h"
#include "game/data/ArenaData.h"
#include "game/data/ArenaMessageData.h"
#include "game/data/ChampionShipData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace {

std::string arena(int opponents) {
    wire::WireWriter w;
    w.i32(4200).i32(120).i32(5).i32(5).u8(0).i32(20).u8(1).i32(0).i32(opponents / 2).i32(500).i32(20);
    w.i16(static_cast<int16_t>(opponents));
    for (int i = 0; i < opponents; ++i)
        w.u8(i == opponents / 2 ? 3 : 1).i16(1).i32(70000 + i).wstr("Opponent " + std::to_string(i))
            .wstr("h10000" + std::to_string(1 + i % 5)).i16(static_cast<int16_t>(10 + i % 40)).u8(0)
            .i32(3000 + 10 * i).i32(i + 1).recordEnd();
    w.i16(0);
    return w.bytes();
}

std::string messages(int n) {
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i)
        w.i32(i).wstr("You beat Opponent " + std::to_string(i) + " and rose to rank " + std::to_string(100 - i) + ".")
            .recordEnd();
    return w.bytes();
}

std::string championship(int heroes) {
    wire::WireWriter w;
    w.i32(30).i32(2).i16(12).i32(4).i32(10).u8(0).i32(0).u8(1).i16(0);
    w.i16(3);
    for (int pot = 1; pot <= 3; ++pot) w.u8(static_cast<uint8_t>(pot)).i32(100000 + pot).i16(10).recordEnd();
    w.i16(static_cast<int16_t>(heroes));
    for (int i = 0; i < heroes; ++i)
        w.i32(100001 + i % 5).i16(static_cast<int16_t>(1 + i % 60)).i16(0).wstr("Hero " + std::to_string(i)).recordEnd();
    return w.bytes();
}

// A running scene.
Scene* runningScene() {
    FileUtils::shared().setSearchPaths({PLACEHOLDER_ART_DIR, std::string(BENCH_SOURCE_DIR) + "/resources/"});
    Director* d = Director::instance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(0);
    return scene;
}

// The dispatcher reads a 3051 of 50 opponents and a 3053 of 100 messages,
// and the arena tab rebuilds both lists.
void BM_ArenaLists(benchmark::State& state) {
    runningScene();
    // Held off the scene: on it, it would ask the server for its lists.
    ArenaLayer* layer = ArenaLayer::create();
    layer->retain();
    const std::string ladder = arena(50), log = messages(100);
    for (auto _ : state) {
        bench_support::readReply(3051, ladder);
        bench_support::readReply(3053, log);
        layer->loadChallenge();
        layer->loadMessage();
        benchmark::DoNotOptimize(layer->getOpponentList());
    }
    layer->release();
    ArenaData::freeInstance();
    ArenaMessageData::freeInstance();
}
BENCHMARK(BM_ArenaLists)->Unit(benchmark::kMillisecond);

// The dispatcher reads a 3600 with 300 eligible heroes and the championship
// lays out its 34 grid pages and its formation.
void BM_Championship300Heroes(benchmark::State& state) {
    Scene* scene = runningScene();
    UnrealChampionshipLayer* layer = UnrealChampionshipLayer::create(1);
    scene->addChild(layer);
    const std::string body = championship(300);
    for (auto _ : state) {
        bench_support::readReply(3600, body);
        layer->load();
        benchmark::DoNotOptimize(layer->getGrid());
    }
    ChampionShipData::freeInstance();
}
BENCHMARK(BM_Championship300Heroes)->Unit(benchmark::kMillisecond);

}  // namespace
