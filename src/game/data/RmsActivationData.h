#pragma once
#include <string>

#include "game/data/DataSingleton.h"

// One text of the text table; nothing reads it.
class RmsActivationData : public DataSingleton<RmsActivationData> {
public:
    std::string text;
};
