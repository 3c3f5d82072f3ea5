#pragma once
#include <cstddef>

#include "engine/base/Geometry.h"
#include "engine/gl/GLState.h"

// Immediate drawing for the node layer. Matrices are column-major 4x4
// floats (null = identity); positions are in whatever space the matrix maps
// to clip space. Everything is counted as draw calls in null mode too.
namespace engine::gl {

class GLProgram;
class Texture2D;

struct Vertex3F {
    float x = 0, y = 0, z = 0;
};
struct Tex2F {
    float u = 0, v = 0;
};
// 24 bytes: 3 floats of position, 4 colour bytes, 2 floats of texture
// coordinates. The standard attributes read it with a stride of 24.
struct QuadVertex {
    Vertex3F vertices;
    ccColor4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(QuadVertex) == 24, "vertex layout is shared with GL");

// Drawn as a triangle strip in this order.
struct Quad {
    QuadVertex tl, bl, tr, br;
};
static_assert(sizeof(Quad) == 96, "quads are drawn straight from memory");

// A quad over rect (z = 0) with texture coordinates from texRect (u, v in
// 0..1, v = 0 at the top of the picture), one colour at every corner.
Quad makeQuad(const Rect& rect, const Rect& texRect = Rect(0, 0, 1, 1), ccColor4B color = {255, 255, 255, 255});
// Positions through a column-major matrix (no perspective divide).
void transformQuad(Quad& quad, const float* m16);

// Texture null: a solid quad in vertex colours. Program null: the standard
// position-texture-colour program (position-colour without a texture).

// One draw call now (a triangle strip of 4 vertices), after any pending
// batch.
void drawQuad(const Quad& quad, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
              const float* mvp16);
// count quads in one draw call (split only past the index range).
void drawQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
               const float* mvp16);

// Queued: quads with the same texture, program, blend function and matrix
// go out in one draw call, consecutive ones and also those that cover no
// pixel of anything queued between (the pixels are the same either way).
// Any other drawing or GL state change through this layer, or flushBatch(),
// sends the queue first.
void batchQuad(const Quad& quad, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
               const float* mvp16);
void batchQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                const float* mvp16);
void flushBatch();
size_t pendingBatchQuads();

// Lines, dots and solid shapes in vertex colours, straight alpha unless a
// blend function is given. Colours as bytes or floats.
void drawLine(const Point& from, const Point& to, const ccColor4F& color, const float* mvp16);
void drawLine(const Point& from, const Point& to, const ccColor4B& color, const float* mvp16);
void drawPolyline(const Point* points, size_t count, bool closed, const ccColor4F& color, const float* mvp16);
void drawSolidRect(const Rect& rect, const ccColor4F& color, const float* mvp16,
                   const BlendFunc& blend = kBlendStraightAlpha);
void drawSolidPolygon(const Point* points, size_t count, const ccColor4F& color, const float* mvp16,
                      const BlendFunc& blend = kBlendStraightAlpha);
// A filled circle; segments 0 picks enough for the radius.
void drawDot(const Point& center, float radius, const ccColor4F& color, const float* mvp16,
             unsigned segments = 0);

}  // namespace engine::gl
