// Parsing a long chat or mail markup into rich-text records: n segments of
// one coloured, sized character each, with a plain run between every two.
#include <benchmark/benchmark.h>

#include <string>

#include "CCKit/CStringHTMLCache.h"

namespace {

std::string markup(int segments) {
    std::string s;
    for (int i = 0; i < segments; ++i) {
        s += "<html><t>";
        s += static_cast<char>('a' + i % 26);
        s += "<t/><c>255,200,0<c/><s>14<s/><html/>";
        if (i % 2) s += " ";
    }
    return s;
}

void BM_MarkupParse(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const std::string text = markup(segments);
    CStringHTMLCache* cache = CStringHTMLCache::shareStringHTMLCache();
    size_t records = 0;
    for (auto _ : state) {
        records = cache->creatLabelExtHTML(text, 12).size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["bytes"] = static_cast<double>(text.size());
    CStringHTMLCache::purgeStringHTMLCache();
}
BENCHMARK(BM_MarkupParse)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
