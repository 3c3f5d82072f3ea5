#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

// A property record; each list of the property table and the item entries of
// the VIP table fill only some of the members.
struct RmsPropInfo {
    int32_t int1 = 0;
    std::string name;
    int16_t short1 = 0;
    int16_t propId = 0;
    int16_t short3 = 0;
    std::string text2;
    int16_t short4 = 0;
    std::string text3;
    int32_t int2 = 0;
    uint8_t byte1 = 0;
};

// The four property lists of the tab and property table; nothing reads them.
class RmsPropData : public DataSingleton<RmsPropData> {
public:
    std::vector<RmsPropInfo> props1;
    std::vector<RmsPropInfo> props2;
    std::vector<RmsPropInfo> props3;
    std::vector<RmsPropInfo> props4;

    // The first record of the fourth list with that propId, else null.
    const RmsPropInfo* getRmsPropInfoById(int16_t propId) const;

private:
    records::FirstIndex<int> props4ByPropId_;
};
