/*
 * Keeps one global scale, initially 2.0; zero and negative values leave it unchanged.
 */
#include "engine/gl/RenderConfig.h"

namespace engine::gl {

namespace {
float g_contentScale = 2.0f;
}

float contentScale() { return g_contentScale; }

void setContentScale(float scale) {
    if (scale > 0) g_contentScale = scale;
}

}  // namespace engine::gl
