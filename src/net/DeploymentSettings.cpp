/*
 * Loads a property list of strings into a map and answers lookups from it under a mutex, reading
 * the packaged file on the first lookup if no load was tried before.
 */
#include "net/DeploymentSettings.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/support/PropertyList.h"

DeploymentSettings& DeploymentSettings::shared() {
    static DeploymentSettings* settings = new DeploymentSettings();  // lives until exit
    return *settings;
}

bool DeploymentSettings::load(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set even when the read fails, so that value() does not go back to a missing file on every
    // call.
    tried_ = true;
    engine::Dictionary* dict = engine::PropertyList::dictionaryFromFile(path);
    if (!dict) {
        engine::logError("settings: cannot read %s", path.c_str());
        return false;
    }
    std::map<std::string, std::string> values;
    for (const std::string& key : dict->allStringKeys()) {
        if (engine::String* s = dict->valueForKey(key)) values[key] = s->getString();
    }
    for (const char* secret : {kCipherKey, kStorePassword, kAccountFileKey}) {
        auto it = values.find(secret);
        if (it != values.end()) engine::Log::addSecret(it->second);
    }
    values_ = std::move(values);
    return true;
}

std::string DeploymentSettings::value(const std::string& key) {
    bool needLoad;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        needLoad = !tried_;
    }
    // load() takes the same non-recursive mutex, so the lock above must be released before this
    // call.
    if (needLoad) load();
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}
