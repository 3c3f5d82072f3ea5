// Every storage text that is a format takes, in every table, the arguments
// the storage gives it: the checked formatter then fills it instead of
// showing it as it stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/RenderFixture.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"

namespace storage_test {
namespace {

// Runs each listed format key through ten language codes: look the text up, fill it through
// strFormatChecked with sample arguments, and require a result that differs from the text. The
// result's wording is not compared, so a translation may word and order things freely as long as
// its conversions accept the arguments. The language choice and the cached strings are shared
// beyond a test, so TearDown puts language 0 back and empties the cache before the base class
// tears down.
class StorageTextsTest : public render_test::RenderTest {
protected:
    void TearDown() override {
        setLocalizedLanguage(0);
        PurgeCCLocalizedStringCached();
        RenderTest::TearDown();
    }
};

TEST_F(StorageTextsTest, FormatsTakeTheStoragesArguments) {
    engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
    using Fill = std::function<std::string(const std::string&)>;
    // Each row carries its own lambda because the argument lists differ in length and type. A
    // change to what the storage passes for a key has to be made here as well.
    const struct {
        const char* key;
        Fill fill;
    } formats[] = {
        {"ITEM_IN_POT_INFO", [](const std::string& f) { return strFormatChecked(f, "Herb", 15, "Sells well."); }},
        {"EQUIP_IN_POT_INFO",
         [](const std::string& f) { return strFormatChecked(f, "Sword", "Attack +3", "Life +9", 120, "Sharp."); }},
        {"EQUIP_IN_POT_INFO_WITH_GEM",
         [](const std::string& f) {
             return strFormatChecked(f, "Sword", "Attack +3", "Life +9", "Ruby", 120, "Sharp.");
         }},
        {"HERO_CARD_DESC",
         [](const std::string& f) { return strFormatChecked(f, 12, 1000, 80, 70, 60, "Charge", "Gone."); }},
        {"SOUL_IN_POT_INFO", [](const std::string& f) { return strFormatChecked(f, "Soul", "Ten make a hero."); }},
        {"OF_POWER_HINT", [](const std::string& f) { return strFormatChecked(f, "Gale Rook", 300); }},
        {"GEM_IN_POT_INFO",
         [](const std::string& f) { return strFormatChecked(f, "Ruby", 255, 0, 0, 1, "+10 attack", "socket"); }},
        {"GEM_UPGRADE_DESC",
         [](const std::string& f) {
             return strFormatChecked(f, 3, "Ruby", 0, 0, 0, 1, "Sapphire", 0, 0, 0, "+20 attack");
         }},
        {"GEM_UPGRADE_TIPS_DESC",
         [](const std::string& f) { return strFormatChecked(f, 9, "Ruby", 0, 0, 0, 3, "Sapphire", 0, 0, 0); }},
        {"DESC_OF_METHOD",
         [](const std::string& f) {
             return strFormatChecked(f, "Charge Manual", 2, "Charge II", "Level 2", "Teaches the charge.");
         }},
    };
    for (int code = 0; code < 10; ++code) {
        setLocalizedLanguage(code);
        // The purge follows each language switch, so that the next lookup cannot answer with a
        // string cached for the previous code.
        PurgeCCLocalizedStringCached();
        for (const auto& f : formats) {
            SCOPED_TRACE(std::string(localizedTableName(code)) + " " + f.key);
            const std::string format = CCLocalizedString(f.key);
            // A lookup that gives back its own key counts as a missing text. ASSERT ends the whole
            // test there, while a failed fill below lets the loop go on to the other keys.
            ASSERT_NE(format, f.key) << "missing";
            EXPECT_NE(f.fill(format), format) << "its conversions are not the arguments";
        }
    }
}

}  // namespace
}  // namespace storage_test
