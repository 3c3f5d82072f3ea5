/*
 * Keeps the inheritance modes as value records in a singleton separate from the heroes and prices
 * that share their reply.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct InheritModelInfo {
    int16_t modelId = 0;
    std::string name;
    uint8_t byte1 = 0;
    int32_t int1 = 0;
    uint8_t byte2 = 0;
    int16_t short1 = 0;
};

// Inheritance modes (reply 1200).
class InheritModelData : public DataSingleton<InheritModelData> {
public:
    int16_t count = 0;  // models read; iterate the list
    std::vector<InheritModelInfo> models;
};
