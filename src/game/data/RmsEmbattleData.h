#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsEmbattleInfo {
    int16_t id = 0;
    std::string text1;
    std::string text2;
    std::string text3;
};

// Formation texts; nothing reads them.
class RmsEmbattleData : public DataSingleton<RmsEmbattleData> {
public:
    int16_t count = 0;
    std::deque<RmsEmbattleInfo> entries;

    // A copy of the first entry with that id; an empty record when none has it.
    RmsEmbattleInfo getRmsEmbattleInfoById(int16_t id) const;

private:
    records::FirstIndex<int> entriesById_;
};
