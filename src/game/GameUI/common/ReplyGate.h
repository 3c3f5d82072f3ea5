#pragma once
// Which replies a window acts on. The network service hands every reply to
// every listening window; a window sends its requests through its gate and
// asks the gate about each message it hears:
//  - the answer to a request it sent is its own: it takes it even while it
//    is hidden (a battle hides the window; its state follows the server);
//  - an answer it did not ask for it takes only while it is shown: on the
//    running scene, it and every ancestor up to the root visible;
//  - an error reply or a transport failure is its own only when it answers
//    one of its requests; the failures of other requests are not.
#include <cstdint>
#include <vector>

namespace engine {
class Node;
}
class ByteArray;

class ReplyGate {
public:
    enum Heard { kNotHeard = 0, kOwnAnswer, kUnasked };

    explicit ReplyGate(const engine::Node* window) : window_(window) {}

    // Every request started while it lives is the window's: one at the top
    // of a function that sends. It holds the window, which may close meanwhile.
    class Asking {
    public:
        explicit Asking(ReplyGate& gate);
        ~Asking();
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;

    private:
        ReplyGate& gate_;
        uint32_t before_;
    };

    // Runs request (calls of the request builder) as the window's.
    template <class Request>
    void send(Request&& request) {
        const Asking asking(*this);
        request();
    }

    // A data reply: the window's own answer (its request is then answered),
    // another answer while the window is shown, or not the window's.
    Heard hear(const ByteArray* reply);
    // An error reply or a transport failure of one of the window's requests
    // (then answered).
    bool failed(const ByteArray* msg);

    // A request of the window has not been answered yet.
    bool waiting() const { return !asked_.empty(); }
    // Forgets the window's requests: their answers come as unasked ones.
    void forget() { asked_.clear(); }

    // The visibility rule for answers a window did not ask for.
    static bool isShown(const engine::Node* node);

private:
    static uint32_t lastRequest();
    void remember(uint32_t before);
    bool answered(const ByteArray* msg);

    const engine::Node* window_;
    std::vector<uint32_t> asked_;
};
