// Parsing all 41 configuration tables of a world of realistic size (see
// BenchWorld.h).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "game/data/CCRmsActionHelper.h"
#include "net/ByteArray.h"

namespace {

// Builds a fresh ByteArray for each call, since reading moves its position on; the allocation and
// copy are therefore part of every measured time.
void parse(int id, const std::string& bytes) {
    ByteArray body(static_cast<unsigned>(bytes.size()));
    body.copy(bytes.data(), static_cast<int>(bytes.size()));
    CCRmsActionHelper::doAction(id, &body);
}

void BM_ParseAllTables(benchmark::State& state) {
    const bench_support::Tables& t = bench_support::tables();
    // Any other count means a partial world, whose figures could not be compared with those of a
    // full one.
    if (t.bodies.size() != 41) {
        state.SkipWithError("the world could not be built");
        return;
    }
    for (auto _ : state)
        for (const auto& [id, bytes] : t.bodies) parse(id, bytes);
    // One iteration goes through all the bodies, so the bytes are counted once per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
    state.counters["tables"] = static_cast<double>(t.bodies.size());
    state.counters["body_kb"] = static_cast<double>(t.bytes) / 1024.0;
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMillisecond);

// The largest tables on their own.
void BM_ParseTable(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    // Borrowed, not copied: the storage behind tables() has to outlive the timed loop.
    const std::string* bytes = nullptr;
    for (const auto& [tableId, body] : bench_support::tables().bodies)
        if (tableId == id) bytes = &body;
    if (!bytes) {
        state.SkipWithError("no such table");
        return;
    }
    for (auto _ : state) parse(id, *bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes->size()));
}
// Each argument is a table id with a run of its own; an id without a body ends in an error.
BENCHMARK(BM_ParseTable)->Arg(7009)->Arg(7012)->Arg(7013)->Arg(7029)->Arg(7207)->Unit(benchmark::kMicrosecond);

}  // namespace
