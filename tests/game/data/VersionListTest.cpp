// The table version list and the cache rule.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TableFixtures.h"
#include "engine/support/FileUtils.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/CLocalMsgData.h"
#include "game/data/LoginData.h"
#include "game/data/RmsUpdateData.h"
#include "game/data/StaticData.h"
#include "game/data/TableCache.h"
#include "support/TempDir.h"

using fixtures::buffer;
using fixtures::kFiller;
using wire::WireWriter;

namespace {

// On the wire a version text stands between version and zip, which versionList derives from the
// number: version 5 gives "v5".
struct Entry {
    int16_t id, version, zip;
};

// Builds a complete version list reply. The passport text and the user id come last, after the
// entries and the messages, and the cut test depends on that order.
std::string versionList(const std::vector<Entry>& entries, int messages = 2) {
    WireWriter w;
    w.u8(1).wstr("head");
    w.i16(static_cast<int16_t>(entries.size()));
    for (const Entry& e : entries) w.i16(e.id).i16(e.version).wstr("v" + std::to_string(e.version)).i16(e.zip).recordEnd(2, kFiller);
    w.wstr("Maintenance at noon#$#Please update").u8(1);
    w.i32(1000).i32(2000);
    w.i16(static_cast<int16_t>(messages));
    // Message i is due after 3600 * (i + 1) seconds and carries i extra bytes, so the first has
    // none and the second one, covering both forms of skip count.
    for (int i = 0; i < messages; ++i) w.i32(3600 * (i + 1)).wstr("Stamina is full " + std::to_string(i)).recordEnd(i, kFiller);
    w.wstr("passport-9").i32(4242);
    return w.bytes();
}

}  // namespace

TEST(VersionList, FillsTheListTheNotificationsAndTheSessionValues) {
    auto body = buffer(versionList({{7006, 3, 0}, {7009, 5, 1}}));
    CCRmsActionHelper::doAction7003(body.get());
    EXPECT_EQ(body->length(), 0);
    const RmsUpdateData* list = RmsUpdateData::instance();
    EXPECT_EQ(list->forceFlag, 1);
    EXPECT_EQ(list->headText, "head");
    EXPECT_EQ(list->entryCount, 2);
    ASSERT_EQ(list->entries.size(), 2u);
    const RmsUpdateInfo* items = list->getRmsUpdateInfoByType(7009);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->version, 5);
    EXPECT_EQ(items->versionText, "v5");
    EXPECT_EQ(items->zipFlag, 1);
    EXPECT_EQ(list->noticeText, "Maintenance at noon#$#Please update");
    EXPECT_EQ(list->picturesFlag, 1);

    const CLocalMsgData* messages = CLocalMsgData::instance();
    EXPECT_EQ(messages->beginTime, 1000);
    EXPECT_EQ(messages->endTime, 2000);
    ASSERT_EQ(messages->getLocalCount(), 2);
    // Index 1 is the second message: 3600 * 2 = 7200.
    EXPECT_EQ(messages->getLocalSeconds(1), 7200);
    EXPECT_EQ(messages->getLocalContents(1), "Stamina is full 1");
    // With two messages the valid indexes are 0 and 1. An index past the end or below zero answers
    // 0 or an empty text.
    EXPECT_EQ(messages->getLocalSeconds(2), 0);
    EXPECT_EQ(messages->getLocalContents(-1), "");

    EXPECT_EQ(LoginData::instance()->passportId, "passport-9");
    EXPECT_EQ(StaticData::instance()->gmUserId, 4242);

    // A later list replaces the earlier one, so its two entries and two messages must not remain.
    auto none = buffer(versionList({}, 0));
    CCRmsActionHelper::doAction7003(none.get());
    EXPECT_EQ(CLocalMsgData::instance()->getLocalCount(), 0);
    EXPECT_TRUE(RmsUpdateData::instance()->entries.empty());
}

TEST(VersionList, CutListKeepsThePassportAndServiceUser) {
    // Known values are set first so that the checks can tell a kept value from one that was read.
    LoginData::instance()->passportId = "kept";
    StaticData::instance()->gmUserId = 1373721;
    std::string whole = versionList({{7006, 3, 0}});
    // The last 4 of the 8 bytes removed are the user id, and the other 4 are the end of the
    // passport text.
    auto cut = buffer(whole.substr(0, whole.size() - 8));  // cut inside the passport text
    CCRmsActionHelper::doAction7003(cut.get());
    // What came before the cut is still stored; only the values the body no longer holds are left
    // alone.
    EXPECT_EQ(RmsUpdateData::instance()->entries.size(), 1u);
    EXPECT_EQ(LoginData::instance()->passportId, "kept");
    EXPECT_EQ(StaticData::instance()->gmUserId, 1373721);
}

TEST(TableCache, FileNames) {
    EXPECT_EQ(TableCache::fileName(7003), "Cfg7003.bin");
    EXPECT_EQ(TableCache::fileName(7213), "Cfg7213.bin");
    // The folder is given with its closing slash and the file name is appended to it.
    EXPECT_EQ(TableCache("/data/").path(7009), "/data/Cfg7009.bin");
}

// A cached table is used only when both lists name it with equal versions and
// its file can be read.
TEST(TableCache, WhenACachedTableMayBeUsed) {
    struct Case {
        const char* what;
        bool previousList;            // a "Cfg7003.bin" from the previous run
        std::vector<Entry> previous;  // its entries
        std::vector<Entry> now;       // the new list
        bool fileReadable;
        bool used;
    };
    // In the first case only the zip flag differs, 0 against 1, and the table is still used
    // because the versions decide. Each later case breaks one condition.
    const Case cases[] = {
        {"equal versions", true, {{7009, 2, 0}}, {{7009, 2, 1}}, true, true},
        {"no previous list", false, {}, {{7009, 2, 0}}, true, false},
        {"version differs", true, {{7009, 2, 0}}, {{7009, 3, 0}}, true, false},
        {"missing from the previous list", true, {{7010, 2, 0}}, {{7009, 2, 0}, {7010, 2, 0}}, true, false},
        {"missing from the new list", true, {{7009, 2, 0}}, {{7010, 2, 0}}, true, false},
        {"unreadable file", true, {{7009, 2, 0}}, {{7009, 2, 0}}, false, false},
    };
    const std::string tableBody = "\x02\x00table body\x00\x7f";
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        TableCache writer(dir.path());
        // The reply saved under 7003 plays the list of the previous run; loadPreviousList reads it
        // back from this file.
        if (c.previousList) writer.save(7003, *buffer(versionList(c.previous)));
        // A folder of the same name makes the read fail even though the path exists, which differs
        // from a missing file.
        if (c.fileReadable)
            writer.save(7009, *buffer(tableBody));
        else
            ::mkdir(dir.file("Cfg7009.bin").c_str(), 0700);  // a folder where the file should be

        // Parsing the new list fills RmsUpdateData, which cachedBody compares with the previous
        // list, so this must happen before the query.
        auto current = buffer(versionList(c.now));
        CCRmsActionHelper::doAction7003(current.get());

        // A second cache object has nothing in memory from the writer, so what it knows must come
        // from the folder, as after a restart.
        TableCache cache(dir.path());
        EXPECT_EQ(cache.loadPreviousList(), c.previousList) << c.what;
        std::unique_ptr<ByteArray> cached = cache.cachedBody(7009, *RmsUpdateData::instance());
        EXPECT_EQ(cached != nullptr, c.used) << c.what;
        if (cached) {
            EXPECT_EQ(std::string(cached->rd_ptr(), static_cast<size_t>(cached->length())), tableBody);
            // The body is marked with its table id, as the file name alone would not tell a later
            // handler which table it is.
            EXPECT_EQ(cached->cmd, 7009);
        }
    }
}

TEST(TableCache, UnreadableVersionListMeansNoCache) {
    testing_support::TempDir dir;
    ::mkdir(dir.file("Cfg7003.bin").c_str(), 0700);
    TableCache cache(dir.path());
    EXPECT_FALSE(cache.loadPreviousList());
    EXPECT_FALSE(cache.hasPreviousList());
    // Without a previous list there is nothing to compare, so the answer is no whatever the
    // current list holds.
    EXPECT_FALSE(cache.versionsMatch(7009, *RmsUpdateData::instance()));
}

TEST(TableCache, SavesTheUnreadBytesWhole) {
    testing_support::TempDir dir;
    TableCache cache(dir.path());
    auto body = buffer("skipped|kept bytes");
    // "skipped|" is 8 bytes long. Saving starts at the read position, so these bytes must not
    // reach the file.
    body->rd_skip(8);
    ASSERT_TRUE(cache.save(7012, *body));
    std::vector<uint8_t> file = engine::FileUtils::shared().getFileData(dir.file("Cfg7012.bin"));
    EXPECT_EQ(std::string(file.begin(), file.end()), "kept bytes");
    // The new text is shorter than the old one, so leftovers of "kept bytes" would show if the
    // file were overwritten without being cut to size.
    ASSERT_TRUE(cache.save(7012, *buffer("new")));
    file = engine::FileUtils::shared().getFileData(dir.file("Cfg7012.bin"));
    EXPECT_EQ(std::string(file.begin(), file.end()), "new");
}
