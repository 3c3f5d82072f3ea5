/*
 * Checks text lookup on three levels: parsing one table line, choosing a table name from a
 * language code, and CCLocalizedString over table files in a temporary folder. The lookup tests
 * run on process-wide state, namely the search paths, the language and the cached table, so the
 * fixture resets all three around a test. A table is read on demand and then kept, which is why a
 * change of language shows up after a purge and not before.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "support/TempDir.h"

using engine::FileUtils;
using testing_support::TempDir;

namespace {

class LocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder replaces the search path, so a test sees the tables it writes
        // itself and not the packaged ones.
        FileUtils::shared().setSearchPaths({tmp.path()});
        // The cached table outlives a test; without the purge the next test could still read texts
        // whose file is gone.
        PurgeCCLocalizedStringCached();
        setLocalizedLanguage(0);
    }
    void TearDown() override {
        PurgeCCLocalizedStringCached();
        setLocalizedLanguage(0);
        FileUtils::shared().reset();
    }
    TempDir tmp;
};

TEST(LocalizedLine, ParsesTheTableSyntax) {
    // The "URL" line has the full key and text form, yet it is expected to be no entry, like the
    // two commented-out lines.
    struct Case {
        std::string line;
        bool entry;
        std::string key, text;
    } cases[] = {
        {R"("BUTTON_SURE" = "OK";)", true, "BUTTON_SURE", "OK"},
        {"\t\"SPACED\" =   \"a b\";  ", true, "SPACED", "a b"},
        // The character before "=" is always dropped.
        {R"(KEY= "x";)", true, "KE", "x"},
        {R"("TWO" = "line 1\nline 2";)", true, "TWO", "line 1\nline 2"},
        {R"("EQ" = "a = b";)", true, "EQ", "a = b"},
        {R"("EMPTY" = "";)", true, "EMPTY", ""},
        // A blank before the semicolon keeps the closing quote and the blank.
        {R"("Q" = "OK" ;)", true, "Q", "OK\" "},
        // A carriage return stops the trimming of the end.
        {"\"CR\" = \"OK\";\r", true, "CR", "OK\";\r"},
        {R"("URL" = "see http://x";)", false, "", ""},
        {R"(// "C" = "c";)", false, "", ""},
        {R"(/* "C" = "c"; */)", false, "", ""},
        {R"("NOEQ" "x";)", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // The "-" marks an output that was not written: the "EMPTY" case passes if the parser
        // really stores an empty text.
        std::string key = "-", text = "-";
        ASSERT_EQ(parseLocalizedLine(c.line, key, text), c.entry) << c.line;
        if (c.entry) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(text, c.text) << c.line;
        }
    }
}

TEST(LocalizedLine, TableChosenByLanguageCode) {
    const char* want[] = {"Localized_en", "Localized_zh", "Localized_fr", "Localized_it", "Localized_ge",
                          "Localized_sp", "Localized_ru", "Localized_ko", "Localized_jp", "Localized_hu"};
    // The position in the array is the language code, so code 2 is Localized_fr, the table used in
    // the lookup test below.
    for (int code = 0; code < 10; ++code) EXPECT_STREQ(localizedTableName(code), want[code]) << code;
    for (int code : {-1, 10, 99}) EXPECT_STREQ(localizedTableName(code), "Localized_en") << code;
}

TEST_F(LocalizedStringTest, LooksUpTheTableOfTheLanguage) {
    // The last line has no line feed, so the end of the file must also end an entry.
    tmp.write("Localized_en",
              "// English\n"
              "\"DUP\" = \"first\";\n"
              "\"BUTTON_SURE\" = \"OK\";\n"
              "\"EMPTY\" = \"\";\n"
              "\"DUP\" = \"second\";\n"
              "\"LAST\" = \"no final line feed\";");
    tmp.write("Localized_fr", "\"BUTTON_SURE\" = \"D'accord\";\n");

    // The first definition wins, also for the call that loads the table.
    EXPECT_STREQ(CCLocalizedString("DUP", nullptr), "first");
    EXPECT_STREQ(CCLocalizedString("DUP"), "first");
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE", "comment"), "OK");
    EXPECT_STREQ(CCLocalizedString("LAST"), "no final line feed");
    const char* missing = "NO_SUCH_KEY";
    // Both sides are const char*, so this compares addresses: an unknown key comes back as the
    // very pointer passed in.
    EXPECT_EQ(CCLocalizedString(missing), missing);
    const char* empty = "EMPTY";
    // An entry with an empty text counts as missing, so the key is shown.
    EXPECT_EQ(CCLocalizedString(empty), empty);
    EXPECT_STREQ(CCLocalizedString(nullptr), "");

    // The cache keeps the first language's table until it is purged.
    setLocalizedLanguage(2);
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE"), "OK");
    PurgeCCLocalizedStringCached();
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE"), "D'accord");
    // "DUP" stands in the English table alone; there is no fallback to English.
    EXPECT_STREQ(CCLocalizedString("DUP"), "DUP");
}

TEST_F(LocalizedStringTest, MissingOrEmptyTableShowsKeysAndIsTriedAgain) {
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE"), "BUTTON_SURE");
    tmp.write("Localized_en", "");
    // A table without entries is not cached, so the file written at the end is found without a
    // purge.
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE"), "BUTTON_SURE");
    tmp.write("Localized_en", "// only comments\n");
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE"), "BUTTON_SURE");
    tmp.write("Localized_en", "\"BUTTON_SURE\" = \"OK\";\n");
    EXPECT_STREQ(CCLocalizedString("BUTTON_SURE"), "OK");
}

TEST_F(LocalizedStringTest, PackagedTablesHoldEveryEnglishKey) {
    FileUtils::shared().setSearchPaths({std::string(TEST_SOURCE_DIR) + "/resources"});
    const char* keys[] = {"BUTTON_SURE",  "BUTTON_CANCEL", "GAME_BEGIN",       "HEAVY_LOGIN",
                          "RECONNECTION", "VOUCHER",       "INTERNET_TIME_OUT"};
    for (int code = 0; code < 10; ++code) {
        setLocalizedLanguage(code);
        // Needed in each pass: with the first table still cached, all ten passes would check the
        // same language.
        PurgeCCLocalizedStringCached();
        for (const char* key : keys) {
            std::string text = CCLocalizedString(key);
            // A missing key is returned as its own text, so equality means the table lacks it. A
            // translation spelled like its key would fail too.
            EXPECT_NE(text, key) << localizedTableName(code) << " lacks " << key;
            // A line the parser did not trim whole leaves a quote, a semicolon or a return.
            EXPECT_EQ(text.find_last_of("\"\r;"), std::string::npos)
                << localizedTableName(code) << " " << key;
        }
    }
}

}  // namespace
