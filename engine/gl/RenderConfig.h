#pragma once

namespace engine::gl {

// Pixels per point. Texture sizes in points are pixels / contentScale(); font
// sizes given in points render at points * contentScale() pixels. The
// director sets it once at start (2.0 for the game).
float contentScale();
void setContentScale(float scale);

}  // namespace engine::gl
