#pragma once
#include <cstdint>

class CCModalLayer;

// A popup's modal layer: over the whole window, taking touches, shown on
// the running scene without animation, holding a black layer of that alpha.
// The scene holds it; the popup adds itself as a child.
CCModalLayer* showDimmedModal(uint8_t alpha);
