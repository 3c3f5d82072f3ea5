#pragma once
// A new player's role on the game endpoint: a nickname proposed for one of
// the starting heroes of table 7026 (1086) and the role made (1050). A made
// role joins the account of the session, so that its next role reply (20004)
// and role login list it. Names are refused (result 1 with a reason) when
// empty or taken by any role. An account's first role is a new player:
// made tells the world so.
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class RoleCreation {
public:
    // The starting heroes (table 7026) with their names (table 7013).
    void load(const World& world);
    // Registers 1086 and 1050; world and this object must outlive the
    // server's use of them.
    using Made = std::function<void(const std::string& account)>;
    void install(DevServer& server, World& world, Made made = {});

    Reply nickname(const Request& request);           // 1086
    Reply create(const Request& request, World& world);  // 1050

private:
    std::mutex mutex_;
    std::map<int, std::string> heroes_;  // starting hero id -> its name's first word
    int nextName_ = 1;
    Made made_;
};

}  // namespace devserver
