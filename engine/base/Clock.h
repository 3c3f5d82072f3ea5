#pragma once
#include <cstdint>

namespace engine {

// Time source the game and the tests share; tests install a FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the epoch.
    virtual int64_t wallMicros() const;
    // Microseconds on a clock that never goes back.
    virtual int64_t monotonicMicros() const;
    int64_t epochSeconds() const { return wallMicros() / 1000000; }

    // The clock in use (the system clock unless one was installed).
    static Clock& current();
    // Installs a clock (not owned); null restores the system clock.
    static void install(Clock* c);
};

class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t wallStartMicros = 1700000000LL * 1000000, int64_t monoStart = 1000000)
        : wall_(wallStartMicros), mono_(monoStart) {}
    int64_t wallMicros() const override { return wall_; }
    int64_t monotonicMicros() const override { return mono_; }
    void advanceMicros(int64_t us) {
        wall_ += us;
        mono_ += us;
    }
    void advanceSeconds(double s) { advanceMicros(static_cast<int64_t>(s * 1e6)); }
    void setWallMicros(int64_t us) { wall_ = us; }

private:
    int64_t wall_;
    int64_t mono_;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock* c) { Clock::install(c); }
    ~ScopedClock() { Clock::install(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace engine
