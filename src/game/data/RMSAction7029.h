/*
 * Describes martial methods and keeps them by value beside an index on methodId. Two of the fields
 * are numbers that get formatted into picture names, so changing their values changes which
 * picture is asked for.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct MethodInfo {
    int16_t methodId = 0;
    std::string name;
    std::string text2;
    std::string text3;
    std::string text4;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    std::string text5;
    int16_t short3 = 0;
    std::string text6;
    int16_t short4 = 0;
    std::string text7;
    int16_t iconId = 0;  // head icon, drawn together with text8
    int8_t byte3 = 0;
    std::string text8;
    std::string text9;
    int8_t byte4 = 0;
    std::string text10;
    std::string text11;
    std::string text12;
    int32_t int1 = 0;
    // Kind 3 gives the name "2003". The number is not padded, so 12 would give "20012".
    int8_t kind = 0;  // picture "200%d"
    std::string text13;
    // Formatted the same way: quality 5 gives "4005".
    int16_t quality = 0;  // badge picture "400%d"
    std::string text14;
};

// Martial-method catalogue.
class RMSAction7029 : public DataSingleton<RMSAction7029> {
public:
    std::vector<MethodInfo> methods;

    const MethodInfo* getRmsMethodInfoById(int16_t methodId) const;

private:
    records::FirstIndex<int> methodsByMethodId_;
};
