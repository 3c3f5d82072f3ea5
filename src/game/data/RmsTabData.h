#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RmsTabSortInfo {
    int16_t value = 0;
};

struct RmsTabInfo {
    std::string name;
    std::deque<RmsTabSortInfo> sorts;
};

// Tabs of the tab and property table; nothing reads them.
class RmsTabData : public DataSingleton<RmsTabData> {
public:
    std::deque<RmsTabInfo> tabs;
};
