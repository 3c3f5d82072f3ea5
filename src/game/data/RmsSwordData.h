/*
 * Keeps the fighting-strength grades, keyed by a one-byte score type.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsSwordInfo {
    uint8_t scoreType = 0;
    std::string text1;
    std::string text2;
    int8_t byte1 = 0;
};

// Fighting-strength grades.
class RmsSwordData : public DataSingleton<RmsSwordData> {
public:
    std::vector<RmsSwordInfo> grades;

    // A wider argument is cut to its low byte on the way in, so 256 would look up grade type 0.
    const RmsSwordInfo* getInfoByFightingScoreType(uint8_t scoreType) const;

private:
    records::FirstIndex<int> gradesByScoreType_;
};
