#pragma once
#include <cstdint>

namespace engine {

// 48-bit linear congruential source with the lrand48/srand48 rules:
// values are 31-bit and non-negative, and a seed gives a fixed sequence.
class Random {
public:
    Random() { seed(0); }
    explicit Random(long s) { seed(s); }
    void seed(long s) { state_ = ((static_cast<uint64_t>(s) & 0xFFFFFFFFu) << 16 | 0x330E) & kMask; }
    long next() {  // lrand48
        state_ = (kA * state_ + kC) & kMask;
        return static_cast<long>(state_ >> 17);
    }
    double nextDouble() {  // drand48
        state_ = (kA * state_ + kC) & kMask;
        return static_cast<double>(state_) / static_cast<double>(kMask + 1);
    }

    // The process-wide source the game uses (main thread only).
    static Random& shared();

private:
    static constexpr uint64_t kA = 0x5DEECE66DULL;
    static constexpr uint64_t kC = 0xB;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t state_ = 0;
};

}  // namespace engine
