// The GL layer on an offscreen context: quads through the batch, text layout
// and text textures. Reports draw calls per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/gl/Draw.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Text.h"
#include "engine/gl/Texture2D.h"

using namespace engine;
using namespace engine::gl;

namespace {

constexpr int kFrameW = 960, kFrameH = 640;

// The context is made on the first call and kept for the rest of the process. A failed create
// leaves null and is not tried again, so a caller that draws must check the result.
OffscreenContext* benchContext() {
    static std::unique_ptr<OffscreenContext> ctx = OffscreenContext::create(kFrameW, kFrameH);
    return ctx.get();
}

// Made after the context, so released before it goes.
struct BenchTextures {
    std::vector<Texture2D*> list;
    BenchTextures() {
        for (int i = 0; i < 5; ++i) {
            // Four bytes a pixel, all of one value: 50, 90, 130, 170 and 210 for the five
            // textures, which still fits a byte. Alpha equals the colour channels, as
            // premultiplied blending expects.
            std::vector<uint8_t> px(32 * 32 * 4, static_cast<uint8_t>(40 * i + 50));
            auto* tex = new Texture2D();
            tex->initWithData(px.data(), 32, 32);
            list.push_back(tex);
        }
    }
    ~BenchTextures() {
        for (Texture2D* t : list) t->release();
    }
};

const std::vector<Texture2D*>& textures() {
    // Function statics are destroyed in reverse order of construction, so benchContext() must have
    // run before the first call here.
    static BenchTextures t;
    return t.list;
}

// Column-major projection with the origin at the lower left: x = 480 becomes 480 * 2 / 960 - 1 =
// 0, the middle of the frame.
const float kPixels[16] = {2.f / kFrameW, 0, 0, 0, 0, 2.f / kFrameH, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};

// 1,000 quads from 5 textures; range(0) = 1: runs of one texture (200 each),
// 0: textures interleaved so every quad changes state.
void BM_BatchQuads(benchmark::State& state) {
    if (!benchContext()) {
        state.SkipWithError("no offscreen GLES2 context");
        return;
    }
    const bool grouped = state.range(0) == 1;
    std::vector<Quad> quads;
    for (int i = 0; i < 1000; ++i) {
        // 40 columns by 25 rows: the last quad, i = 999, starts at (936, 576), so the grid covers
        // 960 x 600 and stays inside the frame without overlaps.
        quads.push_back(makeQuad(Rect(static_cast<float>(i % 40) * 24, static_cast<float>(i / 40) * 24, 24, 24)));
    }
    unsigned calls = 0;
    for (auto _ : state) {
        clear({0, 0, 0, 1});
        resetDrawCallCount();
        for (int i = 0; i < 1000; ++i) {
            Texture2D* tex = textures()[grouped ? i / 200 : i % 5];
            batchQuad(quads[i], tex, nullptr, kBlendPremultiplied, kPixels);
        }
        // Quads still waiting in the batch are drawn here; reading the count earlier would miss
        // them.
        flushBatch();
        calls = drawCallCount();
        uint8_t px[4];
        readPixels({0, 0, 1, 1}, px);  // wait for the frame
    }
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_BatchQuads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Layout of 200 label texts, some wrapped, some Chinese.
void BM_LayoutLabels(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(i % 3 ? "Level " + std::to_string(i) + " reward chest"
                              : "\xE6\xAD\xA6\xE5\xB0\x86\xE7\xAD\x89\xE7\xBA\xA7 " + std::to_string(i));
    }
    const TextStyle oneLine = TextStyle::inPoints("Arial", 12);
    const TextStyle wrapped = TextStyle::inPoints("STLiti", 16, Size(80, 0));
    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) {
            // i % 3 picks the text and i % 2 the style, so both kinds of text are laid out both
            // ways.
            benchmark::DoNotOptimize(layoutText(texts[i], i % 2 ? oneLine : wrapped));
        }
    }
}
BENCHMARK(BM_LayoutLabels)->Unit(benchmark::kMillisecond);

// 200 label textures rendered and uploaded.
void BM_LabelTextures(benchmark::State& state) {
    if (!benchContext()) {
        state.SkipWithError("no offscreen GLES2 context");
        return;
    }
    const TextStyle style = TextStyle::inPoints("Arial", 14);
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            auto* tex = new Texture2D();
            tex->initWithString("Gold " + std::to_string(i * 37), style);
            // Released inside the loop, so the textures do not pile up and their destruction is
            // part of the measured time.
            tex->release();
        }
    }
}
BENCHMARK(BM_LabelTextures)->Unit(benchmark::kMillisecond);

}  // namespace
