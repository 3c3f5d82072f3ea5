/*
 * Loads the world's tables once, encodes each into the bytes to be sent, and serves those bytes
 * unchanged afterwards. Only the version list is put together per request, from the loaded
 * versions plus the switches and bumps that scripts set while the server runs; the mutex guards
 * these. load must succeed before install, which registers one handler for each table in the
 * version list.
 */
#include "tools/devserver/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <zlib.h>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/WorldTables.h"

namespace devserver {

namespace {

// The world's files: one per group of tables, the version list and the login road.
const char* const kTableFiles[] = {"items.json", "heroes.json", "campaign.json", "city.json", "vip.json", "guide.json"};

// Parsing does not throw, so a file that cannot be opened, is malformed or has no object at its
// top each ends in false with a reason. The reason is optional.
bool readJson(const std::string& path, nlohmann::json& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    out = nlohmann::json::parse(in, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        if (error) *error = path + " is not a JSON object";
        return false;
    }
    return true;
}

std::string baseUrl(const DevServer& server, const char* endpoint) {
    return "http://127.0.0.1:" + std::to_string(server.port()) + "/" + endpoint + "?";
}

}  // namespace

bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // In zlib, 15 asks for the largest window and the added 16 for a gzip header and trailer in
    // place of the zlib ones, hence 31.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // The buffer has room for the whole result, so a single deflate call can finish; any outcome
    // but the stream's end counts as failure.
    out.resize(deflateBound(&z, in.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    // Cuts the buffer to the bytes really written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

std::string World::defaultFolder() { return DEVSERVER_WORLD_DIR; }

// Replaces the contents as it goes, so after false the world is only partly loaded and should not
// be served.
bool World::load(const std::string& folder, std::string* error) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    tables_.clear();
    for (const char* file : kTableFiles) {
        nlohmann::json doc;
        if (!readJson(dir + file, doc, error)) return false;
        for (const auto& [key, table] : doc.items()) {
            int id = std::atoi(key.c_str());
            // Refuses a key without a known layout, the version list's own id, and a table that an
            // earlier file already supplied.
            if (!tableLayout(id) || id == kVersionListId || tables_.count(id)) {
                if (error) *error = std::string(file) + ": unknown or repeated table " + key;
                return false;
            }
            tables_[id] = table;
        }
    }
    if (!readJson(dir + "versions.json", versionFile_, error) || !readJson(dir + "login.json", login_, error))
        return false;
    accounts_.load(login_);

    versions_.clear();
    bodies_.clear();
    plain_.clear();
    const nlohmann::json tables = versionFile_.value("tables", nlohmann::json::array());
    for (const auto& entry : tables) {
        // An entry without a version counts as version 1, and without a zip flag as uncompressed.
        TableVersion v{intOr(entry, "id", 0), intOr(entry, "version", 1), intOr(entry, "zip", 0)};
        auto records = tables_.find(v.id);
        if (records == tables_.end()) {
            if (error) *error = "versions.json lists table " + std::to_string(v.id) + ", which no world file has";
            return false;
        }
        std::string body;
        // Encoding at load makes a record that does not fit its layout stop the start instead of
        // failing at a request.
        if (!encodeTable(v.id, records->second, body, error)) return false;
        // The plain form is kept beside the one to be sent, because tableBody returns it even for
        // compressed tables.
        plain_[v.id] = body;
        if (v.zip == 1 && !gzip(body, bodies_[v.id])) {
            if (error) *error = "cannot compress table " + std::to_string(v.id);
            return false;
        }
        if (v.zip != 1) bodies_[v.id] = body;
        versions_.push_back(v);
    }
    // Each listed table was found above, so a list shorter than the tables means that one was left
    // out.
    if (versions_.size() != tables_.size()) {
        if (error) *error = "versions.json does not list every table of the world files";
        return false;
    }
    return true;
}

// An unknown id yields a null value that is static, so the returned reference stays valid. A
// reference to a real table lasts until the next load.
const nlohmann::json& World::records(int tableId) const {
    static const nlohmann::json kNone;
    auto it = tables_.find(tableId);
    return it == tables_.end() ? kNone : it->second;
}

std::string World::tableBody(int tableId) const {
    auto it = plain_.find(tableId);
    return it == plain_.end() ? std::string() : it->second;
}

// An id without a body gets a normal data reply with nothing in it.
Reply World::tableReply(int tableId) const {
    auto it = bodies_.find(tableId);
    return dataReply(tableId, it == bodies_.end() ? std::string() : it->second);
}

Reply World::versionList(const Request& request) const {
    // Starts from a copy of the file's other fields; "tables" is taken out and comes back as
    // "entries" in the form the layout needs.
    nlohmann::json list = versionFile_;
    list.erase("tables");
    nlohmann::json entries = nlohmann::json::array();
    // Held while the empty switch, the bumps and the overrides are read, so a script's change is
    // seen whole or not at all.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const TableVersion& v : versions_) {
        if (emptyList_) break;
        auto bump = bumps_.find(v.id);
        // A table at version 3 that was bumped twice is listed as 5, both as number and as text.
        const int version = v.version + (bump == bumps_.end() ? 0 : bump->second);
        entries.push_back({{"tableId", v.id}, {"version", version}, {"versionText", std::to_string(version)},
                           {"zipFlag", v.zip}});
    }
    list["entries"] = entries;
    // The overrides come after the file's fields so that they win over them.
    for (const auto& [key, value] : listOverrides_.items()) list[key] = value;
    // The account of the session, which the game keeps as its passport id.
    list["passportId"] = accounts_.accountOfSession(request.value("Sid"));
    std::string body, error;
    // A failed encoding is still sent with status 200; the reason travels inside the error reply.
    if (!encodeTable(kVersionListId, list, body, &error)) return Reply{200, wire::errorReply(0, error + "#0")};
    return dataReply(kVersionListId, body);
}

// Each listed server gets this server's own login address, so whichever one is picked, the game
// comes back here. A missing state is sent as 2.
Reply World::serverList(const DevServer& server) const {
    wire::WireWriter w;
    const nlohmann::json servers = login_.value("servers", nlohmann::json::array());
    w.i16(static_cast<int16_t>(servers.size()));
    for (const auto& s : servers)
        w.wstr(textOr(s, "name")).wstr(baseUrl(server, "login")).i8(static_cast<int8_t>(intOr(s, "state", 2))).recordEnd();
    return dataReply(21005, w.bytes());
}

// Only checks and collects; the change waits in commit. A bad switch returns before commit is set,
// so the good ones beside it have no effect either.
bool World::readListSwitches(const nlohmann::json& section, std::function<void()>* commit, std::string* why) {
    if (!section.is_object()) return (*why = "not an object", false);
    nlohmann::json overrides = nlohmann::json::object();
    // Without a value the current setting stays; this tells a missing "empty" from one that is
    // false.
    std::optional<bool> empty;
    for (const auto& [key, value] : section.items()) {
        // The range of 0 to 255 is what fits in one byte.
        if ((key == "force" || key == "pictures") && value.is_number_integer() && value.get<int>() >= 0 &&
            value.get<int>() < 256)
            overrides[key == "force" ? "forceFlag" : "picturesFlag"] = value;
        else if (key == "notice" && value.is_string())
            overrides["noticeText"] = value;
        else if (key == "empty" && value.is_boolean())
            empty = value.get<bool>();
        else
            return (*why = "bad switch \"" + key + "\"", false);
    }
    *commit = [this, overrides, empty] {
        std::lock_guard<std::mutex> lock(mutex_);
        // Merged key by key, so switches set by an earlier script stay unless they are named
        // again.
        for (const auto& [key, value] : overrides.items()) listOverrides_[key] = value;
        if (empty) emptyList_ = *empty;
    };
    return true;
}

// Accepts only tables of the version list, and one unknown id rejects the whole section.
bool World::readBumps(const nlohmann::json& section, std::function<void()>* commit, std::string* why) {
    if (!section.is_array()) return (*why = "not a list of table ids", false);
    std::vector<int> ids;
    for (const auto& id : section) {
        const bool known = id.is_number_integer() && std::any_of(versions_.begin(), versions_.end(), [&](const TableVersion& v) {
                               return v.id == id.get<int>();
                           });
        if (!known) return (*why = "unknown table " + id.dump(), false);
        ids.push_back(id.get<int>());
    }
    *commit = [this, ids] {
        std::lock_guard<std::mutex> lock(mutex_);
        // An id given twice rises by 2. Only the listed version changes; the table's body stays
        // the same.
        for (int id : ids) ++bumps_[id];
    };
    return true;
}

bool World::hasSession(const std::string& sessionId) const {
    return !accounts_.accountOfSession(sessionId).empty();
}

void World::install(DevServer& server) {
    server.addScriptSection(
        "version_list",
        [this](const nlohmann::json& s, std::function<void()>* c, std::string* why) { return readListSwitches(s, c, why); },
        [this] {
            // Undoes the section's switches, so the list again shows what the files say.
            std::lock_guard<std::mutex> lock(mutex_);
            listOverrides_ = nlohmann::json::object();
            emptyList_ = false;
        });
    server.addScriptSection(
        "bump", [this](const nlohmann::json& s, std::function<void()>* c, std::string* why) { return readBumps(s, c, why); },
        [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            bumps_.clear();
        });
    server.setHandler(kVersionListId, [this](const Request& r) { return versionList(r); });
    // The id is copied into the handler, which then does not depend on the list entry.
    for (const TableVersion& v : versions_)
        server.setHandler(v.id, [this, id = v.id](const Request&) { return tableReply(id); });
    // The server is captured by reference, because its port is read for each request.
    server.setHandler(21005, [this, &server](const Request&) { return serverList(server); });
    accounts_.install(server);
}

}  // namespace devserver
