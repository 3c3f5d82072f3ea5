/*
 * Passes paths that contain a dot to CCBinData for parsing; lookups and deletions have fixed
 * answers because no object is kept.
 */
#include "framework/GameResManager.h"

#include <cstring>

#include "framework/CCBinData.h"

CCBinData* GameResManager::addCCBinData(const char* path) {
    if (!path || !std::strchr(path, '.')) return nullptr;
    return CCBinData::getCCBinDataByFileName(path);
}

CCBinData* GameResManager::getCCBinData(const std::string& /*path*/) const {
    return nullptr;
}

bool GameResManager::deleteCCBinData(const std::string& /*path*/) {
    return false;
}
