// The devserver's resource packages and version-list switches over loopback:
// the package list 21001 read by the game's reader, the zips and the version
// page, the faults, and the script sections with their reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/updater/PackageUnpacker.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/ResourcesData.h"
#include "game/data/RmsUpdateData.h"
#include "game/protocol/LoginReplies.h"
#include "net/ByteArray.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Packages.h"
#include "tools/devserver/World.h"

namespace {

// The files of a package as the game's unpacker leaves them (relative
// paths, sorted); empty when it refuses the package.
std::vector<std::string> unpacked(const std::string& zip) {
    testing_support::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the zip is complete
    // on disk before the unpacker opens it. Binary mode keeps its bytes as they are.
    std::ofstream(dir.file("p.zip"), std::ios::binary) << zip;
    std::vector<std::string> names;
    // Leaving here on a refusal also avoids the walk below, which would throw if the output folder
    // did not exist.
    if (engine::PackageUnpacker::unpack(dir.file("p.zip"), dir.file("out"), {}, [] { return false; }) !=
        engine::PackageUnpacker::Result::Done)
        return names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.file("out")))
        if (e.is_regular_file()) names.push_back(e.path().lexically_relative(dir.file("out")).generic_string());
    // A directory walk has no fixed order, so the names are sorted before a test compares them
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
}

// Puts the world and the packages on one server. A test changes their switches with script() and
// sees the effect through packageList() and versionList(), which send a new request on each call.
// Switches last until server_.clear() or the end of the test.
class DevServerPackages : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world_.load(devserver::World::defaultFolder(), &error)) << error;
        ASSERT_TRUE(packages_.load(devserver::World::defaultFolder(), &error)) << error;
        // Both are installed before the start, so the first request already finds their routes.
        world_.install(server_);
        packages_.install(server_);
        ASSERT_GT(server_.start(0), 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
        // Two seconds without data end a request, so a hanging answer fails a test instead of
        // blocking the run.
        client_->set_read_timeout(2, 0);
    }

    // True for status 200 alone; a refused document and a failed connection both come out as
    // false.
    bool script(const std::string& doc) {
        auto r = client_->Post("/_control/script", doc, "application/json");
        return r && r->status == 200;
    }
    // Reply 21001 for the installed version, read by the game's reader.
    const ResourcesData& packageList(int installed) {
        auto r = client_->Get("/main/?ActionID=21001&CurVersion=" + std::to_string(installed));
        EXPECT_TRUE(r && r->status == 200);
        ByteArray body;
        // A reply shorter than its 4-byte header leaves the body empty, and the size check keeps
        // the subtraction from wrapping.
        if (r && r->body.size() >= 4) body.copy(r->body.data() + 4, static_cast<int>(r->body.size() - 4));
        LoginReplies::doAction21001(&body);
        // Refers to the game's singleton, which the next call fills again; copy what has to
        // outlast that call.
        return *ResourcesData::instance();
    }
    const RmsUpdateData& versionList() {
        auto r = client_->Get("/game/?ActionID=7003");
        ByteArray body;
        if (r && r->body.size() >= 4) body.copy(r->body.data() + 4, static_cast<int>(r->body.size() - 4));
        CCRmsActionHelper::doAction7003(&body);
        return *RmsUpdateData::instance();
    }
    std::string path(const std::string& url) const {
        // Cuts off this server's own host and port, leaving a path such as "/downzip/1.zip" for
        // the client. A URL that starts otherwise comes back whole.
        const std::string host = "http://127.0.0.1:" + std::to_string(server_.port());
        return url.rfind(host, 0) == 0 ? url.substr(host.size()) : url;
    }

    devserver::World world_;
    devserver::Packages packages_;
    // Members are destroyed in reverse order, so the client and the server go before the packages
    // and the world installed on it.
    devserver::DevServer server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DevServerPackages, OnePackageAtStartThreeOrNoneBySwitch) {
    // Three zips are loaded although the list below offers one; the switch decides how many are
    // named, and zips() is keyed by version.
    ASSERT_EQ(packages_.zips().size(), 3u);
    EXPECT_EQ(unpacked(packages_.zips().at(1)), (std::vector<std::string>{"first.txt", "package.txt"}));
    EXPECT_EQ(unpacked(packages_.zips().at(3)), (std::vector<std::string>{"package.txt", "texts/third.txt"}));

    const auto& one = packageList(0).packages;
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].version, 1);
    EXPECT_EQ(path(one[0].packageUrl), "/downzip/1.zip");
    auto zip = client_->Get(path(one[0].packageUrl));
    ASSERT_TRUE(zip && zip->status == 200);
    EXPECT_EQ(zip->body, packages_.zips().at(1));
    EXPECT_EQ(one[0].int1, static_cast<int>(zip->body.size()));
    auto page = client_->Get("/downzip/1.html");
    ASSERT_TRUE(page && page->status == 200);
    EXPECT_EQ(page->body, "3");

    ASSERT_TRUE(script(R"({"packages": {"count": 3}})"));
    const auto& newer = packageList(1).packages;
    // Of versions 1 to 3 with 1 installed, 2 and 3 remain. With 3 installed nothing does, so the
    // comparison is strict.
    ASSERT_EQ(newer.size(), 2u) << "only those newer than the installed one";
    EXPECT_EQ(newer[0].version, 2);
    EXPECT_EQ(newer[1].version, 3);
    EXPECT_TRUE(packageList(3).packages.empty());
    ASSERT_TRUE(script(R"({"packages": {"count": 0}})"));
    // Installed version 0 got one package at the start, so the empty list here comes from the
    // count.
    EXPECT_TRUE(packageList(0).packages.empty());

    server_.clear();
    EXPECT_EQ(packageList(0).packages.size(), 1u) << "a clear goes back to one";
}

TEST_F(DevServerPackages, FaultsOfTheFirstPackage) {
    ASSERT_TRUE(script(R"({"packages": {"count": 3, "fault": "404"}})"));
    // A copy, because later calls read new replies into the same singleton.
    auto list = packageList(0).packages;
    ASSERT_EQ(list.size(), 3u);
    auto missing = client_->Get(path(list[0].packageUrl));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(client_->Get(path(list[1].packageUrl))->status, 200) << "the others are whole";

    ASSERT_TRUE(script(R"({"packages": {"fault": "unsafe"}})"));
    list = packageList(0).packages;
    auto unsafe = client_->Get(path(list[0].packageUrl));
    ASSERT_TRUE(unsafe && unsafe->status == 200);
    // A zip keeps its entry names uncompressed, so the path leading out of the folder can be found
    // in the raw bytes.
    EXPECT_EQ(unsafe->body.find("../x") != std::string::npos, true);
    EXPECT_TRUE(unpacked(unsafe->body).empty()) << "refused as a whole";

    ASSERT_TRUE(script(R"({"packages": {"fault": "stall"}})"));
    list = packageList(0).packages;
    // A client of its own with 0.3 seconds of patience (300000 microseconds) ends the stall
    // quickly and leaves client_ as it is.
    httplib::Client slow("127.0.0.1", server_.port());
    slow.set_read_timeout(0, 300000);
    std::string got;
    // The receiver keeps the pieces as they arrive; the failed result would not hand over the part
    // that came. Returning true asks for more.
    auto stalled = slow.Get(path(list[0].packageUrl), [&](const char* data, size_t n) {
        got.append(data, n);
        return true;
    });
    EXPECT_FALSE(stalled) << "the answer never ends";
    // Half the zip in whole bytes: 1001 would give 500.
    EXPECT_EQ(got.size(), packages_.zips().at(1).size() / 2);

    // One more than the three packages there are; the next line tries a fault name that is not
    // known.
    EXPECT_FALSE(script(R"({"packages": {"count": 4}})"));
    EXPECT_FALSE(script(R"({"packages": {"fault": "slow"}})"));
    EXPECT_EQ(client_->Get("/downzip/../1.zip")->status, 404);
    EXPECT_EQ(client_->Get("/nowhere/1.zip")->status, 404);
}

TEST_F(DevServerPackages, VersionListSwitchesAndBumps) {
    const RmsUpdateData& plain = versionList();
    EXPECT_EQ(plain.forceFlag, 0);
    ASSERT_EQ(plain.entries.size(), 41u);
    // Kept by value, since the next versionList() reads into the same singleton.
    const int16_t before = plain.getRmsUpdateInfoByType(7010)->version;

    // Naming 7010 twice raises its version twice, so a version of 5 would become 7.
    ASSERT_TRUE(script(R"({"version_list": {"force": 1, "pictures": 1, "notice": "Update#$#Now"}, "bump": [7010, 7010]})"));
    const RmsUpdateData& changed = versionList();
    EXPECT_EQ(changed.forceFlag, 1);
    EXPECT_EQ(changed.picturesFlag, 1);
    EXPECT_EQ(changed.noticeText, "Update#$#Now");
    EXPECT_EQ(changed.getRmsUpdateInfoByType(7010)->version, before + 2);
    // Shows that the bump left other tables alone. It relies on 7009 being the fourth entry in the
    // world's list.
    EXPECT_EQ(changed.getRmsUpdateInfoByType(7009)->version, world_.versions()[3].version);

    ASSERT_TRUE(script(R"({"version_list": {"empty": true}})"));
    EXPECT_TRUE(versionList().entries.empty());
    EXPECT_EQ(versionList().forceFlag, 1) << "switches add up";

    // A bad document changes nothing.
    EXPECT_FALSE(script(R"({"bump": [7010, 1234]})"));
    EXPECT_FALSE(script(R"({"version_list": {"force": "yes"}})"));
    // The first half of this document is valid. The list staying empty below proves that a bad
    // section keeps the good one from being applied too.
    EXPECT_FALSE(script(R"({"version_list": {"empty": false}, "bump": "7010"})"));
    EXPECT_TRUE(versionList().entries.empty());

    server_.clear();
    const RmsUpdateData& reset = versionList();
    EXPECT_EQ(reset.forceFlag, 0);
    ASSERT_EQ(reset.entries.size(), 41u);
    // The clear takes back the bumps as well as the switches.
    EXPECT_EQ(reset.getRmsUpdateInfoByType(7010)->version, before);
}

}  // namespace
