#pragma once
#include <string>

#include "engine/core/Layer.h"

class CCModalLayer;

// The customer-service popup: the service message of the text table in a
// scrolling box, in its own modal layer. Nothing in the game opens it.
class ServiceLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ServiceLayer)
    bool init() override;

    void closeCallBack(engine::Object* sender);
    // Reachable from no button: the strategy page, then the popup closes.
    void strategyCallBack(engine::Object* sender);
    // The help (2) or strategy (3) page address with its signed query, as
    // the page would be opened; the popup drops it.
    std::string openWebLayer(int urlType);

    CCModalLayer* getModalLayer() const { return modalLayer_; }

private:
    CCModalLayer* modalLayer_ = nullptr;  // owns this layer
};
