/*
 * Stores adventure maps that own their grid records, so reaching a grid takes two steps: the map
 * by mapTypeId, then the grid by gridId within it.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsGoOrdealInfo {
    int32_t gridId = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::string text5;
    int8_t byte1 = 0;
};

struct RmsGoOrdealMapInfo {
    int32_t mapTypeId = 0;
    std::string text1;
    std::string text2;
    int32_t int1 = 0;
    std::string text3;
    std::string text4;
    std::vector<RmsGoOrdealInfo> grids;

    // Searches this map's grids alone. The result points into grids, so it must not be kept across
    // a change to that vector.
    const RmsGoOrdealInfo* getOrdealInfoByGridID(int gridId) const;
};

// Adventure maps.
class RmsGoOrdealData : public DataSingleton<RmsGoOrdealData> {
public:
    std::deque<RmsGoOrdealMapInfo> maps;

    const RmsGoOrdealMapInfo* getOrdealMapInfoByMapTypeID(int mapTypeId) const;

private:
    records::FirstIndex<int> mapsByMapTypeId_;
};
