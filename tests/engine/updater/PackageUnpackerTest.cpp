/*
 * Builds small zip files in a temporary folder, runs the unpacker on them and checks both its
 * result and what is on disk afterwards. The main rule is all or nothing: names, entry types and
 * sizes are judged for the whole package before the target folder is made, so one bad entry also
 * keeps the good ones from being written. The remaining tests cover input that is not a zip, a
 * cancel, and a target that cannot be created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ZipFixture.h"
#include "engine/updater/PackageUnpacker.h"
#include "support/TempDir.h"

using engine::PackageUnpacker;
using updater_test::makeZip;
using updater_test::readFile;
using updater_test::ZipEntry;
namespace fs = std::filesystem;

namespace {

// folderMade is read from the disk after the run, which tells a refusal up front from one that
// came after writing had begun.
struct Unpacked {
    PackageUnpacker::Result result;
    bool folderMade;
};

Unpacked unpack(const testing_support::TempDir& dir, const std::vector<ZipEntry>& entries,
                const PackageUnpacker::Limits& limits = {}) {
    std::string zip = dir.write("in.zip", makeZip(entries));
    // Only the path is prepared; if the folder exists later, the unpacker made it.
    std::string folder = dir.file("out");
    PackageUnpacker::Result r = PackageUnpacker::unpack(zip, folder, limits, nullptr);
    return {r, fs::exists(folder)};
}

}  // namespace

TEST(PackageUnpacker, EntryNames) {
    // Names are judged part by part: "..a" is an ordinary name, but ".." as a whole part is
    // refused even where the path would stay inside, as in "a/../b".
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"a/b.png", true}, {"dir/", true}, {"./a", true},  {"a//b", true},         {"..a", true},
        {"", false},       {"/x", false},  {"..", false},  {"../x", false},        {"a/../b", false},
        {"a/..", false},   {"./", false},  {"//x", false}, {"a/./../../x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PackageUnpacker::isSafeEntryName(c.name), c.safe) << c.name;
}

TEST(PackageUnpacker, WritesFilesAndFolders) {
    testing_support::TempDir dir;
    // deep/er has no entry of its own, so its folders must be made for the file. The zero byte in
    // b.bin needs the explicit length.
    Unpacked u = unpack(
        dir,
        {{"empty/", ""}, {"a.txt", "alpha"}, {"deep/er/b.bin", std::string("b\0b", 3)}, {"./c.txt", "c"}});
    ASSERT_EQ(u.result, PackageUnpacker::Result::Done);
    EXPECT_TRUE(fs::is_directory(dir.file("out/empty")));
    EXPECT_EQ(readFile(dir.file("out/a.txt")), "alpha");
    EXPECT_EQ(readFile(dir.file("out/deep/er/b.bin")), std::string("b\0b", 3));
    EXPECT_EQ(readFile(dir.file("out/c.txt")), "c");
}

// Each package is refused before anything is written: not even the folder
// is made, so nothing can land outside it.
TEST(PackageUnpacker, RefusesUnsafeOrOversizedPackagesWhole) {
    // Each size case crosses one limit only: 101 bytes against 100, 80 + 80 = 160 against 150, and
    // 4 empty entries against 3.
    PackageUnpacker::Limits small;
    small.maxEntries = 3;
    small.maxEntrySize = 100;
    small.maxTotalSize = 150;
    std::string size80(80, 'x');
    // A third field is the Unix mode, whose type bits make an entry a link or a device. "a.txt"
    // and "./a.txt" name the same file, and "a" cannot be a file and the folder of "a/b" at once.
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"parent folder", {{"ok.txt", "1"}, {"../x", "evil"}}},
        {"absolute name", {{"ok.txt", "1"}, {"/tmp/palvorin-unpack-abs", "evil"}}},
        {"dot-dot inside", {{"a/../../x", "evil"}}},
        {"symbolic link", {{"ok.txt", "1"}, {"link", "/etc/passwd", S_IFLNK | 0777}}},
        {"device file", {{"dev", "", S_IFCHR | 0644}}},
        {"same name twice", {{"a.txt", "1"}, {"./a.txt", "2"}}},
        {"file and folder", {{"a", "1"}, {"a/b", "2"}}},
        {"entry over the limit", {{std::string("big"), std::string(101, 'x')}}},
        {"total over the limit", {{"one", size80}, {"two", size80}}},
        {"too many entries", {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so nothing left by one can spoil the checks of the next.
        testing_support::TempDir dir;
        Unpacked u = unpack(dir, c.entries, small);
        EXPECT_EQ(u.result, PackageUnpacker::Result::BadPackage) << c.what;
        EXPECT_FALSE(u.folderMade) << c.what;
        // Where "../x" would land when followed from out.
        EXPECT_FALSE(fs::exists(dir.file("x"))) << c.what;
    }
    EXPECT_FALSE(fs::exists("/tmp/palvorin-unpack-abs"));
}

TEST(PackageUnpacker, RefusesWhatIsNotAZip) {
    testing_support::TempDir dir;
    // Begins with the signature of a zip entry, so looking at the first bytes alone would not
    // expose it.
    std::string zip = dir.write("in.zip", "PK\x03\x04 but not really a zip");
    EXPECT_EQ(PackageUnpacker::unpack(zip, dir.file("out"), {}, nullptr),
              PackageUnpacker::Result::BadPackage);
    EXPECT_EQ(PackageUnpacker::unpack(dir.file("missing.zip"), dir.file("out"), {}, nullptr),
              PackageUnpacker::Result::BadPackage);
}

TEST(PackageUnpacker, StopsWhenCancelled) {
    testing_support::TempDir dir;
    std::string zip = dir.write("in.zip", makeZip({{"a.txt", "alpha"}}));
    // The package is sound, so the result comes from the callback alone, which asks to stop
    // whenever it is called.
    EXPECT_EQ(PackageUnpacker::unpack(zip, dir.file("out"), {}, [] { return true; }),
              PackageUnpacker::Result::Cancelled);
}

TEST(PackageUnpacker, FolderThatCannotBeMadeIsAWriteFailure) {
    testing_support::TempDir dir;
    std::string zip = dir.write("in.zip", makeZip({{"a.txt", "alpha"}}));
    // A regular file stands where the parent folder should be, so out cannot be made below it,
    // whatever rights the test runs with.
    dir.write("file", "not a folder");
    EXPECT_EQ(PackageUnpacker::unpack(zip, dir.file("file/out"), {}, nullptr),
              PackageUnpacker::Result::CannotWrite);
}
