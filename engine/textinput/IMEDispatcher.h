#pragma once
#include <string>
#include <vector>

#include "engine/textinput/IMEDelegate.h"

namespace engine {

// Routes the keyboard's text to the attached delegate and its notifications
// to every delegate. Main thread only.
class IMEDispatcher {
public:
    static IMEDispatcher& shared();
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    // Called by IMEDelegate itself; removing the attached delegate detaches
    // it without asking and closes the keyboard.
    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool hasDelegate(const IMEDelegate* delegate) const;

    // Makes delegate the attached one when it agrees (canAttachWithIME) and
    // the attached one agrees to leave (canDetachWithIME); true also when it
    // already is attached. The keyboard opens.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    // When delegate is attached and agrees to leave: it is detached and the
    // keyboard closes.
    bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return attached_; }

    // Text for the attached delegate; nothing without one.
    void dispatchInsertText(const char* text, int len);
    void dispatchDeleteBackward();
    std::string getContentText() const;

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    IMEDispatcher() = default;
    template <class F>
    void notifyAll(F&& call);

    std::vector<IMEDelegate*> delegates_;
    IMEDelegate* attached_ = nullptr;
};

}  // namespace engine
