#pragma once
#include <map>
#include <mutex>
#include <string>

// Deployment settings shared with the servers (the password cipher key, the
// fixed store password, ...), packaged as an XML property list of strings.
// Read once; the secret values are registered with the log so that they
// never appear in a log line. Safe to read from any thread.
class DeploymentSettings {
public:
    static constexpr const char* kFileName = "Settings.plist";
    static constexpr const char* kCipherKey = "CipherKey";
    static constexpr const char* kStorePassword = "StorePassword";
    static constexpr const char* kAccountFileKey = "AccountFileKey";

    static DeploymentSettings& shared();

    // Replaces the settings with the file's (a relative name goes through
    // the file search paths). False, with the settings left as they were,
    // when the file is missing or not a property list dictionary.
    bool load(const std::string& path = kFileName);

    // The value of key; empty when absent. The first call without an earlier
    // load() reads the packaged file.
    std::string value(const std::string& key);
    std::string cipherKey() { return value(kCipherKey); }
    std::string storePassword() { return value(kStorePassword); }

private:
    DeploymentSettings() = default;

    std::mutex mutex_;
    bool tried_ = false;
    std::map<std::string, std::string> values_;
};
