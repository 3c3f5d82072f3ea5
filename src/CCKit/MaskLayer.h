#pragma once
#include "engine/core/LayerColor.h"

// A window-sized colour layer on the running scene (z-order and tag 20000)
// that swallows every touch at priority -128.
class MaskLayer : public engine::LayerColor {
public:
    using engine::LayerColor::init;
    // Attaches and autoreleases the layer; false (still the caller's) when
    // the colour layer cannot be made.
    virtual bool init(const engine::ccColor4B& colour);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }
    void close();
};
