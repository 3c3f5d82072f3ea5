#pragma once
#include <cstdint>

// The kind of a hero's equipment slot as the equipment slot card reports it:
// the equipment type the slot accepts (1, 2, 4 and 7 from top to bottom), or
// 11 to 14 for the four manual slots; 0 for none (the full storage window).
using EquipTypeType = int32_t;
