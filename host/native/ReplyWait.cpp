/*
 * Holds the host after a frame by polling the request count between 1 ms sleeps; gaveUp_ carries a
 * failed wait over to later frames.
 */
#include "ReplyWait.h"

#include <utility>

namespace host {

ReplyWait::ReplyWait(Count onTheWay, std::chrono::milliseconds limit, Sleep sleep, Say say)
    : onTheWay_(std::move(onTheWay)), limit_(limit), sleep_(std::move(sleep)), say_(std::move(say)) {}

bool ReplyWait::afterFrame(long frame) {
    if (onTheWay_() <= 0) {
        gaveUp_ = false;
        return true;
    }
    if (gaveUp_) return false;
    // A limit of 3 ms gives three sleeps; a limit of zero gives up at once.
    for (std::chrono::milliseconds waited{0}; waited < limit_; waited += kStep) {
        sleep_(kStep);
        if (onTheWay_() <= 0) return true;
    }
    gaveUp_ = true;
    say_("host: frame " + std::to_string(frame) + ": requests are still on the way after " +
         std::to_string(limit_.count()) + " ms; going on without waiting for them");
    return false;
}

}  // namespace host
