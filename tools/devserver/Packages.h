#pragma once
// Resource packages: every numbered folder of the world's packages folder
// (packages/1, packages/2, ...) zipped at load, its number being the
// package's version. Reply 21001 on the main endpoint lists the packages
// newer than the request's CurVersion; the files are served under
// /downzip/, beside the version page "/downzip/1.html" that the package
// updater compares (it holds the newest version of the world).
//
// Script section "packages": {"count": 0..3, "fault": "none" | "404" |
// "stall" | "unsafe"}: how many packages are offered (in version order; 1 at
// start and after a clear) and what goes wrong with the first one offered:
// its file is missing, its download stalls halfway, or it holds an entry
// "../x".
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace devserver {

class DevServer;
struct Reply;
struct Request;

class Packages {
public:
    enum class Fault { None, Missing, Stall, Unsafe };

    // Zips every numbered folder under folder + "packages/"; false with a
    // reason when a package cannot be built. No such folder: no packages.
    bool load(const std::string& worldFolder, std::string* error);
    // The packages must outlive the server's use of them.
    void install(DevServer& server);

    // Version -> zip bytes.
    const std::map<int, std::string>& zips() const { return zips_; }
    std::string versionPage() const;

    void setOffered(int count, Fault fault);

private:
    Reply list(const Request& request, const DevServer& server) const;
    Reply file(const std::string& name) const;
    bool readSwitches(const nlohmann::json& section, std::function<void()>* commit, std::string* why);

    std::map<int, std::string> zips_;
    std::string unsafeZip_;

    mutable std::mutex mutex_;
    int offered_ = 1;
    Fault fault_ = Fault::None;
};

// A zip archive of the given entries (name -> content), stored uncompressed;
// empty when libzip fails.
std::string zipArchive(const std::map<std::string, std::string>& entries);

}  // namespace devserver
