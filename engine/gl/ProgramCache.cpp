/*
 * Builds the built-in shader programs at construction and hands out programs by key. The map owns
 * one reference to each: built-in programs keep the one from new, added ones are retained, and
 * replacement or destruction releases it.
 */
#include "engine/gl/ProgramCache.h"

#include "engine/gl/ShaderSources.h"

namespace engine::gl {

ProgramCache::ProgramCache() {
    const struct {
        const char* key;
        const char* vert;
        const char* frag;
    } builtIn[] = {
        {kProgramPositionTextureColor, kPositionTextureColorVert, kPositionTextureColorFrag},
        {kProgramPositionTextureGrey, kPositionTextureColorVert, kPositionTextureGreyFrag},
        {kProgramPositionColor, kPositionColorVert, kPositionColorFrag},
    };
    for (const auto& b : builtIn) {
        auto* p = new GLProgram();
        p->initWithVertexShaderSource(b.vert, b.frag);
        // Attributes are added before link() and uniforms updated after it, because GL fixes both
        // kinds of location at link time.
        p->addAttribute(kAttributeNamePosition, kAttribPosition);
        p->addAttribute(kAttributeNameColor, kAttribColor);
        p->addAttribute(kAttributeNameTexCoord, kAttribTexCoords);
        p->link();
        p->updateUniforms();
        programs_[b.key] = p;
    }
}

ProgramCache::~ProgramCache() {
    for (auto& [key, p] : programs_) p->release();
}

// The pointer is borrowed; a null result means an unknown key.
GLProgram* ProgramCache::programForKey(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void ProgramCache::addProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Retained before the old entry is released, so adding the same program again cannot destroy
    // it.
    program->retain();
    auto it = programs_.find(key);
    if (it != programs_.end()) {
        it->second->release();
        it->second = program;
    } else {
        programs_[key] = program;
    }
}

}  // namespace engine::gl
