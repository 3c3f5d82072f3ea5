#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

// Server states.
enum NET_STATE : int8_t {
    NET_STATE_INVALID = 0,
    NET_STATE_MAINTENANCE = 1,
    NET_STATE_FLUENT = 2,
    NET_STATE_GOOD = 3,
    NET_STATE_BUSY = 4,
};

struct ServiceInfo {
    int8_t state = 0;  // a NET_STATE
    std::string name;
    std::string text2;
    std::string url;  // the server's login address
};

// The server list.
class ServiceData : public DataSingleton<ServiceData> {
public:
    int16_t count = 0;  // the count as received; iterate the list
    std::deque<ServiceInfo> servers;
};
