/*
 * Tests DES in two bit orders, base64 with '~' as its pad, and DES_String, which joins them: it
 * enciphers a text, encodes the blocks and escapes the result. The password tests walk that path
 * backwards through unescape, base64_decode and des, using the key from settings loaded once for
 * the suite. The standard bit order is checked against openssl and a known example. The variant
 * order, the default of the des helper, is checked against fixed values and by deciphering its own
 * output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/Base64.h"
#include "net/DeploymentSettings.h"
#include "net/DesCipher.h"
#include "support/RunCommand.h"

namespace {

using testing_support::CommandResult;
using testing_support::runCommand;

std::string hex(const std::string& bytes) {
    static const char d[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would index before the digit table.
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

std::string unhex(const std::string& text) {
    std::string out;
    // Testing i + 1 keeps an empty text from underflowing and ignores an odd last digit.
    for (size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

std::string des(const std::string& data, const std::string& key, bool decrypt,
                DesBitOrder order = DesBitOrder::LeastFirst) {
    // Rounds up to whole blocks: 8 stays 8, 9 becomes 16.
    std::string out((data.size() + 7) / 8 * 8, '\0');
    // The length passed is the unrounded one, so Des_Go itself has to fill the last block with
    // zeros. Empty data would fail here, since Des_Go refuses a length of 0.
    EXPECT_TRUE(Des_Go(out.data(), data.data(), static_cast<long>(data.size()), key.data(),
                       static_cast<int>(key.size()), decrypt, order));
    return out;
}

// No replacement contains a '%', so the order of the three calls doesn't matter. The pad stays
// '~', which base64_decode accepts.
std::string unescape(std::string s) {
    replace_all_distinct(s, "%2b", "+");
    replace_all_distinct(s, "%2f", "/");
    replace_all_distinct(s, "%7e", "~");
    return s;
}

class PasswordCipher : public ::testing::Test {
protected:
    // DES_String takes no key argument; the tests decipher its output with the key read from these
    // settings, so they must be loaded first.
    static void SetUpTestSuite() {
        ASSERT_TRUE(DeploymentSettings::shared().load(TEST_SOURCE_DIR "/resources/Settings.plist"));
    }
    static std::string key() { return DeploymentSettings::shared().cipherKey(); }
};

// Must hold at least 40 characters, because the round trip takes prefixes of up to that length.
const char kText[] = "Pa55word with spaces, digits 0123456789 and more";

}  // namespace

TEST_F(PasswordCipher, KeySettingIsEightLettersOrDigits) {
    std::string k = key();
    ASSERT_EQ(k.size(), 8u);
    // isalnum is undefined for negative values, hence the cast.
    for (char c : k) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)));
}

TEST_F(PasswordCipher, RoundTripsThroughTheDecipherForLengths0To40) {
    for (size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        std::string text(kText, n);
        std::string sent = DES_String(text.c_str());
        if (n == 0) {
            EXPECT_EQ(sent, "");
            continue;
        }
        // Only the three escapes, never the raw characters.
        EXPECT_EQ(sent.find_first_of("+/~="), std::string::npos);
        std::string b64 = unescape(sent);
        EXPECT_EQ(b64.find('%'), std::string::npos);
        // For n = 9, padded is 16 and base64 takes (16 + 2) / 3 * 4 = 24 characters.
        size_t padded = (n + 7) / 8 * 8;
        EXPECT_EQ(b64.size(), (padded + 2) / 3 * 4);
        std::string cipher = base64_decode(b64, static_cast<int>(b64.size()));
        ASSERT_EQ(cipher.size(), padded);
        std::string plain = des(cipher, key(), true);
        // The cipher text doesn't carry the original length, so the zero padding comes back with
        // the text.
        EXPECT_EQ(plain, text + std::string(padded - n, '\0'));
    }
}

TEST_F(PasswordCipher, PaddingAndEscapes) {
    // 8 characters: one block, 12 base64 characters, the last one the pad, sent as %7e.
    std::string eight = DES_String("abcdefgh");
    std::string b64 = unescape(eight);
    ASSERT_EQ(b64.size(), 12u);
    EXPECT_EQ(b64.back(), '~');
    EXPECT_EQ(eight.substr(eight.size() - 3), "%7e");
    EXPECT_EQ(base64_decode(b64, 12), des("abcdefgh", key(), false));

    // 9 characters: two blocks, the second holding seven zero bytes.
    std::string nine = unescape(DES_String("abcdefghi"));
    // The explicit length of 16 keeps the zero bytes, at which the string would otherwise end.
    EXPECT_EQ(base64_decode(nine, static_cast<int>(nine.size())), des(std::string("abcdefghi\0\0\0\0\0\0\0", 16), key(), false));

    // 24 characters: 32 base64 characters, no pad.
    std::string full = unescape(DES_String(std::string(kText, 24).c_str()));
    EXPECT_EQ(full.size(), 32u);
    EXPECT_NE(full.back(), '~');
    EXPECT_EQ(DES_String(""), "");
    EXPECT_EQ(DES_String(nullptr), "");
}

TEST_F(PasswordCipher, LongTextsAreEncipheredWhole) {
    std::string text(1000, 'x');
    text += "end";
    std::string b64 = unescape(DES_String(text.c_str()));
    std::string plain = des(base64_decode(b64, static_cast<int>(b64.size())), key(), true);
    EXPECT_EQ(plain.substr(0, text.size()), text);
    // 1003 characters round up to 126 blocks.
    EXPECT_EQ(plain.size(), 1008u);
}

TEST(DesBlock, StandardOrderKnownAnswer) {
    // The classic worked example of the published algorithm.
    EXPECT_EQ(hex(des(unhex("0123456789ABCDEF"), unhex("133457799BBCDFF1"), false, DesBitOrder::Standard)),
              "85E813540F0AB405");
    EXPECT_EQ(hex(des(unhex("85E813540F0AB405"), unhex("133457799BBCDFF1"), true, DesBitOrder::Standard)),
              "0123456789ABCDEF");
}

TEST(DesBlock, StandardOrderMatchesOpenssl) {
    // A trial run: OpenSSL 3 keeps single DES in its legacy provider, which may not be installed.
    // In that case the test is skipped instead of failing.
    if (!runCommand("openssl enc -des-ecb -provider legacy -provider default -nopad -K 0000000000000000",
                      std::string(8, '\0')).ok) {
        GTEST_SKIP() << "openssl with its legacy provider (single DES) is not available";
    }
    struct Case {
        std::string key;
        std::string data;
        // The cipher has to agree with the key length: 8 bytes mean single DES, 16 mean triple DES
        // with two keys.
        const char* cipher;  // openssl's name
    } cases[] = {
        {unhex("133457799BBCDFF1"), unhex("0123456789ABCDEF"), "des-ecb"},
        {"k3yK3y!!", "8 bytes!", "des-ecb"},
        {unhex("FEDCBA9876543210"), "two blocks of text", "des-ecb"},
        {unhex("0101010101010101"), std::string(24, '\xff'), "des-ecb"},
        {"0123456789abcdef", "triple with two keys", "des-ede"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.key));
        // With -nopad openssl accepts only whole blocks. An 18-byte text gets 6 zero bytes; the
        // outer % 8 keeps a 24-byte one from gaining a block.
        std::string data = c.data + std::string((8 - c.data.size() % 8) % 8, '\0');
        CommandResult ssl = runCommand(std::string("openssl enc -") + c.cipher +
                                   " -provider legacy -provider default -nopad -K " + hex(c.key),
                               data);
        ASSERT_TRUE(ssl.ok);
        EXPECT_EQ(hex(des(data, c.key, false, DesBitOrder::Standard)), hex(ssl.out));
        EXPECT_EQ(des(ssl.out, c.key, true, DesBitOrder::Standard), data);
    }
}

TEST(DesBlock, VariantKnownAnswers) {
    // Worked out with a separate implementation of the servers' variant.
    EXPECT_EQ(hex(des("password", "AbCd1234", false)), "1EB7B58B0DAE813B");
    // The same key and block as in the standard example, with a different result because of the
    // bit order.
    EXPECT_EQ(hex(des(unhex("0123456789ABCDEF"), unhex("133457799BBCDFF1"), false)), "D172A2135BDCCB97");
}

TEST(DesBlock, VariantDiffersFromStandardAndInvertsItself) {
    const std::string keys[] = {unhex("133457799BBCDFF1"), "AbCd1234", std::string(8, '\0'), "0123456789abcdef"};
    for (const std::string& k : keys) {
        SCOPED_TRACE(hex(k));
        std::string data = "block one block 2";
        std::string variant = des(data, k, false);
        EXPECT_NE(variant, des(data, k, false, DesBitOrder::Standard));
        // The data has 17 bytes, so the third block ends in seven zeros.
        EXPECT_EQ(des(variant, k, true), data + std::string(7, '\0'));
    }
}

TEST(DesBlock, RefusesMissingInput) {
    char buf[8] = {};
    // Each call spoils a single argument, so every refusal is tested on its own.
    EXPECT_FALSE(Des_Go(nullptr, buf, 8, "12345678", 8, false));
    EXPECT_FALSE(Des_Go(buf, nullptr, 8, "12345678", 8, false));
    EXPECT_FALSE(Des_Go(buf, buf, 8, nullptr, 8, false));
    EXPECT_FALSE(Des_Go(buf, buf, 0, "12345678", 8, false));
}

TEST(DesBlock, CiphersOnSeveralThreadsKeepTheirOwnKeys) {
    const std::string keys[] = {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd"};
    std::string data(64 * 8, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    std::vector<std::string> expected;
    // Worked out before a thread starts, so these values can't be affected by calls running at the
    // same time.
    for (const std::string& k : keys) expected.push_back(des(data, k, false));

    std::vector<std::string> got(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it. Each thread writes only its
        // own element of got, so no lock is needed; the repeated rounds make overlapping calls
        // likelier.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) got[t] = des(data, keys[t], false);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(got[t], expected[t]) << keys[t];
}

TEST(Base64, Cases) {
    EXPECT_EQ(base64_encode("abc", 3), "YWJj");
    EXPECT_EQ(base64_encode("ab", 2), "YWI~");
    EXPECT_EQ(base64_encode("a", 1), "YQ~~");
    EXPECT_EQ(base64_encode("", 0), "");
    // A null input gives an empty text even with a length above 0.
    EXPECT_EQ(base64_encode(nullptr, 4), "");
    EXPECT_EQ(base64_decode("YWI=", 4), "ab");
    EXPECT_EQ(base64_decode("YQ~~", 4), "a");
}

TEST(Base64, MatchesTheBase64Command) {
    std::string bin;
    // Covers each byte value once, including zero and those that are negative as a signed char.
    for (int i = 0; i < 256; ++i) bin += static_cast<char>(255 - i);
    const std::string inputs[] = {"x", "xy", "xyz", "hello, world", bin, bin.substr(0, 250)};
    for (const std::string& in : inputs) {
        // -w0 stops the command from breaking its output into lines, which the encoder doesn't do.
        CommandResult ref = runCommand("base64 -w0", in);
        ASSERT_TRUE(ref.ok);
        std::string expected = ref.out;
        // Only the expected text gets the '~' pad. The decoder is given the command's own output,
        // so it is tested with '=' as well.
        replace_all_distinct(expected, "=", "~");
        EXPECT_EQ(base64_encode(in.data(), static_cast<int>(in.size())), expected);
        EXPECT_EQ(base64_decode(ref.out, static_cast<int>(ref.out.size())), in);
    }
}

TEST(Base64, EscapesAndReplaceAll) {
    EXPECT_EQ(charReplace("a+b/c~d~"), "a%2bb%2fc%7ed%7e");
    EXPECT_EQ(charReplace(nullptr), "");
    std::string s = "aaa";
    EXPECT_EQ(replace_all_distinct(s, "a", "aa"), "aaaaaa");  // goes on after each replacement
    std::string t = "x";
    // An empty search text would match at every position, so it has to leave the string unchanged.
    EXPECT_EQ(replace_all_distinct(t, "", "y"), "x");
}
