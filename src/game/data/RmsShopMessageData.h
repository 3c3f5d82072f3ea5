#pragma once
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// Texts of the adventure shop.
class RmsShopMessageData : public DataSingleton<RmsShopMessageData> {
public:
    std::vector<std::string> messages;
};
