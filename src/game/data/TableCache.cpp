/*
 * Keeps configuration tables on disk between runs and decides whether a stored copy can replace a
 * download. loadPreviousList has to run first: it fills previous_, which versionsMatch compares
 * with the new list, and cachedBody opens a table's file only when the versions agree. Without
 * that call no table comes from the cache.
 */
#include "game/data/TableCache.h"

#include <utility>

#include "engine/support/FileUtils.h"
#include "game/data/CCRmsActionHelper.h"
#include "net/ByteArray.h"

TableCache::TableCache(std::string folder) : folder_(std::move(folder)) {}

std::string TableCache::fileName(int tableId) { return "Cfg" + std::to_string(tableId) + ".bin"; }

std::unique_ptr<ByteArray> TableCache::readFile(int tableId) const {
    std::vector<uint8_t> bytes = engine::FileUtils::shared().getFileData(path(tableId));
    if (bytes.empty()) return nullptr;
    auto body = std::make_unique<ByteArray>(static_cast<unsigned>(bytes.size()));
    // A failed copy counts as a missing file, so the caller gets null and not a partly filled
    // body.
    if (body->copy(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())) != 0) return nullptr;
    body->cmd = tableId;
    return body;
}

bool TableCache::loadPreviousList() {
    // Cleared before the read, so a failed load leaves no entries from an earlier one.
    previous_.clear();
    std::unique_ptr<ByteArray> file = readFile(kVersionListId);
    hasPrevious_ = file != nullptr;
    if (!file) return false;
    (void)file->read_uchar();
    (void)file->read_wstring();
    // The entries follow one byte and one string, which must be read past first.
    CCRmsActionHelper::readVersionEntries(*file, previous_);
    return true;
}

bool TableCache::versionsMatch(int16_t tableId, const RmsUpdateData& current) const {
    if (!hasPrevious_) return false;
    const RmsUpdateInfo* now = current.getRmsUpdateInfoByType(tableId);
    if (!now) return false;
    // The first entry with this id decides; a later duplicate is not looked at.
    for (const RmsUpdateInfo& before : previous_)
        if (before.tableId == tableId) return before.version == now->version;
    return false;
}

std::unique_ptr<ByteArray> TableCache::cachedBody(int16_t tableId, const RmsUpdateData& current) const {
    return versionsMatch(tableId, current) ? readFile(tableId) : nullptr;
}

bool TableCache::save(int tableId, const ByteArray& body) const {
    return engine::FileUtils::shared().writeFileAtomically(path(tableId), body.rd_ptr(),
                                                           static_cast<size_t>(body.length()));
}
