#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct GenarlInfo;

struct GeneralListInfo {
    int32_t generalId = 0;  // general definition id
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    uint8_t byte1 = 0;
    int32_t int3 = 0;
    uint8_t byte2 = 0;
    uint8_t byte3 = 0;
    int16_t short6 = 0;
    int16_t headMark = 0;  // mark number of the head icon
    int16_t short7 = 0;
    std::string name;
    std::string headImage;
    int32_t int4 = 0;
    uint8_t inBattle = 0;
    int32_t int5 = 0;
    int32_t int6 = 0;
    uint8_t advanceType = 0;
    uint8_t advanceLevel = 0;
    int32_t internalWork = 0;
    int32_t externalWork = 0;
    int32_t methodValue = 0;
    int32_t int7 = 0;

    // The catalogue definition, or null.
    const GenarlInfo* definition() const;
};

struct GeneralSoulInfo {
    std::string name;
    int32_t itemId = 0;  // market item id
    int32_t count = 0;
    int32_t int1 = 0;
};

// The hero list with hero souls (replies 1026 and 1814). Owns its records.
class GeneralListData : public DataSingleton<GeneralListData> {
public:
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    std::vector<std::unique_ptr<GeneralListInfo>> heroes;
    std::vector<std::unique_ptr<GeneralSoulInfo>> souls;

    // The heroes whose inBattle equals flag, in list order.
    std::vector<GeneralListInfo*> getGeneralListIsBattle(uint8_t flag) const;
    void clearAllGeneralSouls();

    // Descending catalogue quality; a missing catalogue entry counts as quality 0.
    static bool cmpGeneral(const GeneralListInfo* a, const GeneralListInfo* b);
    static bool cmpSoul(const GeneralSoulInfo* a, const GeneralSoulInfo* b);
    // Sort heroes with cmpGeneral and souls with cmpSoul, looking each
    // record's catalogue entry up once.
    void sortHeroes();
    void sortSouls();
};
