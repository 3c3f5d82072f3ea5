#pragma once
// What a host calls: the renderer's entry points (surface ready, one frame,
// touches, background and foreground, text) and the few services a host
// needs around them (settings, the keyboard, pacing, screenshots, an
// offscreen surface). Plain C, exported by the game library; its JNI natives
// forward to them. Everything runs on the host's GL thread.

#define ENGINE_ENTRY __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// ---- settings, before the first init

// Appends a folder to the resource search paths (searched in call order).
ENGINE_ENTRY void engineAddResourceFolder(const char* path);
// The writable folder (created when missing).
ENGINE_ENTRY void engineSetWritableFolder(const char* path);
// The player's language, e.g. "en" or "zh_CN".
ENGINE_ENTRY void engineSetLanguage(const char* code);
// Called with open = 1 when the engine wants text entry, 0 when it is done.
ENGINE_ENTRY void engineSetKeyboardHandler(void (*handler)(int open, void* user), void* user);

// ---- the renderer's entry points

// The surface exists and its GL context (EGL) is current on this thread.
// First call: the engine takes that context, the frame size becomes
// width x height and the application the game's entry installed is made
// and started. Every later call does nothing. Answers 1 when the engine
// runs afterwards.
ENGINE_ENTRY int engineRendererInit(int width, int height);
// One frame of the director, with the real time since the previous one.
ENGINE_ENTRY void engineRendererFrame(void);
// Touches by finger id, in frame pixels (origin top-left).
ENGINE_ENTRY void engineTouchesBegin(int num, const int* ids, const float* xs, const float* ys);
ENGINE_ENTRY void engineTouchesMove(int num, const int* ids, const float* xs, const float* ys);
ENGINE_ENTRY void engineTouchesEnd(int num, const int* ids, const float* xs, const float* ys);
ENGINE_ENTRY void engineTouchesCancel(int num, const int* ids, const float* xs, const float* ys);
// The host goes to the background / comes back.
ENGINE_ENTRY void engineRendererPause(void);
ENGINE_ENTRY void engineRendererResume(void);
// Typed text (UTF-8, length bytes), the backspace key, the return key.
ENGINE_ENTRY void engineTextInsert(const char* utf8, int length);
ENGINE_ENTRY void engineTextDeleteBackward(void);
ENGINE_ENTRY void engineTextReturn(void);

// ---- services

// From now on the engine's clock (wall and monotonic time together) stands
// still but for engineAdvanceVirtualClock: frames then see exactly the time
// the host gives them, however long they take. It starts at the present
// time. Calls after the first do nothing.
ENGINE_ENTRY void engineUseVirtualClock(void);
// Moves the virtual clock on; nothing without one or for seconds <= 0.
ENGINE_ENTRY void engineAdvanceVirtualClock(double seconds);

// Seconds between frames the director asks for.
ENGINE_ENTRY double engineAnimationInterval(void);
// The frame last drawn (the bound framebuffer) as a PNG; 1 on success.
ENGINE_ENTRY int engineSaveScreenshot(const char* path);
// Waits until the frame last drawn is done (one pixel read): a host that
// never swaps calls it so the driver does not queue frame after frame.
ENGINE_ENTRY void engineFinishFrame(void);
// An offscreen GLES2 surface of width x height made current (headless
// hosts); 0 when none can be made (the reason is logged).
ENGINE_ENTRY int engineCreateOffscreenSurface(int width, int height);
// The host is about to destroy its surface: the engine lets its context go
// (the offscreen surface is destroyed here).
ENGINE_ENTRY void engineSurfaceWillBeDestroyed(void);

#ifdef __cplusplus
}
#endif
