#pragma once
// Cache files of the configuration tables in the writable folder: "Cfg7003.bin"
// keeps the last version list, "Cfg<id>.bin" one table body exactly as its
// parser received it (after inflation). A cached table is used only when the
// previous run's list and the new one both list it with equal versions and
// its file can be read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/RmsUpdateData.h"

class ByteArray;

class TableCache {
public:
    static constexpr int16_t kVersionListId = 7003;

    // folder: the writable folder, ending in "/".
    explicit TableCache(std::string folder);

    // "Cfg<id>.bin"
    static std::string fileName(int tableId);
    std::string path(int tableId) const { return folder_ + fileName(tableId); }

    // Reads the list the previous run left; false, and no table comes from
    // the cache, when the file is missing or cannot be read.
    bool loadPreviousList();
    bool hasPreviousList() const { return hasPrevious_; }
    const std::vector<RmsUpdateInfo>& previousEntries() const { return previous_; }

    // Both lists name the table and their versions are equal.
    bool versionsMatch(int16_t tableId, const RmsUpdateData& current) const;
    // The cached body (read position 0, cmd = the table id) when the versions
    // match and the file can be read; null when the table must be downloaded.
    std::unique_ptr<ByteArray> cachedBody(int16_t tableId, const RmsUpdateData& current) const;
    // Writes the body's unread bytes as the table's file, replacing it whole.
    bool save(int tableId, const ByteArray& body) const;

private:
    std::unique_ptr<ByteArray> readFile(int tableId) const;

    std::string folder_;
    bool hasPrevious_ = false;
    std::vector<RmsUpdateInfo> previous_;
};
