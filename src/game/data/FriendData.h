#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct FriendInfo {
    std::string text1;
    int32_t userId = 0;
    std::string headImage;
    std::string roleName;
    int16_t level = 0;
    std::string text2;
    int16_t short1 = 0;
    int32_t cooldown = 0;  // seconds until the row's button can be used again
    uint8_t lastWeek = 0;  // non-zero: the activity value is last week's
    int32_t activity = 0;
    int32_t fightStrength = 0;
    int32_t int1 = 0;
};

// Friends, enemies, applications and searches (replies 2001 and 2004).
class FriendData : public DataSingleton<FriendData> {
public:
    std::string text1;  // 2001 only
    std::vector<FriendInfo> friends;
};
