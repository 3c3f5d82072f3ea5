#pragma once
#include <string>

#include "framework/DataSingleton.h"

// One text of the text table; nothing reads it.
class RmsActivationData : public DataSingleton<RmsActivationData> {
public:
    std::string text;
};
