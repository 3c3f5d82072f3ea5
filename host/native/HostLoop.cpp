/*
 * Runs the game on a desktop, either in an SDL window or headless on an offscreen surface, and
 * returns the process status. runHost() sets up folders, clock and language, makes the surface,
 * starts the renderer and then goes frame by frame: window events, callbacks, scripted input,
 * drawing, measuring, screenshots, then pacing. Mouse and keys reach the engine through Window,
 * scripted actions through deliver(), both by the same engine calls. A fast run replaces sleeping
 * by a virtual clock that advances one animation interval per frame.
 */
#include "HostLoop.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "HostStats.h"
#include "ReplyWait.h"
#include "engine/app/HostEntry.h"
#include "src/platform/HostQueries.h"

#ifndef PALVORIN_PACKAGED_RESOURCES
#define PALVORIN_PACKAGED_RESOURCES ""
#endif
#ifndef PALVORIN_PLACEHOLDER_ART
#define PALVORIN_PLACEHOLDER_ART ""
#endif

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// How long a fast run waits for replies on the way before it goes on.
constexpr std::chrono::milliseconds kReplyWaitLimit{5000};

// fmt must hold exactly one %s, for what; the line break is added here.
void say(const char* fmt, const std::string& what) {
    std::fprintf(stderr, fmt, what.c_str());
    std::fputc('\n', stderr);
}

// The window, its GL context, and mouse and keys turned into touches and
// text.
class Window {
public:
    // Undoes open() in reverse order. Each part is tested, because open() may have failed halfway.
    ~Window() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(int width, int height) {
        // The engine finds the window's context through EGL.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
        videoUp_ = true;
        // These attributes apply to windows and contexts made afterwards, so they must be set
        // before SDL_CreateWindow().
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("Palvorin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return fail("no window");
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail("no GLES2 context");
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail("cannot make the context current");
        SDL_GL_SetSwapInterval(0);  // the loop paces itself
        SDL_StopTextInput();        // until the engine asks for text
        return true;
    }

    // Frame pixels of the drawable (more than the window's size on high-DPI
    // screens).
    void drawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }
    void swap() { SDL_GL_SwapWindow(window_); }

    // Handles the waiting events, and while minimised waits for the window
    // to come back (no frames meanwhile); false when the window closed.
    bool pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!handle(e)) return false;
        // An event handled here may clear minimised_ and end the wait. The loop in runHost()
        // stands still meanwhile, so the script does not advance either.
        while (minimised_)
            if (SDL_WaitEventTimeout(&e, 100) && !handle(e)) return false;
        return true;
    }

    static void keyboardHandler(int open, void*) {
        if (open)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

private:
    bool fail(const char* what) {
        std::fprintf(stderr, "host: %s: %s\n", what, SDL_GetError());
        return false;
    }

    // SDL gives mouse positions in window units, while the engine takes frame pixels. In a 480x800
    // window with a 960x1600 drawable, (100, 200) becomes (200, 400). A size of 0 gives 0 instead
    // of a division by zero.
    void touch(void (*entry)(int, const int*, const float*, const float*), int wx, int wy) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        drawableSize(&dw, &dh);
        const int id = 0;
        const float x = ww > 0 ? static_cast<float>(wx) * static_cast<float>(dw) / static_cast<float>(ww) : 0;
        const float y = wh > 0 ? static_cast<float>(wy) * static_cast<float>(dh) / static_cast<float>(wh) : 0;
        entry(1, &id, &x, &y);
    }

    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                // minimised_ is tested here and on restoring so that each pause is matched by one
                // resume, even if SDL sends both RESTORED and SHOWN.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                    minimised_ = true;
                    // The button's release may not reach a minimised window, so the touch is ended
                    // before the engine pauses.
                    if (pressed_) cancelTouch();
                    engineRendererPause();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                           minimised_) {
                    minimised_ = false;
                    engineRendererResume();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed_) {
                    cancelTouch();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
                    pressed_ = true;
                    touch(engineTouchesBegin, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the button is down, but the position is kept in any case
                // for cancelTouch(), whose events carry none.
                if (pressed_) touch(engineTouchesMove, e.motion.x, e.motion.y);
                lastX_ = e.motion.x;
                lastY_ = e.motion.y;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                    pressed_ = false;
                    touch(engineTouchesEnd, e.button.x, e.button.y);
                }
                break;
            case SDL_TEXTINPUT:
                // The text is UTF-8 and the length is in bytes, not characters.
                engineTextInsert(e.text.text, static_cast<int>(SDL_strlen(e.text.text)));
                break;
            case SDL_KEYDOWN:
                // Backspace and Return do not arrive as text input, so they are taken from the key
                // events.
                if (e.key.keysym.sym == SDLK_BACKSPACE) engineTextDeleteBackward();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) engineTextReturn();
                break;
            default:
                break;
        }
        return true;
    }

    void cancelTouch() {
        // With this cleared, a button release that arrives later is ignored and the engine does
        // not see a second end of the touch.
        pressed_ = false;
        touch(engineTouchesCancel, lastX_, lastY_);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoUp_ = false;
    bool minimised_ = false;
    bool pressed_ = false;
    int lastX_ = 0, lastY_ = 0;
};

// Script positions go to the engine as they are, without the scaling that Window::touch() does, so
// they are in frame pixels.
void deliver(const ScriptAction& a) {
    const int id = 0;
    switch (a.kind) {
        case ScriptAction::Kind::Down:
            engineTouchesBegin(1, &id, &a.x, &a.y);
            break;
        case ScriptAction::Kind::Move:
            engineTouchesMove(1, &id, &a.x, &a.y);
            break;
        case ScriptAction::Kind::Up:
            engineTouchesEnd(1, &id, &a.x, &a.y);
            break;
        case ScriptAction::Kind::Text:
            engineTextInsert(a.text.data(), static_cast<int>(a.text.size()));
            break;
        case ScriptAction::Kind::Backspace:
            engineTextDeleteBackward();
            break;
        case ScriptAction::Kind::Return:
            engineTextReturn();
            break;
        case ScriptAction::Kind::Screenshot:
            // Nothing to do before the frame is drawn; runHost() takes the picture afterwards.
            break;
    }
}

bool screenshot(const std::string& dir, const std::string& name) {
    const std::string path = (std::filesystem::path(dir) / (name + ".png")).string();
    if (engineSaveScreenshot(path.c_str())) return true;
    say("host: the screenshot %s could not be written", path);
    return false;
}

// The process's peak resident set, "N MB".
std::string peakRss() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return "unknown";
    // Linux gives ru_maxrss in kilobytes; the division rounds down, so 150000 becomes "146 MB".
    return std::to_string(usage.ru_maxrss / 1024) + " MB";
}

}  // namespace

// Returns 0 if all went well and 1 if the setup, a screenshot or the figures failed. A failed
// screenshot also ends the loop after its frame. beforeFrame may be empty.
int runHost(const HostOptions& o, const Script& script, const std::function<void()>& beforeFrame) {
    if (!o.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotDir, ec);
        if (!std::filesystem::is_directory(o.screenshotDir, ec)) {
            say("host: cannot make the screenshot folder %s", o.screenshotDir);
            return 1;
        }
    }
    for (const std::string& dir : o.resourceDirs) engineAddResourceFolder(dir.c_str());
    engineAddResourceFolder(PALVORIN_PACKAGED_RESOURCES);
    // The pictures that are not ours: placeholders drawn by the build.
    engineAddResourceFolder(PALVORIN_PLACEHOLDER_ART);
    if (!o.dataDir.empty()) engineSetWritableFolder(o.dataDir.c_str());
    if (o.fast) engineUseVirtualClock();
    const std::string language = o.language.empty() ? languageFromEnvironment() : o.language;
    engineSetLanguage(language.c_str());

    Window window;
    int width = o.width, height = o.height;
    if (o.headless) {
        if (!engineCreateOffscreenSurface(width, height)) return 1;
    } else {
        if (!window.open(width, height)) return 1;
        // From here on the size is in drawable pixels, which may be more than was asked for on a
        // high-DPI screen.
        window.drawableSize(&width, &height);
        engineSetKeyboardHandler(&Window::keyboardHandler, nullptr);
    }
    int status = 0;
    if (!engineRendererInit(width, height)) {
        std::fprintf(stderr, "host: the game did not start\n");
        // The loop below runs only while status is 0, so it is skipped, but the closing steps at
        // the end still run.
        status = 1;
    }
    RunStats stats;
    stats.noteRss(RunStats::Moment::Start, residentKb());

    // Headless, without a frame limit: 60 frames, or up to the script's end.
    long frames = o.frames.value_or(0);
    // A script ending at frame 20 still gets 60 frames, one ending at 200 gets 200. In a window
    // without a limit frames stays 0, which means until the window closes.
    if (o.headless && !o.frames) frames = std::max<long>(60, script.lastFrame());
    if (o.frames && script.lastFrame() > frames)
        std::fprintf(stderr, "host: the script goes on after frame %ld; the rest does not run\n", frames);

    size_t next = 0;  // the script's next action
    std::string lastShot;  // the script's last screenshot, for the figures
    auto tick = Clock::now();
    ReplyWait replies(
        gameTransfersRunning, kReplyWaitLimit,
        [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); },
        [](const std::string& line) { say("%s", line); });
    for (long frame = 1; status == 0; ++frame) {
        if (!o.headless && !window.pump()) break;
        const auto frameStart = Clock::now();
        const double cpuStart = o.statsFile.empty() ? 0 : threadCpuMs();
        if (beforeFrame) beforeFrame();
        // Does not advance next, because the same actions are passed over again after drawing for
        // their screenshots. The scan stops at the first action of another frame, so the script
        // must be in ascending frame order.
        for (size_t i = next; i < script.actions.size() && script.actions[i].frame == frame; ++i)
            deliver(script.actions[i]);
        engineRendererFrame();
        // The frame's time: its callbacks, input and drawing, to the GPU's
        // end of it (not the screenshots).
        if (!o.statsFile.empty()) {
            // Drawing calls return before the GPU is done; without waiting, the time would cover
            // only the issuing of commands.
            engineFinishFrame();
            const double cpuEnd = threadCpuMs();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            // A negative reading at either end makes the frame's CPU time unknown, passed on as
            // -1.
            const double cpu = cpuStart >= 0 && cpuEnd >= 0 ? cpuEnd - cpuStart : -1;
            // The scene is looked at only for a frame that is listed.
            stats.addFrame(ms, cpu,
                           stats.listed(ms, cpu)
                               ? "after " + (lastShot.empty() ? std::string("start") : lastShot) + " " + gameShowing()
                               : std::string());
            // Noted once, at the first measured frame on which the game reports a login.
            if (!stats.hasRss(RunStats::Moment::Login) && gameLoggedIn())
                stats.noteRss(RunStats::Moment::Login, residentKb());
        }
        // Taken after drawing and before the swap, since the back buffer's content is undefined
        // once it has been swapped. This pass also moves next on to the following frame's actions.
        for (; next < script.actions.size() && script.actions[next].frame == frame; ++next) {
            const ScriptAction& a = script.actions[next];
            if (a.kind != ScriptAction::Kind::Screenshot) continue;
            lastShot = a.text;
            if (!screenshot(o.screenshotDir, a.text)) status = 1;
        }
        // With frames at 0 there is no last frame.
        const bool last = frames > 0 && frame >= frames;
        if (last && !o.screenshotDir.empty() && !screenshot(o.screenshotDir, "last")) status = 1;
        if (!o.headless) window.swap();
        if (last) break;

        if (o.fast) {
            // The frame is done before the next one starts: the driver
            // would otherwise queue frames without bound.
            engineFinishFrame();
            // The next frame comes at once, one interval later on the
            // virtual clock, and with the replies that came meanwhile.
            replies.afterFrame(frame);
            // The game sees evenly spaced frames however long each one really took.
            engineAdvanceVirtualClock(engineAnimationInterval());
            continue;
        }
        // One frame per animation interval; a late frame does not make the
        // next ones hurry.
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(engineAnimationInterval()));
        // Sleeping until a fixed schedule keeps small delays from adding up. With a 16 ms interval
        // and tick at 100, a frame done at 110 sleeps until 116; one done at 130 sets tick to 130,
        // and the missed time is dropped.
        tick += interval;
        const auto now = Clock::now();
        if (tick > now)
            std::this_thread::sleep_until(tick);
        else
            tick = now;
    }
    if (!o.screenshotDir.empty() && status == 0)
        say("host: screenshots are in %s (last.png: the last frame)", o.screenshotDir);
    if (o.headless) say("host: peak RSS %s", peakRss());
    if (!o.statsFile.empty()) {
        stats.noteRss(RunStats::Moment::End, residentKb());
        if (!stats.write(o.statsFile)) {
            say("host: the figures could not be written to %s", o.statsFile);
            status = 1;
        }
    }
    // Reached however the loop ended, and before window is destroyed on return, so the engine can
    // let go of its surface while the GL context still exists.
    engineSetKeyboardHandler(nullptr, nullptr);
    engineSurfaceWillBeDestroyed();
    return status;
}

}  // namespace host
