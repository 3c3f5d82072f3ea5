/*
 * Builds a zip in memory for each numbered folder of the world and serves the zips over HTTP, with
 * faults that a script can switch on. load must finish before requests arrive, because zips_ is
 * read without a lock; the mutex guards just the offered count and the fault, which scripts change
 * while the server runs. list writes the chosen fault into the first link's file name, and file
 * acts on that name alone, so a link keeps its behaviour after the switches change.
 */
#include "tools/devserver/Packages.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

namespace fs = std::filesystem;

namespace devserver {

namespace {

const char* const kFolder = "downzip";
const char* const kVersionPage = "1.html";

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// A folder name that is a whole positive number.
int versionOf(const std::string& name) {
    // At most six digits keeps the number well inside an int. 0 stands for "not a version", which
    // load skips and file never finds among the zips.
    if (name.empty() || name.size() > 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return std::atoi(name.c_str());
}

}  // namespace

std::string zipArchive(const std::map<std::string, std::string>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memory) return {};
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(memory);
        zip_error_fini(&error);
        return {};
    }
    // Closing the archive gives up its reference to the source. This extra one keeps the finished
    // bytes alive, and each path below releases it with zip_source_free.
    zip_source_keep(memory);  // read back after closing
    bool ok = true;
    for (const auto& [name, content] : entries) {
        // The last argument 0 means libzip neither copies nor frees the content: it reads the
        // bytes in zip_close, so entries must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_int64_t index = data ? zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Ownership of data passes to the archive only when zip_file_add succeeds; after a
            // failure it is still ours to free.
            if (data) zip_source_free(data);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // A failed zip_close leaves the archive open, so both failures need zip_discard, which drops
    // the changes and frees the archive.
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(memory);
        zip_error_fini(&error);
        return {};
    }
    std::string out;
    if (zip_source_open(memory) == 0) {
        zip_source_seek(memory, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(memory);
        zip_source_seek(memory, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<size_t>(size));
            // A short read gives an empty string, which load takes as a failure, rather than a
            // truncated zip.
            if (zip_source_read(memory, out.data(), static_cast<zip_uint64_t>(size)) != size) out.clear();
        }
        zip_source_close(memory);
    }
    zip_source_free(memory);
    zip_error_fini(&error);
    return out;
}

bool Packages::load(const std::string& worldFolder, std::string* error) {
    zips_.clear();
    std::error_code ec;
    const fs::path root = fs::path(worldFolder) / "packages";
    // A world without the folder is valid. unsafeZip_ is not built then, but file finds no version
    // to serve either.
    if (!fs::is_directory(root, ec)) return true;
    for (const fs::directory_entry& folder : fs::directory_iterator(root, ec)) {
        const int version = versionOf(folder.path().filename().string());
        if (!folder.is_directory() || version <= 0) continue;
        std::map<std::string, std::string> entries;
        for (auto it = fs::recursive_directory_iterator(folder.path(), ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string content;
            if (!readFile(it->path(), content)) {
                if (error) *error = "cannot read " + it->path().string();
                return false;
            }
            // The entry name is relative to the version's folder with forward slashes:
            // packages/2/img/a.png becomes "img/a.png". The map keeps the entries in name order,
            // whatever order the disk gives.
            entries[it->path().lexically_relative(folder.path()).generic_string()] = std::move(content);
        }
        std::string zip = entries.empty() ? std::string() : zipArchive(entries);
        if (zip.empty()) {
            if (error) *error = "cannot build package " + folder.path().string();
            return false;
        }
        zips_[version] = std::move(zip);
    }
    // Served in place of the package's own zip when its link starts with "unsafe-": one entry
    // named outside the target folder and one inside it.
    unsafeZip_ = zipArchive({{"../x", "outside\n"}, {"inside.txt", "inside\n"}});
    if (ec || unsafeZip_.empty()) {
        if (error) *error = "cannot read the packages in " + root.string();
        return false;
    }
    return true;
}

// The map is sorted by version, so its last key is the newest. The offered count plays no part
// here.
std::string Packages::versionPage() const { return zips_.empty() ? "0" : std::to_string(zips_.rbegin()->first); }

void Packages::setOffered(int count, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    offered_ = count;
    fault_ = fault;
}

Reply Packages::list(const Request& request, const DevServer& server) const {
    const int installed = std::atoi(request.value("CurVersion").c_str());
    int count;
    Fault fault;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        count = offered_;
        fault = fault_;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/" + kFolder + "/";
    wire::WireWriter records;
    int16_t listed = 0;
    for (const auto& [version, zip] : zips_) {
        // The count runs over the lowest versions, installed ones included. With versions 1, 2 and
        // 3, a count of 2 and version 1 installed, 1 uses up a place and is skipped, 2 is listed
        // and the loop stops at 3.
        if (count-- <= 0) break;
        if (version <= installed) continue;
        std::string name = std::to_string(version) + ".zip";
        // file knows no "missing-" prefix, so versionOf gets "missing-2", gives 0 and the download
        // ends in a 404.
        if (listed == 0 && fault == Fault::Missing) name = "missing-" + name;
        if (listed == 0 && fault == Fault::Stall) name = "stall-" + name;
        if (listed == 0 && fault == Fault::Unsafe) name = "unsafe-" + name;
        records.i32(static_cast<int32_t>(zip.size()))
            .i32(version)
            .wstr(base + name)
            .wstr("Package " + std::to_string(version))
            .recordEnd();
        ++listed;
    }
    // The number of records goes before them on the wire and is known only after the loop, hence
    // the two writers.
    wire::WireWriter body;
    body.i16(listed).raw(records.bytes());
    return Reply{200, wire::replyBody(21001, body.bytes())};
}

Reply Packages::file(const std::string& name) const {
    if (name == kVersionPage) return Reply{200, versionPage()};
    std::string rest = name;
    bool stall = false, unsafe = false;
    if (rest.rfind("stall-", 0) == 0) stall = true, rest = rest.substr(6);
    else if (rest.rfind("unsafe-", 0) == 0) unsafe = true, rest = rest.substr(7);
    // ".zip" must end the name: "2.zip" has its dot at 1, and 1 + 4 is its length, while
    // "2.zip.bak" gets a 404.
    const size_t dot = rest.find(".zip");
    auto zip = dot == std::string::npos || dot + 4 != rest.size() ? zips_.end() : zips_.find(versionOf(rest.substr(0, dot)));
    if (zip == zips_.end()) return Reply{404, "no such package\n"};
    Reply reply{200, unsafe ? unsafeZip_ : zip->second};
    if (stall) reply.stallAfter = static_cast<long>(reply.body.size() / 2);
    return reply;
}

// Checks the whole section before anything changes: an error returns without a commit. It starts
// from the current values, so a section that names one switch leaves the other as it is.
bool Packages::readSwitches(const nlohmann::json& section, std::function<void()>* commit, std::string* why) {
    if (!section.is_object()) return (*why = "not an object", false);
    int count;
    Fault fault;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        count = offered_;
        fault = fault_;
    }
    for (const auto& [key, value] : section.items()) {
        if (key == "count" && value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() <= 3) {
            count = value.get<int>();
        } else if (key == "fault" && value.is_string()) {
            const std::string f = value.get<std::string>();
            if (f == "none") fault = Fault::None;
            else if (f == "404") fault = Fault::Missing;
            else if (f == "stall") fault = Fault::Stall;
            else if (f == "unsafe") fault = Fault::Unsafe;
            else return (*why = "bad fault \"" + f + "\"", false);
        } else {
            return (*why = "bad switch \"" + key + "\"", false);
        }
    }
    *commit = [this, count, fault] { setOffered(count, fault); };
    return true;
}

// The handlers capture this and the server by reference, so both must live as long as they can be
// called. The last function puts the starting values back on a clear.
void Packages::install(DevServer& server) {
    server.setHandler(21001, [this, &server](const Request& r) { return list(r, server); });
    server.setPathHandler(kFolder, [this](const std::string& name) { return file(name); });
    server.addScriptSection(
        "packages",
        [this](const nlohmann::json& s, std::function<void()>* c, std::string* why) { return readSwitches(s, c, why); },
        [this] { setOffered(1, Fault::None); });
}

}  // namespace devserver
