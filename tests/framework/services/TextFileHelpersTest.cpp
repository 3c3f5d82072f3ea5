/*
 * Checks the text helpers for replacing, splitting and reading a map array out of source-like
 * text. They work on strings passed in, so no files or fixture are needed. readMapDataText uses
 * its two dimensions both as input and as output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/TextFileHelpers.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(TextFileHelpers, ReplaceAndLineFeeds) {
    // "aa" to "aaa" shows that inserted text is not searched again, which would never end. An
    // empty search text changes nothing.
    struct Case {
        std::string text, from, to, want;
    } cases[] = {
        {"aa", "aa", "aaa", "aaa"}, {"a-b-c", "-", "+", "a+b+c"}, {"abab", "ab", "", ""},
        {"xyz", "", "!", "xyz"},    {"xyz", "q", "!", "xyz"},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace_all_distinct(c.text, c.from, c.to), c.want) << c.text;
    EXPECT_EQ(Trim_line_feed("one\\ntwo\\n"), "one\ntwo\n");
    // Of backslash, backslash, n just the last two form the pair, so one backslash stays before
    // the line feed.
    EXPECT_EQ(Trim_line_feed("\\\\n"), "\\\n");
}

TEST(TextFileHelpers, SplitString) {
    // The separator is a whole string, and an empty piece at the very end is dropped, unlike in
    // strCut.
    struct Case {
        std::string text, separator;
        Pieces want;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}}, {"a,b,", ",", {"a", "b"}},    {",a", ",", {"", "a"}}, {"", ",", {}},
        {"abc", ",", {"abc"}},         {"a::b::", "::", {"a", "b"}}, {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitString(c.text, c.separator), c.want) << c.text;
    EXPECT_EQ(SplitStringAndCompose("a,,b,c,", ","), "abc");
}

TEST(TextFileHelpers, ReadMapDataText) {
    // Of three dimensions the first and last count, so [2][9][3] is 2 by 3. Missing values become
    // 0, surplus ones are ignored, and a value that is no number or too large reads as 0. A bad
    // dimension refuses the whole text and leaves rows and cols as passed.
    struct Case {
        std::string text;
        int rows, cols;  // passed in
        bool read;
        int wantRows, wantCols;
        std::vector<int32_t> want;
    } cases[] = {
        {"m[2][3] = {1, 2, 3, 4, 5, 6;}", 0, 0, true, 2, 3, {1, 2, 3, 4, 5, 6}},
        {"m[2][2] = {1, 2, 3;}", 0, 0, true, 2, 2, {1, 2, 3, 0}},
        {"m[1][2] = {7, 8, 9, 10;}", 0, 0, true, 1, 2, {7, 8}},
        {"m[2][9][3] = {-1,-2,-3,-4,-5,-6;}", 0, 0, true, 2, 3, {-1, -2, -3, -4, -5, -6}},
        // Dimensions the text does not give keep the values passed in.
        {"m[3] = {1, 2, 3;}", 5, 1, true, 3, 1, {1, 2, 3}},
        {"m = {4, 5;}", 1, 2, true, 1, 2, {4, 5}},
        {"m[1][2] = {x, 99999999999;}", 0, 0, true, 1, 2, {0, 0}},
        {"no equals sign", 2, 2, false, 2, 2, {}},
        {"m = {1;}", 0, 0, false, 0, 0, {}},
        {"m[0][3] = {1;}", 0, 0, false, 0, 0, {}},
        {"m[-1][3] = {1;}", 0, 0, false, 0, 0, {}},
        {"m[2][x] = {1;}", 0, 0, false, 0, 0, {}},
        {"m[100000][100000] = {1;}", 0, 0, false, 0, 0, {}},
        {"m[99999999999][2] = {1;}", 0, 0, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        int rows = c.rows, cols = c.cols;
        auto map = readMapDataText(c.text, rows, cols);
        ASSERT_EQ(map != nullptr, c.read) << c.text;
        EXPECT_EQ(rows, c.wantRows) << c.text;
        EXPECT_EQ(cols, c.wantCols) << c.text;
        if (map) {
            // The size comes from the dimensions after the call, not from the count of values in
            // the text.
            EXPECT_EQ(std::vector<int32_t>(map.get(), map.get() + rows * cols), c.want) << c.text;
        }
    }
}

}  // namespace
