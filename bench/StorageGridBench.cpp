// The storage's items and equipment grid on a reply 1010 with 90 items and
// 90 pieces of equipment (60 slots open, the rest drawn faded over their
// locks): from the reply to the first page drawn with a fresh layer, and the
// switch between items and equipment with its reply. On the offscreen
// context, so that labels are drawn into textures as in the game. Target:
// under 16 ms each.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/OffscreenFrames.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/PotData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"
#include "tools/devserver/World.h"

namespace {

using namespace engine;

constexpr int kEntries = 90;
constexpr int kOpen = 60;

std::string numbered(const char* prefix, int n) {
    std::string text(prefix);
    text.append(std::to_string(n));
    return text;
}

std::string listBody() {
    const int equipIds[] = {211, 212, 213, 214, 201, 202, 203, 204};
    const int itemIds[] = {101, 518, 511, 512, 513, 514, 515, 516, 517};
    wire::WireWriter w;
    w.i16(kOpen).i32(0).i16(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const int id = equipIds[i % std::size(equipIds)];
        w.wstr(numbered("E", i)).i32(id).i32(1 + i % 7).i16(static_cast<int16_t>(1 + i % 10));
        w.wstr(numbered("Attack +", i)).wstr(numbered("Life +", 3 * i)).i8(static_cast<int8_t>(i % 4));
        w.i32(i % 4 == 2 ? 600 : 0).i32(100 + i).i32(i % 5 == 0 ? 401 : 0).recordEnd();
    }
    w.i32(0).i16(0).i32(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const int id = itemIds[i % std::size(itemIds)];
        w.wstr(numbered("I", i)).i32(id).i32(1 + i).i16(1).i16(static_cast<int16_t>(id == 101 ? 1 : 100)).recordEnd();
    }
    w.i16(0);
    return w.bytes();
}

// The world's tables, pictures and texts; a layer of the storage on the
// scene, as an equipment picker so that it sends no requests of its own.
struct Storage {
    PotLayer* layer = nullptr;
    std::string body = listBody();

    bool load() {
        FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
        FileUtils::shared().addSearchPath(std::string(BENCH_SOURCE_DIR) + "/resources/");
        setLocalizedLanguage(0);
        devserver::World world;
        std::string error;
        if (!world.load(devserver::World::defaultFolder(), &error)) return false;
        for (const auto& v : world.versions()) {
            const std::string b = world.tableBody(v.id);
            ByteArray table(static_cast<unsigned>(b.size() + 1));
            table.copy(b.data(), static_cast<int>(b.size()));
            CCRmsActionHelper::doAction(v.id, &table);
        }
        return true;
    }
    void fresh(Scene* scene) {
        if (layer) layer->removeFromParentAndCleanup(true);
        layer = PotLayer::create();
        layer->setPotEntrance(kPotEntranceStrengthenEmpty);
        scene->addChild(layer);
    }
    // The reply as the network service hands it over: read into PotData,
    // then the layer's answer.
    void reply() {
        ByteArray msg(static_cast<unsigned>(body.size() + 1));
        msg.copy(body.data(), static_cast<int>(body.size()));
        msg.cmd = 1010;
        AppDatarecive::readReply(1010, &msg);
        layer->cmdHandle(&msg);
    }
};

// Frames on the offscreen context, step(storage, scene, frame) before each.
void runStorage(benchmark::State& state, const std::function<void(Storage&, Scene*, int)>& step) {
    Storage storage;
    if (!storage.load()) {
        state.SkipWithError("the world did not load");
        return;
    }
    Scene* scene = nullptr;
    bench_support::runSceneFrames(
        state, [&] { return scene = Scene::create(); }, [&](int frame) { step(storage, scene, frame); });
    storage.layer = nullptr;
    state.counters["entries"] = kEntries;
    PotData::freeInstance();
}

void BM_StorageListToFirstPage(benchmark::State& state) {
    runStorage(state, [](Storage& storage, Scene* scene, int) {
        storage.fresh(scene);
        storage.reply();
    });
}
BENCHMARK(BM_StorageListToFirstPage)->Unit(benchmark::kMillisecond);

void BM_StorageItemsEquipmentSwitch(benchmark::State& state) {
    runStorage(state, [](Storage& storage, Scene* scene, int frame) {
        if (frame == 1) {
            storage.fresh(scene);
            storage.reply();
        }
        storage.layer->setItemType(frame % 2 ? PotLayer::kItemTypeEquips : PotLayer::kItemTypeItems);
        storage.reply();
    });
}
BENCHMARK(BM_StorageItemsEquipmentSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
