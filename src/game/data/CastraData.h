#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

// The six texts of a companion type and of each of its level texts.
struct CastraTexts {
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    std::string text5;
    std::string text6;
};

struct CastraTypeToLvInfo : CastraTexts {
    int16_t level = 0;
};

struct CastraTypeInfo : CastraTexts {
    int16_t castraType = 0;
    std::vector<CastraTypeToLvInfo> levels;
};

struct CastratoLvInfo {
    int16_t level = 0;
    int16_t short2 = 0;
    int32_t int1 = 0;
};

// Battle companions: their types with level texts, and the companion levels.
class CastraData : public DataSingleton<CastraData> {
public:
    std::vector<CastraTypeInfo> types;
    std::vector<CastratoLvInfo> levels;

    const CastraTypeInfo* getCastraTypeInfoByType(int16_t castraType) const;
    const CastraTypeToLvInfo* getCastraTypeInfoToLvInfo(const CastraTypeInfo* type, int16_t level) const;
    const CastratoLvInfo* getCastraLvInfoToLv(int16_t level) const;
    records::FirstIndex<int> typesByCastraType_;
    records::FirstIndex<int> levelsByLevel_;
};
