#pragma once
#include <cstdint>
#include <string>

#include "framework/DataSingleton.h"

// The account, server and session in use. Lives for the whole process and is
// changed in place by the login replies and screens.
class LoginData : public DataSingleton<LoginData> {
public:
    int8_t loginResult = 0;  // 1: the role login succeeded
    std::string newAccountName;
    std::string passportId;
    std::string password;  // plain; the request builder enciphers it
    int8_t netType = 0;
    int32_t zoneId = -1;
    int16_t serverState = 0;  // NET_STATE of the chosen server
    std::string serverName;   // empty: no server chosen yet
    std::string serverUrl;    // login address of the chosen server
    bool savePassword = true;
    bool quickLogin = false;
    int32_t roleId = 0;
    std::string roleSession;
    int8_t hasRole = 0;
    std::string loginMessage;  // the text of the last 20005 reply (why it was refused)
    std::string gameUrl;
    bool purchasePending = false;
    bool realNamePending = false;
    bool addictionQueryPending = false;
};
