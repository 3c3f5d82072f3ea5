/*
 * Keeps titles in a deque beside an index on desId. The separate count does not follow the deque
 * when titles are added or removed.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsDesInfo {
    int16_t desId = 0;
    std::string text1;
    uint8_t byte1 = 0;
};

// Titles.
class RmsDesData : public DataSingleton<RmsDesData> {
public:
    int16_t count = 0;
    std::deque<RmsDesInfo> titles;

    const RmsDesInfo* getRmsDesInfoById(int16_t desId) const;

private:
    records::FirstIndex<int> titlesByDesId_;
};
