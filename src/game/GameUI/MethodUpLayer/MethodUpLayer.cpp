#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"

#include "CCKit/CCButton.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

MethodUpLayer* MethodUpLayer::create(const std::string& storageId) {
    auto* layer = new MethodUpLayer();
    layer->storageId_ = storageId;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MethodUpLayer::~MethodUpLayer() {
    safeRelease(target_);
}

void MethodUpLayer::setTarget(Object* target) {
    if (target) target->retain();
    safeRelease(target_);
    target_ = target;
}

bool MethodUpLayer::init() {
    if (!Layer::init()) return false;
    // The window takes its reference over when it opens.
    window_ = new TabModelLayer();
    window_->init();
    window_->loadButton(kModule, true, true);
    window_->tabTitles().push_back("METHOD_UPGRADE");
    window_->setTabIndex(0, Point(0, 0), 0, false);
    window_->setDelegate(this);
    window_->addChild(this, 1);
    const Size size = window_->getWindowSize();
    if (CCButton* back = getButton(this, sel(&MethodUpLayer::backCallBack), FIT_STR("20351", "png").c_str(),
                                   FIT_STR("20352", "png").c_str(), CCLocalizedString("BUTTON_BACK"), nullptr,
                                   nullptr, -128, "STLiti", 16, true)) {
        const Size b = back->getContentSize();
        back->setPosition(b.width / 2 + 4, size.height - b.height / 2 - 2);
        addChild(back, TabModelLayer::kZButton);
    }
    return true;
}

void MethodUpLayer::backCallBack(Object*) {
    // Nothing is levelled here yet, so the target is not called.
    if (window_) {
        window_->setDelegate(nullptr);
        window_->closeModalLayer(true, true);
    }
}

void MethodUpLayer::tabModalLayerCloseBack() {
    TabModelLayer* opener = windowToClose_;
    windowToClose_ = nullptr;
    if (opener) opener->closeModalLayer(true, true);
}
