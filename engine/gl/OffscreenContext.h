#pragma once
#include <memory>
#include <string>

namespace engine::gl {

// An offscreen GLES2 context on a pbuffer surface through EGL (Mesa, also
// headless). While it is current, hasContext() is true.
class OffscreenContext {
public:
    // Null when no context can be made; the reason goes to *error.
    static std::unique_ptr<OffscreenContext> create(int width, int height, std::string* error = nullptr);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool makeCurrent();
    // Releases it from the thread; null mode resumes.
    void release();
    int width() const { return width_; }
    int height() const { return height_; }
    // "GL_RENDERER" of the context, e.g. "llvmpipe (...)".
    const std::string& renderer() const { return renderer_; }

private:
    OffscreenContext() = default;
    struct Handles;
    std::unique_ptr<Handles> h_;
    int width_ = 0, height_ = 0;
    unsigned generation_ = 0;
    std::string renderer_;
};

}  // namespace engine::gl
