/*
 * Resolves relative names against search paths and resolution folders, and reads, writes, renames
 * and removes files through POSIX calls. One mutex guards the path lists, both lookup caches and
 * the writable folder, but it is released while the disk is probed. Lookups therefore note the
 * generation beforehand and store their answer only if no purge has raised it since. Changes to
 * the lists and successful file writes, renames and removals purge both caches.
 */
#include "engine/support/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "palvorin";

// An empty path stays empty instead of becoming "/", so it goes on standing for the working
// folder.
std::string asFolder(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only absolute values are taken from the environment; a relative XDG_DATA_HOME is passed over as
// if unset. HOME comes next, then the user's password entry, and last a folder under the working
// directory.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return asFolder(xdg) + kAppFolder + "/";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    }
    if (home.empty()) return std::string("./") + kAppFolder + "/";
    return asFolder(home) + ".local/share/" + kAppFolder + "/";
}

}  // namespace

bool writeAllToFd(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // A signal came before any byte was written; p and n are unchanged, so the same write
            // is repeated.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: with 10 left and 4 taken, the next round starts 4
        // bytes on with 6 left.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

FileUtils& FileUtils::shared() {
    static FileUtils* utils = new FileUtils();  // usable from static destructors
    return *utils;
}

// Clearing alone would not be enough: a lookup probing the disk without the lock could put its old
// answer back. Raising the generation makes it drop that answer.
void FileUtils::purgeLocked() {
    resolved_.clear();
    readable_.clear();
    ++generation_;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeLocked();
}

uint64_t FileUtils::cacheGeneration() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeLocked();
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(asFolder(p));
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeLocked();
    searchPaths_.push_back(asFolder(path));
}

void FileUtils::insertSearchPathAtFront(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeLocked();
    searchPaths_.insert(searchPaths_.begin(), asFolder(path));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& folders) {
    std::lock_guard<std::mutex> lock(mutex_);
    purgeLocked();
    resolutions_.clear();
    for (const auto& f : folders) resolutions_.push_back(asFolder(f));
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resolutions_;
}

// With search paths "a/" and "b/", resolution folder "hd/" and name "x.png", the order is
// a/hd/x.png, a/x.png, b/hd/x.png, b/x.png. The lists are copied so that the probing runs without
// the lock.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    std::vector<std::string> paths, resolutions;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
        paths = searchPaths_;
        resolutions = resolutions_;
        generation = generation_;
    }
    // With no search paths the working folder is still searched, its resolution folders included.
    // Only the local copy changes, so getSearchPaths still answers an empty list.
    if (paths.empty()) paths.push_back("");
    std::string found = name;
    for (const auto& path : paths) {
        for (const auto& res : resolutions) {
            if (res.empty()) continue;  // the bare search path comes last anyway
            std::string candidate = path + res + name;
            if (isRegularFile(candidate)) {
                found = std::move(candidate);
                break;
            }
        }
        // The break above leaves only the inner loop. A hit there differs from name, since a
        // non-empty folder was put before it, and that ends the outer loop too.
        if (found != name) break;
        std::string candidate = path + name;
        if (isRegularFile(candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    // Two threads may have resolved the same name at once; emplace keeps the answer stored first.
    std::lock_guard<std::mutex> lock(mutex_);
    // Not kept when the paths changed while it was looked for.
    if (generation == generation_) resolved_.emplace(name, found);
    return found;
}

bool FileUtils::isReadableFile(const std::string& path) const {
    if (path.empty()) return false;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = readable_.find(path); it != readable_.end()) return it->second;
        generation = generation_;
    }
    // Opening the file, unlike a stat, also tests the permissions. The path is used as given,
    // without the search paths.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool readable = fd >= 0;
    if (fd >= 0) ::close(fd);
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation == generation_) readable_.emplace(path, readable);
    return readable;
}

std::vector<uint8_t> FileUtils::getFileData(const std::string& path, const char* /*mode*/,
                                            unsigned long* size) const {
    std::vector<uint8_t> bytes;
    // Set before anything can fail, so each early return reports 0.
    if (size) *size = 0;
    std::string full = fullPathForFilename(path);
    if (full.empty()) return bytes;
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    // Asking the open descriptor means the file checked is the one read, even if path is replaced
    // meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return bytes;
    }
    // The size is only a hint for the allocation. The loop below reads until the end, so a file
    // that grows or shrinks meanwhile is still read correctly.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    uint8_t buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The bytes read so far are dropped, so a read error never passes for a shorter file.
            bytes.clear();
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    if (size) *size = static_cast<unsigned long>(bytes.size());
    return bytes;
}

std::string FileUtils::getWritablePath() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (writablePath_.empty()) writablePath_ = defaultWritablePath();
        if (writableReady_) return writablePath_;
        path = writablePath_;
    }
    bool ok = createDirectory(path);
    if (!ok) logWarn("files: cannot create the writable folder %s", path.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    // setWritablePath may have switched folders while the lock was free; the result then belongs
    // to another path and is ignored. After a failure the flag stays false, so the next call tries
    // again.
    if (writablePath_ == path) writableReady_ = ok;
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        purgeLocked();
        writablePath_ = asFolder(path);
        writableReady_ = false;
    }
    // Called after the lock is released, because getWritablePath takes the same non-recursive
    // mutex.
    getWritablePath();
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    // The stat is repeated here because a name found nowhere comes back unchanged, and a cached
    // path may have vanished since.
    return isRegularFile(fullPathForFilename(path));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (path.front() == '/') return isDirectory(path);
    // Folders are probed afresh on each call and without the resolution folders; the working
    // folder comes last.
    std::vector<std::string> paths = getSearchPaths();
    for (const auto& p : paths) {
        if (isDirectory(p + path)) return true;
    }
    return isDirectory(path);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    // Every prefix ending at a "/", then the whole path.
    for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        // "/a/b/c" gives "/a" and "/a/b". The search starts at 1 so that the leading slash makes
        // no empty prefix.
        std::string prefix = path.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    // EEXIST was let through above, and mkdir also reports it when a plain file has that name, so
    // the result is checked here.
    return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& path) {
    const bool removed = !path.empty() && ::unlink(path.c_str()) == 0;
    if (removed) purgeCachedEntries();
    return removed;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    const bool renamed = !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
    // Both names may be cached, from as found and to as missing.
    if (renamed) purgeCachedEntries();
    return renamed;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    // Null data is fine with size 0, as an empty vector may give it; the result is an empty file.
    if (path.empty() || path.back() == '/' || (size > 0 && !data)) return false;
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Kept in the same folder because rename cannot cross filesystems. "save/a.dat" gives
    // "save/.a.dat.tmp-XXXXXX", and mkostemp overwrites the six X in place, so temp then holds the
    // real name.
    std::string temp = folder + "." + base + ".tmp-XXXXXX";

    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        logWarn("files: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Synced before the rename; otherwise a crash could leave path naming a file whose bytes never
    // reached the disk.
    bool ok = writeAllToFd(fd, data, size) && ::fsync(fd) == 0;
    // Saved at once, because the close and unlink below may overwrite errno.
    int err = errno;
    // close can report a late write error. After an earlier failure that first error is kept for
    // the log.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        logWarn("files: cannot write %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    purgeCachedEntries();
    // Make the rename itself durable.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no failure: the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The generation goes up rather than back to 0, so caches that compare cacheGeneration notice
    // the reset.
    purgeLocked();
    searchPaths_.clear();
    resolutions_.clear();
    writablePath_.clear();
    writableReady_ = false;
}

}  // namespace engine
