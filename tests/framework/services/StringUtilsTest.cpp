/*
 * Checks formatting, splitting and small placement and timing formulas, all as plain calls without
 * a fixture. In the text tests the functions run while the case table is built, and the loop
 * afterwards compares. The two formatters differ in how they treat a text that does not fit its
 * arguments: strFormatChecked compares them first and otherwise shows the text raw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/StringUtils.h"

namespace {

using Items = std::vector<std::string>;

TEST(StrFormat, FormatsAndCapsAt1023Bytes) {
    // Exactly the cap, so adding "!" must change nothing. With 1022 letters a two-byte character
    // would end at 1024 and is dropped; with 1021 it ends at 1023 and stays.
    const std::string a1023(1023, 'a');
    struct Case {
        std::string got, want;
    } cases[] = {
        {strFormat("%d-%s", 5, "x"), "5-x"},
        {strFormat("%s", ""), ""},
        {strFormat("%s", std::string(2000, 'a').c_str()), a1023},
        {strFormat("%s", a1023.c_str()), a1023},
        {strFormat("%s!", a1023.c_str()), a1023},
        // A two-byte character that would straddle the cap is left out whole.
        {strFormat("%s\xC3\xA9", std::string(1022, 'a').c_str()), std::string(1022, 'a')},
        {strFormat("%s\xC3\xA9", std::string(1021, 'a').c_str()), std::string(1021, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StrFormatChecked, SubstitutesOnlyTheExpectedConversions) {
    const std::string name = "Ann";
    // Substitution is all or nothing: number, order and type of the arguments must match. Plain
    // %s, %d and %% are understood; a width as in "%5d" already makes the text come back raw. A
    // null C string prints as empty.
    struct Case {
        std::string got, want;
    } cases[] = {
        {strFormatChecked("Level %d", 3), "Level 3"},
        {strFormatChecked("%s gets %d gold", name, -5), "Ann gets -5 gold"},
        {strFormatChecked("%d%% off", 50), "50% off"},
        {strFormatChecked("no conversion"), "no conversion"},
        {strFormatChecked("100%% sure"), "100% sure"},
        // A text that does not match what the caller passes is shown as it is.
        {strFormatChecked("%s", 7), "%s"},
        {strFormatChecked("%d", name), "%d"},
        {strFormatChecked("%s and %d", 1, name), "%s and %d"},
        {strFormatChecked("%d and %d", 1), "%d and %d"},
        {strFormatChecked("only %d", 1, 2), "only %d"},
        {strFormatChecked("no conversion", 1), "no conversion"},
        {strFormatChecked("%n%d", 1), "%n%d"},
        {strFormatChecked("%x", 1), "%x"},
        {strFormatChecked("%5d", 1), "%5d"},
        {strFormatChecked("50%", 1), "50%"},
        {strFormatChecked("%s", static_cast<const char*>(nullptr)), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StrCut, KeepsEmptyItems) {
    // The separators are a set of single characters, not one string. Two separators give three
    // items, even if some are empty, but an empty text gives no item at all.
    struct Case {
        std::string text, separators;
        Items want;
    } cases[] = {
        {"1,2,,3", ",", {"1", "2", "", "3"}},
        {"5,", ",", {"5", ""}},
        {",", ",", {"", ""}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"a;,b", ";,", {"a", "", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strCut(c.text, c.separators), c.want) << c.text;
}

TEST(StringUtils, PlacementAndTimingFormulas) {
    // Three items 10 apart around 0 stand at -10, 0 and 10; two around 100 stand at 95 and 105.
    EXPECT_FLOAT_EQ(getAverPosition(0, 3, 0, 10), -10);
    EXPECT_FLOAT_EQ(getAverPosition(0, 3, 2, 10), 10);
    EXPECT_FLOAT_EQ(getAverPosition(100, 2, 0, 10), 95);
    // A single item goes to the middle; five are spread so that the first and last touch the
    // limits.
    EXPECT_FLOAT_EQ(getLimitPosition(0, 100, 1, 0), 50);
    EXPECT_FLOAT_EQ(getLimitPosition(0, 100, 5, 0), 0);
    EXPECT_FLOAT_EQ(getLimitPosition(0, 100, 5, 4), 100);

    EXPECT_FLOAT_EQ(gettmFromDistance(0, 10, 5, 0), 2);
    // The direction does not matter. The result is twice the 2 that 10 / 5 gives, as if -0.5
    // halved the speed.
    EXPECT_FLOAT_EQ(gettmFromDistance(10, 0, 5, -0.5f), 4);
    // A speed of zero gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(gettmFromDistance(0, 10, 0, 1), 0);
    EXPECT_FLOAT_EQ(gettmFromVDistance({0, 0}, {3, 4}, 5), 1);
    EXPECT_FLOAT_EQ(gettmFromVDistance({0, 0}, {3, 4}, -1), 0);
    // Only as far as x = 3 on the way to (6, 8).
    EXPECT_FLOAT_EQ(gettmFromHDistance({0, 0}, {6, 8}, 3, 5), 1);
    EXPECT_FLOAT_EQ(gettmFromHDistance({0, 0}, {6, 8}, 6, 5), 2);
    // With -1 as the limit the whole way of length 10 counts, as with 6 above.
    EXPECT_FLOAT_EQ(gettmFromHDistance({0, 0}, {6, 8}, -1, 5), 2);
    // The horizontal difference over the distance, 3 / 5; identical points give 0 although their
    // distance is zero.
    EXPECT_FLOAT_EQ(getSinFromPoints({0, 0}, {-3, 4}), 0.6f);
    EXPECT_FLOAT_EQ(getSinFromPoints({1, 0}, {1, 4}), 0);
    EXPECT_FLOAT_EQ(getSinFromPoints({1, 1}, {1, 1}), 0);
    EXPECT_EQ(strTrim("  a "), "  a ");
}

}  // namespace
