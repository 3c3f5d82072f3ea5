#pragma once
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RmsHelpInfo {
    std::string text1;
    std::string text2;
};

// Help texts of the text table; nothing reads them.
class RmsHelpData : public DataSingleton<RmsHelpData> {
public:
    std::deque<RmsHelpInfo> entries;
};
