#pragma once
// What the settings window asks of the servers: the token refresh 20008
// (login endpoint, with the session and the refresh token last given out)
// that precedes the host's real-name and
// play-time calls; gift codes 1060 (each code once per account, from the
// world's settings file); and the password change 20009 (login endpoint,
// without a session), answered by account and new password.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class DevServer;
struct Request;
struct Reply;

class SettingsService {
public:
    struct Accounts {
        std::function<std::string(const std::string& sessionId)> ofSession;  // empty: no such session
        std::function<bool(const std::string& account)> known;
        // Puts a gift code's items ({"id", "count"}) into the account's
        // storage; false (the code stays unused) when they do not fit.
        std::function<bool(const std::string& account, const nlohmann::json& items)> give = {};
        // The account's refresh token old replaced by a new one, answered;
        // empty when old is not the one it holds. Without it any non-empty
        // token is taken and a random one given.
        std::function<std::string(const std::string& account, const std::string& old)> renew = {};
    };

    // Reads settings.json of folder; false with a reason when it is missing
    // or malformed.
    bool load(const std::string& folder, std::string* error);
    // Registers 20008, 20009 and 1060; this object must outlive the server's
    // use of them.
    void install(DevServer& server, Accounts accounts);

    Reply tokenRefresh(const Request& request);    // 20008
    Reply giftCode(const Request& request);        // 1060
    Reply passwordChange(const Request& request);  // 20009

    // A query value with its %xx escapes undone.
    static std::string unescape(const std::string& value);
    // Whether a password arrived as the cipher's form of 4 to 12 bytes:
    // one or two blocks in base64 with "~" as the pad, "+", "/" and "~"
    // escaped.
    static bool wellFormedPassword(const std::string& value);

private:
    Accounts accounts_;
    nlohmann::json settings_;
    std::mutex mutex_;
    std::map<std::string, std::set<std::string>> usedCodes_;  // account -> codes it redeemed
    std::map<std::string, std::string> passwords_;           // account -> its last new password, enciphered
};

}  // namespace devserver
