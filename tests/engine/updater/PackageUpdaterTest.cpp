/*
 * Runs the package updater end to end against an HTTP server on the loopback address and checks
 * both the callbacks it makes and the files it leaves. The server answers on its own threads,
 * while the updater's callbacks wait in the shared main-thread queue until the test thread drains
 * it. A recorder stores those callbacks in order, so a test starts an update, drains until it has
 * ended, then compares the events and the temporary folder with what it expects. Version and
 * package bodies are held in memory and can be swapped between runs to imitate a new release.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "ZipFixture.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/support/FileUtils.h"
#include "engine/updater/PackageUpdater.h"
#include "support/TempDir.h"

using engine::PackageUpdater;
using updater_test::makeZip;
using updater_test::readFile;
using updater_test::ZipEntry;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Files served on 127.0.0.1, plus a package that trickles out until the
// client goes away and a path that never answers.
class TestServer {
public:
    // At 4096 bytes every 10 ms the 4 MiB take 1024 chunks, so over ten seconds. A client that
    // leaves after 64 KiB is therefore far from the end.
    static constexpr size_t kSlowSize = 4 << 20;

    TestServer() {
        // Handlers run on the server's threads while the test thread calls put() and requests(),
        // so the maps are touched under the lock.
        server_.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            std::string name = req.matches[1];
            // Counted before the lookup, so a request that ends in 404 is counted as well.
            ++requests_[name];
            auto found = files_.find(name);
            if (found == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(found->second, "application/octet-stream");
        });
        server_.Get("/slow.zip", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again and again with the next offset until the declared
            // size is sent. Returning false breaks the transfer off.
            res.set_content_provider(kSlowSize, "application/zip",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (stopping_ || !sink.is_writable()) return false;
                                         std::this_thread::sleep_for(10ms);
                                         size_t n = std::min<size_t>(4096, kSlowSize - offset);
                                         std::string chunk(n, 'z');
                                         if (!sink.write(chunk.data(), n)) return false;
                                         // Added after the write has succeeded, so a refused chunk
                                         // does not count as sent.
                                         slowSent_ += n;
                                         return true;
                                     });
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Gives up after 600 waits of 50 ms, about 30 s. A client that waited that long would
            // receive "late" as a valid body, and the tests that expect a network error would then
            // fail.
            for (int i = 0; i < 600 && !stopping_; ++i) std::this_thread::sleep_for(50ms);
            res.set_content("late", "text/plain");
        });
        // Binding happens here, before the thread starts, so port_ is fixed by the time anyone
        // calls url() and needs no lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to 1000 times 5 ms, 5 s, for the listening loop, so that requests and the
        // destructor's stop() meet a running server.
        for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(5ms);
    }
    ~TestServer() {
        // Set before stop() so that the slow and stalled handlers leave their loops. Otherwise the
        // join could wait for a stall to run its full 30 s.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    void put(const std::string& name, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Overwrites an earlier body of the same name, which is how a test publishes a new version
        // or package at an unchanged URL.
        files_[name] = bytes;
    }
    int requests(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The subscript inserts a zero for a name that was never asked for, so this method cannot
        // be const.
        return requests_[name];
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    size_t slowSent() const { return slowSent_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards files_ and requests_. The two atomics below are read and written without it.
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> requests_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> slowSent_{0};
};

// One recorded callback. The value is the percentage for 'p', the error code for 'e' and 0 for
// 's'.
struct Event {
    char kind;  // 'p' progress, 's' success, 'e' error
    int value;
    std::thread::id thread;
};

// Stores the callbacks without a lock, which relies on their arriving on the thread that drains
// the queue; the thread id kept with each event lets a test check this. Assigning a fresh Recorder
// clears the events, the count and the hook while the address given to the updater stays the same.
class Recorder : public engine::PackageUpdaterDelegate {
public:
    void onError(int code) override { add('e', code); }
    void onProgress(int percent) override { add('p', percent); }
    void onSuccess() override {
        // Recorded before the hook runs, so the finished update is already counted when the hook
        // starts the next one.
        add('s', 0);
        if (afterSuccess) afterSuccess();
    }

    std::vector<Event> events;
    std::function<void()> afterSuccess;
    // Counts successes and errors alike, since either one ends an update.
    int finished = 0;

private:
    void add(char kind, int value) {
        events.push_back({kind, value, std::this_thread::get_id()});
        if (kind != 'p') ++finished;
    }
};

// Drains the main-thread queue (this thread) until `count` updates have
// ended; the bound is only there so that a broken updater fails the test.
bool waitFinished(Recorder& recorder, int count = 1) {
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (recorder.finished < count && std::chrono::steady_clock::now() < deadline) {
        // The callbacks run inside this call, so `finished` can only grow here. Sleeping without
        // draining would wait until the deadline.
        engine::MainThreadQueue::shared().drain();
        std::this_thread::sleep_for(2ms);
    }
    return recorder.finished >= count;
}

// Finds a port with no listener: the system assigns a free one, its number is read back, and the
// socket is closed without ever listening, so connecting to it is refused.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves sin_port at 0, which asks bind() for any free port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Every path below root, as "name" or "folder/".
std::vector<std::string> listing(const std::string& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).string();
        // The trailing slash tells a folder from a file, so an empty folder left behind also shows
        // up in a comparison.
        out.push_back(e.is_directory() ? rel + "/" : rel);
    }
    // Directory iteration has no defined order, and the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test its own folder, server and recorder. Members are destroyed in reverse order, so
// the server has stopped before the folder goes. Updaters are locals of the tests and so end
// before the recorder they point to.
class PackageUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by the whole process. Anything an earlier test left in it runs now
        // rather than in the middle of this test.
        engine::MainThreadQueue::shared().drain();
        // Names the folder without creating it, which lets the failure tests check that an
        // unsuccessful update creates none.
        storage = tmp.path() + "dxRes";
        server.put("version", "1.0\n");
    }

    std::unique_ptr<PackageUpdater> makeUpdater(const std::string& packageUrl) {
        auto updater = PackageUpdater::create(packageUrl, server.url("/files/version"), storage);
        updater->setConnectionTimeout(3);
        // The updater gets the recorder's address, so the recorder has to outlive it.
        updater->setDelegate(&recorder);
        return updater;
    }

    // One whole update of the package served as `name`; its last event.
    Event install(const std::string& name) {
        Recorder fresh;
        // Resets `finished` to 0. With the count of an earlier install still in place,
        // waitFinished() would return at once.
        recorder = fresh;
        auto updater = makeUpdater(server.url("/files/" + name));
        EXPECT_TRUE(updater->update());
        EXPECT_TRUE(waitFinished(recorder));
        // The kind '?' matches no expectation, so a run without events fails the comparison
        // instead of calling back() on an empty vector.
        return recorder.events.empty() ? Event{'?', 0, {}} : recorder.events.back();
    }

    testing_support::TempDir tmp;
    std::string storage;
    TestServer server;
    Recorder recorder;
};

}  // namespace

TEST_F(PackageUpdaterTest, InstallsAPackageWithProgressOnTheMainThread) {
    server.put("p.zip", makeZip({{"a.txt", "alpha"}, {"sub/b.txt", "beta"}}));
    Event last = install("p.zip");
    EXPECT_EQ(last.kind, 's');
    EXPECT_EQ(readFile(storage + "/a.txt"), "alpha");
    EXPECT_EQ(readFile(storage + "/sub/b.txt"), "beta");

    // The shortest accepted run is progress 0, progress 100 and success.
    ASSERT_GE(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events.front().kind, 'p');
    EXPECT_EQ(recorder.events.front().value, 0);
    // Starting at -1 lets the first value, 0, pass the strict comparison. Equal neighbours fail
    // it, so a percentage may not be reported twice.
    int previous = -1;
    // Stops before the last event, which is the success and not a progress report.
    for (size_t i = 0; i + 1 < recorder.events.size(); ++i) {
        EXPECT_EQ(recorder.events[i].kind, 'p');
        EXPECT_GT(recorder.events[i].value, previous);
        previous = recorder.events[i].value;
    }
    EXPECT_EQ(previous, 100);
    for (const Event& e : recorder.events) EXPECT_EQ(e.thread, std::this_thread::get_id());
    // Nothing of the work is left beside the storage folder.
    EXPECT_EQ(listing(tmp.path()),
              (std::vector<std::string>{"dxRes/", "dxRes/.package-versions", "dxRes/a.txt", "dxRes/sub/",
                                        "dxRes/sub/b.txt"}));
}

TEST_F(PackageUpdaterTest, SameVersionIsCodeTwoAlsoInALaterRun) {
    server.put("p.zip", makeZip({{"a.txt", "alpha"}}));
    ASSERT_EQ(install("p.zip").kind, 's');
    Event again = install("p.zip");  // a new updater object, as after a restart
    EXPECT_EQ(again.kind, 'e');
    EXPECT_EQ(again.value, PackageUpdater::kNoNewVersion);
    // A single event means that no progress was reported before the error; the request count below
    // shows that the package was not fetched again.
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(server.requests("p.zip"), 1);

    // The package bytes stay the same. The changed version text alone has to cause the second
    // install.
    server.put("version", "1.1\n");
    EXPECT_EQ(install("p.zip").kind, 's');
    EXPECT_EQ(server.requests("p.zip"), 2);
}

TEST_F(PackageUpdaterTest, NewPackageReplacesItsFilesAndKeepsTheOthers) {
    server.put("p.zip", makeZip({{"a.txt", "one"}, {"keep.txt", "kept"}, {"dir/old.txt", "old"}}));
    ASSERT_EQ(install("p.zip").kind, 's');
    // A file no package brought, standing in the storage folder, which the swap has to carry over
    // too.
    std::ofstream(storage + "/ResVersion.bin") << "game's own";

    server.put("version", "2.0\n");
    server.put("p.zip", makeZip({{"a.txt", "two"}, {"dir/new.txt", "new"}}));
    ASSERT_EQ(install("p.zip").kind, 's');
    EXPECT_EQ(readFile(storage + "/a.txt"), "two");
    EXPECT_EQ(readFile(storage + "/keep.txt"), "kept");
    EXPECT_EQ(readFile(storage + "/dir/old.txt"), "old");
    EXPECT_EQ(readFile(storage + "/dir/new.txt"), "new");
    EXPECT_EQ(readFile(storage + "/ResVersion.bin"), "game's own");
}

// With the package folder in front of the packaged resources, a name the
// package brings resolves to its file once it is installed.
TEST_F(PackageUpdaterTest, InstalledFilesReplaceResolvedNames) {
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string packaged = tmp.path() + "res/pic.png";
    fs::create_directories(tmp.path() + "res");
    std::ofstream(packaged) << "packaged";
    // The storage folder comes first but does not exist yet, so the lookup below falls through to
    // the packaged file.
    files.setSearchPaths({storage, tmp.path() + "res"});
    // Looking the name up before the install matters: if this answer were still remembered
    // afterwards, the second lookup would return the packaged path and the test would fail.
    ASSERT_EQ(files.fullPathForFilename("pic.png"), packaged);
    ASSERT_FALSE(files.isReadableFile(storage + "/pic.png"));

    server.put("p.zip", makeZip({{"pic.png", "downloaded"}}));
    ASSERT_EQ(install("p.zip").kind, 's');
    EXPECT_EQ(files.fullPathForFilename("pic.png"), storage + "/pic.png");
    EXPECT_TRUE(files.isReadableFile(storage + "/pic.png"));
    // FileUtils is shared, so the search paths set here would otherwise reach later tests.
    files.reset();
}

// As the loading scene does: the next package starts from the success
// callback of the previous one, with the same version file.
TEST_F(PackageUpdaterTest, PackagesInstallOneAfterAnotherFromTheCallback) {
    server.put("one.zip", makeZip({{"one.txt", "1"}}));
    server.put("two.zip", makeZip({{"two.txt", "2"}}));
    auto updater = makeUpdater(server.url("/files/one.zip"));
    recorder.afterSuccess = [&] {
        // Ends the chain at the second success. Without it the callback would start package two
        // over and over.
        if (updater->getPackageUrl() == server.url("/files/two.zip")) return;
        updater->setPackageUrl(server.url("/files/two.zip"));
        // Called while the success callback of package one is still running, so the updater must
        // already count that run as ended. Both packages see version "1.0", so an installed
        // version must hold for its own package and not for the whole folder.
        EXPECT_TRUE(updater->update());
    };
    ASSERT_TRUE(updater->update());
    ASSERT_TRUE(waitFinished(recorder, 2));
    EXPECT_EQ(recorder.events.back().kind, 's');
    EXPECT_EQ(readFile(storage + "/one.txt"), "1");
    EXPECT_EQ(readFile(storage + "/two.txt"), "2");
}

TEST_F(PackageUpdaterTest, RefusedPackageInstallsNothingAndKeepsWhatWasThere) {
    server.put("good.zip", makeZip({{"a.txt", "installed"}}));
    ASSERT_EQ(install("good.zip").kind, 's');
    // Taken after the good install. Each refused package has to leave exactly these paths.
    std::vector<std::string> before = listing(tmp.path());
    // Lies outside the storage folder but inside the temporary one, so a file written there would
    // also show in the listing.
    std::string outside = tmp.file("outside.txt");
    // The damaged archives begin with a valid a.txt. If entries were applied one by one, that file
    // would be replaced before the bad entry was reached.
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"parent folder", {{"a.txt", "replaced"}, {"../x", "evil"}}},
        {"absolute name", {{"a.txt", "replaced"}, {outside, "evil"}}},
        {"symbolic link", {{"a.txt", "replaced"}, {"link", "/etc/passwd", S_IFLNK | 0777}}},
        {"not a zip", {}},
    };
    for (const Case& c : cases) {
        // A different version text for each case rules out an early kNoNewVersion, so each run
        // gets as far as the package.
        server.put("version", std::string("bad ") + c.what);
        // An empty entry list stands for a body that is no archive at all.
        server.put("bad.zip", c.entries.empty() ? std::string("not a zip at all") : makeZip(c.entries));
        Event last = install("bad.zip");
        EXPECT_EQ(last.kind, 'e') << c.what;
        EXPECT_EQ(last.value, PackageUpdater::kUncompress) << c.what;
        EXPECT_EQ(listing(tmp.path()), before) << c.what;
        EXPECT_EQ(readFile(storage + "/a.txt"), "installed") << c.what;
        EXPECT_FALSE(fs::exists(tmp.file("x"))) << c.what;
        EXPECT_FALSE(fs::exists(outside)) << c.what;
    }
}

TEST_F(PackageUpdaterTest, TransferFailuresAreNetworkErrors) {
    server.put("p.zip", makeZip({{"a.txt", "alpha"}}));
    std::string refused = "http://127.0.0.1:" + std::to_string(closedPort());
    struct Case {
        const char* what;
        std::string packageUrl, versionUrl;
        // The two /stall rows differ in this value: 1 lets the transfer limit end the request, 600
        // leaves that to the stall time named in the label.
        unsigned transferTimeout;
    } cases[] = {
        {"refused connection", refused + "/p.zip", refused + "/version", 600},
        {"missing version file", server.url("/files/p.zip"), server.url("/files/none"), 600},
        {"missing package", server.url("/files/none.zip"), server.url("/files/version"), 600},
        {"server that never answers", server.url("/files/p.zip"), server.url("/stall"), 1},
        {"server that stalls (no byte for the stall time)", server.url("/files/p.zip"), server.url("/stall"),
         600},
        {"file URL", "file:///etc/passwd", server.url("/files/version"), 600},
        {"ftp URL", server.url("/files/p.zip"), "ftp://127.0.0.1/version", 600},
    };
    for (const Case& c : cases) {
        Recorder fresh;
        recorder = fresh;
        // Built directly because makeUpdater() fixes the version URL, which several cases have to
        // change.
        PackageUpdater updater(c.packageUrl, c.versionUrl, storage);
        updater.setConnectionTimeout(3);
        updater.setTransferTimeout(c.transferTimeout);
        updater.setDelegate(&recorder);
        ASSERT_TRUE(updater.update());
        ASSERT_TRUE(waitFinished(recorder)) << c.what;
        EXPECT_EQ(recorder.events.back().kind, 'e') << c.what;
        // The file URL names a package that is not a zip. Had the updater read it, the code would
        // be kUncompress and not kNetwork.
        EXPECT_EQ(recorder.events.back().value, PackageUpdater::kNetwork) << c.what;
        EXPECT_FALSE(fs::exists(storage)) << c.what;
    }
    // The version is asked for first, and where p.zip is the package that request fails, so the
    // package must not be requested.
    EXPECT_EQ(server.requests("p.zip"), 0);
}

TEST_F(PackageUpdaterTest, StorageThatCannotBeCreatedIsCodeZero) {
    server.put("p.zip", makeZip({{"a.txt", "alpha"}}));
    // A plain file where a parent folder is needed makes creating the storage folder fail whatever
    // the user's permissions are.
    tmp.write("plain-file", "x");
    storage = tmp.file("plain-file/dxRes");
    Event last = install("p.zip");
    EXPECT_EQ(last.kind, 'e');
    EXPECT_EQ(last.value, PackageUpdater::kCreateFile);
}

TEST_F(PackageUpdaterTest, DestroyingDuringADownloadCancelsWithoutCallbacks) {
    auto updater = makeUpdater(server.url("/slow.zip"));
    ASSERT_TRUE(updater->update());
    EXPECT_FALSE(updater->update());  // one at a time
    // Progress is queued but not drained yet when the updater goes away.
    auto deadline = std::chrono::steady_clock::now() + 60s;
    // Waits for 16 chunks of 4096 bytes, and leaves the queue undrained on purpose so that
    // progress callbacks pile up.
    while (server.slowSent() < 64 * 1024 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(server.slowSent(), 64u * 1024);
    // Without waiting callbacks, the empty recorder below would prove nothing about cancelling
    // them.
    ASSERT_GT(engine::MainThreadQueue::shared().pending(), 0u);
    updater.reset();
    // Runs whatever was queued before the updater was destroyed. These tasks must neither reach
    // the delegate nor touch the destroyed object.
    engine::MainThreadQueue::shared().drain();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_LT(server.slowSent(), TestServer::kSlowSize);
    EXPECT_FALSE(fs::exists(storage + ".download"));
    EXPECT_FALSE(fs::exists(storage));
}

// A run that stopped between the two renames of the swap left the installed
// folder aside; the next update puts it back before looking at versions.
TEST_F(PackageUpdaterTest, InterruptedSwapIsRecoveredBeforeTheNextUpdate) {
    server.put("p.zip", makeZip({{"a.txt", "alpha"}}));
    ASSERT_EQ(install("p.zip").kind, 's');
    // Recreates the interrupted state by hand: the installed folder is aside, and a half-unpacked
    // folder and a partial download remain.
    fs::rename(storage, storage + ".old");
    tmp.write("dxRes.unpack/half.txt", "half");
    tmp.write("dxRes.download", "partial");

    Event last = install("p.zip");
    EXPECT_EQ(last.kind, 'e');
    // The version is still "1.0", so this code shows that the old folder and its version record
    // were restored first. Without that the package would be installed again and end in success.
    EXPECT_EQ(last.value, PackageUpdater::kNoNewVersion);
    EXPECT_EQ(readFile(storage + "/a.txt"), "alpha");
    EXPECT_EQ(listing(tmp.path()),
              (std::vector<std::string>{"dxRes/", "dxRes/.package-versions", "dxRes/a.txt"}));
}
