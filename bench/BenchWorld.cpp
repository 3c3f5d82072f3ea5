/*
 * Prepares the data and the screen that benchmarks run on, drawing both from the devserver's
 * world. One path grows the world's lists and encodes them into table bodies that are kept for the
 * process; the other feeds the world's tables at their own size through the game's parsers into
 * the shared holders. Screen setup is layered: the context must be current before the renderer is
 * installed, and the texts, tables and an empty scene come on top. A setup that fails marks the
 * benchmark as skipped, and the caller has to return at once.
 */
#include "bench/BenchWorld.h"

#include <map>

#include "bench/OffscreenFrames.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "net/NetService.h"
#include "tools/devserver/World.h"
#include "tools/devserver/WorldTables.h"

namespace bench_support {

namespace {

// Records per top-level list; lists not named keep 30 records.
const std::map<std::string, size_t> kSizes = {
    {"7009.items", 2000}, {"7009.gifts", 100}, {"7010.equips", 600}, {"7013.generals", 300},
    {"7201.cards", 300},  {"7070.heroes", 300}, {"7029.methods", 300}, {"7207.skills", 500},
    {"7012.forces", 50},  {"7071.levels", 100}, {"7066.gems", 120},    {"7015.colors", 8},
};
// Applies to top-level lists without an entry in kSizes, and shortens longer ones as well as
// filling shorter ones.
constexpr size_t kDefaultSize = 30;
constexpr size_t kStagesPerChapter = 10;

// Repeats the records of a list until it holds n of them.
void grow(nlohmann::json& list, size_t n) {
    // An empty list has no record to repeat, and the modulo below would divide by zero; members
    // that are not lists pass through unchanged.
    if (!list.is_array() || list.empty()) return;
    // The pattern is a copy, since the list changes while it is being read. Records a, b, c grown
    // to 8 become a, b, c, a, b, c, a, b, with their ids repeated too.
    const nlohmann::json seed = list;
    while (list.size() < n) list.push_back(seed[list.size() % seed.size()]);
    while (list.size() > n) list.erase(list.size() - 1);
}

}  // namespace

const Tables& tables() {
    // The result of the first call is final: if the world cannot be read then, later calls get the
    // same empty tables.
    static const Tables built = [] {
        Tables t;
        devserver::World world;
        std::string error;
        if (!world.load(devserver::World::defaultFolder(), &error)) return t;
        for (int16_t id : CCRmsActionHelper::tableChain()) {
            nlohmann::json records = world.records(id);
            for (auto& [name, member] : records.items()) {
                // The key joins table id and member name, as in "7009.items".
                auto size = kSizes.find(std::to_string(id) + "." + name);
                grow(member, size == kSizes.end() ? kDefaultSize : size->second);
            }
            // Stages sit inside each chapter, out of reach of the top-level loop. Running after
            // the chapters have grown to 50, this gives 50 x 10 = 500 stages.
            if (id == 7012)
                for (auto& chapter : records["forces"]) grow(chapter["stages"], kStagesPerChapter);
            std::string body;
            // One table that will not encode discards them all, so a caller sees either the full
            // chain or nothing.
            if (!devserver::encodeTable(id, records, body, &error)) return Tables{};
            // The size is taken before the body is moved away on the next line.
            t.bytes += body.size();
            t.bodies.emplace_back(id, std::move(body));
        }
        return t;
    }();
    return built;
}

bool loadWorldTables(std::string* error) {
    devserver::World world;
    if (!world.load(devserver::World::defaultFolder(), error)) return false;
    // Each body goes through the same parser dispatch as a table received by the game, so the
    // holders are filled by game code and not by hand.
    for (const auto& v : world.versions()) {
        const std::string b = world.tableBody(v.id);
        ByteArray table(static_cast<unsigned>(b.size() + 1));
        table.copy(b.data(), static_cast<int>(b.size()));
        CCRmsActionHelper::doAction(v.id, &table);
    }
    return true;
}

bool prepareScreen(benchmark::State& state) {
    engine::gl::OffscreenContext* ctx = offscreenContext();
    if (!ctx || !ctx->makeCurrent()) {
        state.SkipWithError("no offscreen GLES2 context");
        return false;
    }
    engine::Director* d = engine::Director::instance();
    d->reset();
    d->setFrameSize(kFrameW, kFrameH);
    engine::Renderer::install();
    usePlaceholders();
    return true;
}

bool prepareWorldScreen(benchmark::State& state) {
    if (!prepareScreen(state)) return false;
    setLocalizedLanguage(0);
    std::string error;
    if (!loadWorldTables(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    engine::Director* d = engine::Director::instance();
    d->runWithScene(engine::Scene::create());
    // A frame in which no time passes, so that benchmarks find the empty scene running when they
    // add their layers to it.
    d->mainLoop(0);
    return true;
}

void endScreen() {
    // The reset comes first so that objects it lets go of into the pool are freed by the drain.
    engine::Director::instance()->reset();
    engine::AutoreleasePool::shared().drain();
    NetService::purgeInstance();
}

void readReply(int id, const std::string& body) {
    ByteArray b(static_cast<unsigned>(body.size()) + 1);
    b.copy(body.data(), static_cast<int>(body.size()));
    AppDatarecive::readReply(id, &b);
}

void usePlaceholders() {
    // Replaces the whole list of search paths, where loadWorldWithTexts adds to it.
    engine::FileUtils::shared().setSearchPaths({PLACEHOLDER_ART_DIR, std::string(BENCH_SOURCE_DIR) + "/resources/"});
}

// Touches neither director nor context, which leaves the drawing setup to the caller.
bool loadWorldWithTexts(benchmark::State& state) {
    engine::FileUtils::shared().addSearchPath(PLACEHOLDER_ART_DIR);
    engine::FileUtils::shared().addSearchPath(std::string(BENCH_SOURCE_DIR) + "/resources/");
    setLocalizedLanguage(0);
    std::string error;
    if (loadWorldTables(&error)) return true;
    state.SkipWithError("the world did not load");
    return false;
}

}  // namespace bench_support
