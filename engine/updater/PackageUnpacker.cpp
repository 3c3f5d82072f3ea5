/*
 * Unpacks a zip into a new folder in two passes. listEntries first goes through the archive's
 * entries without writing anything, checking names, types, sizes and clashes, so a package it
 * refuses leaves nothing on disk. Then unpack makes the folders and has extract stream out the
 * files one by one, holding each to its declared size. The first failure or a cancel ends the work
 * with its result, and what was written by then stays in the folder.
 */
#include "engine/updater/PackageUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace engine {

namespace {

using Result = PackageUnpacker::Result;

// A file that passed listEntries: index finds it in the archive, size is the declared unpacked
// size that extract compares with the bytes it really gets.
struct Entry {
    zip_uint64_t index = 0;
    std::string path;  // normalised, relative
    zip_uint64_t size = 0;
};

// "a//./b/" -> "a/b"; empty when the name leaves the folder or names nothing.
std::string normalise(const std::string& name) {
    if (name.empty() || name.front() == '/') return {};
    std::string out;
    size_t start = 0;
    // The bound is inclusive because start moves one past each separator: for "a/b" it goes 0, 2,
    // 4 and stops. After a trailing slash it equals the size and yields one last empty part, which
    // is skipped.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder. Only
        // the exact part counts, so "..a" is an ordinary name.
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out.push_back('/');
            out.append(part);
        }
        start = end + 1;
    }
    return out;
}

// Owns the libzip handle for the length of one unpack. Opening can fail, so get() must be checked
// for null before use.
class Archive {
public:
    explicit Archive(const std::string& path) {
        int err = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &err);
        if (!zip_) logWarn("updater: %s is not a readable zip (libzip error %d)", path.c_str(), err);
    }
    ~Archive() {
        // Discarding closes the archive without writing anything back.
        if (zip_) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    zip_t* get() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

// Collects the files and folders of the package, refusing it on the first
// entry that cannot be installed safely.
bool listEntries(zip_t* zip, const PackageUnpacker::Limits& limits, std::vector<Entry>& files,
                 std::set<std::string>& folders) {
    zip_int64_t count = zip_get_num_entries(zip, 0);
    // Folder entries count towards the limit as well.
    if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
        logWarn("updater: package refused: %lld entries", static_cast<long long>(count));
        return false;
    }
    std::set<std::string> filePaths;
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The valid bits tell which fields libzip filled in; without a name and a size the checks
        // below have nothing to work on.
        if (zip_stat_index(zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            logWarn("updater: package refused: entry %llu unreadable", static_cast<unsigned long long>(i));
            return false;
        }
        std::string name = st.name;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            logWarn("updater: package refused: encrypted entry %s", name.c_str());
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        mode_t type = 0;
        // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, and the
        // mask leaves 0xA000, a symbolic link. For other systems type stays 0 and the name alone
        // decides between file and folder.
        if (zip_file_get_external_attributes(zip, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX)
            type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            logWarn("updater: package refused: %s is a link or special file", name.c_str());
            return false;
        }
        std::string path = normalise(name);
        if (path.empty()) {
            logWarn("updater: package refused: entry name %s leaves the folder", name.c_str());
            return false;
        }
        // The raw name is looked at because normalise drops the trailing slash. back() needs a
        // non-empty name, which the check above ensures.
        bool isFolder = name.back() == '/' || type == S_IFDIR;
        if (isFolder) {
            folders.insert(path);
        } else {
            // Declared sizes of files only: with a total limit of 100, files of 60 and 50 are
            // refused at the second, when total reaches 110.
            total += st.size;
            if (st.size > limits.maxEntrySize || total > limits.maxTotalSize) {
                logWarn("updater: package refused: %s is too large", name.c_str());
                return false;
            }
            // Compared in normalised form, so "a//b" and "a/b" clash. A folder listed twice is no
            // error; the set keeps one.
            if (!filePaths.insert(path).second) {
                logWarn("updater: package refused: %s appears twice", name.c_str());
                return false;
            }
            files.push_back({i, path, st.size});
        }
        // Archives need not list their folders: "a/b/c" adds "a" and "a/b" here, so that unpack
        // can create them.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            folders.insert(path.substr(0, slash));
    }
    // Done after the loop because the clash can come in either order, such as a file "a" before or
    // after "a/b".
    for (const std::string& f : filePaths) {
        if (folders.count(f)) {
            logWarn("updater: package refused: %s is both a file and a folder", f.c_str());
            return false;
        }
    }
    return true;
}

Result extract(zip_t* zip, const Entry& entry, const std::string& target,
               const std::function<bool()>& cancelled) {
    zip_file_t* in = zip_fopen_index(zip, entry.index, 0);
    if (!in) {
        logWarn("updater: cannot read %s from the package: %s", entry.path.c_str(), zip_strerror(zip));
        return Result::BadPackage;
    }
    // O_EXCL makes an existing name an error, so nothing is overwritten, even where the file
    // system treats two names differing in case as one.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        logWarn("updater: cannot create %s: %s", target.c_str(), std::strerror(errno));
        zip_fclose(in);
        return Result::CannotWrite;
    }
    Result result = Result::Done;
    std::vector<char> buffer(64 * 1024);
    uint64_t written = 0;
    for (;;) {
        // Asked before each chunk of at most 64 KiB, so a large file can be abandoned midway and
        // even an empty one asks once.
        if (cancelled && cancelled()) {
            result = Result::Cancelled;
            break;
        }
        zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
        if (n < 0) {
            logWarn("updater: %s is damaged in the package: %s", entry.path.c_str(), zip_file_strerror(in));
            result = Result::BadPackage;
            break;
        }
        if (n == 0) break;
        written += static_cast<uint64_t>(n);
        // The declared size was checked against the limits; never write more.
        if (written > entry.size) {
            logWarn("updater: %s is larger than it says", entry.path.c_str());
            result = Result::BadPackage;
            break;
        }
        if (!writeAllToFd(fd, buffer.data(), static_cast<size_t>(n))) {
            logWarn("updater: cannot write %s: %s", target.c_str(), std::strerror(errno));
            result = Result::CannotWrite;
            break;
        }
    }
    if (result == Result::Done && written != entry.size) {
        logWarn("updater: %s is shorter than it says", entry.path.c_str());
        result = Result::BadPackage;
    }
    // Done is reported only once the data has been flushed; a write error that was held back can
    // surface here or in close.
    if (result == Result::Done && ::fsync(fd) != 0) result = Result::CannotWrite;
    // The descriptor is closed whatever happened, but a failure here replaces only Done, so the
    // first cause is kept.
    if (::close(fd) != 0 && result == Result::Done) result = Result::CannotWrite;
    zip_fclose(in);
    return result;
}

}  // namespace

bool PackageUnpacker::isSafeEntryName(const std::string& name) {
    return !normalise(name).empty();
}

PackageUnpacker::Result PackageUnpacker::unpack(const std::string& zipPath, const std::string& folder,
                                                const Limits& limits,
                                                const std::function<bool()>& cancelled) {
    Archive archive(zipPath);
    if (!archive.get()) return Result::BadPackage;
    std::vector<Entry> files;
    std::set<std::string> folders;
    if (!listEntries(archive.get(), limits, files, folders)) return Result::BadPackage;

    // mkdir fails if the folder exists, so the caller must name a new one whose parent is already
    // there.
    if (::mkdir(folder.c_str(), 0755) != 0) {
        logWarn("updater: cannot create %s: %s", folder.c_str(), std::strerror(errno));
        return Result::CannotWrite;
    }
    // The set is sorted, so every parent comes before its children.
    for (const std::string& sub : folders) {
        std::string path = folder + "/" + sub;
        if (::mkdir(path.c_str(), 0755) != 0) {
            logWarn("updater: cannot create %s: %s", path.c_str(), std::strerror(errno));
            return Result::CannotWrite;
        }
    }
    for (const Entry& entry : files) {
        Result r = extract(archive.get(), entry, folder + "/" + entry.path, cancelled);
        if (r != Result::Done) return r;
    }
    return Result::Done;
}

}  // namespace engine
