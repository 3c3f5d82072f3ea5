#pragma once
#include "game/GameUI/common/TabModelLayer.h"

// A window for a web page (help 2, strategy 3) that shows only its frame:
// the page itself is not loaded. Nothing in the game opens it.
class WebModel : public TabModelLayer {
public:
    using TabModelLayer::init;
    virtual bool init(int urlType);
    void loadWebLayer(int urlType);
    void closeCallBack(engine::Object* sender) override;
};
