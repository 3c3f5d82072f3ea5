// The training tab under load: a training state of 100 trainees in 100
// places, redrawn from its reply (the strip, the selected hero's state, the
// models and the boost part); and the devserver's 1028 of 100 trainees read
// by the reply dispatcher and handled by the tab, frame by frame. On the
// offscreen context with the placeholder pictures. Target: under 5 ms a redraw.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/HeroModel/TrainLayer.h"
#include "game/data/TrainData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/FullServer.h"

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
    if (!bench_support::loadWorldWithTexts(state)) return;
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

// The body of the devserver's 1028 for a player with 100 heroes on cards in
// 100 places, every other one training; empty when the world does not load.
std::string trainingReply100() {
    devserver::FullServer full;
    std::string error;
    if (!full.load(devserver::World::defaultFolder(), &error)) return {};
    auto lock = full.players.lock();
    nlohmann::json& player = full.players.current();
    nlohmann::json cards = nlohmann::json::array();
    const int64_t now = full.players.now();
    for (int i = 0; i < kTrainees; ++i) {
        nlohmann::json c = {{"cardId", i + 1}, {"generalId", 100001 + i % 8}, {"level", 10}, {"exp", 40}};
        if (i % 2) c["training"] = {{"modeId", 1}, {"endsAt", now + 1800}, {"exp", 100}};
        cards.push_back(c);
    }
    player["cards"] = cards;
    player["training"] = {{"slots", kTrainees}, {"coolUntil", now + 600}};
    devserver::Request request;
    request.id = TrainLayer::kReplyState;
    const devserver::Handler handler = full.server.handler(TrainLayer::kReplyState);
    if (!handler) return {};
    const std::string framed = handler(request).body;
    return framed.size() > 4 ? framed.substr(4) : std::string();  // past the id and its word
}

void BM_Training1028Reply100(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    const std::string body = trainingReply100();
    if (body.empty()) return state.SkipWithError("no 1028 from the devserver");
    TrainLayer* train = nullptr;
    auto handle = [&] {
        ByteArray reply(static_cast<unsigned>(body.size() + 1));
        reply.copy(body.data(), static_cast<int>(body.size()));
        reply.cmd = TrainLayer::kReplyState;
        AppDatarecive::readReply(TrainLayer::kReplyState, &reply);
        train->cmdHandle(&reply);
    };
    if (state.range(0) == 0) {
        // Read and redraw alone, without drawing a frame.
        Scene* scene = Scene::create();
        scene->retain();
        train = TrainLayer::create();
        scene->addChild(train);
        for (auto _ : state) {
            handle();
            AutoreleasePool::shared().drain();
        }
        scene->release();
    } else {
        bench_support::runSceneFrames(
            state,
            [&] {
                Scene* scene = Scene::create();
                train = TrainLayer::create();
                scene->addChild(train);
                handle();
                return scene;
            },
            [&](int) { handle(); });
    }
    state.counters["trainees"] = static_cast<double>(TrainData::instance()->trains.size());
    TrainData::freeInstance();
}
// Argument 0: the reply read and the tab redrawn; 1: the same before each drawn frame.
BENCHMARK(BM_Training1028Reply100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
