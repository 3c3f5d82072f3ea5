/*
 * Keeps arena messages in one shared list, each a number with a text.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ArenaMessageInfo {
    int32_t int1 = 0;
    std::string text1;
};

// Arena messages (reply 3053).
class ArenaMessageData : public DataSingleton<ArenaMessageData> {
public:
    std::vector<ArenaMessageInfo> messages;
};
