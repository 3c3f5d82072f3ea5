#pragma once
#include <cstdint>
#include <string>

#include "framework/DataSingleton.h"

// The sign-in surprise; the city fills it from reply 1755.
class SignInData : public DataSingleton<SignInData> {
public:
    uint8_t pending = 0;  // non-zero: a sign-in reward is waiting
    int32_t surpriseId = 0;
    std::string notice;
    int32_t readyAt = 0;  // end of the surprise countdown, seconds since the epoch
};
