// One player-summary refresh of the city (reply 1005): the reply read into
// its holder, then the city's answer to it (thirteen buildings with their
// hint marks and name plates, the menu bar's head-up display, rows, column,
// activity buttons and hint marks) and the bird layer's, with 200 tip ids in
// the summary. On the offscreen context when there is one, so that labels
// are drawn into textures as in the game. Target: under 8 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/data/BuildData.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/GameState.h"

namespace {

using namespace engine;

// The world's summary with 200 tip ids over the marked modules.
std::string summaryBody() {
    nlohmann::json s = {{"nickname", "Lord Aren"}, {"headId", 100001},      {"level", 12},
                        {"premium", 500},          {"stamina", 40},         {"staminaMax", 60},
                        {"resource", 7000},        {"coins", 88000},        {"vipLevel", 1},
                        {"chatFlags", 0},          {"fightStrength", 4200}, {"exp", 150},
                        {"expNext", 1000},         {"fingerModuleId", 54}};
    const int modules[] = {57, 58, 68, 54, 56, 62, 53, 60, 59, 50, 51,
                           64, 65, 66, 67, 69, 4,  23, 95, 99, 47, 106};
    nlohmann::json tips = nlohmann::json::array();
    for (int i = 0; i < 200; ++i) tips.push_back(modules[i % std::size(modules)] + (i >= 100 ? 100 : 0));
    s["tipModuleIds"] = tips;
    return devserver::GameState::summaryBody(s);
}

void BM_CitySummaryRefresh(benchmark::State& state) {
    if (!bench_support::prepareScreen(state)) return;
    Director* d = Director::instance();

    std::string error;
    if (!bench_support::loadWorldTables(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BuildData* builds = BuildData::instance();
    for (const RmsBuildListInfo& b : RmsBuildListData::instance()->buildings)
        if (b.buildId % 4 != 0) builds->builds.push_back({b.buildId, 1, 0, 0});
    StaticData* sd = StaticData::instance();
    sd->firstEntry = 0;  // nothing asked on entry
    sd->noticeShown = 1;
    sd->lastLevel = 12;

    Scene* scene = MainCityScene::scene();
    d->runWithScene(scene);
    d->mainLoop(0);
    MainCityScene* city = MainCityScene::runningCity();
    EaglesShootingLayer* birds = nullptr;
    if (auto* view = dynamic_cast<CCListView*>(scene->getChildByTag(MainCityScene::kTagInScene)))
        for (Node* child : each<Node>(view->getContainer()->getChildren()))
            if (auto* b = dynamic_cast<EaglesShootingLayer*>(child)) birds = b;
    if (!city || city->getSprites().size() != 13 || !birds) {
        state.SkipWithError("the city did not come up with its 13 buildings");
        return;
    }
    const std::string body = summaryBody();
    for (auto _ : state) {
        ByteArray msg(static_cast<unsigned>(body.size() + 1));
        msg.copy(body.data(), static_cast<int>(body.size()));
        msg.cmd = 1005;
        AppDatarecive::readReply(1005, &msg);
        city->cmdHandle(&msg);
        birds->cmdHandle(&msg);
        AutoreleasePool::shared().drain();
    }
    state.counters["tips"] = 200;
    SceneControl::freeInstance();
    d->reset();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_CitySummaryRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
