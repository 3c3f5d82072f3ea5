#pragma once
// What libgame.so offers a host besides the engine's entry points.

#ifdef __cplusplus
extern "C" {
#endif

// Before the first init: the library starts the engine's gallery of feature
// scenes instead of the game. 1 when the gallery is built in, else 0 (the
// game starts as usual).
__attribute__((visibility("default"))) int gameStartsGallery(void);

#ifdef __cplusplus
}
#endif
