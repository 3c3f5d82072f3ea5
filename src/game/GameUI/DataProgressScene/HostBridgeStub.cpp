/*
 * Bumps a counter private to this file and answers -1; the count is never reset.
 */
#include "game/GameUI/DataProgressScene/HostBridgeStub.h"

namespace {
int gCalls = 0;
}

int localMsg() {
    ++gCalls;
    return -1;
}

int localMsgCalls() { return gCalls; }
