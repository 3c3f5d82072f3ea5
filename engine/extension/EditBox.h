#pragma once
#include <string>

#include "engine/extension/Control.h"
#include "engine/textinput/IMEDelegate.h"

namespace engine {

class ClipNode;
class EditBox;
class LabelTTF;
class NineSliceSprite;

// How the keyboard treats the text. Password: the box never shows the text
// (one "*" per character) and nothing logs it. Sensitive: no suggestions or
// learning on a phone's keyboard; shown as typed.
enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive = 1,
};

// The caption of the keyboard's return key.
enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone = 1,
};

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    // After each change the keyboard made (not after setText).
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    // The return key, after editing ended.
    virtual void editBoxReturn(EditBox* /*box*/) {}
};

// A one-line text box on a nine-slice background. A tap (a touch that
// begins and ends inside) opens the keyboard on it; the keyboard's text
// arrives on the GL thread, at most the maximum length in characters; the
// return key ends editing. Empty, it shows the placeholder.
class EditBox : public Control, public IMEDelegate {
public:
    // Null without a background (a picture that could not be loaded).
    static EditBox* create(const Size& size, NineSliceSprite* background);
    ~EditBox() override;
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, NineSliceSprite* background);

    // Replaces the text as it stands (no maximum, no event).
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    void setFont(const std::string& fontName, float fontSize);
    void setFontColor(const ccColor3B& color);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontColor(const ccColor3B& color);

    // Characters; 0 or less: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    // Not owned.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Disabling ends editing.
    void setEnabled(bool enabled) override;
    void setContentSize(const Size& size) override;

    // What the box shows: the text, its stars, or the placeholder.
    const std::string& getShownText() const;
    bool isShowingPlaceholder() const;
    NineSliceSprite* getBackground() const { return background_; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void onExit() override;

    // IMEDelegate
    bool canAttachWithIME() override { return isEnabled() && isRunning(); }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    std::string getContentText() override { return text_; }

private:
    void refresh();
    void changed();

    NineSliceSprite* background_ = nullptr;
    ClipNode* clip_ = nullptr;
    LabelTTF* label_ = nullptr;
    LabelTTF* placeholderLabel_ = nullptr;
    EditBoxDelegate* delegate_ = nullptr;
    std::string text_;
    std::string placeholder_;
    int maxLength_ = 0;
    EditBoxInputFlag inputFlag_ = kEditBoxInputFlagSensitive;
    KeyboardReturnType returnType_ = kKeyboardReturnTypeDefault;
};

}  // namespace engine
