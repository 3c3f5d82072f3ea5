#pragma once
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/core/Director.h"
#include "engine/textinput/Keyboard.h"
#include "engine/textinput/Utf8Text.h"

namespace textinput_test {

// Types and touches the way the host delivers them: text through the
// keyboard, touches through the director in frame pixels (y down).
class TypingDriver {
public:
    // Each character as an insertion of its own, as a person types.
    void type(std::string_view utf8) const {
        while (!utf8.empty()) {
            const size_t n = engine::utf8PrefixBytes(utf8, 1);
            keyboard().insertText(utf8.substr(0, n));
            utf8.remove_prefix(n);
        }
    }
    // One insertion (a paste, or a word an input method commits).
    void paste(std::string_view utf8) const { keyboard().insertText(utf8); }
    void backspace(int times = 1) const {
        for (int i = 0; i < times; ++i) keyboard().deleteBackward();
    }
    void pressReturn() const { keyboard().pressReturn(); }
    bool keyboardOpen() const { return keyboard().isOpen(); }

    // Touches at GL points of the design size.
    void down(const engine::Point& p, int id = 0) const {
        send(&engine::Director::handleTouchesBegin, p, id);
    }
    void move(const engine::Point& p, int id = 0) const { send(&engine::Director::handleTouchesMove, p, id); }
    void up(const engine::Point& p, int id = 0) const { send(&engine::Director::handleTouchesEnd, p, id); }
    void cancel(const engine::Point& p, int id = 0) const {
        send(&engine::Director::handleTouchesCancel, p, id);
    }
    void tap(const engine::Point& p) const {
        down(p);
        up(p);
    }
    // Down at from, steps moves along the line, up at to.
    void drag(const engine::Point& from, const engine::Point& to, int steps = 4) const {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move(engine::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        up(to);
    }

private:
    using TouchEntry = void (engine::Director::*)(int, const int[], const float[], const float[]);
    static engine::Keyboard& keyboard() { return engine::Keyboard::shared(); }
    static void send(TouchEntry entry, const engine::Point& gl, int id) {
        engine::Director* d = engine::Director::instance();
        const float x = gl.x * d->getScaleX();
        const float y = (d->getWinSize().height - gl.y) * d->getScaleY();
        (d->*entry)(1, &id, &x, &y);
    }
};

}  // namespace textinput_test
