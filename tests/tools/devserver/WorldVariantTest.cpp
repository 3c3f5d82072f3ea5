// A world variant: the base folder copied with the variant's patches
// merged into its files, in a folder that goes with the object.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/FileContents.h"
#include "support/TempDir.h"
#include "tools/devserver/WorldVariant.h"

namespace {

using nlohmann::json;

// Tests the merge rules on JSON in memory first, then a whole variant built from folders on disk.
// There make() finds the base through variant.json, copies it and merges the patch files into the
// copy, whose path folder() gives while the object lives. The last part feeds make() broken
// variants and checks the error text.
TEST(WorldVariant, PatchesMergeAppendRemoveAndReplace) {
    json base = json::parse(R"({"x": 1, "list": [1], "obj": {"k": 1, "gone": 2, "deep": {"a": [1]}}, "keep": "k"})");
    // A plain key replaces the old value, arrays included, so "a" becomes [9]. Objects merge key
    // by key, which is why "k" survives, and null removes "gone". A trailing plus appends: [1] and
    // [2, 3] give [1, 2, 3], and "new+" starts a list that was not there.
    devserver::patchJson(base, json::parse(R"({"x": 5, "list+": [2, 3], "new+": [4],
        "obj": {"gone": null, "deep": {"a": [9]}, "added": true}})"));
    EXPECT_EQ(base, json::parse(R"({"x": 5, "list": [1, 2, 3], "new": [4],
        "obj": {"k": 1, "deep": {"a": [9]}, "added": true}, "keep": "k"})"));
}

TEST(WorldVariant, TheBaseIsCopiedWithThePatchesAppliedAndGoesAway) {
    testing_support::TempDir dir;
    dir.write("base/a.json", R"({"x": 1, "list": [1]})");
    dir.write("base/b.json", R"({"y": 2})");
    dir.write("base/packages/p/file.txt", "packed");
    dir.write("tour/variant.json", R"({"base": "../base"})");
    dir.write("tour/a.json", R"({"list+": [2]})");
    std::string folder;
    {
        devserver::WorldVariant variant;
        ASSERT_TRUE(devserver::WorldVariant::isVariant(dir.file("tour")));
        EXPECT_FALSE(devserver::WorldVariant::isVariant(dir.file("base")));
        std::string error;
        ASSERT_TRUE(variant.make(dir.file("tour"), &error)) << error;
        // Copied out because the path is needed after the variant is destroyed, to check that its
        // folder went too.
        folder = variant.folder();
        EXPECT_EQ(json::parse(testing_support::readFile(folder + "a.json")), json::parse(R"({"x": 1, "list": [1, 2]})"));
        EXPECT_EQ(json::parse(testing_support::readFile(folder + "b.json")), json::parse(R"({"y": 2})"));
        EXPECT_EQ(testing_support::readFile(folder + "packages/p/file.txt"), "packed");
        EXPECT_FALSE(std::filesystem::exists(folder + "variant.json"));
        EXPECT_EQ(json::parse(testing_support::readFile(dir.file("base/a.json"))), json::parse(R"({"x": 1, "list": [1]})"))
            << "the base stays as it is";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));

    // Each row spoils a working variant with one file; the last one names the variant's own folder
    // as its base.
    const struct {
        const char* file;
        const char* text;
        const char* error;
    } bad[] = {
        {"tour/c.json", "{}", "the base has no c.json"},
        {"tour/a.json", "{", "a.json: missing or not JSON"},
        {"tour/variant.json", R"({"base": "../nowhere"})", "\"base\" names no world folder"},
        {"tour/variant.json", R"({"base": "../tour"})", "\"base\" names no world folder"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.file);
        testing_support::TempDir d;
        d.write("base/a.json", "{}");
        d.write("tour/variant.json", R"({"base": "../base"})");
        // Written last, so a row for variant.json replaces the good one above.
        d.write(c.file, c.text);
        devserver::WorldVariant variant;
        std::string error;
        EXPECT_FALSE(variant.make(d.file("tour"), &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A failed make() leaves no folder path behind.
        EXPECT_TRUE(variant.folder().empty());
    }
}

}  // namespace
