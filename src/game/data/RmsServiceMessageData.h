#pragma once
#include <string>

#include "framework/DataSingleton.h"

// The customer-service screen's text.
class RmsServiceMessageData : public DataSingleton<RmsServiceMessageData> {
public:
    std::string text;
};
