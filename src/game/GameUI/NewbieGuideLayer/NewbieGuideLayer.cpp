#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"

namespace {
NewbieGuideLayer* gInstance = nullptr;
}

NewbieGuideLayer* NewbieGuideLayer::instance() {
    if (!gInstance) {
        gInstance = new NewbieGuideLayer();
        gInstance->init();
    }
    return gInstance;
}

void NewbieGuideLayer::freeInstance() {
    if (!gInstance) return;
    gInstance->release();
    gInstance = nullptr;
}

void NewbieGuideLayer::setGuideIndex(const engine::Point& centre, const engine::Size&) {
    lastCentre_ = centre;
    ++targets_;
}
