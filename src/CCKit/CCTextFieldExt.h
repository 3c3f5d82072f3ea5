/*
 * Declares a text input box and the interface through which it reports to its owner. The engine's
 * field and keyboard call the overridden callbacks, and the delegate hears the outcome. The
 * digits-only flag and the byte limit are read as typed text arrives, so a change affects later
 * input and leaves text already entered alone.
 */
#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/gl/Text.h"
#include "engine/textinput/IMEDelegate.h"
#include "engine/textinput/TextFieldTTF.h"

namespace engine {
class Action;
class LabelTTF;
}  // namespace engine
class CCTextFieldExt;

// The bodies are empty, so an implementer overrides just what it needs. When the keyboard detaches
// from an empty field, notifyInputInvalid comes first and notifyDidInput still follows.
class CCTextFieldExtDelegate {
public:
    virtual void notifyInputInvalid(CCTextFieldExt*) {}
    virtual void notifyDidInput(CCTextFieldExt*) {}
    virtual void notifyKeyboardWillShow(CCTextFieldExt*, engine::IMEKeyboardNotificationInfo&) {}
    virtual void notifyKeyboardDidShow(CCTextFieldExt*, engine::IMEKeyboardNotificationInfo&) {}
    virtual void notifyKeyboardWillHide(CCTextFieldExt*, engine::IMEKeyboardNotificationInfo&) {}
    virtual void notifyKeyboardDidHide(CCTextFieldExt*, engine::IMEKeyboardNotificationInfo&) {}

protected:
    // Protected and not virtual: a delegate cannot be deleted through this interface, and the box
    // does not own it.
    ~CCTextFieldExtDelegate() = default;
};

// A one-line text input in a clipped box over the engine's text field: a tap
// opens the keyboard, the text blinks while editing, with a byte limit, a
// digits-only mode and a password mode that shows each new character for
// 0.8 s before it becomes a star. "FORCE_KEYBOARD_HIDE" closes the keyboard.
// Touches at priority -128 are not swallowed. A password is never logged.
class CCTextFieldExt : public engine::Layer, public engine::TextFieldDelegate, public engine::IMEDelegate {
public:
    // The blink is found and stopped by this tag on the inner field, so no other action there may
    // use it.
    static constexpr int kTagBlink = 100000;
    static constexpr int kTagPasswordTimer = 100001;
    static constexpr int kZBackground = 100002;
    // Higher than kZBackground, so the text is drawn over the background.
    static constexpr int kZTextField = 100004;
    static constexpr float kPasswordShowSeconds = 0.8f;

    static CCTextFieldExt* CCTextFieldExtWithConfigure(const engine::Rect& rect, const char* fontName,
                                                       float fontSize, const char* placeholder,
                                                       engine::gl::TextHAlign alignment);
    // Runs Layer::init itself, so a direct new needs no further init call. A null font name or
    // placeholder counts as an empty string.
    CCTextFieldExt(const engine::Rect& rect, const char* fontName, float fontSize, const char* placeholder,
                   engine::gl::TextHAlign alignment);
    ~CCTextFieldExt() override;

    virtual CCTextFieldExtDelegate* getTextFieldDelegate() const { return delegate_; }
    // The pointer is not retained; pass null before the delegate is destroyed.
    virtual void setTextFieldDelegate(CCTextFieldExtDelegate* d) { delegate_ = d; }
    virtual engine::TextFieldTTF* getTextfieldTTF() const { return field_; }
    // Replaces just the pointer; the child list and the field's delegate stay as they were.
    virtual void setTextfieldTTF(engine::TextFieldTTF* f) { field_ = f; }
    virtual engine::LabelTTF* getMaxPageLabel() const { return maxPageLabel_; }
    virtual void setMaxPageLabel(engine::LabelTTF* l) { maxPageLabel_ = l; }
    virtual bool getClipsToBounds() const { return clipsToBounds_; }
    virtual void setClipsToBounds(bool v) { clipsToBounds_ = v; }
    virtual bool getTouchDispatch() const { return touchDispatch_; }
    // True makes the box turn down new touches, so a tap no longer opens the keyboard.
    virtual void setTouchDispatch(bool v) { touchDispatch_ = v; }
    virtual bool getIsPassword() const { return isPassword_; }
    // Choose the mode before text is put in: the switch moves nothing between the field and the
    // stored password.
    virtual void setIsPassword(bool v) { isPassword_ = v; }
    virtual bool getIsEditable() const { return isEditable_; }
    virtual void setIsEditable(bool v) { isEditable_ = v; }
    virtual bool getIsDigitalOnly() const { return isDigitalOnly_; }
    virtual void setIsDigitalOnly(bool v) { isDigitalOnly_ = v; }
    virtual bool getDidEnter() const { return didEnter_; }
    virtual void setDidEnter(bool v) { didEnter_ = v; }
    virtual int getTextNumLimited() const { return textNumLimited_; }
    // Counted in bytes of UTF-8; 0 or less means no limit.
    virtual void setTextNumLimited(int v) { textNumLimited_ = v; }
    bool onTextFieldAttachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldInsertText(engine::TextFieldTTF* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(engine::TextFieldTTF* sender, const char* delText, int len) override;
    void keyboardWillShow(engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(engine::IMEKeyboardNotificationInfo& info) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
    void visit() override;

    // Skips the digit and length checks, which apply to typed text. In password mode the text is
    // stored and shown as stars at once.
    void setTextFieldString(const std::string& text);
    // Plain text comes back without spaces and tabs at its ends, a password exactly as stored.
    std::string getTextFieldString() const;
    void setBackgroundNode(engine::Node* node);
    engine::Node* getBackgroundNode() const { return background_; }
    void startAnimation();
    void stopAnimation();
    void startSetPasswordToStarAction();
    void setPasswordToStar();
    void forceKeyboardHide(engine::Object* sender);
    bool rect(engine::Touch* touch) const;
    bool isEditing() const { return editing_; }

    // The engine field that last opened the keyboard, while it is on a scene.
    static engine::TextFieldTTF* trackedTextfieldTTF();

private:
    bool handlesKeyboard() const;

    engine::Point touchPoint_;
    // Retained by the box and released in its destructor.
    engine::Action* blink_ = nullptr;
    // Held by the child list, not retained here.
    engine::Node* background_ = nullptr;
    // Set by a touch inside the box; it decides the answer to an attach request and whether a
    // keyboard about to show is reported.
    bool editing_ = false;
    // The real bytes of a password, while the field shows one star for each byte.
    std::string stored_;
    CCTextFieldExtDelegate* delegate_ = nullptr;
    // Owned through the child list; the methods test it for null because setTextfieldTTF can clear
    // it.
    engine::TextFieldTTF* field_ = nullptr;
    engine::LabelTTF* maxPageLabel_ = nullptr;
    bool clipsToBounds_ = true;
    bool touchDispatch_ = false;
    bool isPassword_ = false;
    bool isEditable_ = true;
    bool isDigitalOnly_ = false;
    // True after a typed line feed or a forced hide, false again once a new edit begins.
    bool didEnter_ = false;
    int textNumLimited_ = 0;
};
