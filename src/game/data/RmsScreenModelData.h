#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsScreenModelInfo {
    uint8_t id = 0;
    std::string text1;
    std::string text2;
    uint8_t moduleId = 0;  // the module the city opens for it
    uint8_t hidden = 0;    // non-zero: not offered
    std::string unlockText;  // module-unlock popup text, parts separated by "|"
};

// City screen models and module locks.
class RmsScreenModelData : public DataSingleton<RmsScreenModelData> {
public:
    int16_t count = 0;
    std::vector<RmsScreenModelInfo> models;

    const RmsScreenModelInfo* getRmsScreenModelInfoById(uint8_t id) const;

private:
    records::FirstIndex<int> modelsById_;
};
