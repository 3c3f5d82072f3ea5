#pragma once
// The configuration tables of a world of realistic size: the devserver's
// world with its lists grown to 2,000 market items, 300 heroes, 500 skill
// levels, 50 chapters of 10 stages and 100 player levels (other lists to a
// few dozen records); and the devserver's own world loaded as the game
// loads it, for the screens' benchmarks.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace bench_support {

struct Tables {
    std::vector<std::pair<int, std::string>> bodies;  // in chain order, as the parsers read them
    size_t bytes = 0;
};

// Built once; empty when the world cannot be read.
const Tables& tables();

// The devserver world's configuration tables read into their holders, as
// the loading scene reads them; false with a reason when the world cannot
// be read.
bool loadWorldTables(std::string* error);

// A fresh director drawing through the renderer on the offscreen frame, with
// the context current, finding the placeholder pictures and the packaged
// texts. Without a context the benchmark is failed and the answer is false:
// a screen measured without drawing measures nothing.
bool prepareScreen(benchmark::State& state);

// A screen on the world: prepareScreen, the first language's texts, the
// world's tables read and an empty scene running one frame. False (the
// benchmark failed) when there is no context or no world.
bool prepareWorldScreen(benchmark::State& state);

// The director reset, the pool drained and the requests asked for (never
// sent) dropped.
void endScreen();

// The dispatcher reads reply `id` with `body`.
void readReply(int id, const std::string& body);

// The placeholder pictures and the packaged texts found.
void usePlaceholders();

// Without a screen: the placeholder pictures and the packaged texts added to
// the search paths, the first language, the world's tables read. False (the
// benchmark skipped) when the world cannot be read.
bool loadWorldWithTexts(benchmark::State& state);

}  // namespace bench_support
