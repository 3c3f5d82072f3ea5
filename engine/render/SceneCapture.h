#pragma once
#include <string>

#include "engine/gl/Screenshot.h"

namespace engine {

// Draws the director's running scene once (installing the renderer when
// needed) and reads the frame back: RGBA rows top-down, the frame's size,
// opaque as the screen shows it. False in null mode.
bool renderSceneToImage(gl::Screenshot* out);
// The same, written as a PNG (whole: a temporary file, then renamed).
bool saveSceneScreenshot(const std::string& path);

}  // namespace engine
