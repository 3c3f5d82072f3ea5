#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct HiddenScreenInfo {
    uint8_t moduleId = 0;
};

// Modules that the menu bar and the windows hide (reply 1006).
class HiddenScreenData : public DataSingleton<HiddenScreenData> {
public:
    std::vector<HiddenScreenInfo> screens;
};
