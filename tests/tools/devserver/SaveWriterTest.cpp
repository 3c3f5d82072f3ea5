// The save's writer: changes that come while it writes are written once, as
// their newest state; a write that fails is logged and tried again.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "support/FileContents.h"
#include "support/TempDir.h"
#include "tools/devserver/SaveWriter.h"

namespace {

// A world of one text: set() changes it, take() hands it to the writer.
struct World {
    std::mutex mutex;
    std::string text;
    bool changed = false;

    void set(const std::string& t) {
        std::lock_guard<std::mutex> lock(mutex);
        text = t;
        changed = true;
    }
    devserver::SaveWriter::Take take() {
        return [this](std::string* out) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!changed) return false;
            changed = false;
            *out = text;
            return true;
        };
    }
};

TEST(SaveWriter, ChangesDuringAWriteAreWrittenOnceAsTheNewest) {
    World world;
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false, release = false;
    std::vector<std::string> written;
    devserver::SaveWriter writer;
    writer.start("unused", world.take(), "",
                 [&](const std::string&, const std::string& text) {
                     std::unique_lock<std::mutex> lock(mutex);
                     written.push_back(text);
                     entered = true;
                     cv.notify_all();
                     cv.wait(lock, [&] { return release; });
                     return true;
                 });
    world.set("1");
    writer.mark();
    {
        // The first write is on the disk's way while nine more changes come.
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return entered; });
    }
    for (int i = 2; i <= 10; ++i) {
        world.set(std::to_string(i));
        writer.mark();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    cv.notify_all();
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(written, (std::vector<std::string>{"1", "10"}));
    // A change back to what the file holds writes nothing.
    world.set("10");
    writer.mark();
    EXPECT_TRUE(writer.stop());
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(writer.writes(), 2u);
}

TEST(SaveWriter, AFailedWriteIsLoggedAndTriedAgain) {
    testing_support::TempDir dir;
    const std::string folder = dir.path() + "later";
    const std::string path = folder + "/world.json";
    World world;
    devserver::SaveWriter writer;
    writer.start(path, world.take(), "");

    // Flushes alone (no marks): each one is exactly one pass of the writer.
    world.set("first");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.flush());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cannot write " + path), std::string::npos) << log;
    EXPECT_EQ(writer.failures(), 1u);

    // The next change goes out once the folder is there: the newest state.
    std::filesystem::create_directories(folder);
    world.set("second");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(testing_support::readFile(path), "second");

    // A failed state with no change after it goes out at the stop.
    std::filesystem::remove_all(folder);
    world.set("third");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.flush());
    testing::internal::GetCapturedStderr();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(writer.stop());
    EXPECT_EQ(testing_support::readFile(path), "third");
    EXPECT_EQ(writer.failures(), 2u);
    EXPECT_EQ(writer.writes(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
