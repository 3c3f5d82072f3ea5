/*
 * Compiles shader programs from stored sources and rebuilds them when the GL context changes.
 * Sources and attribute bindings are set first, link then marks the program as wanted, and the
 * build runs there or, without a context, at the first getProgram that has one. Using the program
 * and setting uniforms go through getProgram, which compares the generation of the last build with
 * the current one. Uniform values already sent are remembered until the program is dropped.
 */
#include "engine/gl/GLProgram.h"

#include <cstring>

#include "engine/base/Log.h"

namespace engine::gl {

GLProgram::~GLProgram() { dropGL(); }

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    return createWithInit(new GLProgram(), [&](GLProgram* p) {
        if (!p->initWithVertexShaderSource(vertexSource, fragmentSource)) return false;
        p->addAttribute(kAttributeNamePosition, kAttribPosition);
        p->addAttribute(kAttributeNameColor, kAttribColor);
        p->addAttribute(kAttributeNameTexCoord, kAttribTexCoords);
        if (!p->link()) return false;
        p->updateUniforms();
        return true;
    });
}

std::string GLProgram::withFragmentPrecision(const std::string& source) {
    // A #version line must come before other code, so a source starting with one is left as it is.
    if (source.find("precision ") != std::string::npos || source.rfind("#version", 0) == 0) return source;
    return "precision mediump float;\n" + source;
}

bool GLProgram::initWithVertexShaderSource(const std::string& vertexSource, const std::string& fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) return false;
    dropGL();
    vertexSource_ = vertexSource;
    fragmentSource_ = withFragmentPrecision(fragmentSource);
    attributes_.clear();
    // Until link is called again getProgram returns 0, and the attributes have to be added anew.
    linked_ = failed_ = false;
    return true;
}

void GLProgram::addAttribute(const char* name, GLuint index) {
    // Adding a name twice replaces its index instead of binding it twice.
    for (auto& a : attributes_) {
        if (a.first == name) {
            a.second = index;
            return;
        }
    }
    attributes_.emplace_back(name, index);
}

bool GLProgram::link() {
    if (vertexSource_.empty()) return false;
    // Set even if the build then fails; failed_ records that separately.
    linked_ = true;
    failed_ = false;
    dropGL();
    if (!hasContext()) return true;
    return build();
}

bool GLProgram::build() {
    dropGL();
    // Recorded before compiling, so a failure also counts as this context's attempt.
    generation_ = contextGeneration();
    std::string log;
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource_, &log);
    if (!vs) {
        error_ = "vertex shader: " + log;
    } else {
        GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource_, &log);
        if (!fs) {
            error_ = "fragment shader: " + log;
        } else {
            program_ = createProgram();
            attachShader(program_, vs);
            attachShader(program_, fs);
            // Bindings take effect only at link time, so they must precede linkProgram.
            for (const auto& [name, index] : attributes_) bindAttribLocation(program_, index, name.c_str());
            if (!linkProgram(program_, &log)) {
                error_ = "link: " + log;
                deleteProgram(program_, generation_);
                program_ = 0;
            }
            // The shaders are released whether or not the link worked; a linked program no longer
            // needs them.
            deleteShader(fs);
        }
        deleteShader(vs);
    }
    if (!program_) {
        failed_ = true;
        logError("gl program: %s", error_.c_str());
        return false;
    }
    mvpLocation_ = uniformLocation(program_, kUniformMVPMatrix);
    samplerLocation_ = uniformLocation(program_, kUniformSampler);
    // A new program starts with default uniform values, so both have to be sent again.
    mvpSet_ = samplerSet_ = false;
    return true;
}

void GLProgram::dropGL() {
    deleteProgram(program_, generation_);
    program_ = 0;
    mvpLocation_ = samplerLocation_ = -1;
    mvpSet_ = samplerSet_ = false;
}

GLuint GLProgram::getProgram() {
    if (!linked_ || !hasContext()) return 0;
    // Builds for a new context, or when nothing was built yet. A failure in generation 1 returns 0
    // on each call without recompiling; generation 2 gets a fresh try.
    if (generation_ != contextGeneration() || (!program_ && !failed_)) {
        program_ = 0;  // a name of an earlier context
        failed_ = false;
        build();
    }
    return program_;
}

void GLProgram::updateUniforms() {
    if (GLuint p = getProgram()) {
        mvpLocation_ = uniformLocation(p, kUniformMVPMatrix);
        samplerLocation_ = uniformLocation(p, kUniformSampler);
    }
}

void GLProgram::use() { useProgram(getProgram()); }

void GLProgram::setUniformsForBuiltins(const float* mvp16) {
    const GLuint p = getProgram();
    if (!p) return;
    useProgram(p);  // uniforms go to the program in use
    // Uniforms stay with the program, so an unchanged matrix is not resent. Null leaves the
    // previous one in place.
    if (mvp16 && (!mvpSet_ || std::memcmp(lastMVP_, mvp16, sizeof lastMVP_) != 0)) {
        std::memcpy(lastMVP_, mvp16, sizeof lastMVP_);
        mvpSet_ = true;
        uniformMatrix4fv(mvpLocation_, mvp16);
    }
    if (!samplerSet_) {
        uniform1i(samplerLocation_, 0);
        samplerSet_ = true;
    }
}

GLint GLProgram::getUniformLocation(const char* name) {
    GLuint p = getProgram();
    return p ? uniformLocation(p, name) : -1;
}

// The location must come from the current build, as a rebuild may number uniforms differently.
void GLProgram::setUniformLocationWith1i(GLint location, GLint v) {
    use();
    uniform1i(location, v);
}

void GLProgram::setUniformLocationWith4f(GLint location, float a, float b, float c, float d) {
    use();
    uniform4f(location, a, b, c, d);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const float* m16) {
    use();
    uniformMatrix4fv(location, m16);
}

}  // namespace engine::gl
