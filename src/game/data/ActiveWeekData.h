#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RmsActiveWeekModelInfo {
    std::string text1;
    int32_t type = 0;
    int32_t minRank = 0;
    int32_t maxRank = 0;
    int32_t int4 = 0;
    std::string text2;
};

// Weekly friend-activity grades: all of them, and those of type 1.
class ActiveWeekData : public DataSingleton<ActiveWeekData> {
public:
    std::deque<RmsActiveWeekModelInfo> grades;
    std::deque<RmsActiveWeekModelInfo> type1Grades;

    // The first grade of that type whose rank range holds rank (both ends included).
    const RmsActiveWeekModelInfo* getRmsActiveWeekModelByRanking(int rank, int type) const;
};
