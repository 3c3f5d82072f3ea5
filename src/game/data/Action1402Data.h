#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RecruitData.h"

// A recruit mode of the recruit table with the members only this reply fills.
struct RecruitStateInfo : RecruitInfo {
    int8_t byte2 = 0;
    int32_t int2 = 0;
};

struct RecruitUserInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string name;
    int16_t short1 = 0;
    std::string text1;
};

// Recruiting (reply 1402).
class Action1402Data : public DataSingleton<Action1402Data> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::vector<RecruitStateInfo> modes;  // modeId, byte2 and int2 filled
    std::vector<RecruitUserInfo> users;
};
