/*
 * Checks how FileUtils finds, reads, writes, moves and removes files, on real files in a temporary
 * folder. Lookups go through the search paths and resolution folders, and their results are
 * remembered, so several tests depend on what was asked before a file appeared or a path changed.
 * FileUtils is one shared object: the fixture resets it around each test, and paths set in one
 * test don't reach the next. The write tests look at the folder as well as the target, because a
 * failed write must leave the old content and no extra file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/support/FileUtils.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

using engine::FileUtils;
using testing_support::FileSizeLimit;
using testing_support::listFolder;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Sets or clears an environment variable for the scope.
class ScopedEnv {
public:
    // Copies the old value before changing anything, since the text getenv points to may not
    // outlast setenv. The name is kept only as a pointer and must outlive the object; the tests
    // pass literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // A variable that wasn't set before is removed again, not left as an empty string.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable wasn't set, which differs from being set to an empty text.
    std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    // Resets on both sides of a test, so neither state left by earlier code nor this test's own
    // paths leak through the shared object.
    void SetUp() override { FileUtils::shared().reset(); }
    void TearDown() override { FileUtils::shared().reset(); }
    FileUtils& fu = FileUtils::shared();
    TempDir tmp;
};

TEST_F(FileUtilsTest, ResolvesAlongSearchPathsAndResolutionFolder) {
    // Each a.png holds a text naming its folder, so the content read at the end proves which one
    // was picked.
    tmp.write("extra/a.png", "extra a");
    tmp.write("res/a.png", "res a");
    tmp.write("res/iphone/a.png", "res iphone a");
    tmp.write("res/b.png", "res b");
    tmp.write("res/iphone/c.png", "res iphone c");
    tmp.write("res/iphone/e.png", "res iphone e");
    tmp.write("res/e.png", "res e");
    tmp.write("res/Localized_en", "table");
    tmp.write("res/sub/d.txt", "d");
    tmp.write("abs.bin", "abs");

    fu.setSearchPaths({tmp.file("res")});
    fu.setSearchResolutionsOrder({"iphone"});
    fu.insertSearchPathAtFront(tmp.file("extra"));
    // Paths given without a slash at the end come back with one, and the inserted path stands
    // before the one set earlier.
    EXPECT_EQ(fu.getSearchPaths(), (std::vector<std::string>{tmp.file("extra/"), tmp.file("res/")}));

    // A name that can't be resolved comes back unchanged, so the returned path alone doesn't tell
    // whether the file exists. For a.png the whole of extra/ is tried before res/, so
    // res/iphone/a.png loses although it lies in a resolution folder.
    struct Case {
        std::string name;
        std::string expected;
        bool exists;
    } cases[] = {
        {"a.png", tmp.file("extra/a.png"), true},  // the folder in front wins over any later one
        {"b.png", tmp.file("res/b.png"), true},
        {"c.png", tmp.file("res/iphone/c.png"), true},
        {"e.png", tmp.file("res/iphone/e.png"), true},  // resolution folder before the path itself
        {"Localized_en", tmp.file("res/Localized_en"), true},
        {"sub/d.txt", tmp.file("res/sub/d.txt"), true},
        {"sub", "sub", false},  // folders are not files
        {"missing.png", "missing.png", false},
        {tmp.file("abs.bin"), tmp.file("abs.bin"), true},
        {tmp.file("nothing.bin"), tmp.file("nothing.bin"), false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fu.fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(fu.isFileExist(c.name), c.exists) << c.name;
    }
    EXPECT_EQ(readFile(fu.fullPathForFilename("a.png")), "extra a");
}

// Names are resolved once: a file that appears later in front of the one
// found is seen only after the search paths or resolution folders change, or
// the cache is purged; a missing file is remembered missing the same way.
TEST_F(FileUtilsTest, ResolvedNamesAreKeptUntilThePathsChange) {
    // Files put in place behind the file utilities' back.
    auto place = [&](const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(tmp.file(name)).parent_path());
        std::ofstream(tmp.file(name)) << name;
    };
    place("res/a.png");
    // The front folder comes first but has no a.png yet, so the name resolves to res/ until a
    // better match is both placed and noticed.
    fu.setSearchPaths({tmp.file("front"), tmp.file("res")});
    fu.setSearchResolutionsOrder({"hd"});
    const std::string missing = tmp.file("front/w.png");
    ASSERT_EQ(fu.fullPathForFilename("a.png"), tmp.file("res/a.png"));
    // Asking for the missing file matters: it is the answer "not there" that gets remembered.
    ASSERT_FALSE(fu.isReadableFile(missing));

    // The cases build on one another: each places a.png where it outranks those of the cases
    // before, so changing their order can break the expected paths. Setting the resolution folders
    // to the same {"hd"} also counts as a change.
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::string file;      // written before the change, in front of res/a.png
        std::string expected;  // a.png after the change
    } cases[] = {
        {"purge", [&] { fu.purgeCachedEntries(); }, "front/a.png", tmp.file("front/a.png")},
        {"resolution folders", [&] { fu.setSearchResolutionsOrder({"hd"}); }, "front/hd/a.png",
         tmp.file("front/hd/a.png")},
        {"path in front", [&] { fu.insertSearchPathAtFront(tmp.file("first")); }, "first/a.png",
         tmp.file("first/a.png")},
        {"paths set", [&] { fu.setSearchPaths({tmp.file("second"), tmp.file("res")}); }, "second/a.png",
         tmp.file("second/a.png")},
    };
    for (const auto& c : cases) {
        const std::string before = fu.fullPathForFilename("a.png");
        place(c.file);
        place("front/w.png");
        // The new file already outranks the remembered one, but the old answer must hold until the
        // change is applied.
        EXPECT_EQ(fu.fullPathForFilename("a.png"), before) << c.change;
        EXPECT_FALSE(fu.isReadableFile(missing)) << c.change;
        c.apply();
        EXPECT_EQ(fu.fullPathForFilename("a.png"), c.expected) << c.change;
        // The path is absolute, so the search paths play no part in finding it; it is seen because
        // the change also drops remembered misses.
        EXPECT_TRUE(fu.isReadableFile(missing)) << c.change;
        // Deleted without FileUtils knowing, so the purge is needed to forget that it was there.
        // The check after it stores the miss again for the next round.
        std::filesystem::remove(missing);
        fu.purgeCachedEntries();
        EXPECT_FALSE(fu.isReadableFile(missing)) << c.change;
    }
    // The paths added behind the others also count as a change.
    place("last/z.png");
    // Stores the miss for z.png, although the file is already there in a folder not yet searched.
    ASSERT_EQ(fu.fullPathForFilename("z.png"), "z.png");
    fu.addSearchPath(tmp.file("last"));
    EXPECT_EQ(fu.fullPathForFilename("z.png"), tmp.file("last/z.png"));
    // So do this class's own writes.
    ASSERT_FALSE(fu.isReadableFile(tmp.file("last/y.png")));
    // The line before remembered y.png as missing; the write must clear that, or the file just
    // written would still seem absent.
    ASSERT_TRUE(fu.writeFileAtomically(tmp.file("last/y.png"), std::string("y")));
    EXPECT_TRUE(fu.isReadableFile(tmp.file("last/y.png")));
    EXPECT_EQ(fu.fullPathForFilename("y.png"), tmp.file("last/y.png"));
}

TEST_F(FileUtilsTest, GetFileDataReadsWholeFilesAndNothingElse) {
    // The length is given because the bytes hold a zero; without it the string would end after the
    // "a".
    const std::string bytes("a\0b\xff\n", 5);
    tmp.write("res/blob.bin", bytes);
    tmp.write("res/empty.bin", "");
    std::filesystem::create_directories(tmp.file("res/folder"));
    fu.setSearchPaths({tmp.file("res/")});

    // An empty file, a missing one, a folder and an empty name all give no bytes, so the data
    // alone doesn't tell them apart.
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"blob.bin", bytes},
        {tmp.file("res/blob.bin"), bytes},
        {"empty.bin", ""},
        {"missing.bin", ""},
        {tmp.file("res/missing.bin"), ""},
        {tmp.file("res/folder"), ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a path that fails without setting the size to 0 is
        // caught.
        unsigned long size = 99;
        std::vector<uint8_t> data = fu.getFileData(c.path, "rb", &size);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.expected) << c.path;
        EXPECT_EQ(size, c.expected.size()) << c.path;
    }
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndExists) {
    // Neither data nor deep exists yet; setting the path creates both and adds the slash.
    fu.setWritablePath(tmp.file("data/deep"));
    EXPECT_EQ(fu.getWritablePath(), tmp.file("data/deep/"));
    EXPECT_TRUE(fu.isDirectoryExist(tmp.file("data/deep")));

    // A missing value means the variable is unset for that case, not set to an empty text.
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"XDG_DATA_HOME", tmp.file("xdg"), tmp.file("xdg/palvorin/")},
        {"no XDG_DATA_HOME", std::nullopt, tmp.file("home/.local/share/palvorin/")},
        {"relative XDG_DATA_HOME is ignored", std::string("rel"), tmp.file("home/.local/share/palvorin/")},
    };
    for (const auto& c : cases) {
        ScopedEnv home("HOME", tmp.file("home"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // The reset must come after both variables are set: it drops the path chosen above, so the
        // default is worked out from this case's environment.
        fu.reset();
        EXPECT_EQ(fu.getWritablePath(), c.expected) << c.what;
        // Asking for the path also creates its folder, so callers can write there straight away.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.what;
    }
}

TEST_F(FileUtilsTest, FolderAndFileOperations) {
    // Creates the folders in between as well.
    EXPECT_TRUE(fu.createDirectory(tmp.file("a/b/c")));
    EXPECT_TRUE(fu.isDirectoryExist(tmp.file("a/b/c")));
    EXPECT_TRUE(fu.createDirectory(tmp.file("a/b/c/")));  // already there
    tmp.write("a/file", "x");
    EXPECT_FALSE(fu.createDirectory(tmp.file("a/file/sub")));  // a file in the way
    EXPECT_FALSE(fu.isDirectoryExist(tmp.file("a/file")));

    fu.setSearchPaths({tmp.path()});
    // Relative folder names are looked up along the search paths, as file names are.
    EXPECT_TRUE(fu.isDirectoryExist("a/b"));

    EXPECT_TRUE(fu.renameFile(tmp.file("a/file"), tmp.file("a/moved")));
    EXPECT_FALSE(fu.isFileExist(tmp.file("a/file")));
    EXPECT_EQ(readFile(tmp.file("a/moved")), "x");
    // The file has already moved, so there is no source left to rename.
    EXPECT_FALSE(fu.renameFile(tmp.file("a/file"), tmp.file("a/again")));

    EXPECT_TRUE(fu.removeFile(tmp.file("a/moved")));
    EXPECT_FALSE(fu.removeFile(tmp.file("a/moved")));
    EXPECT_FALSE(fu.removeFile(tmp.file("a/b")));  // not for folders
    // The refused call must leave the folder in place.
    EXPECT_TRUE(fu.isDirectoryExist(tmp.file("a/b")));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFile) {
    const std::string target = tmp.write("save/config.bin", "a much longer old content");
    // The new content is shorter than the old, so overwriting the file in place without cutting it
    // would leave a tail of old text.
    ASSERT_TRUE(fu.writeFileAtomically(target, std::string("new")));
    EXPECT_EQ(readFile(target), "new");
    // Writing no bytes is a success and still creates the file.
    ASSERT_TRUE(fu.writeFileAtomically(tmp.file("save/fresh.bin"), std::vector<uint8_t>{}));
    EXPECT_EQ(readFile(tmp.file("save/fresh.bin")), "");
    // The full listing shows that no temporary file is left beside the two targets.
    EXPECT_EQ(listFolder(tmp.file("save")), (std::vector<std::string>{"config.bin", "fresh.bin"}));
}

TEST_F(FileUtilsTest, FailedAtomicWriteKeepsTheOldStateAndNoTemporary) {
    // Rename refused: the target is a folder (root is refused too).
    tmp.write("save/slot/inner.bin", "inner");
    // A file can't be renamed over a folder, so the write fails at its last step, when the
    // temporary already exists and has to be cleared away.
    EXPECT_FALSE(fu.writeFileAtomically(tmp.file("save/slot"), std::string("data")));
    EXPECT_EQ(readFile(tmp.file("save/slot/inner.bin")), "inner");
    EXPECT_EQ(listFolder(tmp.file("save")), std::vector<std::string>{"slot"});

    // The folder is missing: nothing is created.
    EXPECT_FALSE(fu.writeFileAtomically(tmp.file("nowhere/x.bin"), std::string("data")));
    // Unlike createDirectory, a write doesn't make the folders it lacks.
    EXPECT_FALSE(std::filesystem::exists(tmp.file("nowhere")));
}

TEST_F(FileUtilsTest, AtomicWriteThatCannotFinishLeavesTheOldFileWhole) {
    const std::string target = tmp.write("save/config.bin", "old content");
    // A file-size limit makes the write of the temporary fail half way, for
    // root as for anyone.
    bool ok;
    {
        // 8192 bytes against a limit of 1024 can't be written in full. The inner scope ends the
        // limit before the checks run, which is why the result is kept in a variable outside it.
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        ok = fu.writeFileAtomically(target, std::string(8192, 'n'));
    }

    EXPECT_FALSE(ok);
    // The target is touched only once the temporary is complete, so a write that stops part way
    // leaves it as it was.
    EXPECT_EQ(readFile(target), "old content");
    // The half-written temporary must be gone too.
    EXPECT_EQ(listFolder(tmp.file("save")), std::vector<std::string>{"config.bin"});
}

}  // namespace
