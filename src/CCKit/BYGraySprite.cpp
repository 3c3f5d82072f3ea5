#include "CCKit/BYGraySprite.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/ShaderSources.h"

using namespace engine;

BYGraySprite* BYGraySprite::create(const char* file) {
    if (!file || !*file) return nullptr;
    return createWithInit(new BYGraySprite(), [&](BYGraySprite* s) { return s->initWithFile(file); });
}

BYGraySprite* BYGraySprite::createWithTexture(gl::Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithInit(new BYGraySprite(), [&](BYGraySprite* s) { return s->initWithTexture(texture); });
}

bool BYGraySprite::initWithTexture(gl::Texture2D* texture) { return Sprite::initWithTexture(texture); }

bool BYGraySprite::initWithTexture(gl::Texture2D* texture, const Rect& rect) {
    if (!Sprite::initWithTexture(texture, rect)) return false;
    // The empty sprite every Sprite starts as needs no program.
    if (!texture) return true;
    // The shared grey program of the current context; a program of its own
    // (compiled and linked per sprite) only when there is none.
    if (gl::GLProgram* shared = gl::ProgramCache::shared().programForKey(gl::kProgramPositionTextureGrey)) {
        setShaderProgram(shared);
        return true;
    }
    auto* program = new gl::GLProgram();
    program->initWithVertexShaderSource(gl::kPositionTextureColorVert, gl::kPositionTextureGreyFrag);
    program->addAttribute(gl::kAttributeNamePosition, 0);
    program->addAttribute(gl::kAttributeNameColor, 1);
    program->addAttribute(gl::kAttributeNameTexCoord, 2);
    const bool linked = program->link();
    if (linked) program->updateUniforms();
    setShaderProgram(program);
    program->release();
    return linked;
}
