#pragma once
#include <functional>
#include <string_view>

namespace engine {

// The platform keyboard as the engine sees it. The IME dispatcher opens it
// when a delegate attaches and closes it when the delegate leaves; the host
// is told through its handler (the desktop host starts and stops its
// window's text input). The host, or a test, hands typed text in here; it
// reaches the attached delegate only while the keyboard is open. Main
// thread (the GL thread) only.
//
// No keyboard covers the window on the desktop, so the notifications report
// an empty rectangle at the bottom of the window and no animation.
class Keyboard {
public:
    static Keyboard& shared();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    using HostHandler = std::function<void(bool open)>;
    void setHostHandler(HostHandler handler) { host_ = std::move(handler); }

    // Will-show, the host's handler, did-show; nothing when already open.
    void open();
    // Will-hide, the host's handler, did-hide; nothing when already closed.
    void close();
    bool isOpen() const { return open_; }

    // A piece of typed or pasted text (UTF-8), as one insertion.
    void insertText(std::string_view utf8);
    void deleteBackward();
    // The return key: a line feed alone.
    void pressReturn() { insertText("\n"); }

    // Closed, without notifications (tests).
    void reset() { open_ = false; }

private:
    Keyboard() = default;
    HostHandler host_;
    bool open_ = false;
};

}  // namespace engine
