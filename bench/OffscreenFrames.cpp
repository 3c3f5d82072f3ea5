/*
 * Times scene drawing without a window. The scene is built and run under the shared director on a
 * process-wide GL context, drawn once per benchmark iteration, then torn down so the next run
 * starts from a reset director.
 */
#include "OffscreenFrames.h"

#include <cstdint>
#include <memory>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/gl/GLState.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace bench_support {

gl::OffscreenContext* offscreenContext() {
    // Made on the first call; a null result is kept too, so a failed creation is not tried again.
    static std::unique_ptr<gl::OffscreenContext> ctx = gl::OffscreenContext::create(kFrameW, kFrameH);
    return ctx.get();
}

void runSceneFrames(benchmark::State& state, const std::function<Scene*()>& build,
                    const std::function<void(int)>& beforeFrame) {
    gl::OffscreenContext* ctx = offscreenContext();
    if (!ctx || !ctx->makeCurrent()) {
        state.SkipWithError("no offscreen GLES2 context");
        return;
    }
    Director* d = Director::instance();
    d->reset();
    d->setFrameSize(kFrameW, kFrameH);
    Renderer::install();
    d->runWithScene(build());
    d->mainLoop(0);
    unsigned calls = 0;
    int frame = 0;
    uint8_t px[4];
    for (auto _ : state) {
        ++frame;
        if (beforeFrame) beforeFrame(frame);
        gl::resetDrawCallCount();
        d->drawScene();
        calls = gl::drawCallCount();
        gl::readPixels({0, 0, 1, 1}, px);
        benchmark::DoNotOptimize(px);
        // Frees each frame's autoreleased objects so they don't pile up over iterations; this is
        // part of the measured time.
        AutoreleasePool::shared().drain();
    }
    state.counters["draw_calls"] = calls;
    d->reset();
    AutoreleasePool::shared().drain();
}

}  // namespace bench_support
