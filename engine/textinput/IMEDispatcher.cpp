/*
 * Tracks the living delegates and the one that holds the keyboard. Constructing and destroying a
 * delegate feeds the list, and its attach and detach calls are forwarded to the one shared
 * dispatcher. The dispatcher asks the delegates involved, moves attached_, runs the did-hooks and
 * last opens or closes the keyboard. The keyboard calls back in here: typed text goes to
 * attached_, notifications go through notifyAll.
 */
#include "engine/textinput/IMEDispatcher.h"

#include <algorithm>

#include "engine/textinput/Keyboard.h"

namespace engine {

IMEDelegate::IMEDelegate() {
    IMEDispatcher::shared().addDelegate(this);
}
IMEDelegate::~IMEDelegate() {
    IMEDispatcher::shared().removeDelegate(this);
}

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::shared().attachDelegateWithIME(this);
}
bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::shared().detachDelegateWithIME(this);
}
bool IMEDelegate::isAttachedWithIME() const {
    return IMEDispatcher::shared().getAttachedDelegate() == this;
}

IMEDispatcher& IMEDispatcher::shared() {
    static IMEDispatcher dispatcher;
    return dispatcher;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate && !hasDelegate(delegate)) delegates_.push_back(delegate);
}

// Runs from the base destructor, when the derived part is already gone, so no hook of the leaving
// delegate is called. It is off the list before close() sends its notifications, so they reach
// only the others.
void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
    if (attached_ == delegate && delegate) {
        attached_ = nullptr;
        Keyboard::shared().close();
    }
}

bool IMEDispatcher::hasDelegate(const IMEDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || !hasDelegate(delegate)) return false;
    if (attached_ == delegate) {
        // Brings the keyboard back if it was closed directly, which leaves attached_ set; does
        // nothing if it is up.
        Keyboard::shared().open();
        return true;
    }
    if (!delegate->canAttachWithIME()) return false;
    // The old delegate is asked only after the new one agreed. On a switch the keyboard is not
    // closed in between, so open() below finds it open and sends no notifications.
    if (IMEDelegate* old = attached_) {
        if (!old->canDetachWithIME()) return false;
        attached_ = nullptr;
        old->didDetachWithIME();
    }
    attached_ = delegate;
    delegate->didAttachWithIME();
    // The hook may have detached it again.
    if (attached_ != delegate) return false;
    Keyboard::shared().open();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    attached_ = nullptr;
    delegate->didDetachWithIME();
    // The hook may have attached another delegate, which then keeps the keyboard.
    if (!attached_) Keyboard::shared().close();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, int len) {
    if (attached_ && text && len > 0) attached_->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

std::string IMEDispatcher::getContentText() const {
    return attached_ ? attached_->getContentText() : std::string();
}

// Each delegate present when the notification starts, unless it left
// meanwhile.
template <class F>
void IMEDispatcher::notifyAll(F&& call) {
    // Handlers may create or destroy delegates, which would invalidate iterators into delegates_.
    // One added meanwhile waits for the next notification.
    std::vector<IMEDelegate*> snapshot = delegates_;
    for (IMEDelegate* d : snapshot)
        if (hasDelegate(d)) call(d);
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardWillShow(info); });
}
void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardDidShow(info); });
}
void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardWillHide(info); });
}
void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    notifyAll([&](IMEDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace engine
