// The recruit and manual screens under load, each a frame of the frame loop
// (scheduler, actions, drawing) on the offscreen context: the recent list of
// 300 recruits scrolled a row a frame, a ten-hero draw revealed card by card
// with a tap whenever a card is on show, and the levelling window's list of
// 200 candidates rebuilt by its reply and scrolled. Target: each under 16 ms
// a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "CCKit/CCListView.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/TimerManager.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/RecruitModel/RecruitLayer.h"
#include "game/GameUI/RecruitModel/RecruitSelectCardLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/Action1402Data.h"
#include "game/data/RMSAction7013.h"
#include "game/data/SkillUpgradeData.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30;

// The world's tables and a running scene; false (the benchmark skipped) without them.
bool startScreen(benchmark::State& state) {
    if (!bench_support::prepareScreen(state)) return false;
    std::string error;
    if (!bench_support::loadWorldTables(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    Director::instance()->runWithScene(Scene::create());
    Director::instance()->mainLoop(0);
    return true;
}

void endScreen() {
    TabModelLayer::freeInstance();
    Director::instance()->mainLoop(kFrame);
    Director::instance()->reset();
    AutoreleasePool::shared().drain();
    TimerManager::purgeInstance();
}

void BM_RecruitRecent300Scrolled(benchmark::State& state) {
    if (!startScreen(state)) return;
    Action1402Data* d = Action1402Data::instance();
    d->users.clear();
    const auto& heroes = RMSAction7013::instance()->generals;
    for (int i = 0; i < 300; ++i)
        d->users.push_back({heroes.empty() ? 0 : heroes[static_cast<size_t>(i) % heroes.size()].generalId, 600 + i,
                            "Player " + std::to_string(i), 1, "Recruit " + std::to_string(i)});
    RecruitLayer* layer = RecruitLayer::create();
    Director::instance()->getRunningScene()->addChild(layer);
    layer->initUserList();
    layer->initRecruitLayer();
    CCListView* list = layer->getList();
    if (!list) {
        state.SkipWithError("no recent list");
        return;
    }
    const float rows = 300 * RecruitLayer::kRowHeight - list->getViewSize().height;
    float y = -rows;
    for (auto _ : state) {
        y += RecruitLayer::kRowHeight;
        if (y > 0) y = -rows;
        list->setContentOffset(Point(0, y), false);
        Director::instance()->mainLoop(kFrame);
    }
    state.counters["rows"] = 300;
    endScreen();
    Action1402Data::freeInstance();
}
BENCHMARK(BM_RecruitRecent300Scrolled)->Unit(benchmark::kMillisecond);

// A successful 1403 of ten heroes of the catalogue, the last five repeats.
std::string tenHeroes() {
    const auto& heroes = RMSAction7013::instance()->generals;
    wire::WireWriter w;
    w.u8(0).wstr("").i32(1).i32(2).i16(10);
    for (int i = 0; i < 10; ++i) {
        const int id = heroes.empty() ? 0 : heroes[static_cast<size_t>(i) % heroes.size()].generalId;
        w.i32(id).u8(i >= 5 ? 1 : 0).i16(0).i32(i >= 5 ? 513 : 0).wstr("").i32(2).i16(0).i32(i % 3 == 0 ? 8 : 2).i16(0);
    }
    w.u8(0).i16(0);
    return w.bytes();
}

void BM_RecruitRevealTenHeroes(benchmark::State& state) {
    if (!startScreen(state)) return;
    auto* draw = new RecruitSelectCardLayer(1);
    if (!draw->init()) {
        state.SkipWithError("no draw window");
        draw->release();
        return;
    }
    const std::string body = tenHeroes();
    auto reveal = [&] {
        ByteArray reply(static_cast<unsigned>(body.size() + 1));
        reply.copy(body.data(), static_cast<int>(body.size()));
        reply.cmd = 1403;
        draw->cmdHandle(&reply);
    };
    reveal();
    int shown = 0;
    for (auto _ : state) {
        Director::instance()->mainLoop(kFrame);
        CCModalLayer* layer = draw->getRevealLayer();
        if (layer && layer->getChildByTag(RecruitSelectCardLayer::kTagClose)) {
            draw->closeRecruitOpen(nullptr);
            reveal();
        } else if (draw->getCardOnShow() != 0) {
            draw->clickHeroCard(nullptr);
            ++shown;
        }
    }
    state.counters["cards_tapped"] = shown;
    endScreen();
}
BENCHMARK(BM_RecruitRevealTenHeroes)->Unit(benchmark::kMillisecond);

// A 1702 of 200 candidates of the world's two manuals.
void fillCandidates() {
    SkillUpgradeData* d = SkillUpgradeData::forceInstance();
    d->text1 = "M1";
    d->int1 = 1001;
    d->short1 = 1;
    d->short2 = 2;
    for (int i = 0; i < 200; ++i)
        d->upgrades.push_back({"C" + std::to_string(i), i % 2 ? 712 : 711, i % 2 ? 1002 : 1001, 1, 0});
}

void BM_LevellingCandidates200(benchmark::State& state) {
    if (!startScreen(state)) return;
    fillCandidates();
    MethodUpLayer* layer = MethodUpLayer::create("M1");
    if (!layer || !layer->getList()) {
        state.SkipWithError("no levelling window");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // Every tenth frame the reply comes again; the others scroll a row.
        if (frame++ % 10 == 0) {
            layer->loadLeft();
            layer->loadRight();
        }
        if (CCListView* view = layer->getList()->getListView()) {
            const Point at = view->getContentOffset();
            view->setContentOffset(Point(at.x, at.y + 59 > 0 ? -(200 * 59.0f - 236) : at.y + 59), false);
        }
        Director::instance()->mainLoop(kFrame);
    }
    state.counters["rows"] = static_cast<double>(layer->getList()->getCellCount());
    endScreen();
    SkillUpgradeData::freeInstance();
}
BENCHMARK(BM_LevellingCandidates200)->Unit(benchmark::kMillisecond);

}  // namespace
