#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct ResourcesInfo {
    int32_t int1 = 0;
    int32_t version = 0;  // written to the resource version file once installed
    std::string packageUrl;
    std::string text2;
};

// Resource packages to install, in reply order.
class ResourcesData : public DataSingleton<ResourcesData> {
public:
    std::deque<ResourcesInfo> packages;
};
