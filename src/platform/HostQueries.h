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

// What shows now, for a host's figures: the running scene's type, its
// topmost child's and that one's topmost child's, "Scene/Child/Child" (""
// without a scene). Valid to the next call.
ENGINE_ENTRY const char* gameShowing(void);

#ifdef __cplusplus
}
#endif
