/*
 * Keeps the system mails in a vector of plain value records, so a mail's strings are freed with
 * its entry.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct EmailInfo {
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
};

// System mail (reply 2019).
class EmailData : public DataSingleton<EmailData> {
public:
    std::string text1;  // read after the mails
    std::vector<EmailInfo> mails;
};
