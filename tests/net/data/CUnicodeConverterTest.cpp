/*
 * Checks text conversion between UTF-8, UTF-16 and single code points, and the URL encoding of
 * text. The whole-text tests run the system's iconv as a reference, with helpers that bring the
 * converter's units into the same UTF-16LE byte form. For malformed input the tests first confirm
 * that iconv rejects it, then check the converter's own answer: replacement characters from UTF-8,
 * nothing at all from UTF-16. Single code points and URL cases are compared with literal values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ByteArray.h"
#include "net/CUnicodeConverter.h"
#include "net/UrlCoding.h"
#include "support/RunCommand.h"

namespace {

using testing_support::CommandResult;

CommandResult iconv(const std::string& bytes, const char* from, const char* to) {
    return testing_support::runCommand(std::string("iconv -f ") + from + " -t " + to, bytes);
}

// The units as UTF-16LE bytes.
std::string unitsToBytes(const std::vector<unsigned short>& units) {
    std::string out;
    for (unsigned short u : units) {
        // The low byte goes first, so 0xD83D becomes 3D D8.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Converts in two passes: a null output only counts the units, then the second call fills a vector
// of that size. The second call passes 0 as its limit and still has to write all n units, so the
// buffer size rests on the first count.
std::string toUtf16le(const std::string& utf8) {
    unsigned n = CUnicodeConverter::UTF8StrToUnicode(utf8.data(), static_cast<unsigned>(utf8.size()), nullptr, 0);
    std::vector<unsigned short> units(n);
    EXPECT_EQ(CUnicodeConverter::UTF8StrToUnicode(utf8.data(), static_cast<unsigned>(utf8.size()), units.data(), 0), n);
    return unitsToBytes(units);
}

const std::string kReplacement = "\xEF\xBF\xBD";

}  // namespace

TEST(TextConversion, Utf8ToUtf16MatchesIconv) {
    const char* cases[] = {"caf\xC3\xA9", "\xF0\x9F\x98\x80", "A\xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87 z",
                           "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF", "", "line\nwith\ttabs"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Naming the byte order matters: with plain UTF-16 iconv would put a byte order mark in
        // front and no comparison would match.
        CommandResult expected = iconv(text, "UTF-8", "UTF-16LE");
        ASSERT_TRUE(expected.ok);
        EXPECT_EQ(toUtf16le(text), expected.out);
    }
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters) {
    // Each maximal invalid part becomes one U+FFFD; nothing valid around it is lost.
    struct Case {
        const char* name;
        std::string input;
        // The expected result in valid UTF-8, so that iconv can produce the expected units from
        // it.
        std::string asReplaced;
    } cases[] = {
        {"stray byte", "a\xFF" "b", "a" + kReplacement + "b"},
        {"lone continuation", "\x80xy", kReplacement + "xy"},
        {"sequence cut by an ASCII byte", "\xE2\x82x", kReplacement + "x"},
        {"sequence cut at the end", "ok\xF0\x9F\x98", "ok" + kReplacement},
        {"two-byte lead at the end", "\xC3", kReplacement},
        {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"encoded surrogate", "\xED\xA0\x80z", kReplacement + kReplacement + kReplacement + "z"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"latin-1 text", "caf\xE9!", "caf" + kReplacement + "!"},
    };
    // E2 82 could begin a valid sequence, so the two bytes give one U+FFFD. In ED A0 80 the A0 may
    // not follow ED, so each of the three bytes gives its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(iconv(c.input, "UTF-8", "UTF-16LE").ok) << "iconv takes the input as valid";
        CommandResult expected = iconv(c.asReplaced, "UTF-8", "UTF-16LE");
        ASSERT_TRUE(expected.ok);
        EXPECT_EQ(toUtf16le(c.input), expected.out);
    }
}

TEST(TextConversion, UnitLimitNeverSplitsAPair) {
    const std::string text = "a\xF0\x9F\x98\x80" "b";
    unsigned short units[4] = {};
    // With room for 2 units, 'a' takes one and the pair would need two more, so the conversion
    // stops at 1. With room for 3 the pair fits and only 'b' is left out.
    EXPECT_EQ(CUnicodeConverter::UTF8StrToUnicode(text.data(), static_cast<unsigned>(text.size()), units, 2), 1u);
    EXPECT_EQ(CUnicodeConverter::UTF8StrToUnicode(text.data(), static_cast<unsigned>(text.size()), units, 3), 3u);
    // 0x1F600 less 0x10000 is 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, hence
    // D83D and DE00.
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
}

TEST(TextConversion, Utf16ReplyTextsMatchIconv) {
    // Reply texts as the server sends them (made by iconv), read back with read_wstring.
    const char* cases[] = {"caf\xC3\xA9", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x90\x8D\x88 x"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        CommandResult utf16 = iconv(text, "UTF-8", "UTF-16LE");
        ASSERT_TRUE(utf16.ok);
        ByteArray b(16);
        // The prefix counts bytes, not units: the four units of the first text give 8.
        b.write_ushort(static_cast<uint16_t>(utf16.out.size()));
        b.copy(utf16.out.data(), static_cast<int>(utf16.out.size()));
        EXPECT_EQ(b.read_wstring(), text);
    }
}

TEST(TextConversion, BrokenSurrogatesEmptyTheText) {
    struct Case {
        const char* name;
        std::vector<unsigned short> units;
    } cases[] = {
        {"lone low surrogate inside", {'a', 0xDC00, 'b'}},
        {"high surrogate at the end", {'a', 0xD83D}},
        {"two high surrogates", {0xD83D, 0xD83D, 0xDE00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(iconv(unitsToBytes(c.units), "UTF-16LE", "UTF-8").ok) << "iconv takes the input as valid";
        // The converter takes no length and needs a closing zero, while iconv above gets the units
        // without one.
        std::vector<unsigned short> z = c.units;
        z.push_back(0);
        // The result is 0 for the whole text, even where a valid 'a' comes before the broken unit.
        EXPECT_EQ(CUnicodeConverter::UTF16Str_To_UTF8Str(z.data(), nullptr), 0);
    }
}

TEST(TextConversion, SingleCodePoints) {
    char out[8];
    struct Case {
        unsigned long code;
        std::string bytes;
    } cases[] = {{0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
                 {0x200000, "\xF8\x88\x80\x80\x80"}, {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"}};
    // Codes above 0x10FFFF take the old five- and six-byte forms, which iconv's UTF-8 can't
    // confirm, so the bytes are written out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int n = CUnicodeConverter::UCS4_To_UTF8(c.code, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.bytes);
        EXPECT_EQ(CUnicodeConverter::UCS4_To_UTF8(c.code, nullptr), n);
    }
    // Six bytes carry at most 31 bits; a code that needs bit 32 yields no bytes.
    EXPECT_EQ(CUnicodeConverter::UCS4_To_UTF8(0x80000000UL, out), 0);

    unsigned long code = 0;
    const unsigned short pair[] = {0xD83D, 0xDE00, 0};
    // The return value is the number of units used, 2 for a pair and 0 for a null text.
    EXPECT_EQ(CUnicodeConverter::UTF16_To_UCS4(pair, code), 2);
    EXPECT_EQ(code, 0x1F600UL);
    EXPECT_EQ(CUnicodeConverter::UTF16_To_UCS4(nullptr, code), 0);
    EXPECT_EQ(CUnicodeConverter::UTF16Str_To_UTF8Str(nullptr, out), 0);
}

TEST(UrlEncoding, Cases) {
    struct Case {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"a-b_c.d", "a%2db%5fc%2ed"},
        {"&=%", "%26%3d%25"},
        {"\xC3\xA9", "%c3%a9"},
        {"It's (ok)!~*", "It's%20(ok)!~*"},
        {"AZaz09", "AZaz09"},
        {"a+b/c?d#e", "a%2bb%2fc%3fd%23e"},
        {std::string("x\0y", 3), "x%00y"},
        {"", ""},
    };
    // Besides reserved characters, '-', '_' and '.' are escaped too. A space becomes %20, never
    // '+', and the hex digits are lowercase.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(urlEncode(c.text), c.encoded);
    }
    // 0xAF is negative where char is signed, so this catches sign extension; 0x05 checks that the
    // leading zero stays.
    EXPECT_EQ(char2hex('\xAF'), "af");
    EXPECT_EQ(char2hex('\x05'), "05");
}
