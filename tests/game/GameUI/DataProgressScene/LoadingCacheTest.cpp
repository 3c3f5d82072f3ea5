// The table cache over several runs of the loading scene: what is
// downloaded, what comes from the cache files, and what a broken run or a
// failed write leaves for the next one.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "LoadingFixture.h"
#include "support/FileContents.h"
#include "engine/core/Director.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "engine/base/Array.h"
#include "CCKit/CCClipLayer.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"
#include "support/WireWriter.h"

using namespace engine;

namespace loading_test {
namespace {

using testing_support::readFile;

// Bodies are compared uncompressed because a cache file holds the inflated table, however it was
// sent. Between runs the tests call server().server.clear(), which drops the recorded requests and
// the scripted answers while the data directory stays. A bump must therefore be scripted again if
// the next list is to name the same versions.
class LoadingCacheTest : public LoadingTest {
protected:
    // Every table's body as the world serves it, before compression.
    static std::string plainBody(int id) { return server().world.tableBody(id); }
};

TEST_F(LoadingCacheTest, AFirstRunDownloadsEveryTableAndTheNextOnlyTheList) {
    const int calls = host_->count("localMsg");
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(tableRequests(), chain());
    std::vector<std::string> files = cacheFiles();
    // The 41 tables of the chain and the version list 7003, which is cached beside them.
    EXPECT_EQ(files.size(), 42u);
    EXPECT_TRUE(std::count(files.begin(), files.end(), "Cfg7003.bin"));
    // Each file holds the body as the parser got it: zipped ones inflated.
    for (int id : {7006, 7009, 7013, 7073}) EXPECT_EQ(readFile(dataDir() + "Cfg" + std::to_string(id) + ".bin"), plainBody(id)) << id;
    // The host is told of the notifications once per finished run, so the count is compared with
    // the one taken before it, and the second run below has to add one more.
    EXPECT_EQ(host_->count("localMsg"), calls + 1);
    EXPECT_EQ(notifications_, (std::vector<std::string>{"3600 Your stamina is full.", "86400 Your daily reward is waiting."}));
    const size_t items = RmsMarketItemData::instance()->items.size();
    EXPECT_GT(items, 0u);

    server().server.clear();
    // With the instance renewed, the item count can be met again only if the second run parses the
    // table, and the requests show that no download supplied it.
    RmsMarketItemData::forceInstance();
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(requests(), (std::vector<int>{21001, 7003}));
    EXPECT_EQ(RmsMarketItemData::instance()->items.size(), items) << "parsed from its file";
    EXPECT_EQ(host_->count("localMsg"), calls + 2);
}

TEST_F(LoadingCacheTest, AChangedVersionDownloadsAndReplacesOnlyThatTable) {
    ASSERT_TRUE(runThrough());
    // A stale file that the new version must replace; 7009 is served zipped.
    std::ofstream(dataDir() + "Cfg7009.bin", std::ios::binary) << "stale";
    std::ofstream(dataDir() + "Cfg7010.bin", std::ios::binary) << "stale";
    server().server.clear();
    script({{"bump", {7009, 7010}}});
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(tableRequests(), (std::vector<int>{7009, 7010}));
    EXPECT_EQ(readFile(dataDir() + "Cfg7009.bin"), plainBody(7009));
    EXPECT_EQ(readFile(dataDir() + "Cfg7010.bin"), plainBody(7010));

    server().server.clear();
    // The same versions as in the run before, scripted anew after the clear. Nothing is asked for
    // only if that run stored the list's versions along with the tables.
    script({{"bump", {7009, 7010}}});
    ASSERT_TRUE(runThrough());
    EXPECT_TRUE(tableRequests().empty()) << "the new versions are cached now";
}

// The cut table chain()[19] is 7065. 7007 and 7013 come before it and are downloaded by the cut
// run; 7070, 7208 and 7073 are not reached. The next run must ask for all six, so a new version
// may count as held only after a run has come to its end. The ids stand in chain order because the
// last check compares the sequence too.
TEST_F(LoadingCacheTest, ARunCutShortLeavesEveryChangedTableForTheNext) {
    ASSERT_TRUE(runThrough());
    // Tables before and after the cut at the 20th.
    const std::vector<int> bumped = {7007, 7013, chain()[19], 7070, 7208, 7073};
    server().server.clear();
    script({{"bump", bumped}, {"faults", {{std::to_string(chain()[19]), {{"mode", "close"}}}}}});
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([] { return !alerts().empty(); }));
    EXPECT_EQ(alerts()[0]->getTag(), AppDatarecive::kTagTimeOutAlert);
    EXPECT_EQ(tableRequests().back(), chain()[19]);
    // The player gives up: the process ends here.
    Director::instance()->replaceScene(Scene::create());
    frame();

    server().server.clear();
    script({{"bump", bumped}});
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(tableRequests(), bumped) << "also those the cut run had cached already";
}

TEST_F(LoadingCacheTest, ATableThatCannotBeWrittenIsDownloadedNextTime) {
    ASSERT_TRUE(runThrough());
    // A read-only file is replaced whole (it is renamed over).
    const std::string readOnly = dataDir() + "Cfg7010.bin";
    std::ofstream(readOnly, std::ios::binary) << "stale";
    // Renaming over a file needs write permission on the directory, not on the file, so this mode
    // does not stop the replacement.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string cut = dataDir() + "Cfg7013.bin";
    server().server.clear();
    script({{"bump", {7010, 7013}}});
    ASSERT_TRUE(start());
    // Waits until 7010 has been dealt with, so that the size limit strikes the write of 7013.
    ASSERT_TRUE(runUntil([] { return loading() && loading()->getAwaitedId() == 7013; }));
    {
        // The disk is full while 7013 arrives: its write fails halfway.
        testing_support::FileSizeLimit full(16);
        // The limit lasts as long as this object. The block ends at the first check where 7013 is
        // no longer awaited, because the later writes of the run have to succeed.
        ASSERT_TRUE(full.ok());
        ASSERT_TRUE(runUntil([] { return !loading() || loading()->getAwaitedId() != 7013; }));
    }
    ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
    EXPECT_EQ(tableRequests(), (std::vector<int>{7010, 7013}));
    EXPECT_FALSE(RMSAction7013::instance()->generals.empty()) << "parsed all the same";
    EXPECT_EQ(readFile(readOnly), plainBody(7010));
    EXPECT_FALSE(std::filesystem::exists(cut)) << "the old file would pass for the new version";

    server().server.clear();
    script({{"bump", {7010, 7013}}});
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(tableRequests(), (std::vector<int>{7013}));
    EXPECT_EQ(readFile(cut), plainBody(7013));
}

// The first run leaves a good Cfg7009.bin, so its absence afterwards shows that the old file was
// removed and not merely left alone. Were it kept, the next run would take the old contents for
// the new version and not ask again.
TEST_F(LoadingCacheTest, AZippedTableThatDoesNotInflateIsParsedButNotCached) {
    ASSERT_TRUE(runThrough());
    server().server.clear();
    // 7009 is flagged zipped; a cut body cannot be inflated.
    script({{"bump", {7009}}, {"faults", {{"7009", {{"mode", "truncate"}, {"keep", 40u}}}}}});
    ASSERT_TRUE(runThrough());
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "Cfg7009.bin"));
    server().server.clear();
    script({{"bump", {7009}}});
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(tableRequests(), (std::vector<int>{7009}));
    EXPECT_EQ(readFile(dataDir() + "Cfg7009.bin"), plainBody(7009));
}

TEST_F(LoadingCacheTest, ARepeatedOrLateReplyDoesNotMoveTheChain) {
    ASSERT_TRUE(start());
    int pushed = 0;
    // Each table's reply once more while the next is awaited, and one that
    // nothing asked for.
    ASSERT_TRUE(runUntil([&] {
        DataProgressScene* scene = loading();
        if (!scene) return true;
        const int awaited = scene->getAwaitedId();
        auto at = std::find(chain().begin(), chain().end(), awaited);
        // Needs a table with a predecessor: with 7007 awaited, 7006 and 7003 are pushed. While
        // 21001 or 7003 is awaited, or nothing is, the id is not in the chain and the search gives
        // end().
        if (at != chain().begin() && at != chain().end() && pushed < 5) {
            pushReply(*(at - 1), "");
            pushReply(7003, "");
            ++pushed;
        }
        return false;
    }));
    // Guards against a run in which too few replies were pushed, which could meet the checks below
    // without testing anything.
    EXPECT_EQ(pushed, 5);
    EXPECT_EQ(tableRequests(), chain());
    const std::vector<int> all = requests();
    EXPECT_EQ(std::count(all.begin(), all.end(), 7003), 1);
}

TEST_F(LoadingCacheTest, AnEmptyListDownloadsEveryTableAndFillsTheBar) {
    script({{"version_list", {{"empty", true}}}});
    ASSERT_TRUE(start());
    std::set<int> widths;
    ASSERT_TRUE(runUntil([&] {
        DataProgressScene* scene = loading();
        if (!scene) return true;
        // With no table listed the total is 1 throughout. The first counted step already gives 1 *
        // 300 / 1 = 300, and the second would give 600, so the width has to be held at 300.
        EXPECT_EQ(scene->getStepTotal(), 1);
        if (scene->getBarClip()) widths.insert(static_cast<int>(scene->getBarClip()->getContentSize().width));
        return false;
    }));
    EXPECT_EQ(tableRequests(), chain());
    EXPECT_TRUE(widths.count(300));
    EXPECT_EQ(*widths.rbegin(), 300);

    server().server.clear();
    ASSERT_TRUE(runThrough());
    EXPECT_EQ(tableRequests(), chain()) << "no table was listed, so none is taken from its file";
}

TEST_F(LoadingCacheTest, ALostReplyIsAskedForAgainByReconnection) {
    const int lost = chain()[10];
    script({{"faults", {{std::to_string(lost), {{"mode", "close"}}}}}});
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([] { return !alerts().empty(); }));
    CCAlertLayer* alert = alerts()[0];
    ASSERT_EQ(alert->getTag(), AppDatarecive::kTagTimeOutAlert);
    ASSERT_EQ(loading()->getAwaitedId(), lost);
    // The fault is lifted before the button is pressed, or the repeated request would be cut off
    // too.
    server().server.setFault(lost, devserver::Fault{});
    alert->cancelCallBack(nullptr);  // "RECONNECTION"
    ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
    std::vector<int> expected = chain();
    // The lost id, 7017, stands twice in a row: 7015, 7017, 7017, 7023.
    expected.insert(std::find(expected.begin(), expected.end(), lost), lost);
    EXPECT_EQ(tableRequests(), expected);
    EXPECT_EQ(cacheFiles().size(), 42u);
}

TEST_F(LoadingCacheTest, ReconnectionBetweenStepsSendsNothing) {
    ASSERT_TRUE(start());
    // An awaited id of 0 means that one table has been handled and the next is not yet asked for.
    // At counter 3 the tables 7006, 7007 and 7008 are done and 7009 is due.
    ASSERT_TRUE(runUntil([] { return loading() && loading()->getStepCounter() == 3 && loading()->getAwaitedId() == 0; }));
    const size_t queued = NetServiceTestAccess::transfersInFlight(*NetService::Instance());
    GameAction::Instance()->revisitAction();
    EXPECT_EQ(NetServiceTestAccess::transfersInFlight(*NetService::Instance()), queued)
        << "the pause sends the next table itself";
    ASSERT_TRUE(runUntil([] { return loading() == nullptr; }));
    EXPECT_EQ(tableRequests(), chain());
}

TEST_F(LoadingCacheTest, HeavyLoginLogsOut) {
    script({{"faults", {{"7012", {{"mode", "close"}}}}}});
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([] { return !alerts().empty(); }));
    alerts()[0]->sureCallBack(nullptr);  // "HEAVY_LOGIN"
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(loading(), nullptr);
    Scene* running = Director::instance()->getRunningScene();
    ASSERT_TRUE(running);
    bool login = false;
    for (Node* child : each<Node>(running->getChildren())) login = login || dynamic_cast<LoginScene*>(child);
    EXPECT_TRUE(login);
    EXPECT_EQ(tableRequests().back(), 7012) << "nothing more asked for";
}

}  // namespace
}  // namespace loading_test
