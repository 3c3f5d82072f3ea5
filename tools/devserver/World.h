#pragma once
// The devserver's world: a small catalogue described by the data files of a
// world folder (tools/devserver/world). From them it writes the configuration
// tables and their version list, and it answers the login road: the server
// list (21005, main endpoint) and the accounts' road (login endpoint, see
// Accounts).
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/Accounts.h"

namespace devserver {

class DevServer;
struct Request;
struct Reply;

class World {
public:
    struct TableVersion {
        int id = 0;
        int version = 0;
        int zip = 0;  // 1: the table is served gzip-compressed
    };

    // The world folder of the source tree.
    static std::string defaultFolder();

    // Reads every file of folder and writes every table body; false with a
    // reason when a file is missing or malformed or a table is missing.
    bool load(const std::string& folder, std::string* error);

    // Registers the handlers of the version list, the tables, the server list
    // and the accounts, and the script sections that change the version list:
    //   "version_list": {"force": 1, "pictures": 1, "notice": "text", "empty": true}
    //     overrides of the force flag, the pictures flag and the notice; an
    //     empty list has no entries;
    //   "bump": [7010, ...] raises each table's version by one.
    // A clear of the server undoes them. The world must outlive the server's
    // use of them.
    void install(DevServer& server);

    // The table ids with their versions, in the order of the versions file.
    const std::vector<TableVersion>& versions() const { return versions_; }
    // A table's records as the world files give them (null when unknown) and
    // its body as the game parses it (empty when unknown).
    const nlohmann::json& records(int tableId) const;
    std::string tableBody(int tableId) const;
    // Whether a session id was given out by a role login.
    bool hasSession(const std::string& sessionId) const;

    Accounts& accounts() { return accounts_; }

private:
    Reply tableReply(int tableId) const;
    Reply versionList(const Request& request) const;
    Reply serverList(const DevServer& server) const;
    bool readListSwitches(const nlohmann::json& section, std::function<void()>* commit, std::string* why);
    bool readBumps(const nlohmann::json& section, std::function<void()>* commit, std::string* why);

    std::map<int, nlohmann::json> tables_;
    std::map<int, std::string> bodies_;  // as served: compressed when flagged
    std::map<int, std::string> plain_;
    std::vector<TableVersion> versions_;
    nlohmann::json versionFile_;
    nlohmann::json login_;
    Accounts accounts_;

    mutable std::mutex mutex_;  // the switches
    nlohmann::json listOverrides_ = nlohmann::json::object();  // forceFlag, picturesFlag, noticeText
    bool emptyList_ = false;
    std::map<int, int> bumps_;  // table id -> added to its version
};

// One gzip stream of in (as zipped tables are served); false on failure.
bool gzip(const std::string& in, std::string& out);

}  // namespace devserver
