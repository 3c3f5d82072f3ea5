/*
 * Reads and writes whole files through the engine's FileUtils and answers questions about paths
 * with stat() and fopen(). A read copies the bytes into a new ByteArray, and a write takes the
 * unread part of one. Both record the path and a success flag in the singleton, so these describe
 * the latest operation only.
 */
#include "framework/CCFileManager.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <ctime>

#include "engine/support/FileUtils.h"
#include "net/ByteArray.h"

namespace {

std::string timeText(const std::string& path, bool modified) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "0";
    std::time_t t = modified ? st.st_mtime : st.st_ctime;
    // ctime_r() writes 26 bytes, among them a line feed that stays at the end of the returned
    // text.
    char buf[64] = {};
    if (!::ctime_r(&t, buf)) return "0";
    return buf;
}

}  // namespace

ByteArray* CCFileManager::readFileFromPath(const std::string& path) {
    fullPathFileName_ = path;
    // Cleared before the read, so that the early return below already reports failure.
    lastReadOk_ = 0;
    std::vector<uint8_t> bytes = engine::FileUtils::shared().getFileData(path, "rb");
    // ByteArray counts in int; the 6 spare bytes keep its capacity in range.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX) - 6) return nullptr;
    auto* buffer = new ByteArray(static_cast<unsigned>(bytes.size() + 6));
    buffer->copy(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    lastReadOk_ = 1;
    return buffer;
}

bool CCFileManager::saveFileToPath(const std::string& path, ByteArray* buffer) {
    // A refused buffer leaves the recorded path and flag as they were. A successful write does not
    // touch the flag either.
    if (!buffer || buffer->length() <= 0) return false;
    fullPathFileName_ = path;
    if (!engine::FileUtils::shared().writeFileAtomically(path, buffer->rd_ptr(),
                                                         static_cast<std::size_t>(buffer->length()))) {
        lastReadOk_ = 0;
        return false;
    }
    return true;
}

// Tests by opening for reading, so a file without read permission counts as missing, for
// removeFile() too.
bool CCFileManager::checkFileIsExist(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// An empty file also gives 0, so the result alone does not show that a file exists.
long long CCFileManager::getFileSize(const std::string& path) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
}

bool CCFileManager::checkIsDirectory(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CCFileManager::removeFile(const std::string& path) const {
    return checkFileIsExist(path) && std::remove(path.c_str()) == 0;
}

std::string CCFileManager::getCreateTime(const std::string& path) const {
    return timeText(path, false);
}

std::string CCFileManager::getModifiedTime(const std::string& path) const {
    return timeText(path, true);
}
