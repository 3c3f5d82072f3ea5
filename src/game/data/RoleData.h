#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RoleInfo {
    int32_t roleId = 0;
    std::string name;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t zoneId = 0;
};

// Result and roles of the last account login.
class RoleData : public DataSingleton<RoleData> {
public:
    int8_t result = 0;  // 1: success
    std::string roleSession;
    std::string text2;
    std::string refreshToken;
    std::deque<RoleInfo> roles;

    // The first role on that zone (compared with the role's zone id).
    const RoleInfo* getRoleInfoById(int32_t zoneId) const;
};
