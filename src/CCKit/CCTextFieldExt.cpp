/*
 * Turns taps into text entry: a touch that begins and ends inside the box attaches the engine
 * field to the keyboard, and the field then calls back here for inserted text, deletions and
 * detaching. Those callbacks filter the input, keep a password's real bytes apart from the shown
 * stars and tell the delegate when input ends. Boxes share gTracked, which names the field that
 * last opened the keyboard, so that a box can ignore keyboard events meant for another. Leaving
 * the scene closes the keyboard first, then drops the observer, the tracking and the touch
 * registration.
 */
#include "CCKit/CCTextFieldExt.h"

#include "CCKit/CCKitTouch.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Clipping.h"
#include "engine/support/NotificationCenter.h"
#include "engine/textinput/Utf8Text.h"

using namespace engine;

namespace {
// Not retained; onExit and the destructor clear it when it names their own field, so that no dead
// field stays tracked.
TextFieldTTF* gTracked = nullptr;

std::string stars(size_t n) {
    return std::string(n, '*');
}
}  // namespace

TextFieldTTF* CCTextFieldExt::trackedTextfieldTTF() {
    return gTracked;
}

CCTextFieldExt* CCTextFieldExt::CCTextFieldExtWithConfigure(const Rect& rect, const char* fontName,
                                                            float fontSize, const char* placeholder,
                                                            gl::TextHAlign alignment) {
    auto* f = new CCTextFieldExt(rect, fontName, fontSize, placeholder, alignment);
    f->autorelease();
    return f;
}

CCTextFieldExt::CCTextFieldExt(const Rect& rect, const char* fontName, float fontSize,
                               const char* placeholder, gl::TextHAlign alignment) {
    Layer::init();
    setTouchEnabled(true);
    setContentSize(rect.size);
    setPosition(rect.origin);
    blink_ = RepeatForever::create(
        Sequence::create(FadeOut::create(0.25f), FadeIn::create(0.25f), DelayTime::create(1.0f)));
    blink_->setTag(kTagBlink);
    // The box holds its own reference, so the action survives being stopped and can run again at
    // the next edit.
    blink_->retain();
    field_ = TextFieldTTF::create(placeholder ? placeholder : "", Size(rect.size.width, 0), alignment,
                                  fontName ? fontName : "", fontSize);
    field_->setPosition(rect.size.width / 2, rect.size.height / 2);
    field_->setDelegate(this);
    addChild(field_, kZTextField);
    NotificationCenter::shared().addObserver(this, sel(&CCTextFieldExt::forceKeyboardHide),
                                             "FORCE_KEYBOARD_HIDE");
}

CCTextFieldExt::~CCTextFieldExt() {
    NotificationCenter::shared().removeAllObservers(this);
    if (gTracked && gTracked == field_) gTracked = nullptr;
    // Cleared before the children go, so a field kept alive elsewhere does not call back into a
    // destroyed box.
    if (field_) field_->setDelegate(nullptr);
    removeAllChildrenWithCleanup(true);
    safeRelease(blink_);
}

void CCTextFieldExt::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

bool CCTextFieldExt::rect(Touch* touch) const {
    const Point p = convertTouchToNodeSpaceAR(touch);
    const Size s = getContentSize();
    const float w = s.width * getScaleX(), h = s.height * getScaleY();
    // The point is relative to the anchor, so the rectangle is centred on the origin: a 200 x 40
    // box at scale 1 covers x from -100 to 100 and y from -20 to 20.
    return Rect(-w / 2, -h / 2, w, h).containsPoint(p);
}

bool CCTextFieldExt::ccTouchBegan(Touch* touch, Event*) {
    if (!isEditable_ || !isVisibleUpToRoot(this) || touchDispatch_) return false;
    touchPoint_ = touch->getLocation();
    if (rect(touch)) {
        editing_ = true;
        return true;
    }
    // A touch outside ends the blinking but is not claimed, so ccTouchEnded does not follow for
    // it.
    didEnter_ = false;
    stopAnimation();
    return false;
}

void CCTextFieldExt::ccTouchEnded(Touch* touch, Event*) {
    if (!rect(touch) || !field_) return;
    if (isPassword_ && !field_->getString().empty()) {
        // A new password starts empty; the placeholder shows again.
        field_->setString("");
        stored_.clear();
    }
    didEnter_ = false;
    editing_ = true;
    // Both editing_ and gTracked are set before attaching, because onTextFieldAttachWithIME
    // answers from the first and the keyboard callbacks are filtered by the second.
    gTracked = field_;
    field_->attachWithIME();
    startAnimation();
}

bool CCTextFieldExt::onTextFieldAttachWithIME(TextFieldTTF*) {
    didEnter_ = false;
    return !editing_;
}

bool CCTextFieldExt::onTextFieldDetachWithIME(TextFieldTTF* sender) {
    // The delegate may release this box during a notification; the guard keeps it alive until both
    // calls are done. delegate_ is tested again for the second call, as the first may have cleared
    // it.
    RetainGuard<CCTextFieldExt> keep(this);
    if (delegate_ && sender->getString().empty()) delegate_->notifyInputInvalid(this);
    if (delegate_) delegate_->notifyDidInput(this);
    return false;
}

bool CCTextFieldExt::onTextFieldInsertText(TextFieldTTF* sender, const char* text, int len) {
    if (len == 1 && text[0] == '\n') {
        didEnter_ = true;
        stopAnimation();
        return false;  // the field closes the keyboard
    }
    startAnimation();
    if (isDigitalOnly_ && !(len > 0 && text[0] >= '0' && text[0] <= '9')) return true;
    // The limit counts bytes, not characters, and 0 turns it off. With a limit of 6 and 4 bytes
    // held, a three-byte character would make 7 and is refused whole; returning true keeps the
    // field from adding it.
    const size_t current = isPassword_ ? stored_.size() : sender->getString().size();
    if (textNumLimited_ > 0 && current + static_cast<size_t>(len) > static_cast<size_t>(textNumLimited_))
        return true;
    if (isPassword_) {
        // The older characters are starred before the field itself adds the new one, which
        // therefore shows in clear. With "ab" stored, typing "c" shows "**c", and the timer turns
        // it into "***".
        sender->setString(stars(stored_.size()));
        stored_.append(text, static_cast<size_t>(len));
        startSetPasswordToStarAction();
    }
    return false;
}

bool CCTextFieldExt::onTextFieldDeleteBackward(TextFieldTTF* sender, const char*, int) {
    // Plain text is left to the field to delete; for a password, true reports that the deletion
    // was done here.
    if (!isPassword_) return false;
    // The whole last character goes, and the stars follow the stored text.
    stored_.resize(stored_.size() - utf8LastCharLength(stored_));
    sender->setString(stars(stored_.size()));
    return true;
}

void CCTextFieldExt::startSetPasswordToStarAction() {
    Action* timer = Sequence::create(DelayTime::create(kPasswordShowSeconds),
                                     CallFunc::create(this, sel(&CCTextFieldExt::setPasswordToStar)));
    timer->setTag(kTagPasswordTimer);
    runAction(timer);
}

void CCTextFieldExt::setPasswordToStar() {
    // The field and the mode are tested again because either may have changed while the timer ran.
    if (field_ && isPassword_) field_->setString(stars(stored_.size()));
}

bool CCTextFieldExt::handlesKeyboard() const {
    // With no field tracked, a box accepts keyboard events; otherwise just the box that owns the
    // tracked field does.
    return !gTracked || gTracked == field_;
}

void CCTextFieldExt::keyboardWillShow(IMEKeyboardNotificationInfo& info) {
    if (!handlesKeyboard() || !editing_) return;
    startAnimation();
    if (delegate_) delegate_->notifyKeyboardWillShow(this, info);
}

void CCTextFieldExt::keyboardDidShow(IMEKeyboardNotificationInfo& info) {
    if (handlesKeyboard() && delegate_) delegate_->notifyKeyboardDidShow(this, info);
}

void CCTextFieldExt::keyboardWillHide(IMEKeyboardNotificationInfo& info) {
    if (!handlesKeyboard()) return;
    if (editing_) {
        stopAnimation();
        if (delegate_) delegate_->notifyKeyboardWillHide(this, info);
    }
    if (didEnter_ && delegate_) delegate_->notifyKeyboardWillHide(this, info);
}

void CCTextFieldExt::keyboardDidHide(IMEKeyboardNotificationInfo& info) {
    if (handlesKeyboard() && delegate_) delegate_->notifyKeyboardDidHide(this, info);
}

void CCTextFieldExt::setTextFieldString(const std::string& text) {
    if (!field_) return;
    if (isPassword_) {
        stored_ = text;
        field_->setString(stars(text.size()));
    } else {
        field_->setString(text);
    }
}

std::string CCTextFieldExt::getTextFieldString() const {
    // Spaces in a password are kept; the trimming below is for plain text.
    if (isPassword_) return stored_;
    if (!field_) return std::string();
    const std::string& s = field_->getString();
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    // For "  ab " b is 2 and the last kept index is 3, so two characters are returned. Text of
    // nothing but spaces and tabs has already returned empty.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

void CCTextFieldExt::setBackgroundNode(Node* node) {
    if (background_) background_->removeFromParentAndCleanup(true);
    background_ = node;
    if (!node) return;
    node->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(node, kZBackground);
}

void CCTextFieldExt::startAnimation() {
    // The tag test keeps the shared action from being run a second time while it is still active,
    // since this is called for each insertion.
    if (field_ && !field_->getActionByTag(kTagBlink)) field_->runAction(blink_);
}

void CCTextFieldExt::stopAnimation() {
    if (!field_) return;
    field_->stopActionByTag(kTagBlink);
    // The blink may be stopped in the middle of a fade, which would leave the text half
    // transparent.
    field_->setOpacity(255);
}

void CCTextFieldExt::forceKeyboardHide(Object*) {
    // Set before detaching, so that keyboard callbacks raised by it already see the flag.
    didEnter_ = true;
    if (field_) field_->detachWithIME();
}

void CCTextFieldExt::onExit() {
    forceKeyboardHide(nullptr);
    NotificationCenter::shared().removeObserver(this, "FORCE_KEYBOARD_HIDE");
    if (gTracked && gTracked == field_) gTracked = nullptr;
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    Layer::onExit();
}

void CCTextFieldExt::visit() {
    if (!isVisible()) return;
    if (!clipsToBounds_) {
        Layer::visit();
        return;
    }
    // The push and the pop must stay paired around the drawing; an early return between them would
    // leave the clip in force for later nodes.
    pushClipRect(worldRectOfNode(this));
    Layer::visit();
    popClipRect();
}
