/*
 * Plain holder for a list of battle reports, reached as one shared object through the
 * DataSingleton base, with four header numbers and a count beside the list. Numbers start at zero
 * and texts empty, so a record that is never filled still reads as defined values.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct BattleReportInfo {
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    int32_t int1 = 0;
    std::string text5;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    uint8_t byte1 = 0;
    int16_t short4 = 0;
    uint8_t byte2 = 0;
};

// Stored battle reports (reply 2012).
class BattleReportData : public DataSingleton<BattleReportData> {
public:
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t count = 0;  // reports read; iterate the list
    std::vector<BattleReportInfo> reports;
};
