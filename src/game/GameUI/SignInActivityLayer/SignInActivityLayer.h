#pragma once
#include "engine/core/Layer.h"

class TabModelLayer;

// The sign-in gift activity: a layer in a plain window of its own.
class SignInActivityLayer : public engine::Layer {
public:
    // Opens the window with the layer in it; null when it cannot be made.
    static SignInActivityLayer* create();
    bool init() override;
    TabModelLayer* getWindow() const { return window_; }

private:
    TabModelLayer* window_ = nullptr;  // holds the layer
};
