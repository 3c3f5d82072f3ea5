/*
 * Turns touches on a node into calls of a target's selector, and swaps the node's picture,
 * background and title as its state changes. Pictures and titles wait in dictionaries keyed by
 * state, and setState brings the right ones into the child tree under fixed tags. A press is
 * accepted in ccTouchBegan, may be dropped in ccTouchMoved and clicks in ccTouchEnded; touched_
 * carries the acceptance between them. With auto-repeat on, a scheduled tick calls the selector
 * while the press is held. Touches arrive between onEnter and onExit, which register and remove
 * the button.
 */
#include "CCKit/CCButton.h"

#include "CCKit/CCKitTouch.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Clock.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/support/NotificationCenter.h"

using namespace engine;

CCButton* CCButton::buttonWithFiles(Object* target, ObjectSelector selector, const char* normalImage,
                                    const char* pressedImage, const char* disabledImage, const char* fontName,
                                    float fontSize, bool shadowTitles, int priority) {
    return createWithInit(new CCButton(), [&](CCButton* b) {
        return b->initWithFile(target, selector, normalImage, pressedImage, disabledImage, priority, fontName,
                               fontSize, shadowTitles);
    });
}

CCButton::CCButton()
    : backgrounds_(Dictionary::create()), images_(Dictionary::create()), titles_(Dictionary::create()) {
    backgrounds_->retain();
    images_->retain();
    titles_->retain();
}

CCButton::~CCButton() {
    delegate_ = nullptr;
    backgrounds_->release();
    images_->release();
    titles_->release();
}

bool CCButton::initWithFile(Object* target, ObjectSelector selector, const char* normalImage,
                            const char* pressedImage, const char* disabledImage, int priority, const char* fontName,
                            float fontSize, bool shadowTitles) {
    target_ = target;
    selector_ = selector;
    priority_ = priority;
    fontName_ = fontName ? fontName : "";
    fontSize_ = fontSize;
    shadowTitles_ = shadowTitles;
    const std::pair<const char*, unsigned> files[] = {
        {normalImage, kStateNormal}, {pressedImage, kStatePressed}, {disabledImage, kStateDisabled}};
    for (const auto& [file, state] : files) {
        // A state whose file is missing or fails to load has no picture; setState then keeps the
        // one already shown.
        if (!file || !*file) continue;
        Sprite* sprite = Sprite::create(file);
        if (!sprite) continue;
        sprite->setTag(kTagImage);
        images_->setObject(sprite, static_cast<int>(state));
        // Only the normal picture goes on screen and sets the size; the others wait in images_
        // until setState.
        if (state == kStateNormal) {
            addChild(sprite, 1);
            setContentSize(sprite->getContentSize());
        }
    }
    lastPressMicros_ = 0;
    touched_ = false;
    return true;
}

void CCButton::onEnter() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, priority_, true);
    Node::onEnter();
}

// Unscheduling and unregistering here keep a button that is off stage from getting ticks or
// touches.
void CCButton::onExit() {
    stopScheduleContinueClick();
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    Node::onExit();
}

void CCButton::setImageForState(Node* node, unsigned state) {
    if (!node) return;
    // The last picture stored, for whatever state, sets the button's size and so its touch area.
    setContentSize(node->getContentSize());
    images_->setObject(node, static_cast<int>(state));
    // Storing the normal picture also makes normal the current state, which lifts a disabled
    // state.
    if (state == kStateNormal) setState(kStateNormal);
}

void CCButton::setBackgroundImageForState(Node* node, unsigned state) {
    if (!node) return;
    setContentSize(node->getContentSize());
    backgrounds_->setObject(node, static_cast<int>(state));
    if (state == kStateNormal) setState(kStateNormal);
}

Node* CCButton::imageForState(unsigned state) const {
    return static_cast<Node*>(images_->objectForKey(static_cast<int>(state)));
}

Node* CCButton::backgroundImageForState(unsigned state) const {
    return static_cast<Node*>(backgrounds_->objectForKey(static_cast<int>(state)));
}

// Puts the node under the tag in place of the child found there. Nodes are hidden as they leave,
// so an incoming one has to be made visible again.
void CCButton::replaceChildWithTag(int tag, Node* node, int z) {
    node->setTag(tag);
    if (Node* old = getChildByTag(tag)) {
        if (old == node) {
            node->setVisible(true);
            return;
        }
        old->setVisible(false);
        removeChild(old, true);
    }
    node->setVisible(true);
    // A node can be stored for another button too; it moves here.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    addChild(node, z);
}

// Makes this the current state and shows what is stored for it. disabled_ follows the state, so
// setting another state makes a disabled button live again. Without a picture of its own a pressed
// button grows to 1.1 instead, and going back to normal returns the scale to 1.
void CCButton::setState(unsigned state) {
    state_ = state;
    disabled_ = (state == kStateDisabled);
    if (Node* bg = backgroundImageForState(state)) replaceChildWithTag(kTagBackground, bg, 0);
    if (Node* image = imageForState(state)) {
        RetainGuard<Node> keep(image);
        if (state != kStateDisabled && getScale() != 1.0f) setScale(1.0f);
        replaceChildWithTag(kTagImage, image, 1);
    } else if (state == kStatePressed) {
        setScale(1.1f);
    } else if (getScale() != 1.0f) {
        setScale(1.0f);
    }
    if (const char* title = titleForState(state)) {
        // The stored text is passed back in to refresh the label; state_ is already the new state,
        // so it shows at once.
        const std::string copy = title;
        setTitleForState(copy.c_str(), state);
    }
}

void CCButton::setDisable(bool disabled) {
    disabled_ = disabled;
    setState(disabled ? kStateDisabled : kStateNormal);
}

// Made on first use, at z 2, above the image at 1 and the background at 0.
Node* CCButton::titleLabel() {
    if (Node* label = getChildByTag(kTagTitle)) return label;
    Node* label = shadowTitles_ ? static_cast<Node*>(CCLabelExtShadow::create("", fontName_.c_str(), fontSize_))
                                : static_cast<Node*>(LabelTTF::create("", fontName_, fontSize_));
    addChild(label, 2, kTagTitle);
    return label;
}

void CCButton::applyTitleColour(Node* label, const ccColor3B& colour) {
    if (auto* shadow = dynamic_cast<CCLabelExtShadow*>(label)) shadow->setTextColor(colour);
    else if (auto* rgba = dynamic_cast<RGBAProtocol*>(label)) rgba->setColor(colour);
}

// Text for a state that is not current is stored and waits for setState. The label is written
// before the comparison with the stored text, because setState hands that same text back and would
// otherwise change nothing.
void CCButton::setTitleForState(const char* text, unsigned state) {
    if (!text) return;
    Node* label = titleLabel();
    if (state == state_)
        if (auto* l = dynamic_cast<LabelProtocol*>(label)) l->setString(text);
    const char* stored = titleForState(state);
    if (stored && std::string(stored) == text) return;
    titles_->setObject(String::create(text), static_cast<int>(state));
}

const char* CCButton::titleForState(unsigned state) const {
    auto* s = static_cast<String*>(titles_->objectForKey(static_cast<int>(state)));
    return s ? s->getCString() : nullptr;
}

void CCButton::setTitleColorForState(const ccColor3B& colour, unsigned state) {
    titleColours_.emplace(state, colour);
    Node* label = titleLabel();
    if (state == state_) applyTitleColour(label, colour);
}

ccColor3B CCButton::titleColorForState(unsigned state) const {
    auto it = titleColours_.find(state);
    return it == titleColours_.end() ? ccColor3B{0, 0, 0} : it->second;
}

void CCButton::setTitleScale(float scale) {
    if (scale < 0) return;
    if (Node* label = getChildByTag(kTagTitle)) label->setScale(scale);
}

void CCButton::setString(const char* text) {
    if (auto* l = dynamic_cast<LabelProtocol*>(getChildByTag(kTagCaption))) l->setString(text ? text : "");
}

void CCButton::setColor(const ccColor3B& colour) {
    if (Node* caption = getChildByTag(kTagCaption)) applyTitleColour(caption, colour);
}

void CCButton::setStringSize(float size) {
    Node* caption = getChildByTag(kTagCaption);
    if (auto* shadow = dynamic_cast<CCLabelExtShadow*>(caption)) shadow->setFontSize(size);
    else if (auto* l = dynamic_cast<LabelTTF*>(caption)) l->setFontSize(size);
}

// Turns the image child alone; the background, the title and the touch rectangle stay as they are.
void CCButton::setRotation(float degrees) {
    if (Node* image = getChildByTag(kTagImage)) image->setRotation(degrees);
}

void CCButton::setButtomFlipX(bool flip) {
    if (Node* image = getChildByTag(kTagImage)) image->setFlipX(flip);
}

void CCButton::setButtonOpacity(uint8_t opacity) {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(getChildByTag(kTagImage))) rgba->setOpacity(opacity);
}

void CCButton::setButtonColor(const ccColor3B& colour) {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(getChildByTag(kTagImage))) rgba->setColor(colour);
}

// Centred on the origin: 100 by 40 at scale 1.1 gives (-55, -22, 110, 44).
Rect CCButton::rect() const {
    const float w = contentSize_.width * getScale(), h = contentSize_.height * getScale();
    // A mirrored button (negative scale) keeps a touchable rectangle.
    return Rect(-w / 2, -h / 2, w, h).normalized();
}

bool CCButton::containsTouchLocation(Touch* touch) const {
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

// Decides whether a press counts. A hidden, disabled or missed button refuses the touch. A press
// that comes too soon is still claimed, but with touched_ false, so that its release does not
// click. It leaves lastPressMicros_ alone: after a press accepted at 1000 ms, one at 1200 ms is
// ignored and one at 1230 ms is accepted.
bool CCButton::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisibleUpToRoot(this) || disabled_ || !containsTouchLocation(touch)) return false;
    const int64_t now = Clock::current().monotonicMicros();
    if (lastPressMicros_ != 0) {
        const double elapsedMs = static_cast<double>(now - lastPressMicros_) / 1000.0;
        if (elapsedMs < kRepeatGuardMs) {
            touched_ = false;
            return true;
        }
    }
    lastPressMicros_ = now;
    touched_ = true;
    touchBegin_ = touch->getLocationInView();
    if (!getIsToggle()) setState(kStatePressed);
    if (autoRepeat_ && !repeatScheduled_) startScheduleContinueClick();
    if (delegate_) delegate_->CCButtonTouchBegan(this);
    return true;
}

// Sliding out drops the press for good: touched_ is not set again when the finger comes back, so
// the release does not click.
void CCButton::ccTouchMoved(Touch* touch, Event*) {
    if (delegate_) delegate_->CCButtonTouchMoved(this);
    if (!containsTouchLocation(touch)) {
        if (state_ != kStateNormal && !getIsToggle()) setState(kStateNormal);
        touched_ = false;
    }
}

// The notification follows the selector, and goes out only when a target and a selector are both
// set.
void CCButton::click() {
    if (target_ && selector_) {
        (target_->*selector_)(this);
        NotificationCenter::shared().postNotification("BUTTON_CLICK");
    }
}

void CCButton::ccTouchEnded(Touch* touch, Event*) {
    // The selector may free the window holding this button.
    RetainGuard<CCButton> keep(this);
    if (delegate_) delegate_->CCButtonTouchEnded(this);
    if (!disabled_ && touched_) {
        // Tested at the pressed size: a button without a pressed picture
        // has grown, and the finger is still on what is drawn.
        const bool inside = containsTouchLocation(touch);
        if (!getIsToggle() && state_ != kStateNormal) setState(kStateNormal);
        // Once repeating has begun, the release is not a click of its own.
        const bool repeated = repeating_;
        if (inside && !repeated) {
            touched_ = false;
            click();
        }
    }
    touched_ = false;
    stopScheduleContinueClick();
}

void CCButton::ccTouchCancelled(Touch*, Event*) {
    if (!getIsToggle()) setState(kStateNormal);
    touched_ = false;
    stopScheduleContinueClick();
}

void CCButton::startScheduleContinueClick() {
    if (repeatScheduled_) return;
    repeatScheduled_ = true;
    schedule(sel(&CCButton::checkClickContinue));
}

// Also resets the clock, so the next press waits the full delay again.
void CCButton::stopScheduleContinueClick() {
    if (repeatScheduled_) unschedule(sel(&CCButton::checkClickContinue));
    repeating_ = false;
    repeatClock_ = 0;
    repeatScheduled_ = false;
}

// Runs each tick while scheduled. Reaching the 0.8 s delay only switches repeating_ on; calls
// start after a further interval. What is left over stays on the clock: with ticks of 0.25 s the
// fourth reaches 1.0, starts repeating and leaves 0.2, and the fifth makes 0.45, which calls and
// leaves 0.25. One tick makes at most one call, without the notification that click posts.
void CCButton::checkClickContinue(float dt) {
    if (!touched_) return;
    repeatClock_ += dt;
    if (!repeating_) {
        if (repeatClock_ >= repeatDelay_) {
            repeatClock_ -= repeatDelay_;
            repeating_ = true;
        }
        return;
    }
    if (repeatClock_ >= repeatInterval_) {
        repeatClock_ -= repeatInterval_;
        if (target_ && selector_) (target_->*selector_)(this);
    }
}
