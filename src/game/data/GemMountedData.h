#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct GemMountedInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
};

// Gems mounted on a piece (reply 1232).
class GemMountedData : public DataSingleton<GemMountedData> {
public:
    std::string text1;
    std::vector<GemMountedInfo> mountedA;  // entries whose list byte is 1
    std::vector<GemMountedInfo> mountedB;  // the others
};
