#pragma once
// The save file's writer: one thread that takes the world's newest text and
// writes it, so an answer never waits for the disk. A change only marks the
// world dirty (mark); the writer wakes, takes the text once and writes it
// whole, so a burst of changes costs one or two writes. A write that fails is
// logged and kept: the next pass (the next change, a flush) tries again.
// flush waits until everything marked before it is on the disk; stop
// flushes and ends the thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace devserver {

class SaveWriter {
public:
    // On the writer's thread: the world's text when it changed since the
    // last take (false: nothing changed).
    using Take = std::function<bool(std::string* text)>;
    // Writes text whole to path; false when it could not (the old file stays).
    using Write = std::function<bool(const std::string& path, const std::string& text)>;

    SaveWriter() = default;
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Starts the thread; written is what the file holds now. Without write,
    // writeAtomically.
    void start(const std::string& path, Take take, std::string written, Write write = {});
    bool running() const { return thread_.joinable(); }

    // A change: the writer takes the world soon. Never waits for the disk.
    void mark();
    // Writes what changed up to now; true when the file holds it. Never
    // called under a lock take() takes.
    bool flush();
    // Flushes and ends the thread (what flush answered; true when not running).
    bool stop();

    // The files written and the writes that failed, so far.
    uint64_t writes() const;
    uint64_t failures() const;

private:
    void run();

    std::string path_;
    Take take_;
    Write write_;
    std::string written_;  // what the file holds (the writer's thread only)
    std::string pending_;  // taken but not written yet (the writer's thread only)
    bool unwritten_ = false;  // pending_ is not on the disk yet (the writer's thread only)

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // to the writer
    std::condition_variable done_;  // from the writer
    bool marked_ = false;
    bool stopping_ = false;
    uint64_t asked_ = 0;   // flushes asked for
    uint64_t passed_ = 0;  // flushes a finished pass covers
    bool lastOk_ = true;
    uint64_t writes_ = 0;
    uint64_t failures_ = 0;
    std::thread thread_;
};

// Writes text to path whole: a temporary file beside it, flushed to the
// disk, renamed over it, the folder flushed. False when any step fails (the
// old file stays).
bool writeAtomically(const std::string& path, const std::string& text);

}  // namespace devserver
