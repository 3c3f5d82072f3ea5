/*
 * Runs one update at a time on a worker thread and reports it to the delegate on the main thread.
 * update() copies the settings into a Job, whose install() fetches the version file, compares it
 * with the stored record, downloads and unpacks the package, links in the installed files, writes
 * the new record and swaps the folders by rename. Until that swap the storage folder is left
 * alone, except that one set aside by an interrupted run is put back first. Updater, Job and
 * queued callbacks hold the same Shared block, so it outlives whichever of them goes first.
 */
#include "engine/updater/PackageUpdater.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/StallWatch.h"
#include "engine/support/FileUtils.h"
#include "engine/updater/PackageUnpacker.h"

namespace fs = std::filesystem;

namespace engine {

struct PackageUpdater::Shared {
    std::mutex mutex;
    PackageUpdaterDelegate* delegate = nullptr;  // guarded by mutex
    bool alive = true;                           // guarded by mutex
    // Set only by the destructor and not reset afterwards; the worker polls it between steps and
    // during transfers.
    std::atomic<bool> cancelled{false};
    // Set by update() before the thread starts and cleared by Job::run() just before the last
    // callback is posted.
    std::atomic<bool> running{false};
};

namespace {

// Runs call(delegate) on the main thread unless the updater is gone by then.
void postToDelegate(const std::shared_ptr<PackageUpdater::Shared>& shared,
                    std::function<void(PackageUpdaterDelegate*)> call) {
    MainThreadQueue::shared().post([shared, call = std::move(call)] {
        PackageUpdaterDelegate* d;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (!shared->alive) return;
            d = shared->delegate;
        }
        // Called after the lock is released: the delegate may call setDelegate() or getDelegate(),
        // which take the same non-recursive mutex and would deadlock.
        if (d) call(d);
    });
}

// Negative, so that neither this nor kCancelled can be mistaken for an ErrorCode, whose values
// start at 0 (kCreateFile).
constexpr int kSucceeded = -1;
constexpr int kCancelled = -2;
constexpr size_t kMaxVersionFileSize = 64 * 1024;
// Inside the storage folder: one line per package, "<url hash> <version hex>".
const char* const kRecordName = ".package-versions";

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Two lowercase digits per byte. This keeps a version with spaces or line breaks in one word,
// which readRecords() needs: "1.2" plus a newline becomes "312e320a".
std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The package URL is not stored itself: it may carry a query with tokens.
std::string recordKey(const std::string& packageUrl) {
    // Each byte is mixed in by xor and then a multiplication that wraps at 64 bits. Changing
    // either constant would change the keys, so records already on disk would no longer be found
    // and their packages would be installed again.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : packageUrl) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Splits on whitespace, so keys and values must not contain any. A key without a value at the end
// of the file is dropped, and for a repeated key the later line wins.
std::map<std::string, std::string> readRecords(const std::string& path) {
    std::map<std::string, std::string> records;
    std::vector<uint8_t> bytes = FileUtils::shared().getFileData(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string key, value;
    while (in >> key >> value) records[key] = value;
    return records;
}

std::string formatRecords(const std::map<std::string, std::string>& records) {
    std::string out;
    for (const auto& [key, value] : records) out += key + " " + value + "\n";
    return out;
}

// Flushes the folder's own entries to disk, which is what makes a rename inside it last through a
// power loss. It is best effort: a folder that cannot be opened is skipped and no error is
// reported.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Where a transfer's body goes: memory up to a cap, or a file.
struct Sink {
    // When set, the body is collected here and file is not used; otherwise file must be open.
    std::string* text = nullptr;
    size_t cap = 0;
    std::FILE* file = nullptr;
    // The errno of a failed write, 0 if none. fetch() uses it to tell a disk problem from a
    // network one.
    int writeError = 0;
    bool tooLarge = false;

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Sink*>(user);
        size_t n = size * count;
        if (self->text) {
            // Checked before appending, so the text never grows past the cap: with 65000 bytes
            // held and a cap of 65536, a chunk of 1000 is refused. Returning fewer bytes than were
            // offered makes libcurl abort the transfer.
            if (self->text->size() + n > self->cap) {
                self->tooLarge = true;
                return 0;
            }
            self->text->append(data, n);
            return n;
        }
        if (std::fwrite(data, 1, n, self->file) != n) {
            // errno may be 0 after a short write; EIO keeps the failure visible to the test for a
            // non-zero writeError.
            self->writeError = errno != 0 ? errno : EIO;
            return 0;
        }
        return n;
    }
};

// One update from start to finish, with its own copies of the settings, so setters called
// meanwhile do not reach it. Its only tie to the updater is the Shared block.
class Job {
public:
    Job(std::string packageUrl, std::string versionUrl, std::string storage, unsigned connectTimeout,
        unsigned transferTimeout, std::shared_ptr<PackageUpdater::Shared> shared)
        : packageUrl_(std::move(packageUrl)),
          versionUrl_(std::move(versionUrl)),
          connectTimeout_(connectTimeout),
          transferTimeout_(transferTimeout),
          shared_(std::move(shared)) {
        while (storage.size() > 1 && storage.back() == '/') storage.pop_back();
        // Trailing slashes are gone by now, so "/data/pkg/" gives "/data/pkg.unpack" beside the
        // folder and not a name inside it. Having the same parent is what lets swapIn() work by
        // plain renames.
        storage_ = storage;
        unpackFolder_ = storage + ".unpack";
        oldFolder_ = storage + ".old";
        downloadFile_ = storage + ".download";
    }

    void run() {
        int result = install();
        // Installed files, or a folder put back, can change what names resolve to.
        FileUtils::shared().purgeCachedEntries();
        std::error_code ec;
        // Clears up after every outcome. After a successful swap the unpack folder has already
        // been renamed away and there is nothing to remove. The .old folder is left alone, since
        // it may be the only copy if a swap could not be undone.
        fs::remove_all(unpackFolder_, ec);
        fs::remove(downloadFile_, ec);
        // The flag is read again because the updater may have been destroyed after install() last
        // looked. An install that was already complete then stays in place, but nobody is told.
        bool cancelled = shared_->cancelled.load() || result == kCancelled;
        // Cleared before the last callback, so that it can start the next update.
        shared_->running.store(false);
        if (cancelled) return;
        if (result == kSucceeded) {
            logInfo("updater: package installed in %s", storage_.c_str());
            postToDelegate(shared_, [](PackageUpdaterDelegate* d) { d->onSuccess(); });
        } else {
            postToDelegate(shared_, [result](PackageUpdaterDelegate* d) { d->onError(result); });
        }
    }

private:
    bool cancelled() const { return shared_->cancelled.load(); }

    // Returns kSucceeded, kCancelled or an ErrorCode. Each step leaves its files for run() to
    // clean up, so it can return early anywhere.
    int install() {
        if (!isHttpUrl(versionUrl_) || !isHttpUrl(packageUrl_)) {
            logWarn("updater: only http and https URLs are fetched");
            return PackageUpdater::kNetwork;
        }
        // Must come before the record is read: the record lives in the storage folder, which
        // prepareFolders() may first have to put back.
        if (storage_.empty() || !prepareFolders()) return PackageUpdater::kCreateFile;

        std::string version;
        int r = fetch(versionUrl_, Sink{&version, kMaxVersionFileSize}, false);
        if (r != kSucceeded) return r;
        std::string recordPath = storage_ + "/" + kRecordName;
        std::map<std::string, std::string> records = readRecords(recordPath);
        std::string key = recordKey(packageUrl_);
        auto found = records.find(key);
        // The whole content of the version file is compared byte for byte, with no notion of newer
        // or older. The delegate hears of a match through onError(), with kNoNewVersion.
        if (found != records.end() && found->second == toHex(version)) return PackageUpdater::kNoNewVersion;

        if ((r = download()) != kSucceeded) return r;
        if (cancelled()) return kCancelled;

        PackageUnpacker::Result unpacked = PackageUnpacker::unpack(
            downloadFile_, unpackFolder_, PackageUnpacker::Limits{}, [this] { return cancelled(); });
        std::error_code ec;
        // Removed as soon as it is unpacked, so that the archive does not take up disk space while
        // the installed files are merged.
        fs::remove(downloadFile_, ec);
        switch (unpacked) {
            case PackageUnpacker::Result::Done:
                break;
            case PackageUnpacker::Result::BadPackage:
                return PackageUpdater::kUncompress;
            case PackageUnpacker::Result::CannotWrite:
                return PackageUpdater::kCreateFile;
            case PackageUnpacker::Result::Cancelled:
                return kCancelled;
        }
        if ((r = mergeInstalled()) != kSucceeded) return r;
        // Written into the new folder, so files and record are installed together.
        records[key] = toHex(version);
        // The merge may have put the old record into the new folder as a hard link to the
        // installed one. The write must therefore replace the name; writing into the existing file
        // would alter the installed record before the swap.
        if (!FileUtils::shared().writeFileAtomically(unpackFolder_ + "/" + kRecordName,
                                                     formatRecords(records)))
            return PackageUpdater::kCreateFile;
        // The last point at which cancelling takes effect; swapIn() runs to its end once begun.
        if (cancelled()) return kCancelled;
        return swapIn() ? kSucceeded : PackageUpdater::kCreateFile;
    }

    // Puts back a storage folder left aside by an interrupted swap and
    // clears what an earlier run left behind.
    bool prepareFolders() {
        std::error_code ec;
        fs::path storage(storage_);
        if (storage.has_parent_path() && !fs::is_directory(storage.parent_path(), ec)) {
            fs::create_directories(storage.parent_path(), ec);
            if (ec) {
                logWarn("updater: cannot create %s: %s", storage.parent_path().c_str(), ec.message().c_str());
                return false;
            }
        }
        fs::file_status st = fs::symlink_status(storage, ec);
        // swapIn() moves the storage folder aside before the new one takes its place. A process
        // killed between the two renames leaves only the .old folder, which still holds the
        // previous install.
        if (!fs::exists(st) && fs::is_directory(oldFolder_, ec)) {
            fs::rename(oldFolder_, storage, ec);
            if (ec) return false;
            st = fs::symlink_status(storage, ec);
        }
        // The status is taken without following links, so a symbolic link in this place is refused
        // too, even one that leads to a folder.
        if (fs::exists(st) && !fs::is_directory(st)) {
            logWarn("updater: %s is not a folder", storage_.c_str());
            return false;
        }
        // If the .old folder was needed it has been moved back by now; whatever still has that
        // name is a leftover.
        fs::remove_all(oldFolder_, ec);
        fs::remove_all(unpackFolder_, ec);
        fs::remove(downloadFile_, ec);
        return true;
    }

    int download() {
        std::FILE* file = std::fopen(downloadFile_.c_str(), "wbe");
        if (!file) {
            logWarn("updater: cannot create %s: %s", downloadFile_.c_str(), std::strerror(errno));
            return PackageUpdater::kCreateFile;
        }
        reportProgress(0);
        Sink sink;
        sink.file = file;
        int r = fetch(packageUrl_, sink, true);
        // fclose() writes out what is still buffered, so a full disk may show up only here. An
        // earlier failure of the transfer keeps its own code.
        if (std::fclose(file) != 0 && r == kSucceeded) r = PackageUpdater::kCreateFile;
        if (r == kSucceeded) reportProgress(100);
        return r;
    }

    // Posts only rising values. libcurl calls far more often than the percentage changes, and
    // without this test each call would queue a callback on the main thread.
    void reportProgress(int percent) {
        if (percent <= lastPercent_) return;
        lastPercent_ = percent;
        postToDelegate(shared_, [percent](PackageUpdaterDelegate* d) { d->onProgress(percent); });
    }

    static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* self = static_cast<Job*>(user);
        // The total is 0 as long as the size is unknown, and then no percentage is reported.
        // Otherwise it is rounded down: 1500000 of 4000000 bytes gives 37.
        if (total > 0 && now >= 0) {
            curl_off_t percent = now >= total ? 100 : now * 100 / total;
            // 100 is reported once the whole body is on disk.
            if (percent < 100) self->reportProgress(static_cast<int>(percent));
        }
        // A non-zero return makes libcurl abort the transfer.
        return self->cancelled() ? 1 : 0;
    }

    // Header and body bytes received so far.
    static long long bytesMoved(CURL* easy) {
        // Headers are counted so that a server still answering with headers or redirects is not
        // taken for a stalled one.
        curl_off_t body = 0;
        long headers = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &body);
        curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headers);
        return static_cast<long long>(body) + headers;
    }

    // One transfer on a multi handle, so that cancelling is noticed within
    // a poll interval whatever the server does.
    int fetch(const std::string& url, Sink sink, bool withProgress) {
        // The sink is a copy that lives as long as the transfer: its error fields are read here at
        // the end and do not reach the caller, while the text or file it points to does receive
        // the body.
        CURL* easy = curl_easy_init();
        CURLM* multi = curl_multi_init();
        if (!easy || !multi) {
            if (easy) curl_easy_cleanup(easy);
            if (multi) curl_multi_cleanup(multi);
            return PackageUpdater::kNetwork;
        }
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is held to the same schemes as the first URL, which isHttpUrl() checked.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps libcurl from using signals for its time-outs, which does not go well with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Turns a status of 400 or above into a failed transfer; otherwise an error page would be
        // taken for the version or the package.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(transferTimeout_));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink::onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        if (withProgress) {
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Job::onProgress);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        }
        curl_multi_add_handle(multi, easy);

        CURLcode code = CURLE_OK;
        bool stopped = false;
        // Starts at 1 to enter the loop; curl_multi_perform() then sets the real number.
        int active = 1;
        // A transfer that stops moving fails long before its time-out.
        StallWatch stall{std::chrono::seconds(PackageUpdater::kStallSeconds)};
        while (active > 0) {
            if (cancelled()) {
                stopped = true;
                break;
            }
            if (curl_multi_perform(multi, &active) != CURLM_OK) {
                code = CURLE_FAILED_INIT;
                break;
            }
            if (active > 0 && stall.stalled(bytesMoved(easy))) {
                code = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            // Waits at most 100 ms for network activity, which bounds how long a cancel goes
            // unnoticed here.
            if (active > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        int pendingMessages = 0;
        // The transfer's own result arrives only as a message. If the loop was left early there
        // may be none, and the code set there stands.
        while (CURLMsg* msg = curl_multi_info_read(multi, &pendingMessages))
            if (msg->msg == CURLMSG_DONE) code = msg->data.result;
        // libcurl wants the easy handle detached before either handle is cleaned up.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);

        // The order matters: a cancel or a failed write also makes libcurl return an error, and
        // would be reported as kNetwork if code were looked at first.
        if (stopped || cancelled()) return kCancelled;
        if (sink.writeError != 0) {
            logWarn("updater: cannot write %s: %s", downloadFile_.c_str(), std::strerror(sink.writeError));
            return PackageUpdater::kCreateFile;
        }
        if (code != CURLE_OK) {
            // The URL itself is left out: its query may hold tokens.
            logWarn("updater: transfer failed: %s%s", curl_easy_strerror(code),
                    sink.tooLarge ? " (version file too large)" : "");
            return PackageUpdater::kNetwork;
        }
        return kSucceeded;
    }

    // Links the installed files the package does not replace into the new
    // folder (copies them where links are not possible).
    int mergeInstalled() {
        std::error_code ec;
        fs::path from(storage_), into(unpackFolder_);
        // On a first install there is nothing to keep.
        if (!fs::is_directory(from, ec)) return kSucceeded;
        fs::recursive_directory_iterator it(from, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (cancelled()) return kCancelled;
            // For storage "/data/pkg", the file "/data/pkg/img/a.png" maps to
            // "/data/pkg.unpack/img/a.png". Folders are visited before their content, so the
            // parent of each target is in place.
            fs::path target = into / it->path().lexically_relative(from);
            std::error_code e;
            // Links are not followed: one that leads to a folder is recreated as a link and not
            // walked into.
            fs::file_status source = it->symlink_status(e);
            fs::file_status existing = fs::symlink_status(target, e);
            // Looking up a target that does not exist may set an error, though that is the
            // ordinary case; only errors from the steps below should count.
            e.clear();
            if (fs::is_directory(source)) {
                if (!fs::exists(existing))
                    fs::create_directory(target, e);
                else if (!fs::is_directory(existing))
                    it.disable_recursion_pending();  // the package put a file there
            } else if (fs::exists(existing)) {
                continue;  // the package's file wins
            } else if (fs::is_symlink(source)) {
                fs::copy_symlink(it->path(), target, e);
            } else {
                // A hard link needs no second copy of the data, and the file stays when the old
                // folder is deleted after the swap.
                fs::create_hard_link(it->path(), target, e);
                if (e) {
                    e.clear();
                    fs::copy_file(it->path(), target, e);
                }
            }
            if (e) {
                logWarn("updater: cannot keep %s: %s", it->path().c_str(), e.message().c_str());
                return PackageUpdater::kCreateFile;
            }
        }
        // An error while walking ends the loop as if all files had been seen. Going on would
        // install a folder that lacks the rest.
        if (ec) {
            logWarn("updater: cannot read the installed files in %s: %s", storage_.c_str(),
                    ec.message().c_str());
            return PackageUpdater::kCreateFile;
        }
        return kSucceeded;
    }

    // A folder that has content cannot be replaced by a rename, so the old one is moved aside
    // first and comes back if the second rename fails. Should that fail as well, prepareFolders()
    // puts it back on the next run.
    bool swapIn() {
        std::error_code ec;
        bool hadStorage = fs::exists(storage_, ec);
        if (hadStorage) {
            fs::rename(storage_, oldFolder_, ec);
            if (ec) {
                logWarn("updater: cannot move %s aside: %s", storage_.c_str(), ec.message().c_str());
                return false;
            }
        }
        fs::rename(unpackFolder_, storage_, ec);
        if (ec) {
            logWarn("updater: cannot install into %s: %s", storage_.c_str(), ec.message().c_str());
            std::error_code back;
            if (hadStorage) fs::rename(oldFolder_, storage_, back);
            return false;
        }
        // Done before the old files are deleted, so that the renames are on disk by the time the
        // previous install goes.
        syncFolder(fs::path(storage_).parent_path());
        fs::remove_all(oldFolder_, ec);
        return true;
    }

    std::string packageUrl_;
    std::string versionUrl_;
    std::string storage_;
    std::string unpackFolder_;
    std::string oldFolder_;
    std::string downloadFile_;
    unsigned connectTimeout_;
    unsigned transferTimeout_;
    std::shared_ptr<PackageUpdater::Shared> shared_;
    // Below 0, so that the first report of 0 percent gets through.
    int lastPercent_ = -1;
};

}  // namespace

PackageUpdater::PackageUpdater(std::string packageUrl, std::string versionFileUrl, std::string storagePath)
    : packageUrl_(std::move(packageUrl)),
      versionFileUrl_(std::move(versionFileUrl)),
      storagePath_(std::move(storagePath)),
      shared_(std::make_shared<Shared>()) {
    static std::once_flag curlReady;
    // libcurl's global setup belongs before any transfer and is needed once per process, however
    // many updaters are made.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::unique_ptr<PackageUpdater> PackageUpdater::create(std::string packageUrl, std::string versionFileUrl,
                                                       std::string storagePath) {
    return std::make_unique<PackageUpdater>(std::move(packageUrl), std::move(versionFileUrl),
                                            std::move(storagePath));
}

PackageUpdater::~PackageUpdater() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // Callbacks already queued test this under the same mutex and return without touching the
        // delegate.
        shared_->alive = false;
        shared_->delegate = nullptr;
    }
    shared_->cancelled.store(true);
    // Waits until the job notices the cancel. A std::thread destroyed while still joinable would
    // end the process.
    if (worker_.joinable()) worker_.join();
}

void PackageUpdater::setDelegate(PackageUpdaterDelegate* delegate) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->delegate = delegate;
}

PackageUpdaterDelegate* PackageUpdater::getDelegate() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->delegate;
}

bool PackageUpdater::isUpdating() const {
    return shared_->running.load();
}

// Testing and setting the running flag are separate steps, so calls must not overlap; make them
// from one thread.
bool PackageUpdater::update() {
    if (shared_->running.load()) return false;
    // The previous worker has cleared the flag and is at most returning.
    if (worker_.joinable()) worker_.join();
    // Set before the thread exists, so that isUpdating() holds when update() returns and a very
    // short job cannot clear the flag first.
    shared_->running.store(true);
    worker_ = std::thread([job = Job(packageUrl_, versionFileUrl_, storagePath_, connectionTimeout_,
                                     transferTimeout_, shared_)]() mutable { job.run(); });
    return true;
}

}  // namespace engine
