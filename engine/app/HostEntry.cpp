/*
 * Implements the C entry points through which a host drives the engine, forwarding them to the
 * director, keyboard, clock and GL helpers. One State holds the application, the time of the last
 * frame, and the optional offscreen context and virtual clock. engineRendererInit() creates the
 * application; until then frames, pause and resume do nothing. Settings meant for the start have
 * to be made before it.
 */
#include "engine/app/HostEntry.h"

#include <EGL/egl.h>

#include <cstring>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/HostEntryState.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/gl/GLState.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/support/FileUtils.h"
#include "engine/textinput/Keyboard.h"

namespace engine::hostentry {

namespace {

struct State {
    bool started = false;
    // Lives for the process once started; tests reset it.
    Application* app = nullptr;
    // Negative means there is no previous frame to measure from, so the next one gets a step of 0.
    int64_t lastFrameMicros = -1;
    std::unique_ptr<gl::OffscreenContext> offscreen;
    std::unique_ptr<FakeClock> virtualClock;
    Clock* clockBefore = nullptr;  // in use before the virtual clock
};

State& state() {
    static State* s = new State();  // never destroyed: the game runs until the process ends
    return *s;
}

}  // namespace

Application* runningApplication() {
    return state().app;
}

void resetForTests() {
    State& s = state();
    delete s.app;
    s.app = nullptr;
    s.started = false;
    s.lastFrameMicros = -1;
    s.offscreen.reset();
    // Must come before the virtual clock is destroyed, or the installed pointer would dangle. A
    // clock that someone else installed since is left in place.
    if (s.virtualClock && &Clock::current() == s.virtualClock.get()) Clock::install(s.clockBefore);
    s.virtualClock.reset();
    // The handler goes first, so that the reset below cannot call back into the host.
    Keyboard::shared().setHostHandler(nullptr);
    Keyboard::shared().reset();
}

}  // namespace engine::hostentry

using namespace engine;
using engine::hostentry::state;

extern "C" {

void engineAddResourceFolder(const char* path) {
    if (path && *path) FileUtils::shared().addSearchPath(path);
}

void engineSetWritableFolder(const char* path) {
    if (path && *path) FileUtils::shared().setWritablePath(path);
}

void engineSetLanguage(const char* code) {
    Application::setCurrentLanguage(code ? code : "");
}

void engineSetKeyboardHandler(void (*handler)(int open, void* user), void* user) {
    // Handled apart because a lambda around a null pointer would still count as a handler and
    // crash when called.
    if (!handler) {
        Keyboard::shared().setHostHandler(nullptr);
        return;
    }
    // Only the user pointer is captured, so what it points to must stay valid until the handler is
    // replaced or removed.
    Keyboard::shared().setHostHandler([handler, user](bool open) { handler(open ? 1 : 0, user); });
}

int engineRendererInit(int width, int height) {
    auto& s = state();
    if (s.started) return s.app ? 1 : 0;
    // Checked before started is set, so a host refused for a size such as 0 x 600 can call again
    // with a valid one.
    if (width <= 0 || height <= 0) {
        logError("renderer: refused a surface of %d x %d", width, height);
        return 0;
    }
    s.started = true;
    // The host made its context current; without one (tests) frames run
    // without drawing.
    if (!gl::hasContext() && eglGetCurrentContext() != EGL_NO_CONTEXT) gl::contextBecameCurrent();
    Renderer::install();
    // Set before the application runs, because its launch configures the director and starts the
    // first scene.
    Director::instance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    s.lastFrameMicros = -1;

    std::unique_ptr<Application> app = hostentry::makeApplication();
    if (!app) {
        logError("renderer: the game installed no application; nothing runs");
        return 0;
    }
    // Stored before run(), so that Application::sharedApplication() already answers during the
    // launch.
    s.app = app.release();
    if (!s.app->run()) {
        logError("renderer: the application did not start");
        return 0;
    }
    return 1;
}

void engineRendererFrame(void) {
    auto& s = state();
    if (!s.app) return;
    int64_t now = Clock::current().monotonicMicros();
    // Microseconds to seconds: readings of 1,000,000 and then 1,016,000 give a step of 0.016.
    float dt = s.lastFrameMicros < 0 ? 0.0f : static_cast<float>(now - s.lastFrameMicros) / 1e6f;
    s.lastFrameMicros = now;
    // A clock that reads earlier than at the last frame gives a step of 0, not a negative one.
    Director::instance()->mainLoop(dt < 0 ? 0 : dt);
}

void engineTouchesBegin(int num, const int* ids, const float* xs, const float* ys) {
    // A call with no touches or with a missing array is dropped whole; the other three touch
    // entries do the same.
    if (num > 0 && ids && xs && ys) Director::instance()->handleTouchesBegin(num, ids, xs, ys);
}
void engineTouchesMove(int num, const int* ids, const float* xs, const float* ys) {
    if (num > 0 && ids && xs && ys) Director::instance()->handleTouchesMove(num, ids, xs, ys);
}
void engineTouchesEnd(int num, const int* ids, const float* xs, const float* ys) {
    if (num > 0 && ids && xs && ys) Director::instance()->handleTouchesEnd(num, ids, xs, ys);
}
void engineTouchesCancel(int num, const int* ids, const float* xs, const float* ys) {
    if (num > 0 && ids && xs && ys) Director::instance()->handleTouchesCancel(num, ids, xs, ys);
}

void engineRendererPause(void) {
    if (Application* app = state().app) app->applicationDidEnterBackground();
}

void engineRendererResume(void) {
    auto& s = state();
    if (!s.app) return;
    // The time spent in the background is not one long frame.
    s.lastFrameMicros = -1;
    s.app->applicationWillEnterForeground();
}

void engineTextInsert(const char* utf8, int length) {
    if (utf8 && length > 0)
        Keyboard::shared().insertText(std::string_view(utf8, static_cast<size_t>(length)));
}
void engineTextDeleteBackward(void) {
    Keyboard::shared().deleteBackward();
}
void engineTextReturn(void) {
    Keyboard::shared().pressReturn();
}

void engineUseVirtualClock(void) {
    auto& s = state();
    if (s.virtualClock) return;
    Clock& now = Clock::current();
    s.clockBefore = &now;
    // Starting from the current readings keeps time continuous, so the next frame sees no jump.
    // The old clock is remembered for resetForTests().
    s.virtualClock = std::make_unique<FakeClock>(now.wallMicros(), now.monotonicMicros());
    Clock::install(s.virtualClock.get());
}

void engineAdvanceVirtualClock(double seconds) {
    auto& s = state();
    // Zero and negative steps are ignored, so this call cannot turn time back.
    if (s.virtualClock && seconds > 0) s.virtualClock->advanceSeconds(seconds);
}

double engineAnimationInterval(void) {
    return Director::instance()->getAnimationInterval();
}

int engineSaveScreenshot(const char* path) {
    return path && gl::saveScreenshotPNG(path) ? 1 : 0;
}

void engineFinishFrame(void) {
    unsigned char pixel[4];
    // The pixel's value is unused; reading it back makes the driver finish the drawing it depends
    // on.
    gl::readPixels({0, 0, 1, 1}, pixel);
}

int engineCreateOffscreenSurface(int width, int height) {
    auto& s = state();
    // An existing surface is kept and reported as success, even when the requested size differs.
    if (s.offscreen) return 1;
    std::string error;
    s.offscreen = gl::OffscreenContext::create(width, height, &error);
    if (!s.offscreen) {
        logError("renderer: no offscreen surface of %d x %d: %s", width, height, error.c_str());
        return 0;
    }
    return 1;
}

void engineSurfaceWillBeDestroyed(void) {
    auto& s = state();
    // An offscreen context is owned here and destroyed outright; a context made by the host is
    // only let go, since the host destroys it.
    if (s.offscreen) {
        s.offscreen.reset();  // releases the context first
        return;
    }
    gl::contextWillBeReleased();
}

}  // extern "C"
