// The friend screens under load: a friend list reply of 500 rows read and
// shown, a frame with every visible row's countdown redrawn, and a page of
// battle reports appended to 180 held ones. Pictures are the placeholders.
#include <benchmark/benchmark.h>

#include <string>

#include "CCKit/CStringHTMLCache.h"
#include "BenchWorld.h"
#include "OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/TimerManager.h"
#include "game/GameUI/FriendModel/BattlefieldLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/data/BattleReportData.h"
#include "game/data/FriendData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace {

// A friend list reply body of n rows, every third cooling down.
std::string friendList(int n, int cooldown) {
    wire::WireWriter w;
    w.wstr("Friends").i16(static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        w.wstr("")
            .i32(1000 + i)
            .wstr("h10000" + std::to_string(1 + i % 6))
            .wstr("Friend " + std::to_string(i));
        w.i16(static_cast<int16_t>(10 + i % 40))
            .wstr("")
            .i16(1)
            .i32(cooldown > 0 || i % 3 == 0 ? cooldown + 60 : 0);
        w.i16(0).u8(0).i16(0).i32(i).i32(3000 + i).recordEnd();
    }
    return w.bytes();
}

// A report page body of n reports, numbered from first.
std::string reportPage(int first, int n, int total) {
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(total)).i16(0).i16(9).i16(0).i16(static_cast<int16_t>(n));
    for (int i = first; i < first + n; ++i) {
        w.wstr("Attack")
            .wstr("")
            .wstr("12-24 21:40")
            .wstr("You beat player " + std::to_string(i) + " at dawn.");
        w.i32(600 + i % 7).wstr("report-" + std::to_string(i)).i16(1).i16(i % 2 ? 11 : 16).i16(0).u8(i % 2);
        w.i16(12).u8(0).recordEnd();
    }
    return w.bytes();
}

// The dispatcher reads a 2001 reply of 500 friends and the friends tab shows
// it: a fresh list of the rows in view.
void BM_FriendList500(benchmark::State& state) {
    bench_support::usePlaceholders();
    const std::string body = friendList(500, 0);
    ByteArray reply(4);
    reply.cmd = FriendPubliclayer::kReplyList;
    FriendLayer* layer = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            layer = FriendLayer::create();
            scene->addChild(layer);
            bench_support::readReply(2001, body);
            layer->cmdHandle(&reply);  // the first list builds the header once
            return scene;
        },
        [&](int) {
            bench_support::readReply(2001, body);
            layer->cmdHandle(&reply);
        });
    FriendData::freeInstance();
    CStringHTMLCache::purgeStringHTMLCache();
}
BENCHMARK(BM_FriendList500)->Unit(benchmark::kMillisecond);

// A frame in which the countdown of every row in view is redrawn (the timer
// service ticks a whole second each frame).
void BM_FriendCountdownFrame(benchmark::State& state) {
    bench_support::usePlaceholders();
    ByteArray reply(4);
    reply.cmd = FriendPubliclayer::kReplyList;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            FriendLayer* layer = FriendLayer::create();
            scene->addChild(layer);
            bench_support::readReply(2001, friendList(500, 100000));
            layer->cmdHandle(&reply);
            return scene;
        },
        [](int) { TimerManager::Instance()->handleLoop(1.0f); });
    TimerManager::purgeInstance();
    FriendData::freeInstance();
    CStringHTMLCache::purgeStringHTMLCache();
}
BENCHMARK(BM_FriendCountdownFrame)->Unit(benchmark::kMillisecond);

// The ninth page's reply read and appended to 180 held reports, the list
// reloaded at the rows seen before.
void BM_ReportPageAfter180(benchmark::State& state) {
    bench_support::usePlaceholders();
    Director* d = Director::instance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(0);
    const std::string held = reportPage(0, 180, 400);
    const std::string page = reportPage(180, 9, 400);
    for (auto _ : state) {
        state.PauseTiming();
        BattlefieldLayer* layer = BattlefieldLayer::create();
        scene->addChild(layer);
        bench_support::readReply(2012, held);
        layer->loadBattlefieldList();
        state.ResumeTiming();
        bench_support::readReply(2012, page);
        layer->loadBattlefieldList();
        benchmark::DoNotOptimize(layer->getReports().size());
        state.PauseTiming();
        layer->removeFromParent();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    d->reset();
    AutoreleasePool::shared().drain();
    BattleReportData::freeInstance();
    CStringHTMLCache::purgeStringHTMLCache();
}
BENCHMARK(BM_ReportPageAfter180)->Unit(benchmark::kMillisecond);

}  // namespace
