/*
 * Reads wall and monotonic time in microseconds and lets the program swap the clock that current()
 * returns. Wall time can jump when the system clock is set, so intervals belong to the monotonic
 * one.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {

int64_t Clock::wallMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::monotonicMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
Clock g_systemClock;
std::atomic<Clock*> g_clock{nullptr};
}  // namespace

Clock& Clock::current() {
    Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : g_systemClock;
}

// Null brings the system clock back. The pointer is not owned, so the clock must outlive its use;
// release pairs with the acquire in current().
void Clock::install(Clock* c) { g_clock.store(c, std::memory_order_release); }

}  // namespace engine
