/*
 * Turns an offset in seconds into a device-clock moment, held at the 32-bit limits instead of
 * wrapping.
 */
#include "game/protocol/ReplyReading.h"

#include <algorithm>
#include <climits>

#include "engine/base/Clock.h"

namespace replies {

int32_t deviceMomentIn(int32_t seconds) {
    const int64_t moment = engine::Clock::current().epochSeconds() + seconds;
    return static_cast<int32_t>(std::clamp<int64_t>(moment, INT32_MIN, INT32_MAX));
}

}  // namespace replies
