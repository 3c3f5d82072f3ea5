/*
 * Plain storage for one co-op room: a number for the room and a list of member records, each
 * carrying its user id and name.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct TeamMemberInfo {
    int32_t userId = 0;
    std::string name;
    std::string text1;
    int16_t short1 = 0;
    int16_t short2 = 0;
    uint8_t byte1 = 0;
};

// Members of a co-op room (reply 3521).
class TeamMemberData : public DataSingleton<TeamMemberData> {
public:
    int32_t int1 = 0;
    std::vector<TeamMemberInfo> members;
};
