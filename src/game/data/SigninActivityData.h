#pragma once
#include <cstdint>

#include "framework/DataSingleton.h"

// The sign-in activity state (reply 1760): one record.
class SigninActivityData : public DataSingleton<SigninActivityData> {
public:
    int16_t short1 = 0;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
};
