/*
 * Connects the director's drawing hooks to the GL layer: it prepares state for each pass, converts
 * scissor rectangles to whole pixels and turns colour layers into batched quads. install() makes
 * one process-wide object and hands it to the director. Layers are only queued when drawn, and
 * endFrame() sends what is still waiting.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LayerColor.h"
#include "engine/core/Matrix.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

namespace {
// Clamps each channel to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 and then 128,
// while 1.2 becomes 255.
ccColor4B toBytes(const ccColor4F& c) {
    auto b = [](float v) { return static_cast<uint8_t>(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

Renderer& Renderer::install() {
    // The static initialiser runs once, which keeps the purge hook from being added twice; the
    // statements after it run on every call.
    static Renderer* renderer = [] {
        auto* r = new Renderer();  // lives for the process, as the director
        Director::instance()->addPurgeHook([] {
            // Frames go first because each one retains its texture; a texture held only by dropped
            // frames can then be removed in the same purge.
            SpriteFrameCache::shared().removeUnusedSpriteFrames();
            gl::TextureCache::shared().removeUnusedTextures();
        });
        return r;
    }();
    Director* d = Director::instance();
    d->setRenderHooks(renderer);
    gl::setContentScale(d->getContentScaleFactor());
    return *renderer;
}

void Renderer::contentScaleChanged(float scale) { gl::setContentScale(scale); }

void Renderer::beginFrame() {
    const Size frame = Director::instance()->getFrameSize();
    gl::setViewport({0, 0, static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))});
    // Scissoring also limits a GL clear, so a rectangle left from earlier drawing would keep part
    // of the frame uncleared.
    gl::setScissorEnabled(false);
    gl::clear(clearColor_);
}

void Renderer::endFrame() { gl::flushBatch(); }

void Renderer::applyScissor(bool enabled, const Rect& px) {
    if (enabled) {
        // Whole pixels, edges rounded; a negative size is normalised.
        const Rect r = px.normalized();
        // Rounding edges instead of sizes lets neighbours meet without a gap. From x 10.4 with
        // width 10.2 the edges are 10 and 21, so the width is 11, and a neighbour starting at 20.6
        // also begins at 21.
        const long x0 = std::lround(r.getMinX()), y0 = std::lround(r.getMinY());
        const long x1 = std::lround(r.getMaxX()), y1 = std::lround(r.getMaxY());
        gl::setScissorRect({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                            static_cast<int>(y1 - y0)});
    }
    gl::setScissorEnabled(enabled);
}

void Renderer::drawLayerColor(const LayerColor& layer) {
    const Point* v = layer.getQuadVertices();
    const ccColor4F* c = layer.getQuadColors();
    // Straight alpha at 0 leaves every pixel as it was.
    if (std::all_of(c, c + 4, [](const ccColor4F& k) { return toBytes(k).a == 0; })) return;
    // Vertices: lower-left, lower-right, upper-left, upper-right.
    gl::Quad q;
    q.bl = {{v[0].x, v[0].y, 0}, toBytes(c[0]), {}};
    q.br = {{v[1].x, v[1].y, 0}, toBytes(c[1]), {}};
    q.tl = {{v[2].x, v[2].y, 0}, toBytes(c[2]), {}};
    q.tr = {{v[3].x, v[3].y, 0}, toBytes(c[3]), {}};
    // The model-view matrix is applied to the vertices here, so only the projection goes along
    // with the quad.
    gl::transformQuad(q, MatrixStack::modelView().top().m);
    gl::batchQuad(q, nullptr, nullptr, gl::kBlendStraightAlpha, MatrixStack::projection().top().m);
}

}  // namespace engine
