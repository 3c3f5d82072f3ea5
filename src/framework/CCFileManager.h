#pragma once
#include <cstdint>
#include <string>

#include "framework/DataSingleton.h"

class ByteArray;

// Whole-file reads into byte buffers and whole-file writes, for the game's
// small binary files. Main thread only.
class CCFileManager : public DataSingleton<CCFileManager> {
public:
    static CCFileManager* Instance() { return instance(); }
    static void purgeInstance() { freeInstance(); }

    // The whole file in a new buffer (read position 0) that the caller
    // deletes; null for a file that cannot be read or is empty.
    ByteArray* readFileFromPath(const std::string& path);
    // Replaces the file by the buffer's unread bytes, through a temporary
    // file renamed over it, so an interrupted write leaves the old file
    // whole. False, writing nothing, for a null or empty buffer or when the
    // file cannot be written.
    bool saveFileToPath(const std::string& path, ByteArray* buffer);

    bool checkFileIsExist(const std::string& path) const;
    // 0 when the status cannot be read.
    long long getFileSize(const std::string& path) const;
    bool checkIsDirectory(const std::string& path) const;
    // True when the file existed and was removed.
    bool removeFile(const std::string& path) const;
    // The status-change and modification times as ctime() texts, "0" when the
    // status cannot be read.
    std::string getCreateTime(const std::string& path) const;
    std::string getModifiedTime(const std::string& path) const;

    void setFullPathFileName(const std::string& path) { fullPathFileName_ = path; }
    // The path of the last read or write.
    const std::string& getFullPathFileName() const { return fullPathFileName_; }
    // 1 after a successful read, 0 after a failed read or write.
    int32_t getLastReadOk() const { return lastReadOk_; }

private:
    friend class DataSingleton<CCFileManager>;
    CCFileManager() = default;

    std::string fullPathFileName_;
    int32_t lastReadOk_ = 0;
};
