/*
 * Keeps the saved accounts as plain records in one shared list that is searched by account name.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct AccountInfo {
    std::string accountName;
    std::string password;
    int8_t netType = 0;
    int32_t zoneId = 0;
    int16_t serverState = 0;
    std::string serverName;
    std::string serverUrl;
    bool savePassword = false;
    bool quickLogin = false;
};

// The saved accounts of this device, most recently used first.
class AccountData : public DataSingleton<AccountData> {
public:
    // Adding at either end of a deque leaves pointers to its records valid; erasing in the middle
    // or clearing does not.
    std::deque<AccountInfo> accounts;

    const AccountInfo* getAccountInfoById(const std::string& name) const;
};
