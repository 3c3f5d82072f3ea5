#pragma once
#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Geometry.h"

// The one place the engine talks to OpenGL ES 2.0. Every function returns at
// once when no context is current (null mode); the state it would have set
// is still recorded where callers read it back (viewport, scissor). Other
// engine code calls GL only through these functions, so that null mode is a
// single check and a pending quad batch is flushed before any state changes.
namespace engine::gl {

// ---- context presence

// True while a GL context is current on this thread.
bool hasContext();
// A host (window or offscreen) reports that its context is now current.
// generation 0 means a new context: it gets a new generation number, which
// is returned; the host passes it back when it makes the same context
// current again. GL names made under another generation are never used or
// deleted. The state cache starts afresh.
unsigned contextBecameCurrent(unsigned generation = 0);
// A host reports that its context is about to be destroyed or released;
// pending drawing is flushed first, then null mode resumes.
void contextWillBeReleased();
unsigned contextGeneration();
// Forgets the cached GL state (after GL calls made outside this layer).
void invalidateStateCache();

// ---- draw-call counter (counted in null mode too: what would be sent)

unsigned drawCallCount();
void resetDrawCallCount();

// ---- vertex attributes

enum : GLuint { kAttribPosition = 0, kAttribColor = 1, kAttribTexCoords = 2 };
enum : unsigned {
    kAttribFlagNone = 0,
    kAttribFlagPosition = 1u << kAttribPosition,
    kAttribFlagColor = 1u << kAttribColor,
    kAttribFlagTexCoords = 1u << kAttribTexCoords,
    kAttribFlagPosColorTex = kAttribFlagPosition | kAttribFlagColor | kAttribFlagTexCoords,
};
// Enables exactly the attributes in flags.
void enableVertexAttribs(unsigned flags);
// Client-side arrays (no buffer object is ever bound to GL_ARRAY_BUFFER).
void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                         const void* pointer);

// ---- blending

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};
// Premultiplied-alpha textures (every texture the engine loads).
constexpr BlendFunc kBlendPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// Straight alpha (solid colours, lines, dots).
constexpr BlendFunc kBlendStraightAlpha{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
constexpr BlendFunc kBlendAdditive{GL_SRC_ALPHA, GL_ONE};
constexpr BlendFunc kBlendOneOne{GL_ONE, GL_ONE};

void blendFunc(const BlendFunc& blend);

// ---- textures

GLuint createTexture();
// Deletes only when the name belongs to the current generation.
void deleteTexture(GLuint name, unsigned generation);
void bindTexture2D(GLuint name);
// RGBA8; pixels may be null (storage left undefined). Binds the texture.
void texImageRGBA(GLuint name, int width, int height, const void* pixels);
// A width x height block of RGBA8 pixels at (x, y) of an existing texture.
void texSubImageRGBA(GLuint name, int x, int y, int width, int height, const void* pixels);
void texParameters(GLuint name, GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT);
GLint maxTextureSize();

// ---- shaders and programs

// 0 on failure, with the compiler's log in *log.
GLuint compileShader(GLenum type, const std::string& source, std::string* log);
GLuint createProgram();
void attachShader(GLuint program, GLuint shader);
void deleteShader(GLuint shader);
void bindAttribLocation(GLuint program, GLuint index, const char* name);
bool linkProgram(GLuint program, std::string* log);
void deleteProgram(GLuint program, unsigned generation);
GLint uniformLocation(GLuint program, const char* name);
void useProgram(GLuint program);
// Uniforms of the program in use.
void uniform1i(GLint location, GLint v);
void uniform4f(GLint location, float a, float b, float c, float d);
void uniformMatrix4fv(GLint location, const float* m16);

// ---- drawing (each counts one draw call)

void drawArrays(GLenum mode, GLint first, GLsizei count);
void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

// ---- target, viewport, scissor

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const PixelRect& o) const { return !(*this == o); }
};

void setViewport(const PixelRect& r);
PixelRect viewport();
// Rectangle in framebuffer pixels, origin bottom-left.
void setScissorRect(const PixelRect& r);
PixelRect scissorRect();
void setScissorEnabled(bool on);
bool scissorEnabled();
void clear(const ccColor4F& color);

GLuint createFramebuffer();
void deleteFramebuffer(GLuint name, unsigned generation);
void bindFramebuffer(GLuint name);
GLuint boundFramebuffer();
// Attaches the texture as colour buffer of the bound framebuffer; false
// when incomplete.
bool framebufferTexture(GLuint texture);
// RGBA8 rows bottom-up as GL gives them; false in null mode.
bool readPixels(const PixelRect& r, void* out);

}  // namespace engine::gl
