#pragma once
#include <string>

#include "engine/label/LabelTTF.h"
#include "engine/textinput/IMEDelegate.h"

namespace engine {

class TextFieldTTF;

// Hooks of a text field; each returns true to refuse what is about to
// happen.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    // Before text (NUL-terminated, len bytes) is appended. The hook may set
    // the field's string; what it accepts is appended to the string as it is
    // afterwards. A line feed comes alone.
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, int /*len*/) {
        return false;
    }
    // Before the last character (delText, len bytes) is dropped.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*delText*/, int /*len*/) {
        return false;
    }
};

// A label that takes its text from the keyboard while attached. Empty, it
// shows the placeholder in the placeholder colour. Typed text goes through
// the delegate's hooks; a line feed is never appended: unrefused, it closes
// the keyboard (the field detaches).
class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static TextFieldTTF* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    // Dimensions (w, 0) wrap at w and grow with the lines.
    static TextFieldTTF* create(const std::string& placeholder, const Size& dimensions, TextHAlign alignment,
                                const std::string& fontName, float fontSize);
    TextFieldTTF();
    ~TextFieldTTF() override;
    virtual bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                     TextHAlign alignment, const std::string& fontName, float fontSize);

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }

    // The typed text (never the placeholder).
    using LabelTTF::setString;
    void setString(const std::string& text) override;
    const std::string& getString() const override { return input_; }
    // Characters of the typed text.
    int getCharCount() const;

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setColorSpaceHolder(const ccColor3B& color);
    const ccColor3B& getColorSpaceHolder() const { return placeholderColor_; }
    // The colour of the typed text.
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() const override { return textColor_; }

    // IMEDelegate: the delegate's hooks decide.
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    std::string getContentText() override { return input_; }

private:
    // Shows the text, or the placeholder when there is none.
    void refresh();

    TextFieldDelegate* delegate_ = nullptr;
    std::string input_;
    std::string placeholder_;
    ccColor3B placeholderColor_{127, 127, 127};
    ccColor3B textColor_ = kColorWhite;
};

}  // namespace engine
