#pragma once
#include <cstdint>
#include <deque>

#include "framework/DataSingleton.h"

struct EquipTypeInfo {
    int8_t kind = 0;
    int16_t value = 0;  // an int8 on the wire
};

// Equipment kinds of the equipment table; nothing reads them.
class EquipTypeData : public DataSingleton<EquipTypeData> {
public:
    int16_t count = 0;
    std::deque<EquipTypeInfo> types;
};
