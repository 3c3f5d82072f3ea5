#pragma once
#include <string>

#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/render/QuadColorNode.h"

namespace engine {

namespace gl {
class Texture2D;
class GLProgram;
}  // namespace gl
class SpriteFrame;
class SpriteBatchNode;

// A textured rectangle. The texture rect is in points; the content size is
// the rect's size (the original size of a trimmed frame). Anchor (0.5, 0.5).
// Every create and init goes through the virtual initWithTexture(texture,
// rect), so a subclass that overrides it is initialised on every path.
//
// Drawn through the quad batch: the quad is kept in node space and moved
// into world space on the CPU, so consecutive sprites of one texture, blend
// function and program go out in one draw call. A program in the node's
// shader-program slot replaces the standard one.
class Sprite : public QuadColorNode {
public:
    // An empty sprite (no texture).
    static Sprite* create();
    // A picture through the search paths, or an absolute path; null when it
    // cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // Null for a null texture.
    static Sprite* createWithTexture(gl::Texture2D* texture);
    static Sprite* createWithTexture(gl::Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame from the sprite-frame cache; null when it is not there.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    // The whole texture; false for a null texture.
    virtual bool initWithTexture(gl::Texture2D* texture);
    // The one initialisation every path reaches. A null texture makes an
    // empty sprite.
    virtual bool initWithTexture(gl::Texture2D* texture, const Rect& rect);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Also picks the texture's default blend function and whether opacity
    // multiplies the colour (premultiplied textures). Inside a batch node
    // only the batch's texture is accepted.
    virtual void setTexture(gl::Texture2D* texture);
    gl::Texture2D* getTexture() const { return texture_; }

    // Rect in points; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Lower-left corner of the drawn rectangle in node space.
    const Point& getOffsetPosition() const { return offsetPosition_; }

    // Texture, rect, rotation, offset and original size of the frame.
    virtual void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A new frame of what is shown now (autoreleased).
    SpriteFrame* displayFrame() const;
    // Frames of an Animate: a SpriteFrame is shown, anything else ignored.
    void applyAnimationFrame(Object* frame) override;

    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    bool isFlipX() const override { return flipX_; }
    bool isFlipY() const override { return flipY_; }

    void setBlendFunc(const gl::BlendFunc& blend) { blend_ = blend; }
    const gl::BlendFunc& getBlendFunc() const { return blend_; }

    // Four vertices of 24 bytes in node space (tl, bl, tr, br).
    const gl::Quad& getQuad() const { return quad_; }
    // The quad through the model-view matrix on top of the stack.
    gl::Quad worldQuad() const;

    // Also takes the parent's batch node.
    void setParent(Node* parent) override;

    void draw() override;

    // The batch node that draws this sprite (null: drawn alone); follows
    // the parent, for the sprite and the sprites below it.
    SpriteBatchNode* getBatchNode() const { return batchNode_; }
    virtual void setBatchNode(SpriteBatchNode* batch);

protected:
    // Colour and opacity into the vertex colours.
    void updateColor() override;
    void updateTextureCoords();
    void updateVertices();
    gl::GLProgram* programInSlot() const;

    gl::Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rectRotated_ = false;
    Point unflippedOffsetFromCenter_;
    Point offsetPosition_;
    bool flipX_ = false, flipY_ = false;
    gl::BlendFunc blend_ = gl::kBlendPremultiplied;
    gl::Quad quad_;
    SpriteBatchNode* batchNode_ = nullptr;
};

}  // namespace engine
