#pragma once

namespace engine::gl {

// The engine's standard shaders (GLSL ES 1.00).
// Position, texture coordinates and vertex colour; u_MVPMatrix.
extern const char* const kPositionTextureColorVert;
// Texture times vertex colour.
extern const char* const kPositionTextureColorFrag;
// Texture in shades of grey: luma (0.299, 0.587, 0.114) of the texel's
// colour, the texel's alpha; the vertex colour is not used.
extern const char* const kPositionTextureGreyFrag;
// Position and vertex colour (lines, dots, solid rectangles).
extern const char* const kPositionColorVert;
extern const char* const kPositionColorFrag;

}  // namespace engine::gl
