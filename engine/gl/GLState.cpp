/*
 * Keeps one shared record of GL state and passes calls on to GL while a context is active, leaving
 * out binds, blend and attribute changes that the record shows are already in force. Setters and
 * draw calls flush the pending quad batch first, so those quads are drawn under the state they
 * were queued for. A host reports its context with contextBecameCurrent, which starts the record
 * afresh, and must call contextWillBeReleased while that context is still current. Generation
 * numbers tie object names to the context that made them, so a delete meant for an earlier context
 * does nothing.
 */
#include "engine/gl/GLState.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/gl/Draw.h"

namespace engine::gl {

namespace {

// With active false, the setters for viewport and scissor still write here, while the other
// setters return without touching the record.
struct State {
    bool active = false;
    // Keeps its value after the context is released, so contextGeneration() goes on naming the
    // last one.
    unsigned generation = 0;
    unsigned drawCalls = 0;
    // Cache of what GL holds; valid only while active.
    bool known = false;
    GLuint texture = 0;
    GLuint program = 0;
    GLuint framebuffer = 0;
    BlendFunc blend;
    // Bit i stands for vertex attribute i, so 5 means that attributes 0 and 2 are enabled.
    unsigned attribs = 0;
    // Recorded in null mode too.
    PixelRect viewport;
    PixelRect scissor;
    bool scissorOn = false;
};

State g;

// Anything that changes GL state or draws first sends the pending quads.
inline void beforeChange() { flushBatch(); }

// Pushes the record into GL without comparing, for moments when GL's real state is not known.
// Viewport and framebuffer are left out because both callers have just read them from GL.
void applyAll() {
    glEnable(GL_BLEND);
    glBlendFunc(g.blend.src, g.blend.dst);
    glDisable(GL_DEPTH_TEST);
    // Pixel rows are passed tightly packed in both directions, for uploads and for readPixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The record holds one texture, so unit 0 has to stay the active unit for g.texture to
    // describe the real binding.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glUseProgram(g.program);
    for (GLuint i = 0; i < 3; ++i) {
        if (g.attribs & (1u << i)) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    // With a buffer bound, GL would take the pointers given to vertexAttribPointer and
    // drawElements as offsets into that buffer instead of client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (g.scissorOn) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
    glScissor(g.scissor.x, g.scissor.y, g.scissor.width, g.scissor.height);
    g.known = true;
}

// Sets the defaults for a context that has just become current. The scissor rectangle is not
// reset: one recorded in null mode carries over and is applied, though the scissor test itself
// starts switched off.
void resetCache() {
    g.texture = 0;
    g.program = 0;
    g.blend = kBlendPremultiplied;
    g.attribs = 0;
    g.scissorOn = false;
    g.framebuffer = 0;
    GLint fb = 0;
    // Framebuffer and viewport are read from GL rather than assumed, so the record starts from
    // whatever the context arrives with. This replaces a viewport recorded in null mode.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    g.framebuffer = static_cast<GLuint>(fb);
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    g.viewport = {vp[0], vp[1], vp[2], vp[3]};
    applyAll();
}

// The compiler's or linker's message of a shader or program.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint len = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &len);
    // GL's length counts the terminating zero and is 0 when there is no log. The buffer therefore
    // has at least one character and is zero-filled, so the return below yields an empty string in
    // that case.
    std::vector<char> text(static_cast<size_t>(len > 0 ? len : 1), '\0');
    getLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

}  // namespace

bool hasContext() { return g.active; }

unsigned contextBecameCurrent(unsigned generation) {
    if (g.active) flushBatch();
    static unsigned lastGeneration = 0;
    g.active = true;
    // New contexts are numbered 1, 2, 3 and so on. Passing 1 back later restores generation 1
    // without moving the counter, so the next new context still gets an unused number.
    g.generation = generation != 0 ? generation : ++lastGeneration;
    resetCache();
    return g.generation;
}

void contextWillBeReleased() {
    if (!g.active) return;
    // The flush must come before active is cleared, since the draw functions send nothing to GL
    // afterwards. glFinish then waits until GL has carried out the work.
    flushBatch();
    glFinish();
    g.active = false;
    g.known = false;
}

unsigned contextGeneration() { return g.generation; }

// Texture, program, blend, attributes and scissor keep their recorded values, and applyAll forces
// them back into GL. Viewport and framebuffer go the other way: whatever GL holds now is taken
// into the record.
void invalidateStateCache() {
    if (!g.active) return;
    flushBatch();
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    g.viewport = {vp[0], vp[1], vp[2], vp[3]};
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    g.framebuffer = static_cast<GLuint>(fb);
    applyAll();
}

unsigned drawCallCount() { return g.drawCalls; }
void resetDrawCallCount() { g.drawCalls = 0; }

void enableVertexAttribs(unsigned flags) {
    if (!g.active) return;
    beforeChange();
    for (GLuint i = 0; i < 3; ++i) {
        unsigned bit = 1u << i;
        // Touches just the attributes that differ: going from flags 1 to flags 5 makes one call,
        // enabling index 2.
        if ((flags & bit) == (g.attribs & bit)) continue;
        if (flags & bit) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    g.attribs = flags;
}

void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                         const void* pointer) {
    if (!g.active) return;
    beforeChange();
    // The pointer is not cached and GL reads through it at draw time, so the memory must stay
    // valid until the draw call has been made.
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

void blendFunc(const BlendFunc& blend) {
    if (!g.active) return;
    beforeChange();
    if (blend == g.blend) return;
    glBlendFunc(blend.src, blend.dst);
    g.blend = blend;
}

GLuint createTexture() {
    if (!g.active) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void deleteTexture(GLuint name, unsigned generation) {
    // GL hands out the same small numbers in every context, so a name from an older generation
    // could belong to an unrelated texture here.
    if (!g.active || name == 0 || generation != g.generation) return;
    beforeChange();
    // GL itself falls back to texture 0 when the bound texture is deleted. If the record kept the
    // old name, a new texture given that same name would be taken as already bound.
    if (g.texture == name) g.texture = 0;
    glDeleteTextures(1, &name);
}

void bindTexture2D(GLuint name) {
    if (!g.active) return;
    // The flush comes before the comparison, so it happens even when the texture is already bound.
    // The upload and parameter functions below rely on that: they alter a texture that pending
    // quads may still need in its old form.
    beforeChange();
    if (g.texture == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    g.texture = name;
}

void texImageRGBA(GLuint name, int width, int height, const void* pixels) {
    if (!g.active || name == 0) return;
    bindTexture2D(name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void texSubImageRGBA(GLuint name, int x, int y, int width, int height, const void* pixels) {
    if (!g.active || name == 0 || width <= 0 || height <= 0 || !pixels) return;
    bindTexture2D(name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void texParameters(GLuint name, GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT) {
    if (!g.active || name == 0) return;
    bindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}

GLint maxTextureSize() {
    if (!g.active) return 0;
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v;
}

// Returns 0 without touching *log when there is no context or GL cannot create the shader object;
// the log is filled just for a failed compile.
GLuint compileShader(GLenum type, const std::string& source, std::string* log) {
    if (!g.active) return 0;
    GLuint shader = glCreateShader(type);
    if (shader == 0) return 0;
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    if (log) *log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

GLuint createProgram() { return g.active ? glCreateProgram() : 0; }

void attachShader(GLuint program, GLuint shader) {
    if (g.active && program && shader) glAttachShader(program, shader);
}

void deleteShader(GLuint shader) {
    if (g.active && shader) glDeleteShader(shader);
}

void bindAttribLocation(GLuint program, GLuint index, const char* name) {
    if (g.active && program) glBindAttribLocation(program, index, name);
}

// A program that fails to link is not deleted here; it stays with the caller.
bool linkProgram(GLuint program, std::string* log) {
    if (!g.active || program == 0) return false;
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    if (log) *log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    return false;
}

void deleteProgram(GLuint program, unsigned generation) {
    if (!g.active || program == 0 || generation != g.generation) return;
    beforeChange();
    // GL merely marks a program for deletion while it is in use, so it is taken out of use first
    // and the record follows.
    if (g.program == program) {
        glUseProgram(0);
        g.program = 0;
    }
    glDeleteProgram(program);
}

GLint uniformLocation(GLuint program, const char* name) {
    if (!g.active || program == 0) return -1;
    return glGetUniformLocation(program, name);
}

void useProgram(GLuint program) {
    if (!g.active) return;
    beforeChange();
    if (g.program == program) return;
    glUseProgram(program);
    g.program = program;
}

void uniform1i(GLint location, GLint v) {
    // GL reports -1 for a uniform the program does not have; such calls end here without breaking
    // up the batch.
    if (!g.active || location < 0) return;
    beforeChange();
    glUniform1i(location, v);
}

void uniform4f(GLint location, float a, float b, float c, float d) {
    if (!g.active || location < 0) return;
    beforeChange();
    glUniform4f(location, a, b, c, d);
}

void uniformMatrix4fv(GLint location, const float* m16) {
    if (!g.active || location < 0) return;
    beforeChange();
    glUniformMatrix4fv(location, 1, GL_FALSE, m16);
}

void drawArrays(GLenum mode, GLint first, GLsizei count) {
    beforeChange();
    ++g.drawCalls;
    if (g.active) glDrawArrays(mode, first, count);
}

void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    beforeChange();
    // Counted before the context test, so null mode gives the same count for the calls made.
    ++g.drawCalls;
    if (g.active) glDrawElements(mode, count, type, indices);
}

void setViewport(const PixelRect& r) {
    beforeChange();
    g.viewport = r;
    if (g.active) glViewport(r.x, r.y, r.width, r.height);
}

PixelRect viewport() { return g.viewport; }

void setScissorRect(const PixelRect& r) {
    // Unlike the binds above, an unchanged value returns before the flush, so repeating the same
    // scissor does not split a batch.
    if (r == g.scissor) return;
    beforeChange();
    g.scissor = r;
    // GL rejects negative sizes, so a width of -3 is sent as 0, while scissorRect() still returns
    // the rectangle as it was given.
    if (g.active) glScissor(r.x, r.y, r.width < 0 ? 0 : r.width, r.height < 0 ? 0 : r.height);
}

PixelRect scissorRect() { return g.scissor; }

void setScissorEnabled(bool on) {
    if (on == g.scissorOn) return;
    beforeChange();
    g.scissorOn = on;
    if (!g.active) return;
    if (on) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

bool scissorEnabled() { return g.scissorOn; }

void clear(const ccColor4F& color) {
    if (!g.active) return;
    beforeChange();
    glClearColor(color.r, color.g, color.b, color.a);
    // GL limits a clear to the scissor rectangle while the scissor test is on.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLuint createFramebuffer() {
    if (!g.active) return 0;
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return name;
}

void deleteFramebuffer(GLuint name, unsigned generation) {
    if (!g.active || name == 0 || generation != g.generation) return;
    beforeChange();
    if (g.framebuffer == name) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.framebuffer = 0;
    }
    glDeleteFramebuffers(1, &name);
}

void bindFramebuffer(GLuint name) {
    if (!g.active) return;
    beforeChange();
    if (g.framebuffer == name) return;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    g.framebuffer = name;
}

GLuint boundFramebuffer() { return g.active ? g.framebuffer : 0; }

bool framebufferTexture(GLuint texture) {
    if (!g.active) return false;
    beforeChange();
    // Works on whichever framebuffer is bound, so bindFramebuffer has to come first.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("gl: framebuffer incomplete (0x%x)", status);
        return false;
    }
    return true;
}

// The flush puts pending quads into the pixels read. out needs width * height * 4 bytes, so a 2 x
// 3 rectangle takes 24.
bool readPixels(const PixelRect& r, void* out) {
    if (!g.active || r.width <= 0 || r.height <= 0) return false;
    beforeChange();
    // Errors left by earlier calls are drained first, so that the result speaks for this read
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::gl
