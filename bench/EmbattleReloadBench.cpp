// One reload of the formation editor (reply 1047) with 200 card slots: the
// reply read into its holder, then the editor's redraw of its nine pots,
// the card grid of 201 cells over 23 pages (the page in view; the other
// pages fill in the next frame, measured apart), the skill strip and the
// fight strength, in a window on the running scene. On the offscreen
// context when there is one, so that labels are drawn into textures as in
// the game. Target: the reload under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/MainCityData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

namespace {

using namespace engine;

constexpr int kSlots = 200;
constexpr int kHeroes = 150;  // the other slots are empty
constexpr int kGenerals[] = {100001, 100002, 100003, 100004, 100005, 100006};

// Cards and the campaign formation: a hero on every pot.
std::string reloadBody() {
    wire::WireWriter w;
    w.i16(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        w.i16(static_cast<int16_t>(i + 1));
        if (i >= kHeroes) {
            w.u8(0).recordEnd();
            continue;
        }
        const int gid = i < 6 ? kGenerals[i] : 200000 + i;
        w.u8(1).i32(gid).i16(static_cast<int16_t>(1 + i % 60)).i32(1000 + i).i32(0).i16(0);
        w.i16(80).i16(70).i16(60).i16(static_cast<int16_t>(1 + i % 5)).i16(1).i16(1001);
        w.wstr("Hero " + std::to_string(i)).wstr("h10000" + std::to_string(1 + i % 6)).i16(0);
        w.i16(2);
        for (int s = 0; s < 2; ++s)
            w.wstr("m-" + std::to_string(i) + "-" + std::to_string(s)).i32(701 + s).i32(1001 + s).i16(1)
                .i8(s == 0 ? 1 : 0).i8(0).recordEnd();
        w.recordEnd().recordEnd();
    }
    w.i16(1).i16(1).i16(511).u8(0).i16(0).i16(9);
    for (int pot = 0; pot < 9; ++pot) w.u8(static_cast<uint8_t>(pot)).i32(pot < 6 ? kGenerals[pot] : 200000 + pot).recordEnd();
    w.wstr("Wide Wing").i16(0).i16(0).i32(36100).recordEnd();
    return w.bytes();
}

// The editor in a window on a running scene, its tables loaded; null when
// the world cannot be read.
EmbattleOperate* openEditor(benchmark::State& state) {
    if (!bench_support::prepareScreen(state)) return nullptr;
    Director* d = Director::instance();
    std::string error;
    if (!bench_support::loadWorldTables(&error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    MainCityData::instance()->level = 30;
    MainCityData::instance()->headId = 100001;

    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop(0);
    auto* window = new TabModelLayer();
    window->initWithBg("");
    EmbattleLayer* layer = EmbattleLayer::create();
    layer->setEmBattleOp(kEmBattleCampaign);
    window->addChild(layer);
    EmbattleOperate* editor = layer->getEditor();
    editor->setEmBattleOp(kEmBattleCampaign);
    editor->initResources();
    return editor;
}

void reload(EmbattleOperate* editor, const std::string& body) {
    ByteArray msg(static_cast<unsigned>(body.size() + 1));
    msg.copy(body.data(), static_cast<int>(body.size()));
    msg.cmd = 1047;
    AppDatarecive::readReply(1047, &msg);
    editor->cmdHandle(&msg);
}

void closeEditor(benchmark::State& state, EmbattleOperate* editor) {
    if (!editor->getCardGrid() || editor->getCardGrid()->getAllCount() != kSlots + 1)
        state.SkipWithError("the card grid did not take the slots");
    state.counters["slots"] = kSlots;
    TabModelLayer::freeInstance();
    Director::instance()->reset();
    AutoreleasePool::shared().drain();
}

void BM_EmbattleReload200Slots(benchmark::State& state) {
    EmbattleOperate* editor = openEditor(state);
    if (!editor) return;
    const std::string body = reloadBody();
    for (auto _ : state) {
        reload(editor, body);
        AutoreleasePool::shared().drain();
    }
    closeEditor(state, editor);
}
BENCHMARK(BM_EmbattleReload200Slots)->Unit(benchmark::kMillisecond);

// The next frame's fill of the 22 pages out of view.
void BM_EmbattleOtherPages200Slots(benchmark::State& state) {
    EmbattleOperate* editor = openEditor(state);
    if (!editor) return;
    const std::string body = reloadBody();
    for (auto _ : state) {
        state.PauseTiming();
        reload(editor, body);
        state.ResumeTiming();
        editor->getCardGrid()->loadOtherPage();
        AutoreleasePool::shared().drain();
    }
    closeEditor(state, editor);
}
BENCHMARK(BM_EmbattleOtherPages200Slots)->Unit(benchmark::kMillisecond);

}  // namespace
