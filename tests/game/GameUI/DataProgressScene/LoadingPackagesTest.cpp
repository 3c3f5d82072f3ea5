// Resource packages of the loading scene with the engine's package updater
// against the devserver: none, three in order, the updater's error codes, a
// stalled download, and the search order of the installed files.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "LoadingFixture.h"
#include "support/FileContents.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "net/ByteArray.h"

using namespace engine;

namespace loading_test {
namespace {

using testing_support::readFile;

class LoadingPackagesTest : public LoadingTest {
protected:
    std::string storage() const { return dataDir() + DataProgressScene::kStorageFolder; }
    std::string versionFile() const { return storage() + "/" + DataProgressScene::kVersionFile; }
    // The installed version as the file holds it; -1 without the file.
    int installed() const {
        const std::string bytes = readFile(versionFile());
        if (bytes.size() != 4) return -1;
        ByteArray b;
        b.copy(bytes.data(), 4);
        return b.read_int();
    }
    // Runs until the scene asks for the version list; the hint then shown.
    std::string untilTheTables() {
        EXPECT_TRUE(runUntil([] { return !loading() || loading()->getAwaitedId() == 7003; }));
        DataProgressScene* scene = loading();
        const std::string shown =
            scene && scene->getHintLabel() ? scene->getHintLabel()->getString() : std::string("(none)");
        // Until the request has reached the server.
        EXPECT_TRUE(runUntil([] {
            const std::vector<int> ids = requests();
            return std::find(ids.begin(), ids.end(), 7003) != ids.end();
        }));
        return shown;
    }
    static std::string hint(const char* key) { return std::string("Tips\xef\xbc\x9a") + CCLocalizedString(key); }
};

TEST_F(LoadingPackagesTest, WithoutPackagesTheFolderStillComesFirst) {
    script({{"packages", {{"count", 0}}}});
    ASSERT_TRUE(start());
    EXPECT_EQ(untilTheTables(), "(none)");
    EXPECT_EQ(FileUtils::shared().getSearchPaths().front(), storage() + "/");
    EXPECT_EQ(requests(), (std::vector<int>{21001, 7003}));
    EXPECT_EQ(installed(), -1);
}

TEST_F(LoadingPackagesTest, ThreePackagesInstallInOrder) {
    dir_.write("package.txt", "packaged\n");
    script({{"packages", {{"count", 3}}}});
    ASSERT_TRUE(start());
    EXPECT_EQ(untilTheTables(), hint("download ok"));
    DataProgressScene* scene = loading();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getPackageIndex(), 0);
    EXPECT_EQ(packageFiles(), (std::vector<std::string>{"1.html", "1.zip", "1.html", "2.zip", "1.html", "3.zip"}));
    EXPECT_EQ(installed(), 3);
    // Later packages replace files and keep the others.
    EXPECT_EQ(FileUtils::shared().fullPathForFilename("package.txt"), storage() + "/package.txt");
    EXPECT_EQ(readFile(FileUtils::shared().fullPathForFilename("package.txt")),
              "Resource package 3 of the development world.\n");
    EXPECT_EQ(readFile(storage() + "/first.txt"), "first\n");
    EXPECT_EQ(readFile(storage() + "/texts/third.txt"), "third\n");
    struct stat st {};
    ASSERT_EQ(::stat(storage().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u) << "nobody else may put files there";
    ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));

    // The next login sends the installed version and gets nothing new.
    server().server.clear();
    script({{"packages", {{"count", 3}}}});
    ASSERT_TRUE(start());
    untilTheTables();
    EXPECT_TRUE(packageFiles().empty());
    EXPECT_NE(server().server.requests().front().find("CurVersion=3"), std::string::npos);
}

TEST_F(LoadingPackagesTest, UpdaterErrors) {
    struct Case {
        const char* label;
        const char* fault;
        std::string hint;  // shown when the scene goes on to the tables
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"1: network error, the rest left", "404", hint("network error"), {"1.html", "missing-1.zip"}},
        {"3: unpacking, no hint of its own", "unsafe", hint("RESOURCE_HINT"), {"1.html", "unsafe-1.zip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server().server.clear();
        freshDataDir();
        script({{"packages", {{"count", 3}, {"fault", c.fault}}}});
        ASSERT_TRUE(start());
        EXPECT_EQ(untilTheTables(), c.hint);
        EXPECT_EQ(packageFiles(), c.files);
        EXPECT_EQ(installed(), -1);
        EXPECT_FALSE(std::filesystem::exists(dataDir() + "x"));
        EXPECT_FALSE(std::filesystem::exists(storage() + "/inside.txt")) << "refused as a whole";
    }

    SCOPED_TRACE("0: the folder cannot be made, no hint");
    server().server.clear();
    freshDataDir();
    std::ofstream(storage()) << "a file in the way";
    ASSERT_TRUE(start());
    EXPECT_EQ(untilTheTables(), "(none)");
    EXPECT_TRUE(packageFiles().empty());
    ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
    EXPECT_EQ(tableRequests(), chain());
}

TEST_F(LoadingPackagesTest, AnInstalledPackageCountsAsDone) {
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(installed(), 1);
    // Without its version file the server offers package 1 again; the
    // updater has it already (code 2) and the next two are installed.
    std::filesystem::remove(versionFile());
    server().server.clear();
    script({{"packages", {{"count", 1}}}});
    ASSERT_TRUE(start());
    EXPECT_EQ(untilTheTables(), hint("no new version"));
    EXPECT_EQ(installed(), -1) << "left as it was";
    EXPECT_EQ(packageFiles(), (std::vector<std::string>{"1.html"}));

    server().server.clear();
    script({{"packages", {{"count", 3}}}});
    ASSERT_TRUE(start());
    EXPECT_EQ(untilTheTables(), hint("download ok"));
    EXPECT_EQ(packageFiles(), (std::vector<std::string>{"1.html", "1.html", "2.zip", "1.html", "3.zip"}));
    EXPECT_EQ(installed(), 3);
}

TEST_F(LoadingPackagesTest, AStalledDownloadKeepsTheSceneAliveAndEndsWithIt) {
    script({{"packages", {{"fault", "stall"}}}});
    DataProgressScene* scene = start();
    ASSERT_TRUE(scene);
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_EQ(loading(), scene);
    EXPECT_EQ(scene->getAwaitedId(), 0);
    EXPECT_EQ(requests(), (std::vector<int>{21001, 0, 0}));
    ASSERT_TRUE(scene->getHintLabel());
    EXPECT_EQ(scene->getHintLabel()->getString(), hint("RESOURCE_HINT"));
    struct stat st {};
    ASSERT_EQ(::stat(storage().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Leaving the scene cancels the download at once.
    const auto before = std::chrono::steady_clock::now();
    Director::instance()->replaceScene(Scene::create());
    frame();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(requests(), (std::vector<int>{21001, 0, 0}));
    EXPECT_EQ(installed(), -1);
}

TEST_F(LoadingPackagesTest, AStalledDownloadEndsInTheNetworkError) {
    script({{"packages", {{"fault", "stall"}}}});
    ASSERT_TRUE(start());
    // The download stops moving; the stall limit fails it, bounded here in
    // real time with a margin over PackageUpdater::kStallSeconds.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (loading() && loading()->getAwaitedId() != 7003 && std::chrono::steady_clock::now() < bound)
        frame();
    ASSERT_TRUE(loading());
    ASSERT_EQ(loading()->getAwaitedId(), 7003) << "still downloading after 15 s";
    ASSERT_TRUE(loading()->getHintLabel());
    EXPECT_EQ(loading()->getHintLabel()->getString(), hint("network error"));
    EXPECT_EQ(installed(), -1);
    ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
    EXPECT_EQ(tableRequests(), chain());
}

}  // namespace
}  // namespace loading_test
