#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/gl/Draw.h"

namespace engine {

namespace gl {
class Texture2D;
}

// Sprites of one texture drawn in one call. Children keep their own z, tag,
// transform, flips, colour and visibility; sprites below them are drawn too.
// The batch's program slot and blend function apply to all. Capacity (the
// quads reserved) grows as needed.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    // Null when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(gl::Texture2D* texture, unsigned capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;

    virtual bool initWithTexture(gl::Texture2D* texture, unsigned capacity);
    virtual bool initWithFile(const std::string& file, unsigned capacity);

    gl::Texture2D* getTexture() const { return texture_; }
    // Also given to every sprite in the batch.
    virtual void setTexture(gl::Texture2D* texture);
    void setBlendFunc(const gl::BlendFunc& blend) { blend_ = blend; }
    const gl::BlendFunc& getBlendFunc() const { return blend_; }

    unsigned getCapacity() const { return capacity_; }
    // Quads sent by the last visit.
    unsigned getQuadCount() const { return static_cast<unsigned>(quads_.size()); }

    using Node::addChild;
    // Only sprites of the batch's texture are taken.
    void addChild(Node* child, int zOrder, int tag) override;

    void visit() override;
    void draw() override;

protected:
    void collect(Node* node);
    void ensureCapacity(unsigned needed);

    gl::Texture2D* texture_ = nullptr;
    gl::BlendFunc blend_ = gl::kBlendPremultiplied;
    unsigned capacity_ = 0;
    std::vector<gl::Quad> quads_;
};

}  // namespace engine
