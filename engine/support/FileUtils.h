#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Writes all n bytes to the file descriptor, going on after interrupted or
// partial writes; false on an error.
bool writeAllToFd(int fd, const void* data, std::size_t n);

// Finding resources on the search paths, whole-file reads and writes, and the
// writable folder. Safe to call from any thread.
class FileUtils {
public:
    static FileUtils& shared();

    // Folders searched for relative names, in order. Each entry is kept with
    // a trailing "/" ("" stands for the working folder).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    // Puts path first, keeping the present list behind it.
    void insertSearchPathAtFront(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // Sub-folders tried inside each search path before the search path
    // itself, e.g. {"iphone"}: path + "iphone/" + name, then path + name.
    void setSearchResolutionsOrder(const std::vector<std::string>& folders);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // The first existing file for name along the search paths and resolution
    // folders. Absolute paths come back as they are; a name found nowhere
    // comes back unchanged. Each name is resolved once (found or not) until
    // the cache is purged.
    std::string fullPathForFilename(const std::string& name) const;

    // The file at path can be opened for reading; remembered, as found or
    // missing, until the cache is purged.
    bool isReadableFile(const std::string& path) const;

    // Forgets every resolved name and probed file. Done by every change of
    // the search paths, resolution folders or writable folder and by this
    // class's own writes, renames and removals; call it after files appear
    // or vanish by other means (a package installed).
    void purgeCachedEntries();
    // Grows at every purge: a cache keyed by names built on these answers is
    // stale once this differs from what it was built under.
    uint64_t cacheGeneration() const;

    // The whole file (a relative name goes through fullPathForFilename). Only
    // reads: mode is accepted as callers pass it ("rb", "r"). Empty with
    // *size = 0 when the file is missing or unreadable.
    std::vector<uint8_t> getFileData(const std::string& path, const char* mode = "rb",
                                     unsigned long* size = nullptr) const;

    // The folder for the game's own files, always ending in "/". By default
    // $XDG_DATA_HOME/palvorin/ or ~/.local/share/palvorin/; created when
    // first asked for.
    std::string getWritablePath();
    // Replaces the writable folder (the host's --data-dir) and creates it.
    void setWritablePath(const std::string& path);

    // A regular file: absolute paths as they are, relative names through the
    // search paths.
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates path and its missing parents; true when the folder exists after.
    bool createDirectory(const std::string& path);
    // True when a file was there and is gone.
    bool removeFile(const std::string& path);
    bool renameFile(const std::string& from, const std::string& to);

    // Replaces path as a whole: the bytes go to a temporary file in the same
    // folder, which is flushed to disk and renamed over path. On failure the
    // previous file is left untouched and the temporary is removed.
    bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);
    bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
        return writeFileAtomically(path, bytes.data(), bytes.size());
    }
    bool writeFileAtomically(const std::string& path, const std::string& text) {
        return writeFileAtomically(path, text.data(), text.size());
    }

    // Back to the start-up state: no search paths, no resolution folders,
    // the default writable folder.
    void reset();

private:
    FileUtils() = default;
    // With mutex_ held.
    void purgeLocked();

    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, std::string> resolved_;
    mutable std::unordered_map<std::string, bool> readable_;
    uint64_t generation_ = 0;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutions_;
    std::string writablePath_;  // empty: the default, computed when asked for
    bool writableReady_ = false;
};

}  // namespace engine
