// Parsing all 41 configuration tables of a world of realistic size: the
// devserver's world with its lists grown to 2,000 market items, 300 heroes,
// 500 skill levels, 50 chapters of 10 stages and 100 player levels (other
// lists to a few dozen records).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/CCRmsActionHelper.h"
#include "net/ByteArray.h"
#include "tools/devserver/World.h"
#include "tools/devserver/WorldTables.h"

namespace {

// Records per top-level list; lists not named keep 30 records.
const std::map<std::string, size_t> kSizes = {
    {"7009.items", 2000}, {"7009.gifts", 100}, {"7010.equips", 600}, {"7013.generals", 300},
    {"7201.cards", 300},  {"7070.heroes", 300}, {"7029.methods", 300}, {"7207.skills", 500},
    {"7012.forces", 50},  {"7071.levels", 100}, {"7066.gems", 120},    {"7015.colors", 8},
};
constexpr size_t kDefaultSize = 30;
constexpr size_t kStagesPerChapter = 10;

// Repeats the records of a list until it holds n of them.
void grow(nlohmann::json& list, size_t n) {
    if (!list.is_array() || list.empty()) return;
    const nlohmann::json seed = list;
    while (list.size() < n) list.push_back(seed[list.size() % seed.size()]);
    while (list.size() > n) list.erase(list.size() - 1);
}

struct Tables {
    std::vector<std::pair<int, std::string>> bodies;  // in chain order
    size_t bytes = 0;
};

const Tables& tables() {
    static const Tables built = [] {
        Tables t;
        devserver::World world;
        std::string error;
        if (!world.load(devserver::World::defaultFolder(), &error)) return t;
        for (int16_t id : CCRmsActionHelper::tableChain()) {
            nlohmann::json records = world.records(id);
            for (auto& [name, member] : records.items()) {
                auto size = kSizes.find(std::to_string(id) + "." + name);
                grow(member, size == kSizes.end() ? kDefaultSize : size->second);
            }
            if (id == 7012)
                for (auto& chapter : records["forces"]) grow(chapter["stages"], kStagesPerChapter);
            std::string body;
            if (!devserver::encodeTable(id, records, body, &error)) return Tables{};
            t.bytes += body.size();
            t.bodies.emplace_back(id, std::move(body));
        }
        return t;
    }();
    return built;
}

void parse(int id, const std::string& bytes) {
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    CCRmsActionHelper::doAction(id, &body);
}

void BM_ParseAllTables(benchmark::State& state) {
    const Tables& t = tables();
    if (t.bodies.size() != 41) {
        state.SkipWithError("the world could not be built");
        return;
    }
    for (auto _ : state)
        for (const auto& [id, bytes] : t.bodies) parse(id, bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
    state.counters["tables"] = static_cast<double>(t.bodies.size());
    state.counters["body_kb"] = static_cast<double>(t.bytes) / 1024.0;
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMillisecond);

// The largest tables on their own.
void BM_ParseTable(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    const std::string* bytes = nullptr;
    for (const auto& [tableId, body] : tables().bodies)
        if (tableId == id) bytes = &body;
    if (!bytes) {
        state.SkipWithError("no such table");
        return;
    }
    for (auto _ : state) parse(id, *bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_ParseTable)->Arg(7009)->Arg(7012)->Arg(7013)->Arg(7029)->Arg(7207)->Unit(benchmark::kMicrosecond);

}  // namespace
