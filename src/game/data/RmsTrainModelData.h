#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsTrainModelInfo {
    int16_t modeId = 0;
    std::string text1;
    std::string text2;
    uint8_t byte1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    uint8_t byte2 = 0;
    int32_t int1 = 0;
    uint8_t byte3 = 0;
    uint8_t byte4 = 0;
};

// Training modes.
class RmsTrainModelData : public DataSingleton<RmsTrainModelData> {
public:
    int16_t count = 0;
    std::deque<RmsTrainModelInfo> modes;

    // A copy of the first mode with that id; an empty record when none has it.
    RmsTrainModelInfo getRmsTrainModelInfoById(int16_t modeId) const;

private:
    records::FirstIndex<int> modesByModeId_;
};
