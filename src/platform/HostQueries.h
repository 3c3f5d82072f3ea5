#pragma once
// What a host may ask the game between frames. Plain C, exported by the
// game library; main thread only.

#include "engine/app/HostEntry.h"

#ifdef __cplusplus
extern "C" {
#endif

// HTTP requests whose replies are still on the way (0 before the network
// service exists). A host that runs frames on a virtual clock waits while
// this is above 0, so replies come within the frames they would in real time.
ENGINE_ENTRY int gameTransfersRunning(void);

// 1 while the game holds a session of a role login, else 0.
ENGINE_ENTRY int gameLoggedIn(void);

#ifdef __cplusplus
}
#endif
