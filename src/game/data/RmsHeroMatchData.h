/*
 * Groups karma matches under the general they belong to, so perfectId is searched within one hero
 * and not across the whole list.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsMatchHeroInfo {
    int32_t perfectId = 0;
    std::string text1;
    std::string text2;
    std::string text3;
};

struct RmsHeroMatchInfo {
    int32_t generalId = 0;
    std::vector<RmsMatchHeroInfo> matches;

    const RmsMatchHeroInfo* getMatchInfoByPerfectId(int perfectId) const;
};

// Hero karma.
class RmsHeroMatchData : public DataSingleton<RmsHeroMatchData> {
public:
    std::vector<RmsHeroMatchInfo> heroes;

    // Null for a general without a record; test the result before calling getMatchInfoByPerfectId
    // on it.
    const RmsHeroMatchInfo* getHeroMatchInfoByGeneralId(int generalId) const;

private:
    records::FirstIndex<int> heroesByGeneralId_;
};
