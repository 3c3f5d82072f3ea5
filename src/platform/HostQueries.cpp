#include "platform/HostQueries.h"

#include <climits>

#include "net/NetService.h"

extern "C" int gameTransfersRunning(void) {
    const NetService* service = NetService::existingInstance();
    if (!service) return 0;
    const size_t n = service->runningTransferCount();
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

extern "C" int gameLoggedIn(void) {
    const NetService* service = NetService::existingInstance();
    return service && !service->getSessionID().empty() ? 1 : 0;
}
