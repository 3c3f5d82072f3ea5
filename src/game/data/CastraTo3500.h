/*
 * Keeps the values of reply 3500 as plain public fields with a list of castras; the fields start
 * at zero or empty, so unfilled data reads as zeros.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct CastratoInfo {
    int16_t value = 0;
};

// The castra (reply 3500).
class CastraTo3500 : public DataSingleton<CastraTo3500> {
public:
    int16_t short1 = 0;
    int32_t int1 = 0;
    int16_t short2 = 0;
    int32_t int2 = 0;
    std::string text1;
    int16_t count = 0;  // castras read; iterate the list
    std::string text2;
    uint8_t byte1 = 0;
    std::vector<CastratoInfo> castras;
};
