/*
 * Runs a message box from creation to removal. init attaches the alert to the running scene and
 * takes its size from the background picture; loadAlertLayer must come after that, because it
 * places title, body and buttons relative to this size. A captioned button's callback tells the
 * delegate which button it was and then goes through closeAlertLayer, the common exit, which
 * reports the closing and removes the alert.
 */
#include "game/GameUI/common/CCAlertLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCKitTouch.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"

using namespace engine;

namespace {
// Three characters long; loadAlertLayer skips exactly 3 when it cuts the body, so a separator of
// another length needs that number changed too.
constexpr const char* kTitleSeparator = "#$#";

CCButton* captionButton(CCAlertLayer* alert, void (CCAlertLayer::*callback)(Object*), const char* key) {
    return window_parts::captionButton(alert, sel(callback), key, "20305", "20306", nullptr, 16,
                                       CCAlertLayer::kTouchPriority);
}

float f(double v) {
    return static_cast<float>(v);
}
}  // namespace

bool CCAlertLayer::init() {
    size_ = Size();
    delegate_ = nullptr;
    initCCAlert();
    return true;
}

void CCAlertLayer::initCCAlert() {
    Sprite* background = getCCSprite(FIT_STR("23101", "png").c_str(), nullptr);
    Scene* scene = Director::instance()->getRunningScene();
    // Without picture or scene the alert stays unattached with a size of 0 by 0, and init still
    // returns true.
    if (!background || !scene) return;
    size_ = background->getContentSize();
    // Joining the scene here, before loadAlertLayer makes the buttons, registers the alert for
    // touches ahead of them, which is the order the shared priority relies on.
    scene->addChild(this, kZInScene, kTagInScene);
    background->setPosition(size_.width / 2, size_.height / 2);
    addChild(background);
    setContentSize(size_);
    setAnchorPoint(Point(0.5f, 0.5f));
    const Size win = Director::instance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
}

void CCAlertLayer::loadAlertLayer(const std::string& text, const char* midKey, bool splitTitle) {
    loadAlertLayer(text, nullptr, nullptr, midKey, splitTitle);
}

void CCAlertLayer::loadAlertLayer(const std::string& text, const char* sureKey, const char* cancelKey,
                                  const char* midKey, bool splitTitle) {
    // With an empty text nothing is built, not even the buttons.
    if (text.empty()) return;
    const double W = size_.width, H = size_.height;
    const bool anyKey = sureKey || cancelKey || midKey;
    // y grows upwards, so the body moves 10 up to clear buttons at the bottom, or 10 down when the
    // close button is at the top. With H = 160 its centre is at 90 or 70.
    const double d = anyKey ? 10 : -10;

    std::string title, body = text;
    const size_t sep = text.find(kTitleSeparator);
    // "A#$#B" is found at 1, so the title is "A" and the body starts at 4 with "B". With
    // splitTitle off the separator stays in the body, and a text that begins with it gets no title
    // label.
    if (splitTitle && sep != std::string::npos) {
        title = text.substr(0, sep);
        body = text.substr(sep + 3);
    }
    if (!title.empty()) {
        LabelTTF* t = LabelTTF::create(title, "Arial", 16);
        t->setPosition(f(W / 2), f(H - 20));
        addChild(t);
    }
    // The fixed width leaves 8 points on either side, while the height of 0 lets the text take as
    // many lines as it needs.
    LabelTTF* b = getLabel(body.c_str(), nullptr, "Arial", 13, Size(f(W - 16), 0), gl::TextHAlign::Center);
    b->setPosition(f(W / 2), f(H / 2 + d));
    addChild(b);

    if (sureKey) {
        if (CCButton* button = captionButton(this, &CCAlertLayer::sureCallBack, sureKey)) {
            const Size s = button->getContentSize();
            button->setPosition(f(s.width * 0.5 + 24), f(s.height * 0.5 + 16));
            addChild(button);
        }
    }
    if (midKey) {
        if (CCButton* button = captionButton(this, &CCAlertLayer::midCallBack, midKey)) {
            const Size s = button->getContentSize();
            button->setPosition(f(W * 0.5), f(s.height * 0.5 + 16));
            addChild(button);
        }
    }
    if (cancelKey) {
        CCButton* button = captionButton(this, &CCAlertLayer::cancelCallBack, cancelKey);
        if (!button) return;
        const Size s = button->getContentSize();
        // Mirrors the sure button's margin of 24: a button 80 wide in an alert 300 wide is placed
        // at x 236.
        button->setPosition(f(W - s.width * 0.5 - 24), f(s.height * 0.5 + 16));
        addChild(button);
    }
    if (!anyKey) {
        CCButton* button = getButton(this, sel(&CCAlertLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                     FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr,
                                     kTouchPriority, "STLiti", 16, false);
        if (!button) return;
        const Size s = button->getContentSize();
        button->setPosition(f(W - s.width * 0.5), f(H - s.height * 0.5));
        addChild(button);
    }
}

void CCAlertLayer::sureCallBack(Object*) {
    // The delegate may remove the alert while it handles the press, so the guard keeps it alive
    // for closeAlertLayer. That method reads delegate_ again, so a delegate cleared during
    // pressSure gets no pressClose. The other two captioned buttons work alike.
    RetainGuard<CCAlertLayer> keep(this);
    if (delegate_) delegate_->pressSure(this);
    closeAlertLayer();
}

void CCAlertLayer::midCallBack(Object*) {
    RetainGuard<CCAlertLayer> keep(this);
    if (delegate_) delegate_->pressMid(this);
    closeAlertLayer();
}

void CCAlertLayer::cancelCallBack(Object*) {
    RetainGuard<CCAlertLayer> keep(this);
    if (delegate_) delegate_->pressCancel(this);
    closeAlertLayer();
}

void CCAlertLayer::closeCallBack(Object*) {
    closeAlertLayer();
}

void CCAlertLayer::closeAlertLayer() {
    RetainGuard<CCAlertLayer> keep(this);
    // Reported before the removal, so the delegate still finds the alert in its parent.
    if (delegate_) delegate_->pressClose(this);
    removeFromParentAndCleanup(true);
}

void CCAlertLayer::onEnter() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    Node::onEnter();
}

void CCAlertLayer::onExit() {
    Node::onExit();
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
}

bool CCAlertLayer::ccTouchBegan(Touch*, Event*) {
    // A hidden alert, or one under a hidden ancestor, refuses the touch and lets it reach other
    // targets.
    return isVisibleUpToRoot(this);
}
