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
    return gl::captureFramebuffer(out);
}

bool saveSceneScreenshot(const std::string& path) {
    gl::Screenshot shot;
    if (!renderSceneToImage(&shot)) return false;
    return gl::writePNG(path, shot.pixels.data(), shot.width, shot.height);
}

}  // namespace engine
