#pragma once
// The accounts of the devserver's world and the login road on the login
// endpoint: the account's roles (20004, quick login 20007), the role login
// (20005), the name offered for a registration (1001) and the registration
// (1002). The store vouches for every account id, so an account the world
// does not know is created without a role (a new player); the world's
// refused accounts get result 0 with a reason. A role login must bring the
// role session the account's last role reply gave out; an account without a
// role needs only to have had that reply.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class DevServer;
struct Request;
struct Reply;

class Accounts {
public:
    // From the world's login file: "zoneId", "storePassword", "accounts"
    // (each "account" and its "roles"), "refused" (account ids).
    void load(const nlohmann::json& login);
    // Registers 20004, 20005, 20007, 1001 and 1002; this object must outlive
    // the server's use of them.
    void install(DevServer& server);

    // The account of a session id 20005 gave out, or empty.
    std::string accountOfSession(const std::string& sessionId) const;
    bool known(const std::string& account) const;
    // The first account of the login file.
    std::string firstAccount() const;
    // The password every store-authenticated account logs in with.
    std::string storePassword() const;
    // The world's login file gave the account a role.
    bool hadRoleAtLoad(const std::string& account) const;

    // A role made for the account by the role creation, the role it plays
    // from then on; its role id.
    int addRole(const std::string& account, const std::string& name);
    // The role id the account plays (0: none), and the account with a role id
    // (empty: none).
    int playedRoleId(const std::string& account) const;
    std::string accountOfRole(int roleId) const;
    // The id the next role made gets (it moves with every role made).
    int nextRoleId() const;
    // The roles made since the load, for the save file, and taking them back.
    nlohmann::json saved() const;
    void restore(const nlohmann::json& saved);
    // The name of the role the account plays (the one its last role login
    // opened, or the one made since), empty when none.
    std::string playedRoleName(const std::string& account) const;
    // A role of any account has the name.
    bool roleNameTaken(const std::string& name) const;

    // The refresh token the account's last role reply or renewal gave out
    // replaced by a new one, which is answered; empty (nothing changes) when
    // old is not that token.
    std::string renewRefreshToken(const std::string& account, const std::string& old);

    Reply roles(const Request& request, bool quick);
    Reply roleLogin(const Request& request, const DevServer& server);
    Reply offerName();
    Reply registration(const Request& request);

private:
    nlohmann::json rolesOf(const std::string& account) const;

    mutable std::mutex mutex_;
    int defaultZone_ = 1;
    std::string storePassword_;
    std::map<std::string, nlohmann::json> roles_;  // account -> its roles
    std::set<std::string> refused_;
    std::set<std::string> veterans_;
    std::string first_;  // accounts the login file gave a role
    std::map<std::string, std::string> roleSessions_;  // account -> role session of its last role reply
    std::map<std::string, std::string> sessions_;      // session id -> account
    std::map<std::string, int> played_;                // account -> the role id it plays
    std::map<std::string, std::string> refreshTokens_;  // account -> the refresh token it holds
    int nextOffer_ = 8001;
    static constexpr int kFirstMadeRole = 9001;
    int nextRole_ = kFirstMadeRole;
};

}  // namespace devserver
