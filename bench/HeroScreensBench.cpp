// The hero screens under load: the hero list of 60 cards with the lord's six
// lit karma cells and their running lights, redrawn from its reply and as a
// plain frame; the collections' list of 60 groups and a group of 25
// members. On the offscreen context with the placeholder pictures. Target:
// under 5 ms a redraw, 2 ms a frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/BenchWorld.h"
#include "bench/OffscreenFrames.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/HeroesMapModel/GroupLayer.h"
#include "game/GameUI/HeroesMapModel/GroupListLayer.h"
#include "game/data/Card1012Data.h"
#include "game/data/HeroesMapData.h"
#include "game/data/RmsHeroesMapData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kCards = 60;
constexpr int kGroups = 60;
constexpr int kMembers = 25;
const int kGenerals[] = {100001, 100002, 100003, 100004, 100005, 100006, 100007, 100008};


// 60 cards; the first is the lord with six lit karma and four pieces.
void fillCards() {
    // Fills the holder directly, with no reply parsed. Cards are appended and nothing here clears
    // the list, so the benchmarks that call this free the instance when they end.
    Card1012Data* d = Card1012Data::forceInstance();
    d->short1 = 0;
    for (int i = 0; i < kCards; ++i) {
        CardInfo& c = d->cards.emplace_back();
        c.cardId = static_cast<int16_t>(i + 1);
        c.owned = 1;
        // Eight ids shared by 60 cards: cards 0, 8 and 16 all get 100001, while cardId stays
        // unique from 1 to 60. The picture below uses the same remainder, so id and picture agree:
        // i = 9 gives 100002 and h100002.
        c.generalId = kGenerals[i % std::size(kGenerals)];
        c.level = 10;
        c.byte2 = 3;
        c.short12 = 1;
        c.descId = 1;
        c.name = "Hero " + std::to_string(i);
        c.headImage = "h10000" + std::to_string(1 + i % 8);
        if (i == 0) c.litSkills = {1, 2, 3, 4, 5, 6};
        for (const int item : {211, 212, 214, 215}) {
            EquipInfo& e = c.equips.emplace_back();
            // Built from the item alone, so the same four storage ids, such as W211, come back on
            // each card.
            e.storageId = "W" + std::to_string(item);
            e.int2 = item;
            e.short3 = 3;
        }
    }
}

// The collections: 60 groups of three heroes, one group of 25 members.
void fillGroups() {
    RmsHeroesMapData* defs = RmsHeroesMapData::forceInstance();
    // Held by reference through the whole loop below, so do not add another type while it runs:
    // growing the list could leave the reference dangling.
    RmsHeroesTypeMapInfo& type = defs->types.emplace_back();
    type.typeId = 1;
    HeroesMapData* maps = HeroesMapData::forceInstance();
    maps->mapType = 1;
    for (int g = 0; g < kGroups; ++g) {
        RmsHeroesMapInfo& def = type.maps.emplace_back();
        // Definition and player entry are built in pairs with the same mapId, g + 1, and the type
        // id 1 above matches mapType. Keep them in step when changing either side.
        def.mapId = g + 1;
        def.text1 = "Group " + std::to_string(g);
        def.text2 = "h100001";
        def.text3 = "A group of heroes.";
        const int members = g == 0 ? kMembers : 3;
        // Only eight ids exist, so the large group repeats them: member 24 is 100001 again.
        for (int k = 0; k < members; ++k) def.values.push_back(kGenerals[k % std::size(kGenerals)]);
        def.effects.push_back({1, 2, "Kin", "+5% attack", 0});
        HeroesMapInfo& m = maps->maps.emplace_back();
        m.mapId = g + 1;
        m.mapType = 1;
        m.itemIds = {100001, 100002};
        m.effects.push_back({1, 1, g + 1, 1});
    }
}

void BM_HeroListRedraw60(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    ByteArray reply(4);
    // Only the command is set, because the cards are already in their holder; the measured work is
    // the redraw and its frame, not the reading of a reply.
    reply.cmd = HeroListLayer::kReplyCards;
    // Set by the first lambda and used by the second, hence declared outside both. The scene keeps
    // the layer alive; this is a plain pointer.
    HeroListLayer* list = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            list = HeroListLayer::create();
            scene->addChild(list);
            // The holder must be filled before cmdHandle, which shows what is in it.
            fillCards();
            list->cmdHandle(&reply);
            return scene;
        },
        [&](int) { list->cmdHandle(&reply); });
    Card1012Data::freeInstance();
}
BENCHMARK(BM_HeroListRedraw60)->Unit(benchmark::kMillisecond);

void BM_HeroListFrame60(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    ByteArray reply(4);
    reply.cmd = HeroListLayer::kReplyCards;
    // No per-frame step is passed: the list is filled once while the scene is built, and the
    // frames then run over it unchanged. Set against the redraw benchmark, this shows what the
    // redraw itself adds.
    bench_support::runSceneFrames(state, [&] {
        Scene* scene = Scene::create();
        HeroListLayer* list = HeroListLayer::create();
        scene->addChild(list);
        fillCards();
        list->cmdHandle(&reply);
        return scene;
    });
    Card1012Data::freeInstance();
}
BENCHMARK(BM_HeroListFrame60)->Unit(benchmark::kMillisecond);

void BM_CollectionList60(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    ByteArray reply(4);
    reply.cmd = GroupListLayer::kReply;
    GroupListLayer* list = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] {
            Scene* scene = Scene::create();
            list = GroupListLayer::create();
            scene->addChild(list);
            // As with the cards, the data goes in before cmdHandle; the per-frame step then
            // handles the same command again over unchanged groups.
            fillGroups();
            list->cmdHandle(&reply);
            return scene;
        },
        [&](int) { list->cmdHandle(&reply); });
    HeroesMapData::freeInstance();
}
BENCHMARK(BM_CollectionList60)->Unit(benchmark::kMillisecond);

void BM_CollectionDetail25(benchmark::State& state) {
    if (!bench_support::loadWorldWithTexts(state)) return;
    Scene* scene = nullptr;
    // Null until the first step, which therefore has nothing to remove; from then on it is the
    // detail to take down before the next is added, so the scene holds one at a time.
    Node* shown = nullptr;
    bench_support::runSceneFrames(
        state,
        [&] {
            fillGroups();
            // The scene starts empty and is also stored, because the per-frame step adds the
            // details to it.
            return scene = Scene::create();
        },
        [&](int) {
            // A fresh detail of the 25 members on the scene, the last one gone.
            if (shown) shown->removeFromParentAndCleanup(true);
            GroupLayer* detail = GroupLayer::create();
            // Entry 0 is the group that fillGroups gave 25 members; the others have three.
            detail->setMapInfo(HeroesMapData::instance()->maps[0]);
            scene->addChild(detail);
            shown = detail;
        });
    // Freed only after the frames are done, since each step reads maps[0] from it.
    HeroesMapData::freeInstance();
}
BENCHMARK(BM_CollectionDetail25)->Unit(benchmark::kMillisecond);

}  // namespace
