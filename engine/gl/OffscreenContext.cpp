/*
 * Sets up a GLES2 context on an EGL pbuffer and ties its lifetime to an object. create() opens a
 * display, then picks a config, makes context and surface, and makes them current, since the
 * renderer name can only be read then. A failure at any step returns null, and the destructor
 * cleans up whatever had been made. makeCurrent() and release() also tell the shared GL state
 * about the change, so switching contexts with bare EGL calls would leave that state out of step.
 */
#include "engine/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/gl/GLState.h"

namespace engine::gl {

// The null defaults record which steps of create() were reached; the destructor destroys only what
// differs from them.
struct OffscreenContext::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// Matches whole names in a space-separated list. Looking for "EGL_EXT_device" in
// "EGL_EXT_device_base" finds the text, but the next character is '_', so the search goes on. A
// null list, as EGL gives without client extensions, has no matches.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Surfaceless first (no window system, no device node needed), then the
// EGL device platform, then whatever the default display is.
EGLDisplay openDisplay(std::string* why) {
    // Without a display this asks for client extensions, which must be known before a platform
    // display can be requested.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLint major = 0, minor = 0;
    if (getPlatformDisplay && hasExtension(ext, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A returned display is already initialised. Initialising one a second time is harmless in
        // EGL, so several contexts can share it.
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
        *why += "surfaceless platform failed; ";
    }
    if (getPlatformDisplay && hasExtension(ext, "EGL_EXT_platform_device")) {
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLDeviceEXT devices[4];
        EGLint count = 0;
        // Up to four devices are listed, but only the first is tried.
        if (queryDevices && queryDevices(4, devices, &count) && count > 0) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
        }
        *why += "device platform failed; ";
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    *why += "default display failed";
    return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, std::string* error) {
    std::string why;
    // Stores the reason and returns null; ctx then goes out of scope and its destructor frees the
    // partial handles.
    auto fail = [&](const std::string& what) -> std::unique_ptr<OffscreenContext> {
        if (error) *error = what;
        return nullptr;
    };
    if (width <= 0 || height <= 0) return fail("bad surface size");

    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    ctx->h_ = std::make_unique<Handles>();
    Handles& h = *ctx->h_;
    h.display = openDisplay(&why);
    if (h.display == EGL_NO_DISPLAY) return fail("no EGL display: " + why);

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count is checked too. The colour
    // sizes asked for are minimums.
    if (!eglChooseConfig(h.display, configAttribs, &config, 1, &count) || count < 1)
        return fail("no RGBA8 pbuffer config for GLES2");
    // Must precede eglCreateContext, which creates a context for the API bound to the thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("cannot bind the GLES API");
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    h.context = eglCreateContext(h.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (h.context == EGL_NO_CONTEXT) return fail("eglCreateContext failed");
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    h.surface = eglCreatePbufferSurface(h.display, config, surfaceAttribs);
    if (h.surface == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface failed");
    // Set before makeCurrent(), which takes the viewport from them.
    ctx->width_ = width;
    ctx->height_ = height;
    if (!ctx->makeCurrent()) return fail("eglMakeCurrent failed");
    if (const GLubyte* r = glGetString(GL_RENDERER)) ctx->renderer_ = reinterpret_cast<const char*>(r);
    return ctx;
}

OffscreenContext::~OffscreenContext() {
    if (!h_) return;
    // Releases only if this context is the current one; release() detaches whichever context the
    // thread has, so another one would be lost. EGL also puts off destroying a context that is
    // still current.
    if (h_->context != EGL_NO_CONTEXT && eglGetCurrentContext() == h_->context) release();
    if (h_->display != EGL_NO_DISPLAY) {
        if (h_->surface != EGL_NO_SURFACE) eglDestroySurface(h_->display, h_->surface);
        if (h_->context != EGL_NO_CONTEXT) eglDestroyContext(h_->display, h_->context);
        // The display stays initialised: EGL displays are per process and
        // other contexts may still live on it.
    }
}

bool OffscreenContext::makeCurrent() {
    if (!eglMakeCurrent(h_->display, h_->surface, h_->surface, h_->context)) return false;
    // The number returned is kept and passed back on the next call; it starts at 0.
    generation_ = contextBecameCurrent(generation_);
    setViewport({0, 0, width_, height_});
    return true;
}

void OffscreenContext::release() {
    // Called first, while the context is still current and GL calls still work.
    contextWillBeReleased();
    eglMakeCurrent(h_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace engine::gl
