/*
 * Keeps the typed text, the placeholder and a colour for each apart from what the label shows.
 * Every setter and edit stores its value and then calls refresh(), which picks the pair to
 * display. Keyboard input arrives through insertText and deleteBackward, which ask the delegate
 * before they change input_.
 */
#include "engine/textinput/TextFieldTTF.h"

#include "engine/textinput/Utf8Text.h"

namespace engine {

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const std::string& fontName,
                                   float fontSize) {
    return create(placeholder, Size(), TextHAlign::Left, fontName, fontSize);
}

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const Size& dimensions,
                                   TextHAlign alignment, const std::string& fontName, float fontSize) {
    return createWithInit(new TextFieldTTF(), [&](TextFieldTTF* f) {
        return f->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize);
    });
}

TextFieldTTF::TextFieldTTF() = default;

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextHAlign alignment, const std::string& fontName, float fontSize) {
    // The label starts out with the placeholder as its text; refresh() below then gives it the
    // placeholder colour.
    if (!initWithString(placeholder, fontName, fontSize, dimensions, alignment, TextVAlign::Top))
        return false;
    placeholder_ = placeholder;
    refresh();
    return true;
}

void TextFieldTTF::setString(const std::string& text) {
    input_ = text;
    refresh();
}

int TextFieldTTF::getCharCount() const {
    return static_cast<int>(utf8CharCount(input_));
}

void TextFieldTTF::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextFieldTTF::setColorSpaceHolder(const ccColor3B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextFieldTTF::setColor(const ccColor3B& color) {
    textColor_ = color;
    refresh();
}

void TextFieldTTF::refresh() {
    const bool empty = input_.empty();
    // The base versions are named outright: the overrides here call refresh() themselves and would
    // recurse without end.
    LabelTTF::setString(empty ? placeholder_ : input_);
    LabelTTF::setColor(empty ? placeholderColor_ : textColor_);
}

bool TextFieldTTF::canAttachWithIME() {
    // The hook answers true to refuse, hence the negation; without a delegate the field agrees.
    return !delegate_ || !delegate_->onTextFieldAttachWithIME(this);
}

bool TextFieldTTF::canDetachWithIME() {
    return !delegate_ || !delegate_->onTextFieldDetachWithIME(this);
}

void TextFieldTTF::insertText(const char* text, int len) {
    if (!text || len <= 0) return;
    RetainGuard<TextFieldTTF> keep(this);  // a hook may remove the field
    const std::string_view in(text, static_cast<size_t>(len));
    const size_t lineFeed = in.find('\n');
    // "ab\ncd" gives "ab"; without a line feed the whole text is taken, and a lone "\n" gives
    // nothing, so the first hook is skipped. The copy also supplies the terminating NUL the hook
    // is promised.
    const std::string before(in.substr(0, lineFeed));
    if (!before.empty()) {
        const bool refused = delegate_ && delegate_->onTextFieldInsertText(this, before.c_str(),
                                                                           static_cast<int>(before.size()));
        if (!refused) {
            input_ += before;
            refresh();
        }
    }
    if (lineFeed == std::string_view::npos) return;
    // What follows the line feed is dropped: the input is over.
    if (delegate_ && delegate_->onTextFieldInsertText(this, "\n", 1)) return;
    // This still asks canDetachWithIME, so the delegate can keep the field attached even after
    // accepting the line feed.
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    if (input_.empty()) return;
    RetainGuard<TextFieldTTF> keep(this);
    const size_t n = utf8LastCharLength(input_);
    // A copy, so the hook's pointer stays valid if it sets the string. For "a" followed by a
    // two-byte character, n is 2 and both bytes are handed over.
    const std::string deleted = input_.substr(input_.size() - n);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, deleted.c_str(), static_cast<int>(n))) return;
    // The hook may have changed the text: its last character goes.
    if (input_.empty()) return;
    // Measured again, because n belongs to the text before the hook and could split a character or
    // exceed the size of a new one.
    input_.resize(input_.size() - utf8LastCharLength(input_));
    refresh();
}

}  // namespace engine
