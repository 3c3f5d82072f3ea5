// The account history file: its records round trip with the password
// sealed, plain passwords of older files are read and sealed at the next
// save, cut files read as zeros, and the panels' update rules.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "LoginFixture.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "support/WireWriter.h"

namespace login_test {
namespace {

using AccountHistoryTest = LoginTest;

// Gives the numeric fields different non-zero values, so that a field lost or swapped on its way
// through the file shows up in same().
AccountInfo account(const std::string& name, const std::string& password, const std::string& server = "Amber Vale",
                    bool quick = false) {
    AccountInfo a;
    a.accountName = name;
    a.password = password;
    a.netType = 1;
    a.zoneId = 4;
    a.serverState = 3;
    a.serverName = server;
    a.serverUrl = "http://127.0.0.1:1/login?";
    a.savePassword = true;
    a.quickLogin = quick;
    return a;
}

// Compares all nine fields that account() fills. A field added to the record has to be added here
// as well, or its loss in the file would go unnoticed.
bool same(const AccountInfo& a, const AccountInfo& b) {
    return a.accountName == b.accountName && a.password == b.password && a.netType == b.netType &&
           a.zoneId == b.zoneId && a.serverState == b.serverState && a.serverName == b.serverName &&
           a.serverUrl == b.serverUrl && a.savePassword == b.savePassword && a.quickLogin == b.quickLogin;
}

// A record as older clients wrote it, the password in the clear.
std::string plainRecord(const AccountInfo& a) {
    // The order and widths here are the file format: the type and both flags take one byte, the
    // zone four, the server state two. This must stay as it is even if write() changes, since it
    // stands for files already on players' devices.
    wire::WireWriter w;
    w.str(a.accountName).str(a.password).u8(static_cast<uint8_t>(a.netType)).i32(a.zoneId).i16(a.serverState);
    w.str(a.serverName).str(a.serverUrl).u8(a.savePassword).u8(a.quickLogin);
    return w.bytes();
}

TEST_F(AccountHistoryTest, RecordsRoundTripWithSealedPasswords) {
    const std::deque<AccountInfo> list = {account("10001", "p\xc3\xa4ss-1"), account("", "dropped"),
                                          account("10002", "", "Stonewatch", true)};
    ASSERT_TRUE(AccountHistory::write(list));
    const std::string file = accountFile();
    // The file starts with the record count in two bytes, low byte first. It says 2 although three
    // accounts were passed in, so the count is of the records written.
    EXPECT_EQ(file.substr(0, 2), std::string("\x02\x00", 2));  // the nameless record is not written
    EXPECT_EQ(file.find("p\xc3\xa4ss-1"), std::string::npos);
    EXPECT_NE(file.find(AccountHistory::kSealMark), std::string::npos);
    EXPECT_EQ(file.find("dropped"), std::string::npos);

    const auto back = AccountHistory::read();
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_TRUE(same((*back)[0], list[0]));
    // The dropped nameless record closes the gap: the third account given is the second one read.
    EXPECT_TRUE(same((*back)[1], list[2]));

    // Two saves of one password differ; a field moved to another account does not open.
    ASSERT_TRUE(AccountHistory::write(list));
    // Equal lists give different files, so comparing file contents cannot tell whether an account
    // changed.
    EXPECT_NE(accountFile(), file);
    const std::string sealed = AccountHistory::seal("10001", "secret");
    EXPECT_EQ(AccountHistory::open("10001", sealed), "secret");
    // The seal is tied to the account name. Under another name open() hands the sealed text back
    // as it got it, with no error.
    EXPECT_EQ(AccountHistory::open("10009", sealed), sealed);
    std::string tampered = sealed;
    // One flipped bit near the end is enough to spoil the field. What open() returns then is left
    // open; it just must not be the password.
    tampered[tampered.size() - 3] ^= 1;
    EXPECT_NE(AccountHistory::open("10001", tampered), "secret");
}

TEST_F(AccountHistoryTest, APlainPasswordIsReadAndSealedAtTheNextSave) {
    const AccountInfo old = account("10001", "old-plain");
    writeAccountFile(std::string("\x01\x00", 2) + plainRecord(old));
    auto read = AccountHistory::read();
    ASSERT_TRUE(read && read->size() == 1u);
    EXPECT_TRUE(same(read->front(), old));

    // Reading and writing back is all the conversion takes: the player does not have to enter the
    // password again.
    ASSERT_TRUE(AccountHistory::write({read->begin(), read->end()}));
    EXPECT_EQ(accountFile().find("old-plain"), std::string::npos);
    read = AccountHistory::read();
    ASSERT_TRUE(read && read->size() == 1u);
    EXPECT_EQ(read->front().password, "old-plain");
}

TEST_F(AccountHistoryTest, CutFilesAndEmptyOnes) {
    // Three records said, one and a half there: the rest reads as empties and zeros.
    const std::string whole = plainRecord(account("10001", "pw"));
    // Twelve bytes keep the whole name but end before the server name, so the checks below find
    // one and not the other.
    const std::string half = plainRecord(account("10002", "pw")).substr(0, 12);
    writeAccountFile(std::string("\x03\x00", 2) + whole + half);
    auto read = AccountHistory::read();
    ASSERT_TRUE(read.has_value());
    // The size follows the count in the file, not the data found: the third record has no bytes at
    // all and is still there, empty.
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].accountName, "10001");
    EXPECT_EQ((*read)[1].accountName, "10002");
    EXPECT_EQ((*read)[1].serverName, "");
    EXPECT_EQ((*read)[2].accountName, "");
    EXPECT_EQ((*read)[2].zoneId, 0);
    // Records without a name go at the next save.
    ASSERT_TRUE(AccountHistory::write({read->begin(), read->end()}));
    EXPECT_EQ(AccountHistory::read()->size(), 2u);

    // A count of zero is a valid, empty list, while a file with no bytes, further down, gives no
    // list at all. Callers can tell the two apart by has_value().
    writeAccountFile(std::string(2, '\0'));
    ASSERT_TRUE(AccountHistory::read().has_value());
    EXPECT_TRUE(AccountHistory::read()->empty());
    // A negative count is none.
    writeAccountFile("\xff\xff" + whole);
    // The count is signed: FF FF is -1 and not 65535, so the whole record behind it is ignored.
    EXPECT_TRUE(AccountHistory::read()->empty());
    writeAccountFile("");
    EXPECT_FALSE(AccountHistory::read().has_value());
}

TEST_F(AccountHistoryTest, UpdateRulesOfThePanels) {
    LoginData* login = LoginData::instance();
    // The rules take the new record from this shared object, with passportId as its account name;
    // that is why 10002 and "new" turn up in the results.
    login->passportId = "10002";
    login->password = "new";
    login->serverName = "Redcliff";
    login->serverState = 4;
    login->zoneId = 9;

    enum Rule { LoginSaved, LoginEmpty, LoginDevice, LoginDeviceQuick, Choice, Registration };
    const struct {
        const char* label;
        Rule rule;
        std::deque<AccountInfo> before;
        std::vector<std::string> names;  // after, in order
        std::vector<std::string> passwords;
        bool firstSaves;
    } cases[] = {
        {"login, from the file: moved to the front", LoginSaved,
         {account("10001", "a"), account("10002", "b"), account("10003", "c")}, {"10002", "10001", "10003"},
         {"new", "a", "c"}, false},
        {"login, empty list", LoginEmpty, {}, {"10002"}, {"new"}, false},
        {"login, device accounts: the selected one rewritten first", LoginDevice,
         {account("d0", "x"), account("d1", "y"), account("d2", "z")}, {"10002", "d0", "d2"}, {"new", "", ""}, false},
        {"login, device accounts, quick login: the quick ones", LoginDeviceQuick,
         {account("d0", "x", "s", true), account("d1", "y"), account("d2", "z", "s", true)},
         {"10002", "10002", "d1"}, {"new", "new", ""}, false},
        {"server choice: moved to the front, remembered", Choice, {account("10001", "a"), account("10002", "b")},
         {"10002", "10001"}, {"new", "a"}, true},
        {"registration: put in front, even twice", Registration, {account("10002", "b")}, {"10002", "10002"},
         {"new", "b"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew for each case because the object is shared; otherwise the quick login case
        // would carry over into the two after it.
        login->quickLogin = c.rule == LoginDeviceQuick;
        std::deque<AccountInfo> list = c.before;
        switch (c.rule) {
            // Index 0 is 10001, yet 10002 moves to the front: for a list from the file the record
            // is found by name, not by the index.
            case LoginSaved: AccountHistory::updateForLoginPanel(list, true, 0, false); break;
            case LoginEmpty: AccountHistory::updateForLoginPanel(list, false, 0, false); break;
            // Here the index decides: d1 is rewritten as 10002 and put first, and d0 and d2 follow
            // without their passwords.
            case LoginDevice: AccountHistory::updateForLoginPanel(list, false, 1, false); break;
            // The same call, but with quickLogin on the index no longer counts: d0 and d2, the
            // quick ones, both become 10002 and go first, while the selected d1 ends up last with
            // its password cleared.
            case LoginDeviceQuick: AccountHistory::updateForLoginPanel(list, false, 1, false); break;
            case Choice: AccountHistory::updateForServerChoice(list); break;
            // No search for an existing record: the old 10002 with password "b" stays behind the
            // new one.
            case Registration: AccountHistory::updateForRegistration(list); break;
        }
        std::vector<std::string> names, passwords;
        for (const AccountInfo& a : list) {
            names.push_back(a.accountName);
            passwords.push_back(a.password);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(passwords, c.passwords);
        ASSERT_FALSE(list.empty());
        // The login cases pass false as their last argument and expect false here; the other two
        // rules take no such argument and expect true.
        EXPECT_EQ(list.front().savePassword, c.firstSaves);
        EXPECT_EQ(list.front().serverName, "Redcliff");
        EXPECT_EQ(list.front().zoneId, 9);
        // The device accounts' other records take the chosen server and forget their password.
        if (c.rule == LoginDevice || c.rule == LoginDeviceQuick) {
            // The last record is one that was not rewritten as 10002: d2 in the plain case, d1 in
            // the quick one. Its savePassword stays on although the password itself is gone.
            EXPECT_EQ(list.back().serverName, "Redcliff");
            EXPECT_TRUE(list.back().savePassword);
        }
    }
}

}  // namespace
}  // namespace login_test
