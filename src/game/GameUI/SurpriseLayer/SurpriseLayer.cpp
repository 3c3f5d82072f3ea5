#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"

#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/LazyTabWindow.h"

using namespace engine;

SurpriseLayer* SurpriseLayer::createWithSignInSurprise(int32_t surpriseId, int kind) {
    return createWithInit(new SurpriseLayer(), [&](SurpriseLayer* p) {
        p->surpriseId_ = surpriseId;
        p->kind_ = kind;
        return p->initPopup("SURPRISE_TITLE", CCLocalizedString(LazyTabWindow::kNotThereYet), false);
    });
}

SurpriseLayer* SurpriseLayer::createWithItemSurprise(int32_t itemId, const std::string& text, int32_t count,
                                                     int16_t kind) {
    return createWithInit(new SurpriseLayer(), [&](SurpriseLayer* p) {
        p->itemId_ = itemId;
        p->kind_ = kind;
        return p->initPopup("SURPRISE_TITLE", strFormat("%s x%d", text.c_str(), count), false);
    });
}

SurpriseLayer::~SurpriseLayer() {
    safeRelease(target_);
}

void SurpriseLayer::setTarget(Object* target) {
    if (target == target_) return;
    if (target) target->retain();
    safeRelease(target_);
    target_ = target;
}

void SurpriseLayer::closeCallBack(Object* sender) {
    RetainGuard<SurpriseLayer> keep(this);
    if (getModalLayer() && target_ && selector_) (target_->*selector_)(this);
    StandInPopup::closeCallBack(sender);
}
