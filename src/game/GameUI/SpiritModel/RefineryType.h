#pragma once

// What the refine tab melts: equipment, or heroes and their souls.
enum RefineryType { kRefineryEquip = 0, kRefineryHero = 1 };
