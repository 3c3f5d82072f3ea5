#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from worker threads, run on the main thread at the start of
// the next frame (the director drains it; tests may drain it themselves).
class MainThreadQueue {
public:
    static MainThreadQueue& shared();
    void post(std::function<void()> fn);
    // Runs what was posted before the call; work posted meanwhile waits.
    void drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

}  // namespace engine
