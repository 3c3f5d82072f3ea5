/*
 * Keeps activity tasks and gifts as two lists of plain records, beside one number and one text
 * that belong to the whole set.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ActiveTaskInfo {
    std::string text1;
    int8_t byte1 = 0;
    std::string text2;
    std::string text3;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    std::string text4;
    int8_t byte2 = 0;
    int8_t byte3 = 0;
};

// Gifts are stored beside the tasks, not inside them, so the two lists can differ in length.
struct ActivityGiftinfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text1;
    int8_t byte1 = 0;
};

// Activity tasks and their gifts (reply 1087).
class ActiveTaskData : public DataSingleton<ActiveTaskData> {
public:
    int32_t int1 = 0;
    std::string text1;
    std::vector<ActiveTaskInfo> tasks;
    std::vector<ActivityGiftinfo> gifts;
};
