/*
 * Edits one line of UTF-8 text through the keyboard and shows the text, its stars or a placeholder
 * in two clipped labels. A tap attaches the box to the IME, whose insertText and deleteBackward
 * calls change the stored text and go through changed, which updates the labels and then tells the
 * delegate. The labels are derived from the stored text in refresh, so a change to the text, the
 * input flag or a font has to end there. A line feed, disabling or onExit detaches the keyboard.
 */
#include "engine/extension/EditBox.h"

#include <algorithm>

#include "engine/core/Touch.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Clipping.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/textinput/Utf8Text.h"

namespace engine {

namespace {
constexpr float kPadding = 5;
constexpr const char* kDefaultFont = "Arial";
constexpr float kDefaultFontSize = 12;
constexpr ccColor3B kDefaultPlaceholderColor{127, 127, 127};
}  // namespace

EditBox* EditBox::create(const Size& size, NineSliceSprite* background) {
    if (!background) return nullptr;
    return createWithInit(new EditBox(),
                          [&](EditBox* b) { return b->initWithSizeAndBackgroundSprite(size, background); });
}

EditBox::~EditBox() = default;

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, NineSliceSprite* background) {
    if (!background || !Control::init()) return false;
    background_ = background;
    addChild(background_, 0);
    clip_ = ClipNode::create();
    addChild(clip_, 1);
    label_ = LabelTTF::create("", kDefaultFont, kDefaultFontSize);
    // Anchored at the left, so refresh can place the label by where its text starts.
    label_->setAnchorPoint(Point(0, 0.5f));
    clip_->addChild(label_);
    placeholderLabel_ = LabelTTF::create("", kDefaultFont, kDefaultFontSize);
    placeholderLabel_->setAnchorPoint(Point(0, 0.5f));
    placeholderLabel_->setColor(kDefaultPlaceholderColor);
    clip_->addChild(placeholderLabel_);
    setContentSize(size);
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Control::setContentSize(size);
    // A size that comes before the children exist is only stored; the init method sets it again
    // once they do.
    if (!background_) return;
    background_->setContentSize(size);
    background_->setPosition(size.width / 2, size.height / 2);
    clip_->setContentSize(size);
    refresh();
}

void EditBox::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
    // A new font changes the label's width, and its position depends on that.
    refresh();
}

void EditBox::setFontColor(const ccColor3B& color) {
    label_->setColor(color);
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
    placeholderLabel_->setFontName(fontName);
    placeholderLabel_->setFontSize(fontSize);
    refresh();
}

void EditBox::setPlaceholderFontColor(const ccColor3B& color) {
    placeholderLabel_->setColor(color);
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    inputFlag_ = flag;
    // Run at once, so that switching to password replaces text already on show with stars.
    refresh();
}

const std::string& EditBox::getShownText() const {
    return isShowingPlaceholder() ? placeholderLabel_->getString() : label_->getString();
}

bool EditBox::isShowingPlaceholder() const {
    return text_.empty();
}

void EditBox::refresh() {
    if (!label_) return;
    const bool empty = text_.empty();
    // A password reaches the label only as stars.
    label_->setString(inputFlag_ == kEditBoxInputFlagPassword ? std::string(utf8CharCount(text_), '*')
                                                              : text_);
    label_->setVisible(!empty);
    placeholderLabel_->setString(placeholder_);
    placeholderLabel_->setVisible(empty);
    // Text wider than the box shows its end, where typing goes on.
    const float h = contentSize_.height / 2;
    const float room = contentSize_.width - 2 * kPadding;
    // Read after setString, because the width is that of the string now in the label, which for a
    // password is the stars.
    const float width = label_->getContentSize().width;
    // A box 100 wide has room 90. A label 60 wide starts at 5; one 120 wide starts at 5 + 90 - 120
    // = -25, so its end lies at 95, one padding from the right edge.
    label_->setPosition(width > room ? kPadding + room - width : kPadding, h);
    placeholderLabel_->setPosition(kPadding, h);
}

void EditBox::changed() {
    // The labels come first, so a delegate that asks for the shown text gets the new one.
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled && isAttachedWithIME()) detachWithIME();
}

bool EditBox::ccTouchBegan(Touch* touch, Event*) {
    // Only claims the touch; whether it is a tap is known when it ends.
    return acceptsTouches() && isTouchInside(touch);
}

void EditBox::ccTouchEnded(Touch* touch, Event*) {
    // Tested again, since the box may have been disabled or hidden while the finger was down.
    if (acceptsTouches() && isTouchInside(touch)) attachWithIME();
}

void EditBox::onExit() {
    if (isAttachedWithIME()) detachWithIME();
    Control::onExit();
}

void EditBox::didAttachWithIME() {
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::didDetachWithIME() {
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const char* text, int len) {
    if (!text || len <= 0) return;
    RetainGuard<EditBox> keep(this);  // a delegate may remove the box
    const std::string_view in(text, static_cast<size_t>(len));
    // Text after the first line feed is dropped: "ab\ncd" types "ab". Without a line feed the
    // position is npos and substr takes everything.
    const size_t lineFeed = in.find('\n');
    std::string_view typed = in.substr(0, lineFeed);
    if (maxLength_ > 0) {
        const size_t have = utf8CharCount(text_);
        // Room counts characters, not bytes: with a maximum of 5 and 4 present, one more fits even
        // if it takes three bytes. setText may have stored more than the maximum; room is then 0,
        // where a plain subtraction would wrap to a huge number.
        const size_t room = have < static_cast<size_t>(maxLength_) ? maxLength_ - have : 0;
        typed = typed.substr(0, utf8PrefixBytes(typed, room));
    }
    if (!typed.empty()) {
        text_ += typed;
        changed();
    }
    // Asked after changed, because the delegate may have ended editing there; the return is then
    // not reported.
    if (lineFeed == std::string_view::npos || !isAttachedWithIME()) return;
    detachWithIME();
    if (delegate_) delegate_->editBoxReturn(this);
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Takes off the whole last character, so a multi-byte one leaves no broken bytes behind.
    text_.resize(text_.size() - utf8LastCharLength(text_));
    changed();
}

}  // namespace engine
