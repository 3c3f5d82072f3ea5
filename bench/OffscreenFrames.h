#pragma once
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/gl/OffscreenContext.h"

namespace bench_support {

constexpr int kFrameW = 960, kFrameH = 640;

// One offscreen context of kFrameW x kFrameH for the whole process; null when
// none can be made.
engine::gl::OffscreenContext* offscreenContext();

// Runs build()'s scene under the director and draws it once per iteration
// through the drawing pass, each frame ending with a pixel read so the GPU
// work is inside it; beforeFrame(n) runs before frame n (from 1). Reports the
// last frame's draw calls as "draw_calls".
void runSceneFrames(benchmark::State& state, const std::function<engine::Scene*()>& build,
                    const std::function<void(int)>& beforeFrame = {});

}  // namespace bench_support
