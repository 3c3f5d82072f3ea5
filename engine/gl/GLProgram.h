#pragma once
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/gl/GLState.h"

namespace engine::gl {

// Attribute and uniform names the engine's shaders share.
inline constexpr const char* kAttributeNamePosition = "a_position";
inline constexpr const char* kAttributeNameColor = "a_color";
inline constexpr const char* kAttributeNameTexCoord = "a_texCoord";
inline constexpr const char* kUniformMVPMatrix = "u_MVPMatrix";
inline constexpr const char* kUniformSampler = "u_texture";

// A vertex + fragment shader program. It keeps its sources and attribute
// bindings and compiles for the context that is current when it is first
// used (again after a new context), so it can be made in null mode, where
// it compiles nothing and every call is a no-op.
//
// Usage: initWithVertexShaderSource, addAttribute for each attribute, link,
// updateUniforms; then use + setUniformsForBuiltins(mvp) before drawing.
class GLProgram : public Object {
public:
    GLProgram() = default;
    ~GLProgram() override;

    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

    bool initWithVertexShaderSource(const std::string& vertexSource, const std::string& fragmentSource);
    void addAttribute(const char* name, GLuint index);
    // Binds the attributes and links; false (with a log line) when the
    // sources do not compile or link. Always true in null mode.
    bool link();
    // Looks up the built-in uniforms.
    void updateUniforms();
    void use();
    // Uses the program; u_MVPMatrix from a column-major 4x4 matrix,
    // u_texture = unit 0.
    void setUniformsForBuiltins(const float* mvp16);
    GLint getUniformLocation(const char* name);
    void setUniformLocationWith1i(GLint location, GLint v);
    void setUniformLocationWith4f(GLint location, float a, float b, float c, float d);
    void setUniformLocationWithMatrix4fv(GLint location, const float* m16);

    // GL name under the current context (0 in null mode or when it failed).
    GLuint getProgram();
    bool isLinked() const { return linked_; }
    const std::string& lastError() const { return error_; }

    // Adds the default float precision the ES fragment language requires
    // when the source does not declare one.
    static std::string withFragmentPrecision(const std::string& source);

private:
    bool build();
    void dropGL();
    std::string vertexSource_, fragmentSource_;
    std::vector<std::pair<std::string, GLuint>> attributes_;
    bool linked_ = false;
    bool failed_ = false;
    GLuint program_ = 0;
    unsigned generation_ = 0;
    GLint mvpLocation_ = -1, samplerLocation_ = -1;
    float lastMVP_[16] = {};
    bool mvpSet_ = false;
    bool samplerSet_ = false;
    std::string error_;
};

}  // namespace engine::gl
