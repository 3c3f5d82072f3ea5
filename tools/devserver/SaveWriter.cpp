/*
 * Saves text on a background thread and replaces the file in one step, so a reader finds either
 * the old or the new content. mark and flush only set state under the mutex and wake run, which
 * takes the newest text and writes it with the mutex released. flush waits by ticket: asked_
 * numbers the requests and passed_ tells how far finished passes reach. start and stop belong to
 * the owner and must not overlap.
 */
#include "tools/devserver/SaveWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace devserver {

namespace {

// write may take only part of the text, so the loop goes on from done. A signal's interruption is
// retried, and a result of 0 counts as failure so the loop cannot spin forever.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool writeAtomically(const std::string& path, const std::string& text) {
    // Beside the target, because rename works only within one file system.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data must be on the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        const int why = errno;  // the failed step's, for the log
        std::remove(temp.c_str());
        errno = why;
        return false;
    }
    // The rename itself lasts once the folder is on the disk.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Destroying a thread that is still joinable ends the process.
SaveWriter::~SaveWriter() { stop(); }

void SaveWriter::start(const std::string& path, Take take, std::string written, Write write) {
    // With the old thread ended, the writer's own fields can be set without the lock; the new
    // thread starts last and sees them all.
    stop();
    path_ = path;
    take_ = std::move(take);
    write_ = write ? std::move(write) : Write(writeAtomically);
    written_ = std::move(written);
    pending_.clear();
    unwritten_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        marked_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void SaveWriter::mark() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        marked_ = true;
    }
    wake_.notify_one();
}

bool SaveWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return true;
    // With asked_ and passed_ at 4, this flush waits for 5. A pass already running covers only 4,
    // so another must follow.
    const uint64_t mine = ++asked_;
    wake_.notify_one();
    done_.wait(lock, [&] { return passed_ >= mine; });
    return lastOk_;
}

bool SaveWriter::stop() {
    if (!thread_.joinable()) return true;
    const bool ok = flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    return ok;
}

uint64_t SaveWriter::writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

uint64_t SaveWriter::failures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return marked_ || asked_ > passed_ || stopping_; });
        // Leaves only when no mark or flush is open, so a change marked during stop still gets its
        // pass.
        if (stopping_ && !marked_ && asked_ == passed_) return;
        // Both are settled before the take: a mark or flush that arrives during the pass is not
        // covered by it and causes another.
        const uint64_t covers = asked_;
        marked_ = false;
        lock.unlock();

        // Whatever changed is taken now, so the newest state is what goes out;
        // a text that failed before goes out again when nothing newer came.
        std::string text;
        bool ok = true, wrote = false;
        if (take_(&text)) {
            pending_ = std::move(text);
            unwritten_ = true;
        }
        // A mark without a real change ends here, with no write.
        if (unwritten_ && pending_ == written_) {
            unwritten_ = false;
        } else if (unwritten_) {
            if (write_(path_, pending_)) {
                written_ = std::move(pending_);
                pending_.clear();
                unwritten_ = false;
                wrote = true;
            } else {
                std::fprintf(stderr, "devserver: cannot write %s (%s); tried again after the next change\n",
                             path_.c_str(), std::strerror(errno));
                ok = false;
            }
        }

        lock.lock();
        writes_ += wrote;
        failures_ += !ok;
        // A failed pass counts too, so flush returns false instead of waiting forever.
        passed_ = covers;
        lastOk_ = ok;
        done_.notify_all();
    }
}

}  // namespace devserver
