#pragma once
#include <functional>

#include "HostOptions.h"
#include "HostScript.h"

namespace host {

// Runs the game through the renderer's entry points: a window (SDL2, GLES2
// context) or an offscreen surface, one frame per animation interval (with
// --fast, back to back on the engine's virtual clock, waiting for replies on
// the way), the script's input and screenshots, until the window closes or the frame
// limit is reached. beforeFrame runs at the start of every frame (the Java
// host's queued callbacks). Answers the exit status: 0, or 1 when the
// surface, the game or a screenshot failed.
int runHost(const HostOptions& options, const Script& script, const std::function<void()>& beforeFrame);

}  // namespace host
