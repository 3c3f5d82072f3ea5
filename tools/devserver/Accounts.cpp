/*
 * Keeps the accounts and roles of the development server in memory and answers the requests that
 * lead from an account name to a game session. The role request comes first: it registers an
 * unknown account and issues a role session, which the role login then exchanges for a session id
 * that accountOfSession resolves. One mutex guards the shared maps and counters, and each public
 * method takes it for its whole run. The maps start from the login data given to load, and restore
 * adds the roles made in an earlier run.
 */
#include "tools/devserver/Accounts.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

namespace {

// 16 hex digits with leading zeros, so each token has the same length; the array has one more char
// for the terminator. The generator is shared by all threads and has its own lock. Callers may
// hold mutex_ here, as nothing in this function takes it.
std::string token() {
    static std::mutex m;
    static std::mt19937_64 rng{std::random_device{}()};
    std::lock_guard<std::mutex> lock(m);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(rng()));
    return text;
}

}  // namespace

// Replaces the accounts but leaves sessions, played roles and the role counter alone. Call it
// before restore: it empties roles_, so roles restored earlier would be lost.
void Accounts::load(const nlohmann::json& login) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaultZone_ = intOr(login, "zoneId", 1);
    storePassword_ = textOr(login, "storePassword");
    roles_.clear();
    refused_.clear();
    veterans_.clear();
    first_.clear();
    for (const auto& a : login.value("accounts", nlohmann::json::array())) {
        if (first_.empty()) first_ = textOr(a, "account");
        roles_[textOr(a, "account")] = a.value("roles", nlohmann::json::array());
        // Remembers who came with roles, because roles_ grows later and can no longer tell.
        if (!roles_[textOr(a, "account")].empty()) veterans_.insert(textOr(a, "account"));
    }
    for (const auto& r : login.value("refused", nlohmann::json::array()))
        if (r.is_string()) refused_.insert(r.get<std::string>());
}

std::string Accounts::firstAccount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return first_;
}

// The handlers keep this object and the server by address, so both must live as long as requests
// can arrive. The two role requests share one method and differ in the quick flag.
void Accounts::install(DevServer& server) {
    server.setHandler(20004, [this](const Request& r) { return roles(r, false); });
    server.setHandler(20007, [this](const Request& r) { return roles(r, true); });
    server.setHandler(20005, [this, &server](const Request& r) { return roleLogin(r, server); });
    server.setHandler(1001, [this](const Request&) { return offerName(); });
    server.setHandler(1002, [this](const Request& r) { return registration(r); });
}

std::string Accounts::accountOfSession(const std::string& sessionId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(sessionId);
    return it == sessions_.end() ? std::string() : it->second;
}

bool Accounts::known(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return roles_.count(account) > 0;
}

std::string Accounts::storePassword() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return storePassword_;
}

bool Accounts::hadRoleAtLoad(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return veterans_.count(account) > 0;
}

// Ids are handed out by counting up and a role just made becomes the one played. An account not
// known yet is created by the lookup.
int Accounts::addRole(const std::string& account, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int roleId = nextRole_++;
    roles_[account].push_back({{"roleId", roleId}, {"name", name}, {"zoneId", defaultZone_}});
    played_[account] = roleId;
    return roleId;
}

nlohmann::json Accounts::saved() const {
    std::lock_guard<std::mutex> lock(mutex_);
    nlohmann::json made = nlohmann::json::object();
    for (const auto& [account, roles] : roles_)
        for (const auto& r : roles)
            if (intOr(r, "roleId", 0) >= kFirstMadeRole) made[account].push_back(r);
    return {{"made", made}, {"nextRole", nextRole_}};
}

// Adds to the roles already there without looking for duplicates, so it should run once after a
// load. Accounts restored this way do not count as having had a role at load.
void Accounts::restore(const nlohmann::json& saved) {
    if (!saved.is_object()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Held in a variable because items() refers to the object it iterates over.
    const nlohmann::json made = saved.value("made", nlohmann::json::object());
    for (const auto& [account, roles] : made.items()) {
        if (!roles.is_array()) continue;
        for (const auto& r : roles) {
            if (!r.is_object()) continue;
            roles_[account].push_back(r);
            // With several made roles the last one ends up as the played one.
            played_[account] = intOr(r, "roleId", 0);
        }
    }
    // The counter never goes back, so an id already given out in this run is not given out again.
    nextRole_ = std::max(nextRole_, intOr(saved, "nextRole", nextRole_));
}

int Accounts::nextRoleId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nextRole_;
}

int Accounts::playedRoleId(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto played = played_.find(account);
    // 0 stands for an account that has played no role.
    return played == played_.end() ? 0 : played->second;
}

std::string Accounts::accountOfRole(int roleId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [account, roles] : roles_)
        for (const auto& r : roles)
            if (intOr(r, "roleId", 0) == roleId) return account;
    return {};
}

// Empty also when the played role is no longer in the account's list.
std::string Accounts::playedRoleName(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto played = played_.find(account);
    if (played == played_.end()) return "";
    for (const auto& r : rolesOf(account))
        if (intOr(r, "roleId", 0) == played->second) return textOr(r, "name");
    return "";
}

// Looks through the roles of all accounts; the comparison is exact, so "Ann" and "ann" are two
// names.
bool Accounts::roleNameTaken(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [account, list] : roles_)
        for (const auto& r : list)
            if (textOr(r, "name") == name) return true;
    return false;
}

// Takes no lock: callers already hold mutex_, and locking it again on the same thread would
// deadlock. Returns a copy, and an empty list for an unknown account.
nlohmann::json Accounts::rolesOf(const std::string& account) const {
    auto it = roles_.find(account);
    return it == roles_.end() ? nlohmann::json::array() : it->second;
}

// The quick form leaves out two strings in both replies. On success one of them is the refresh
// token, so a quick request neither issues nor changes it.
Reply Accounts::roles(const Request& request, bool quick) {
    const int id = quick ? 20007 : 20004;
    const std::string account = request.value("Pid");
    wire::WireWriter w;
    std::lock_guard<std::mutex> lock(mutex_);
    if (account.empty() || refused_.count(account)) {
        // The second text says why.
        w.u8(0).wstr("");
        if (!quick) w.wstr("This account may not log in.").wstr("");
        w.i16(0).i16(0);
        return dataReply(id, w.bytes());
    }
    if (!roles_.count(account)) roles_[account] = nlohmann::json::array();  // a new player
    const std::string session = token();
    // A new request replaces the account's role session; an account with roles can then log in
    // only with the latest one.
    roleSessions_[account] = session;
    const nlohmann::json list = rolesOf(account);
    w.u8(1).wstr(session);
    if (!quick) {
        const std::string refresh = token();
        refreshTokens_[account] = refresh;
        w.wstr("").wstr(refresh);
    }
    // The count has to match the records that follow, so both come from the same copy of the list.
    w.i16(static_cast<int16_t>(list.size()));
    for (const auto& r : list)
        w.i32(intOr(r, "roleId", 0)).wstr(textOr(r, "name")).i32(0).i32(0).i16(0).i32(intOr(r, "zoneId", defaultZone_))
            .recordEnd();
    w.i16(0);
    return dataReply(id, w.bytes());
}

// A refresh token works once: a match replaces it, and a second call with the old one gets an
// empty string, as does an unknown account.
std::string Accounts::renewRefreshToken(const std::string& account, const std::string& old) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto held = refreshTokens_.find(account);
    if (account.empty() || old.empty() || held == refreshTokens_.end() || held->second != old) return "";
    held->second = token();
    return held->second;
}

Reply Accounts::roleLogin(const Request& request, const DevServer& server) {
    const std::string account = request.value("Pid");
    // Text that is no number becomes 0.
    const int roleId = std::atoi(request.value("RoleId").c_str());
    wire::WireWriter w;
    std::lock_guard<std::mutex> lock(mutex_);
    // An account without a role has no role to open: its login needs only
    // the role reply the account had.
    auto issued = roleSessions_.find(account);
    const bool given = issued != roleSessions_.end() &&
                       (issued->second == request.value("RoleSession") || rolesOf(account).empty());
    if (account.empty() || !given) {
        // The same fields in the same order as in the success reply, so that a client can read
        // either with one routine.
        w.u8(0).wstr("").u8(0).i32(0).wstr("The role login was refused.").wstr("").i16(0);
        return dataReply(20005, w.bytes());
    }
    int zone = defaultZone_;
    bool hasRole = false;
    // A role id the account does not have is not refused: the login succeeds without a role, in
    // the default zone.
    for (const auto& r : rolesOf(account)) {
        if (intOr(r, "roleId", 0) != roleId) continue;
        hasRole = true;
        zone = intOr(r, "zoneId", zone);
    }
    const std::string sid = token();
    // Earlier session ids of the account stay in the map and go on resolving to it.
    sessions_[sid] = account;
    if (hasRole)
        played_[account] = roleId;
    else
        played_.erase(account);
    const std::string game = "http://127.0.0.1:" + std::to_string(server.port()) + "/game?";
    w.u8(1).wstr(sid).u8(hasRole ? 1 : 0).i32(zone).wstr("").wstr(game).i16(0);
    return dataReply(20005, w.bytes());
}

Reply Accounts::offerName() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string name;
    // The counter moves on with every offer, so two clients asking in turn get different names. An
    // offer reserves nothing; the name is taken only by registering it.
    do {
        name = "player" + std::to_string(nextOffer_++);
    } while (roles_.count(name));
    wire::WireWriter w;
    w.wstr(name);
    return dataReply(1001, w.bytes());
}

// Result 1 registers the name; 0 refuses a name that is taken (or empty).
Reply Accounts::registration(const Request& request) {
    const std::string account = request.value("Pid");
    // Held over both the check and the insertion, so of two requests for one name only the first
    // succeeds.
    std::lock_guard<std::mutex> lock(mutex_);
    const bool taken = account.empty() || roles_.count(account) || refused_.count(account);
    // The empty list is what makes the account known; its first role comes later through addRole.
    if (!taken) roles_[account] = nlohmann::json::array();
    wire::WireWriter w;
    w.u8(taken ? 0 : 1).wstr(taken ? "The name is taken" : "");
    return dataReply(1002, w.bytes());
}

}  // namespace devserver
