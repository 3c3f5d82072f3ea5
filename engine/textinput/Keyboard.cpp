/*
 * Turns a change of the open state into a will-notification, a host call and a did-notification,
 * in that order, and passes typed text to the dispatcher only while open.
 */
#include "engine/textinput/Keyboard.h"

#include "engine/core/Director.h"
#include "engine/textinput/IMEDispatcher.h"

namespace engine {

namespace {

IMEKeyboardNotificationInfo desktopKeyboardInfo() {
    IMEKeyboardNotificationInfo info;
    float width = Director::instance()->getWinSize().width;
    info.begin = Rect(0, 0, width, 0);
    info.end = info.begin;
    return info;
}

}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

void Keyboard::open() {
    if (open_) return;
    // Set before the notifications, so an open() made from a handler returns at once instead of
    // starting the sequence again.
    open_ = true;
    IMEKeyboardNotificationInfo info = desktopKeyboardInfo();
    IMEDispatcher::shared().dispatchKeyboardWillShow(info);
    if (host_) host_(true);
    IMEDispatcher::shared().dispatchKeyboardDidShow(info);
}

void Keyboard::close() {
    if (!open_) return;
    // Cleared first, so text that arrives while the handlers run is dropped.
    open_ = false;
    IMEKeyboardNotificationInfo info = desktopKeyboardInfo();
    IMEDispatcher::shared().dispatchKeyboardWillHide(info);
    if (host_) host_(false);
    IMEDispatcher::shared().dispatchKeyboardDidHide(info);
}

void Keyboard::insertText(std::string_view utf8) {
    if (!open_ || utf8.empty()) return;
    IMEDispatcher::shared().dispatchInsertText(utf8.data(), static_cast<int>(utf8.size()));
}

void Keyboard::deleteBackward() {
    if (open_) IMEDispatcher::shared().dispatchDeleteBackward();
}

}  // namespace engine
