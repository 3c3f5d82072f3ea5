// The message screens under load: a chat page of nine read and put above
// 441 held messages (450 in all) with the list reloaded, and a mail list of
// 200 rows read and shown. Pictures are the placeholders.
#include <benchmark/benchmark.h>

#include <string>

#include "CCKit/CStringHTMLCache.h"
#include "BenchWorld.h"
#include "OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/ChatModel/ChatLayer.h"
#include "game/GameUI/EmailModel/EmailLayer.h"
#include "game/data/ChatData.h"
#include "game/data/EmailData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace {

// A 2010 body of n messages of the feed, every fifth of them long.
std::string chatPage(int first, int n) {
    wire::WireWriter w;
    w.i16(0).i16(50).i16(0).i16(0).i16(static_cast<int16_t>(n));
    for (int i = first; i < first + n; ++i) {
        std::string text = "Message " + std::to_string(i) + " of the world channel.";
        if (i % 5 == 0) text += " It goes on and on so that it wraps over two or three lines of the row.";
        w.i32(i).wstr("12-27 10:00").i32(600 + i % 7).wstr("Player " + std::to_string(i % 7));
        w.wstr("h10000" + std::to_string(1 + i % 6)).wstr(text).i16(0).i16(i % 3 ? 1 : 21).i16(1).i16(0).u8(0);
        w.u8(0).wstr("").i16(0).recordEnd();
    }
    w.i16(0).i16(0).i32(0);
    return w.bytes();
}

// A 2019 body of n mails: with an item, an amount, or neither.
std::string mailList(int n) {
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        w.wstr("m" + std::to_string(i)).wstr("Mail " + std::to_string(i));
        w.wstr(i % 4 ? "A short body." : "A longer body that needs a second line in the row of the mail list to show.");
        w.wstr("12-27").i32(i % 3 == 0 ? 103 : 0).i32(i % 3 == 1 ? 500 * i : 0).recordEnd();
    }
    w.wstr("Mail is kept for 30 days.");
    return w.bytes();
}

// 441 messages held; the next older page of 9 read and put above them, the
// list reloaded.
void BM_ChatPageAbove441(benchmark::State& state) {
    bench_support::usePlaceholders();
    Director* d = Director::instance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(0);
    const std::string held = chatPage(9, 441);
    const std::string page = chatPage(0, 9);
    for (auto _ : state) {
        state.PauseTiming();
        ChatLayer* layer = ChatLayer::create();
        scene->addChild(layer);
        bench_support::readReply(2010, held);
        layer->loadChatList();
        state.ResumeTiming();
        bench_support::readReply(2010, page);
        layer->loadChatList();
        benchmark::DoNotOptimize(layer->getChats().size());
        state.PauseTiming();
        layer->removeFromParent();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    d->reset();
    AutoreleasePool::shared().drain();
    ChatData::freeInstance();
    CStringHTMLCache::purgeStringHTMLCache();
}
BENCHMARK(BM_ChatPageAbove441)->Unit(benchmark::kMillisecond);

// A mail list of 200 read and shown, drawn each frame.
void BM_Mail200Rows(benchmark::State& state) {
    bench_support::usePlaceholders();
    const std::string body = mailList(200);
    EmailLayer* layer = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            layer = EmailLayer::create();
            scene->addChild(layer);
            bench_support::readReply(2019, body);
            layer->loadEmailList();  // the first list builds the header once
            return scene;
        },
        [&](int) {
            bench_support::readReply(2019, body);
            layer->loadEmailList();
        });
    EmailData::freeInstance();
    CStringHTMLCache::purgeStringHTMLCache();
}
BENCHMARK(BM_Mail200Rows)->Unit(benchmark::kMillisecond);

}  // namespace
