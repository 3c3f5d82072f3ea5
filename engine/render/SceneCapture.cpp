#include "engine/render/SceneCapture.h"

#include "engine/core/Director.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

bool renderSceneToImage(gl::Screenshot* out) {
    if (!out || !gl::hasContext()) return false;
    Renderer::install();
    Director::instance()->drawScene();
    if (!gl::captureFramebuffer(out)) return false;
    // The frame is shown opaque; straight-alpha drawing leaves lower alpha
    // in the framebuffer, which must not turn into a see-through picture.
    for (size_t i = 3; i < out->pixels.size(); i += 4) out->pixels[i] = 255;
    return true;
}

bool saveSceneScreenshot(const std::string& path) {
    gl::Screenshot shot;
    if (!renderSceneToImage(&shot)) return false;
    return gl::writePNG(path, shot.pixels.data(), shot.width, shot.height);
}

}  // namespace engine
