#pragma once
// Notices a transfer that stops moving: given the bytes moved so far, now and
// then, it says when they have stayed the same for the limit (real time).
#include <chrono>

namespace engine {

class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit StallWatch(Clock::duration limit) : limit_(limit) { restart(); }

    // Counts from now, as if the bytes had just moved.
    void restart() {
        bytes_ = -1;
        since_ = Clock::now();
    }

    // True once bytes has not changed for the limit.
    bool stalled(long long bytes) {
        const Clock::time_point now = Clock::now();
        if (bytes != bytes_) {
            bytes_ = bytes;
            since_ = now;
            return false;
        }
        return now - since_ >= limit_;
    }

private:
    Clock::duration limit_;
    long long bytes_ = -1;
    Clock::time_point since_;
};

}  // namespace engine
