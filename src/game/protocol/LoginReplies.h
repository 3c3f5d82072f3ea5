#pragma once
// Readers of the login and session replies. Each reads a reply body
// (positioned after the reply header) into the login holders: LoginData,
// AccountData, RoleData, ServiceData and ResourcesData.
#include <optional>
#include <string>

class ByteArray;

// What reply 20005 gives the network service: the session id to send under
// "Sid" and the game-server address. A field the body does not hold is absent
// and leaves the service's present value.
struct RoleLoginSession {
    std::optional<std::string> sessionId;
    std::optional<std::string> gameUrl;
};

class LoginReplies {
public:
    static constexpr const char* kSessionKey = "Sid";

    // Account name offered for a registration.
    static void doAction1001(ByteArray* body);
    // Roles of an account: full login (20004) and quick login (20007).
    static void doAction20004(ByteArray* body);
    static void doAction20007(ByteArray* body);
    // Role login: fills LoginData whatever the result byte says.
    static RoleLoginSession doAction20005(ByteArray* body);
    // Accounts known for the device; appended only to an empty AccountData.
    static void doAction20006(ByteArray* body);
    // Resource packages.
    static void doAction21001(ByteArray* body);
    // Server list.
    static void doAction21005(ByteArray* body);
};
