#pragma once
// Replies come over loopback in real time while the screen tests run a fake
// clock: waits, at most five seconds, until no transfer is in flight.
#include <chrono>
#include <thread>

#include "net/NetService.h"

namespace testing_support {

inline void awaitTransfers() {
    const NetService* net = NetService::existingInstance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (net && net->runningTransferCount() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace testing_support
