/*
 * Draws quads, lines and filled shapes with OpenGL, either at once or gathered in a batch.
 * batchQuads sorts quads into runs of equal state under one matrix, and flushBatch draws the runs
 * in order and gives up their references. The immediate functions flush first, so that quads
 * batched earlier stay beneath what they draw. Batched quads reach the screen only at a flush, so
 * one is needed before a frame ends or before other code draws with GL directly. The batch is a
 * single shared object used without locking, so calls belong on the GL thread.
 */
#include "engine/gl/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/gl/GLProgram.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/Texture2D.h"

namespace engine::gl {

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// 16-bit indices reach 65536 vertices.
constexpr size_t kMaxQuadsPerCall = 65536 / 4;

const float* orIdentity(const float* m) { return m ? m : kIdentity; }

GLProgram* programFor(GLProgram* program, const Texture2D* texture) {
    if (program) return program;
    return ProgramCache::shared().programForKey(texture ? kProgramPositionTextureColor : kProgramPositionColor);
}

// Built once, on first use, for the largest call: 16384 quads with 98304 indices. Quad i uses
// vertices 4i to 4i + 3, so the last index is 65535, the highest a GLushort holds. Smaller calls
// use the front of the same list.
const std::vector<GLushort>& quadIndices() {
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> v(kMaxQuadsPerCall * 6);
        for (size_t i = 0; i < kMaxQuadsPerCall; ++i) {
            const auto base = static_cast<GLushort>(i * 4);
            // tl, bl, tr and bl, br, tr of each quad.
            const GLushort q[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                   static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 3),
                                   static_cast<GLushort>(base + 2)};
            std::copy(q, q + 6, v.begin() + static_cast<ptrdiff_t>(i * 6));
        }
        return v;
    }();
    return indices;
}

// The attribute pointers are set to addresses inside the caller's array, so it must stay alive and
// unmoved until the draw call has been made.
void setUpQuadState(Texture2D* texture, GLProgram* program, const BlendFunc& blend, const float* mvp16,
                    const Quad* quads) {
    program->use();
    program->setUniformsForBuiltins(orIdentity(mvp16));
    blendFunc(blend);
    bindTexture2D(texture ? texture->getName() : 0);
    const auto* base = reinterpret_cast<const char*>(quads);
    const GLsizei stride = sizeof(QuadVertex);
    if (texture) {
        enableVertexAttribs(kAttribFlagPosColorTex);
        vertexAttribPointer(kAttribTexCoords, 2, GL_FLOAT, false, stride, base + offsetof(QuadVertex, texCoords));
    } else {
        enableVertexAttribs(kAttribFlagPosition | kAttribFlagColor);
    }
    vertexAttribPointer(kAttribPosition, 3, GL_FLOAT, false, stride, base + offsetof(QuadVertex, vertices));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    vertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, true, stride, base + offsetof(QuadVertex, colors));
}

void drawQuadRun(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                 const float* mvp16) {
    const auto& indices = quadIndices();
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, kMaxQuadsPerCall);
        // The indices start from 0 again in each call, so the pointers have to move to the first
        // quad of the piece. 20000 quads are drawn as 16384 and then 3616.
        setUpQuadState(texture, program, blend, mvp16, quads + done);
        drawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices.data());
        done += n;
    }
}

// The box a quad covers in the batch's space (the matrix maps it to the
// screen the same way for every run).
struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    void add(const Box& o) {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    // Touching counts: a pixel on a shared edge might be drawn by both.
    bool meets(const Box& o) const {
        return !(maxX < o.minX || o.maxX < minX || maxY < o.minY || o.maxY < minY);
    }
};

Box boxOf(const Quad* quads, size_t count) {
    // Starts at a real corner, as starting at zero would stretch the box to the origin. Needs at
    // least one quad.
    Box b{quads[0].tl.vertices.x, quads[0].tl.vertices.y, quads[0].tl.vertices.x, quads[0].tl.vertices.y};
    for (size_t i = 0; i < count; ++i)
        for (const QuadVertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
            b.add({v->vertices.x, v->vertices.y, v->vertices.x, v->vertices.y});
    return b;
}

// Quads of one texture, program and blend function, drawn in one call; it
// holds a reference to its texture and program.
struct Run {
    std::vector<Quad> quads;
    Texture2D* texture = nullptr;
    GLProgram* program = nullptr;
    BlendFunc blend;
    Box box;  // of all its quads
};

// The pending runs, in drawing order, under one matrix. A quad joins the
// latest run of its state when no run after that one reaches its box:
// drawings that cover no pixel in common give the same pixels in either
// order, so a list of rows of pictures and texts draws in a call per kind
// of picture rather than one per change.
struct Batch {
    static constexpr size_t kMaxRuns = 32;
    std::vector<Run> runs;  // the first `used` are pending; the rest keep their memory
    size_t used = 0;
    size_t quadCount = 0;
    float mvp[16] = {};
    // Set while the runs are drawn, so a flush reached from inside the drawing returns instead of
    // drawing them again.
    bool flushing = false;

    // Runs still pending at exit are dropped undrawn, with their references.
    ~Batch() {
        // Runs past used hold no references: flushBatch has released and nulled theirs.
        for (size_t i = 0; i < used; ++i) {
            if (runs[i].texture) runs[i].texture->release();
            if (runs[i].program) runs[i].program->release();
        }
    }
};

Batch& batch() {
    static Batch b;
    return b;
}

struct ColorVertex {
    float x, y;
    ccColor4B color;
};

ccColor4B toBytes(const ccColor4F& c) {
    // Clamped before scaling, so 1.5 gives 255 instead of overflowing the byte; 0.5 gives 127.5,
    // rounded to 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void drawColored(GLenum mode, const ColorVertex* v, size_t count, const float* mvp16, const BlendFunc& blend) {
    if (count == 0) return;
    // Without this, quads batched earlier would be drawn later and cover the shape.
    flushBatch();
    GLProgram* program = ProgramCache::shared().programForKey(kProgramPositionColor);
    program->use();
    program->setUniformsForBuiltins(orIdentity(mvp16));
    blendFunc(blend);
    enableVertexAttribs(kAttribFlagPosition | kAttribFlagColor);
    const auto* base = reinterpret_cast<const char*>(v);
    // Positions have two floats here; GL fills in z as 0 and w as 1.
    vertexAttribPointer(kAttribPosition, 2, GL_FLOAT, false, sizeof(ColorVertex), base + offsetof(ColorVertex, x));
    vertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, true, sizeof(ColorVertex),
                        base + offsetof(ColorVertex, color));
    drawArrays(mode, 0, static_cast<GLsizei>(count));
}

}  // namespace

Quad makeQuad(const Rect& r, const Rect& t, ccColor4B color) {
    Quad q;
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    const float u0 = t.getMinX(), u1 = t.getMaxX(), v0 = t.getMinY(), v1 = t.getMaxY();
    // Positions grow upwards while v grows downwards in the picture, so the top corners take the
    // smaller v: a texture rect from 0.25 to 0.5 has 0.25 at the top.
    q.tl = {{x0, y1, 0}, color, {u0, v0}};
    q.bl = {{x0, y0, 0}, color, {u0, v1}};
    q.tr = {{x1, y1, 0}, color, {u1, v0}};
    q.br = {{x1, y0, 0}, color, {u1, v1}};
    return q;
}

void transformQuad(Quad& quad, const float* m) {
    if (!m) return;
    for (QuadVertex* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        // A copy, because each result needs the old x, y and z. The matrix is column-major, with
        // the translation in m[12] to m[14]: if it only moves by m[12] = 10, x 3 becomes 13. The
        // fourth row is not applied, so a perspective matrix does not belong here.
        const Vertex3F p = v->vertices;
        v->vertices.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        v->vertices.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        v->vertices.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    }
}

void drawQuad(const Quad& quad, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
              const float* mvp16) {
    flushBatch();
    program = programFor(program, texture);
    if (!program) return;
    setUpQuadState(texture, program, blend, mvp16, &quad);
    // The corners lie in memory as tl, bl, tr, br, the order in which a strip forms the quad's two
    // triangles, so no indices are needed.
    drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void drawQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
               const float* mvp16) {
    if (!quads || count == 0) return;
    flushBatch();
    program = programFor(program, texture);
    if (!program) return;
    drawQuadRun(quads, count, texture, program, blend, mvp16);
}

void batchQuad(const Quad& quad, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
               const float* mvp16) {
    batchQuads(&quad, 1, texture, program, blend, mvp16);
}

void batchQuads(const Quad* quads, size_t count, Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                const float* mvp16) {
    if (!quads || count == 0) return;
    // Resolved before the search, so that a null program and the same default passed by name share
    // a run.
    program = programFor(program, texture);
    if (!program) return;
    Batch& b = batch();
    const float* m = orIdentity(mvp16);
    // One matrix serves the whole batch, so a different one ends it. Quads of nodes in different
    // places can still share a batch if transformQuad first moves them into a common space and
    // they are passed with the same matrix.
    if (b.used > 0 && std::memcmp(m, b.mvp, sizeof b.mvp) != 0) flushBatch();
    const Box box = boxOf(quads, count);
    Run* into = nullptr;
    // Goes from the newest run back. With runs A and then B, a quad of A's state joins A if it
    // stays clear of B's box; if it meets that box, joining A would draw it under B, so the search
    // stops and a new run is opened. State is compared first, as overlap within a run does no
    // harm: its quads keep their order.
    for (size_t i = b.used; i-- > 0;) {
        Run& r = b.runs[i];
        if (r.texture == texture && r.program == program && r.blend == blend) {
            into = &r;
            break;
        }
        if (r.box.meets(box)) break;
    }
    if (!into) {
        // A full batch is drawn to make room. That sets used to 0, so the next line stores the
        // matrix for the batch that starts here.
        if (b.used == Batch::kMaxRuns) flushBatch();
        if (b.used == 0) std::memcpy(b.mvp, m, sizeof b.mvp);
        if (b.runs.size() == b.used) b.runs.emplace_back();
        // Taken after emplace_back, which may move the runs in memory.
        into = &b.runs[b.used++];
        // The caller may release its texture or program before the flush, so the run holds its own
        // references until then.
        if (texture) texture->retain();
        program->retain();
        into->texture = texture;
        into->program = program;
        into->blend = blend;
        into->box = box;
    } else {
        // The joint box also covers the gap between quads far apart. A later quad in that gap
        // counts as meeting it, which may cost an extra run but cannot upset the drawing order.
        into->box.add(box);
    }
    // The quads are copied, so the caller's array may go as soon as this returns.
    into->quads.insert(into->quads.end(), quads, quads + count);
    b.quadCount += count;
}

void flushBatch() {
    Batch& b = batch();
    if (b.used == 0 || b.flushing) return;
    b.flushing = true;
    for (size_t i = 0; i < b.used; ++i) {
        Run& r = b.runs[i];
        drawQuadRun(r.quads.data(), r.quads.size(), r.texture, r.program, r.blend, b.mvp);
    }
    const size_t used = b.used;
    // Marked empty before the references go: if a release destroys a texture and that leads to
    // another flush, these runs are not drawn twice.
    b.used = 0;
    b.quadCount = 0;
    b.flushing = false;
    for (size_t i = 0; i < used; ++i) {
        Run& r = b.runs[i];
        // clear keeps the vector's capacity, so the next batch can fill this run without
        // allocating.
        r.quads.clear();
        Texture2D* texture = r.texture;
        GLProgram* program = r.program;
        r.texture = nullptr;
        r.program = nullptr;
        if (texture) texture->release();
        // Needs no null test, unlike the texture: batchQuads opens no run without a program.
        program->release();
    }
}

size_t pendingBatchQuads() { return batch().quadCount; }

void drawLine(const Point& from, const Point& to, const ccColor4F& color, const float* mvp16) {
    const Point pts[2] = {from, to};
    drawPolyline(pts, 2, false, color, mvp16);
}

void drawLine(const Point& from, const Point& to, const ccColor4B& color, const float* mvp16) {
    drawLine(from, to, toColor4F(color), mvp16);
}

void drawPolyline(const Point* points, size_t count, bool closed, const ccColor4F& color, const float* mvp16) {
    if (!points || count < 2) return;
    const ccColor4B c = toBytes(color);
    std::vector<ColorVertex> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = {points[i].x, points[i].y, c};
    // The loop mode adds the edge from the last point to the first, so a closed line does not
    // repeat its first point.
    drawColored(closed ? GL_LINE_LOOP : GL_LINE_STRIP, v.data(), v.size(), mvp16, kBlendStraightAlpha);
}

void drawSolidRect(const Rect& rect, const ccColor4F& color, const float* mvp16, const BlendFunc& blend) {
    // The corners go round the rectangle in order, because the fan joins neighbours in the list; a
    // crosswise order would leave part of it unfilled.
    const Point pts[4] = {{rect.getMinX(), rect.getMinY()},
                          {rect.getMaxX(), rect.getMinY()},
                          {rect.getMaxX(), rect.getMaxY()},
                          {rect.getMinX(), rect.getMaxY()}};
    drawSolidPolygon(pts, 4, color, mvp16, blend);
}

void drawSolidPolygon(const Point* points, size_t count, const ccColor4F& color, const float* mvp16,
                      const BlendFunc& blend) {
    if (!points || count < 3) return;
    const ccColor4B c = toBytes(color);
    std::vector<ColorVertex> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = {points[i].x, points[i].y, c};
    // Each triangle of the fan starts at the first point, so a convex outline is filled exactly,
    // while a hollow in a concave one may be filled too.
    drawColored(GL_TRIANGLE_FAN, v.data(), v.size(), mvp16, blend);
}

void drawDot(const Point& center, float radius, const ccColor4F& color, const float* mvp16, unsigned segments) {
    if (radius <= 0) return;
    // Fewer than 3 segments means a count chosen by size: radius 5 gives 10, raised to 16; radius
    // 40 gives 80; radius 100 gives 200, cut to 128.
    if (segments < 3) segments = std::clamp(static_cast<unsigned>(radius * 2), 16u, 128u);
    std::vector<Point> pts(segments);
    const float step = 2.0f * 3.14159265358979f / static_cast<float>(segments);
    // The starting point is not repeated at the end: the fan begins there, so its last triangle
    // closes the circle.
    for (unsigned i = 0; i < segments; ++i) {
        const float a = step * static_cast<float>(i);
        pts[i] = {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    }
    drawSolidPolygon(pts.data(), pts.size(), color, mvp16);
}

}  // namespace engine::gl
