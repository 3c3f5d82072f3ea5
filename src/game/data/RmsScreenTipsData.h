#pragma once
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

// Tips of the menu bar's ticker.
class RmsScreenTipsData : public DataSingleton<RmsScreenTipsData> {
public:
    std::deque<std::string> tips;
};
