#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// What the keyboard reports when it shows or hides: where it starts and
// ends (window points) and how long the move takes (seconds).
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

// Something that takes text from the keyboard. A delegate is known to the
// IME dispatcher for its whole life (it registers when made and leaves when
// destroyed); at most one delegate is attached at a time and gets the text.
// Keyboard notifications go to every delegate.
class IMEDelegate {
public:
    virtual ~IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    // Asks the dispatcher to make this the attached delegate; the keyboard
    // opens when it becomes attached. False when refused.
    virtual bool attachWithIME();
    // Gives the keyboard up; it closes when this was the attached delegate.
    virtual bool detachWithIME();
    bool isAttachedWithIME() const;

    // Whether the switch may happen; asked before it does.
    virtual bool canAttachWithIME() { return false; }
    virtual bool canDetachWithIME() { return false; }
    // After the switch.
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}

    // Typed text (UTF-8, len bytes) and the backspace key, while attached.
    virtual void insertText(const char* /*text*/, int /*len*/) {}
    virtual void deleteBackward() {}
    // The text being edited.
    virtual std::string getContentText() { return {}; }

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

protected:
    IMEDelegate();
};

}  // namespace engine
