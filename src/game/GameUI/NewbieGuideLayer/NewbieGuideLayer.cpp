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

void NewbieGuideLayer::setGuideIndex(engine::Node* node) {
    lastTarget_ = GuideTarget{};
    lastTarget_.kind = node ? GuideTarget::Kind::Node : GuideTarget::Kind::Screen;
    lastTarget_.node = node;
    ++targets_;
}

void NewbieGuideLayer::setGuideIndex(const engine::Point& centre, const engine::Size& size) {
    lastTarget_ = GuideTarget{};
    lastTarget_.kind = GuideTarget::Kind::Rect;
    lastTarget_.centre = centre;
    lastTarget_.size = size;
    ++targets_;
}
