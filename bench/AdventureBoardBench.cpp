// The adventure board: a map of 400 cells built (floors and type marks in
// their batches, the hero and the gift widget), and the frames drawn while
// the hero walks 12 cells. Pictures are the placeholders.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"

#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Scene.h"
#include "game/GameUI/GoOrdealModel/GoOrdealLayer.h"
#include "game/data/RmsGoOrdealData.h"

using namespace engine;

namespace {

constexpr int kBigMap = 9001;

// A map of n cells in rows of 20, every cell type in turn, three floors.
void addMap(int n) {
    RmsGoOrdealMapInfo map;
    map.mapTypeId = kBigMap;
    map.text1 = "The long road";
    map.text2 = "j5150001";
    map.int1 = 205;
    for (int i = 0; i < n; ++i) {
        RmsGoOrdealInfo cell;
        cell.gridId = i + 1;
        cell.int2 = 20 + (i % 20) * 22;
        cell.int3 = 20 + (i / 20) * 13;
        cell.text5 = "51300" + std::to_string(1 + i % 3);
        cell.byte1 = static_cast<int8_t>(i % 11);
        map.grids.push_back(cell);
    }
    RmsGoOrdealData::instance()->maps.push_back(map);
}

GoOrdealLayer* boardOnWorld(benchmark::State& state) {
    if (!bench_support::prepareWorldScreen(state)) return nullptr;
    if (!RmsGoOrdealData::instance()->getOrdealMapInfoByMapTypeID(kBigMap)) addMap(400);
    return GoOrdealLayer::create();
}

// The whole map built again: floors, type marks, hero, gift widget, counters.
void BM_AdventureMap400(benchmark::State& state) {
    GoOrdealLayer* board = boardOnWorld(state);
    if (!board) return;
    board->retain();
    for (auto _ : state) {
        board->showBoard(kBigMap, 1, 40, 2);
        benchmark::DoNotOptimize(board->getBackground());
    }
    board->release();
    bench_support::endScreen();
}
BENCHMARK(BM_AdventureMap400)->Unit(benchmark::kMillisecond);

// Frames of a 12-cell walk on the 400-cell map, a new throw whenever the
// last walk is over.
void BM_AdventureWalkFrames(benchmark::State& state) {
    GoOrdealLayer* board = boardOnWorld(state);
    if (!board) return;
    board->retain();
    board->showBoard(kBigMap, 1, 40, 2);
    GoOrdealLayer::Roll roll;
    roll.face = 6;
    roll.progress = 50;
    roll.event = 0;
    for (int g = 2; g <= 13; ++g) roll.path.push_back(g);
    bench_support::runSceneFrames(
        state,
        [board] {
            Scene* scene = Scene::create();
            scene->addChild(board);
            return scene;
        },
        [board, &roll](int n) {
            if (n == 1 || (!board->getBlocker() && !board->getFlyingDie())) {
                board->showBoard(kBigMap, 1, 40, 2);
                board->playRoll(roll);
            }
            // A frame of the game: its time moves on, then it is drawn.
            Director* d = Director::instance();
            d->getScheduler()->update(1 / 60.0f);
            d->getActionManager()->update(1 / 60.0f);
        });
    board->release();
    bench_support::endScreen();
}
BENCHMARK(BM_AdventureWalkFrames)->Unit(benchmark::kMillisecond);

}  // namespace
