#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// The header value record of the training grounds.
struct TrainHeader {
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    int16_t short1 = 0;
    int32_t int1 = 0;
    uint8_t byte3 = 0;
    int32_t int2 = 0;
    uint8_t byte4 = 0;
    uint8_t byte5 = 0;
};

// A hero in training.
struct TrainInfo {
    int32_t generalId = 0;
    int16_t level = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int32_t remaining = 0;  // seconds of training left
    int32_t int3 = 0;
    int32_t int4 = 0;
    int16_t modelId = 0;  // training mode
    std::string modelName;
    int16_t short5 = 0;  // a uint8 on the wire
    int16_t short6 = 0;
    uint8_t byte1 = 0;
    int16_t short7 = 0;
    int16_t short8 = 0;
    uint8_t byte2 = 0;
    uint8_t byte3 = 0;
    int16_t short9 = 0;
    std::string name;
    std::string headImage;
    uint8_t byte4 = 0;
    uint8_t byte5 = 0;
    int32_t int5 = 0;
    int32_t int6 = 0;
};

// Training grounds (reply 1028).
class TrainData : public DataSingleton<TrainData> {
public:
    uint8_t slots = 0;  // training places
    uint8_t byte1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int32_t int4 = 0;
    int16_t short3 = 0;
    int32_t int5 = 0;
    int32_t int6 = 0;
    TrainHeader header;
    int16_t count = 0;  // training entries read; iterate the list
    std::vector<TrainInfo> trains;

    // Heroes still training (remaining above 0).
    int getTrainIngCount() const;
    // Puts train in the place of the first entry of the same hero; nothing
    // when the hero is not in training.
    void replaceTrainInfoById(const TrainInfo& train);
};
