/*
 * Checks saving, reading and querying files through the shared file manager, with ByteArray as the
 * buffer. Saving writes the bytes of a buffer that have not been read yet, and reading returns a
 * new buffer that the caller owns. The manager also remembers the last path and whether the last
 * read worked, so the tests look at this state after successes and failures.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/CCFileManager.h"
#include "net/ByteArray.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

using testing_support::listFolder;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

class CCFileManagerTest : public ::testing::Test {
protected:
    // Drops the manager after each test, so the remembered path and read status do not reach the
    // next one. The pointer below is fetched anew because gtest builds a new fixture object for
    // each test.
    void TearDown() override { CCFileManager::purgeInstance(); }
    TempDir tmp;
    CCFileManager* files = CCFileManager::Instance();
};

TEST_F(CCFileManagerTest, RoundTripThroughByteArray) {
    ByteArray out;
    out.write_bool(true);
    out.write_int(-123456);
    out.write_float(0.25f);
    out.write_string("name");
    const std::string path = tmp.file("data.bin");
    ASSERT_TRUE(files->saveFileToPath(path, &out));
    EXPECT_EQ(files->getFullPathFileName(), path);
    // One byte for the bool, four each for the int and the float, then a two-byte length and the
    // four letters: 15 in all.
    EXPECT_EQ(files->getFileSize(path), 1 + 4 + 4 + 2 + 4);

    std::unique_ptr<ByteArray> in(files->readFileFromPath(path));
    ASSERT_TRUE(in);
    EXPECT_EQ(files->getLastReadOk(), 1);
    EXPECT_EQ(in->length(), 15);
    // The buffer has to have room for at least six bytes beyond the data.
    EXPECT_GE(in->capacity(), 15u + 6u);
    EXPECT_TRUE(in->read_bool());
    EXPECT_EQ(in->read_int(), -123456);
    EXPECT_EQ(in->read_float(), 0.25f);
    EXPECT_EQ(in->read_string(), "name");
    // length() counts unread bytes, so it falls from 15 to 0 once everything has been taken out.
    EXPECT_EQ(in->length(), 0);
}

TEST_F(CCFileManagerTest, MissingAndEmptyFilesReadAsNull) {
    // A successful read first sets the status to 1, so the 0 seen afterwards must come from the
    // failed read.
    std::unique_ptr<ByteArray> ok(files->readFileFromPath(tmp.write("one", "1")));
    ASSERT_TRUE(ok);
    EXPECT_EQ(files->getLastReadOk(), 1);

    EXPECT_EQ(files->readFileFromPath(tmp.file("missing.bin")), nullptr);
    EXPECT_EQ(files->getLastReadOk(), 0);
    // The path is remembered even though the read failed.
    EXPECT_EQ(files->getFullPathFileName(), tmp.file("missing.bin"));
    EXPECT_EQ(files->readFileFromPath(tmp.write("empty.bin", "")), nullptr);
    EXPECT_EQ(files->getLastReadOk(), 0);
}

TEST_F(CCFileManagerTest, BufferWithoutUnreadBytesWritesNothing) {
    // The old content shows whether a refused save opened and truncated the file before looking at
    // the buffer.
    const std::string path = tmp.write("keep.bin", "old");
    ByteArray empty;
    EXPECT_FALSE(files->saveFileToPath(path, &empty));
    ByteArray consumed;
    consumed.write_int(7);
    // Reading the int back leaves nothing unread, so this buffer counts as empty although it has
    // been written to.
    consumed.read_int();
    EXPECT_FALSE(files->saveFileToPath(path, &consumed));
    EXPECT_FALSE(files->saveFileToPath(path, nullptr));
    EXPECT_EQ(readFile(path), "old");
    EXPECT_FALSE(files->saveFileToPath(tmp.file("new.bin"), &empty));
    EXPECT_FALSE(files->checkFileIsExist(tmp.file("new.bin")));
}

TEST_F(CCFileManagerTest, SavesTheUnreadBytes) {
    ByteArray buffer;
    buffer.write_int(1);
    buffer.write_string("ab");
    buffer.read_int();
    ASSERT_TRUE(files->saveFileToPath(tmp.file("rest.bin"), &buffer));
    // The length 4 is needed because the text contains a zero byte. The literal is split so that
    // "ab" is not taken as part of the hex escape. The int that was read back is missing from the
    // file.
    EXPECT_EQ(readFile(tmp.file("rest.bin")), std::string("\x02\x00"
                                                          "ab",
                                                          4));
}

TEST_F(CCFileManagerTest, InterruptedWriteLeavesTheOldFileWhole) {
    const std::string path = tmp.write("save/SoundConfig.bin", "old content");
    ByteArray big;
    // Eight times the limit of 1024 set below, so the write has to break off partway.
    const std::string payload(8192, 'n');
    big.copy(payload.data(), static_cast<int>(payload.size()));

    bool ok = true;
    {
        // The block ends the limit's lifetime before the checks that follow.
        testing_support::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        ok = files->saveFileToPath(path, &big);
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(files->getLastReadOk(), 0);
    EXPECT_EQ(readFile(path), "old content");
    // The folder holds the old file alone, so no partly written file may remain beside it.
    EXPECT_EQ(listFolder(tmp.file("save")), std::vector<std::string>{"SoundConfig.bin"});

    // Missing folders are not created on the way; the save fails instead.
    EXPECT_FALSE(files->saveFileToPath(tmp.file("no/such/folder/x.bin"), &big));
}

TEST_F(CCFileManagerTest, PathQuestions) {
    const std::string file = tmp.write("f.txt", "12345");
    EXPECT_TRUE(files->checkFileIsExist(file));
    EXPECT_FALSE(files->checkFileIsExist(tmp.file("none")));
    EXPECT_EQ(files->getFileSize(file), 5);
    // A missing file has size 0, so the size alone does not tell it from an empty one.
    EXPECT_EQ(files->getFileSize(tmp.file("none")), 0);
    EXPECT_TRUE(files->checkIsDirectory(tmp.path()));
    EXPECT_FALSE(files->checkIsDirectory(file));
    EXPECT_EQ(files->getCreateTime(tmp.file("none")), "0");
    EXPECT_EQ(files->getModifiedTime(tmp.file("none")), "0");
    // ctime() text: "Www Mmm dd hh:mm:ss yyyy\n".
    EXPECT_EQ(files->getModifiedTime(file).size(), 25u);
    EXPECT_EQ(files->getCreateTime(file).back(), '\n');
    EXPECT_TRUE(files->removeFile(file));
    // The file is already gone, so a second removal reports failure.
    EXPECT_FALSE(files->removeFile(file));
    // Takes any text as it is; no file of that name has to exist.
    files->setFullPathFileName("p");
    EXPECT_EQ(files->getFullPathFileName(), "p");
}

}  // namespace
