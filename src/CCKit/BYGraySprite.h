#pragma once
#include "engine/render/Sprite.h"

// A sprite drawn in shades of grey (0.299 r + 0.587 g + 0.114 b, alpha
// kept) by its own shader program in the node's slot, through the sprite
// batch; tint and opacity have no effect.
class BYGraySprite : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static BYGraySprite* create(const char* file);
    static BYGraySprite* createWithTexture(engine::gl::Texture2D* texture);

    bool initWithTexture(engine::gl::Texture2D* texture, const engine::Rect& rect) override;
    bool initWithTexture(engine::gl::Texture2D* texture) override;
};
