#pragma once
#include "engine/base/Geometry.h"
#include "engine/core/Director.h"

namespace engine {

// What the director draws through: each drawing pass sets the viewport to
// the frame, switches scissoring off and clears; at its end the quad batch
// is flushed. It applies the director's scissor rectangle, draws colour
// layers, keeps engine::gl's content scale equal to the director's, and
// makes purgeCachedData drop the unused sprite frames, then the unused
// textures.
class Renderer : public RenderHooks {
public:
    // Plugs the one renderer into the director (again after another set of
    // hooks was installed); the purge hook is added once.
    static Renderer& install();

    void setClearColor(const ccColor4F& color) { clearColor_ = color; }
    const ccColor4F& getClearColor() const { return clearColor_; }

    void beginFrame() override;
    void endFrame() override;
    void applyScissor(bool enabled, const Rect& framePixels) override;
    void drawLayerColor(const LayerColor& layer) override;
    void contentScaleChanged(float scale) override;

private:
    Renderer() = default;
    ccColor4F clearColor_{0, 0, 0, 1};
};

}  // namespace engine
