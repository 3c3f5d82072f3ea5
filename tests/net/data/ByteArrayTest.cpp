/*
 * Checks a growable byte buffer with separate read and write positions. Tests fill it through
 * copy() or the writers, read it back, and compare both the values and how far the positions
 * moved. Numbers are stored low byte first, and text and blocks carry a length in front. Much of
 * the checking concerns the edges: too few bytes, bad lengths, skips past the end, and growth in
 * fixed steps. Positions are compared as offsets from the start of the storage, so they stay
 * meaningful when the buffer grows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/ByteArray.h"

namespace {

// A buffer holding exactly these bytes.
std::unique_ptr<ByteArray> bufferOf(const std::string& bytes, unsigned capacity = 64) {
    // The capacity is just the starting size: copy() enlarges the buffer if the bytes do not fit.
    // Afterwards the write position is at the end of the bytes and the read position at 0.
    auto b = std::make_unique<ByteArray>(capacity);
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

int readPos(const ByteArray& b) { return static_cast<int>(b.rd_ptr() - b.base()); }
int writePos(const ByteArray& b) { return static_cast<int>(b.wr_ptr() - b.base()); }

// Low byte first, so 3 gives 03 00 and 0x8000 gives 00 80. The braces build the string from two
// characters, so a zero byte is kept.
std::string le16(unsigned v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }

// Reduces readers with different return types to one yes or no question, so a single loop can test
// them all.
struct Reader {
    const char* name;
    int width;
    // Reads once; answers whether the value read is zero.
    std::function<bool(ByteArray&)> readsZero;
};

// The width is the number of bytes a read needs and consumes. read_long and read_ulong take 4
// bytes whatever the size of long on the platform. For read_bool, false counts as zero.
const std::vector<Reader>& readers() {
    static const std::vector<Reader> all = {
        {"read_byte", 1, [](ByteArray& b) { return b.read_byte() == 0; }},
        {"read_char", 1, [](ByteArray& b) { return b.read_char() == 0; }},
        {"read_uchar", 1, [](ByteArray& b) { return b.read_uchar() == 0; }},
        {"read_bool", 1, [](ByteArray& b) { return !b.read_bool(); }},
        {"read_short", 2, [](ByteArray& b) { return b.read_short() == 0; }},
        {"read_int16", 2, [](ByteArray& b) { return b.read_int16() == 0; }},
        {"read_ushort", 2, [](ByteArray& b) { return b.read_ushort() == 0; }},
        {"read_uint16", 2, [](ByteArray& b) { return b.read_uint16(true) == 0; }},
        {"read_int", 4, [](ByteArray& b) { return b.read_int() == 0; }},
        {"read_long", 4, [](ByteArray& b) { return b.read_long() == 0; }},
        {"read_uint", 4, [](ByteArray& b) { return b.read_uint() == 0; }},
        {"read_ulong", 4, [](ByteArray& b) { return b.read_ulong() == 0; }},
        {"read_float", 4, [](ByteArray& b) { return b.read_float() == 0.0f; }},
        {"read_int64", 8, [](ByteArray& b) { return b.read_int64() == 0; }},
        {"read_uint64", 8, [](ByteArray& b) { return b.read_uint64() == 0; }},
        {"read_double", 8, [](ByteArray& b) { return b.read_double() == 0.0; }},
    };
    return all;
}

}  // namespace

TEST(ByteArrayReaders, TooFewBytesReadZeroAndMoveNothing) {
    for (const Reader& r : readers()) {
        // Tries every shortage: a 4 byte reader runs with 0, 1, 2 and 3 bytes left.
        for (int left = 0; left < r.width; ++left) {
            SCOPED_TRACE(std::string(r.name) + " with " + std::to_string(left) + " bytes left");
            // One byte already read, so the position to keep is not 0.
            auto b = bufferOf(std::string(1 + left, '\x41'));
            b->read_byte();
            EXPECT_TRUE(r.readsZero(*b));
            EXPECT_EQ(readPos(*b), 1);
            // length() is the number of unread bytes: 1 + left were written and one was read. A
            // failed read must not use up any of them.
            EXPECT_EQ(b->length(), left);
        }
        SCOPED_TRACE(std::string(r.name) + " with its width left");
        // The counterpart with just enough bytes. Each byte is 0x41, so none of the readers can
        // return zero by chance; as a float, 0x41414141 is about 12.08.
        auto b = bufferOf(std::string(r.width, '\x41'));
        EXPECT_FALSE(r.readsZero(*b));
        EXPECT_EQ(readPos(*b), r.width);
    }
}

TEST(ByteArrayReaders, ShortWithOneByteLeavesItForReadByte) {
    // The failed two byte read leaves the byte in place for a reader that needs just one.
    auto b = bufferOf("\x7f");
    EXPECT_EQ(b->read_short(), 0);
    EXPECT_EQ(b->read_byte(), 0x7f);
}

TEST(ByteArrayReaders, LittleEndianValues) {
    // The length 15 is given because the text holds zero bytes, where a plain conversion would
    // stop. It covers the four reads: 1 + 2 + 4 + 8.
    auto b = bufferOf(std::string("\xfe\x34\x12\x78\x56\x34\x12\x01\x00\x00\x00\x00\x00\x00\x80", 15));
    EXPECT_EQ(b->read_char(), -2);
    EXPECT_EQ(b->read_short(), 0x1234);
    EXPECT_EQ(b->read_int(), 0x12345678);
    // The first of the eight bytes is 01 and the last is 80, which sets the lowest and the highest
    // bit.
    EXPECT_EQ(b->read_uint64(), 0x8000000000000001ULL);
}

namespace {

// consumed is the read position after the call, with the two bytes of the count included.
struct StringCase {
    const char* name;
    std::string bytes;
    std::string text;
    int consumed;
};

// Takes the reader as a pointer to member, so both kinds of text share one loop. The starting
// capacity of 16 makes the long cases grow the buffer first.
void checkReads(const std::vector<StringCase>& cases, std::string (ByteArray::*read)()) {
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = bufferOf(c.bytes, 16);
        // The buffer is dereferenced first because unique_ptr has no ->* operator.
        EXPECT_EQ(((*b).*read)(), c.text);
        EXPECT_EQ(readPos(*b), c.consumed);
    }
}

}  // namespace

TEST(ByteArrayStrings, ReadString) {
    // The count is two bytes and gives the payload length in bytes. If the payload is too short
    // the count alone is used up, so the next read starts at the payload; if the count itself is
    // incomplete nothing moves. In the plain case 2 + 3 = 5 bytes go and the "!" stays.
    checkReads({
                   {"plain", le16(3) + "abc" + "!", "abc", 5},
                   {"empty", le16(0) + "x", "", 2},
                   {"payload short by one: count consumed, payload left", le16(4) + "abc", "", 2},
                   {"no count", "\x01", "", 0},
               },
               &ByteArray::read_string);
}

TEST(ByteArrayStrings, ReadWString) {
    // 0x8000 is one more than the largest count accepted, 0x7FFF. Its payload is really present,
    // so the refusal comes from the count and not from missing bytes.
    std::string big = le16(0x8000) + std::string(0x8000, 'a');
    // 0x7FFF bytes of 'b': 16,383 units 0x6262 (U+6262) and a last 'b' completed with 0.
    std::string largest;
    // 0x3FFF units of two bytes are 32,766 bytes, and the last single byte brings the payload to
    // 0x7FFF. With the count in front, 0x8001 bytes are consumed.
    for (int i = 0; i < 0x3FFF; ++i) largest += "\xE6\x89\xA2";
    largest += "b";
    // The count is in bytes, so 4 means two UTF-16 units. Broken surrogates give empty text but
    // still consume the payload, while a refused count or missing bytes consume the count alone.
    // The pair D83D DE00 combines to U+1F600, four bytes in UTF-8. An embedded zero ends the text,
    // yet all 2 + 6 bytes are passed.
    checkReads({
        {"count 0", le16(0) + "A\0", "", 2},
        {"count 0x8000 leaves the payload", big, "", 2},
        {"lone low surrogate first consumes the payload", le16(4) + le16(0xDC00) + le16('A'), "", 6},
        {"high surrogate without its low one", le16(4) + le16(0xD83D) + le16('A'), "", 6},
        {"embedded zero ends the text", le16(6) + le16('A') + le16(0) + le16('B'), "A", 8},
        {"surrogate pair", le16(4) + le16(0xD83D) + le16(0xDE00), "\xF0\x9F\x98\x80", 6},
        {"odd last byte gets a zero high byte", le16(3) + std::string("h\0i", 3), "hi", 5},
        {"payload longer than what remains", le16(8) + le16('A'), "", 2},
        {"largest count", le16(0x7FFF) + std::string(0x7FFF, 'b'), largest, 0x8001},
    }, &ByteArray::read_wstring);
}

TEST(ByteArrayStrings, RawBlocks) {
    auto b = bufferOf("abcdef");
    // Zero-filled, so the four copied bytes are followed by a terminator when they are compared as
    // text.
    char out[8] = {};
    b->read_string(out, 7);  // more than remains: nothing
    EXPECT_EQ(readPos(*b), 0);
    b->read_string(out, 4);
    EXPECT_EQ(std::string(out), "abcd");
    EXPECT_EQ(readPos(*b), 4);
}

TEST(ByteArrayStrings, ReadStreamRefusesBadLengths) {
    // count is the 32 bit length written in front, payload the number of bytes that really follow,
    // and expectN the length the read should report.
    struct Case {
        const char* name;
        int32_t count;
        int payload;
        int expectN;
    } cases[] = {
        {"fits", 3, 5, 3},
        {"all that remains", 5, 5, 5},
        {"one more than remains", 6, 5, 0},
        {"negative", -1, 5, 0},
        {"most negative", INT32_MIN, 5, 0},
        {"huge", INT32_MAX, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteArray b(16);
        b.write_int(c.count);
        b.copy("vwxyz", c.payload);
        // A value no case expects, so a call that leaves n untouched fails.
        int n = -7;
        const char* p = b.read_stream(n);
        EXPECT_EQ(n, c.expectN);
        // The result points into the buffer itself, just behind the four byte count, even for a
        // refused length. A refusal consumes the count, sets n to 0 and leaves the payload unread.
        EXPECT_EQ(p, b.base() + 4);
        EXPECT_EQ(readPos(b), 4 + c.expectN);
        EXPECT_LE(readPos(b), writePos(b));
    }
}

TEST(ByteArrayRecords, SkipCounts) {
    // Records of: int16 value, int16 skip count, skipped bytes. Then an int16 sentinel.
    struct Case {
        const char* name;
        int16_t skip;
        int extraBytes;
        int16_t nextValue;  // what the next read_short gives
    } cases[] = {
        {"skip 3 passes the extra bytes", 3, 3, 0x2222},
        {"skip 0", 0, 0, 0x2222},
        {"skip -3 skips nothing", -3, 0, 0x2222},
    };
    // With skip 3 the buffer holds 11 11 03 00 EE EE EE 22 22: two reads reach offset 4, the skip
    // reaches 7 and the last read ends at 9. A skip of -3 must not step back into bytes already
    // read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteArray b(16);
        b.write_short(0x1111);
        b.write_short(c.skip);
        for (int i = 0; i < c.extraBytes; ++i) b.write_uchar(0xEE);
        b.write_short(0x2222);
        EXPECT_EQ(b.read_short(), 0x1111);
        b.rd_skip(b.read_short());
        EXPECT_EQ(b.read_short(), c.nextValue);
        EXPECT_EQ(b.length(), 0);
    }
}

TEST(ByteArrayRecords, SkipPastTheEndReadsZerosAndEmpties) {
    // Of 6 bytes, a skip of 5 leaves one, 6 ends exactly at the write position, and larger values
    // stop there too. INT32_MAX would overflow if it were simply added to an offset.
    for (int skip : {5, 6, 1000, INT32_MAX}) {
        SCOPED_TRACE(skip);
        auto b = bufferOf(le16(3) + "abc" + "x");  // 6 bytes
        b->rd_skip(skip);
        EXPECT_EQ(readPos(*b), writePos(*b) - (skip == 5 ? 1 : 0));
        b->rd_skip(skip);
        EXPECT_EQ(readPos(*b), writePos(*b));
        EXPECT_EQ(b->length(), 0);
        // At the end, numbers read as zero and texts as empty. None of these reads may pass the
        // write position, or the short written below would not be found.
        EXPECT_EQ(b->read_int(), 0);
        EXPECT_EQ(b->read_byte(), 0);
        EXPECT_EQ(b->read_string(), "");
        EXPECT_EQ(b->read_wstring(), "");
        // Starts at 1, so the 0 has to come from the call.
        int n = 1;
        b->read_stream(n);
        EXPECT_EQ(n, 0);
        // Writing after the skip is read normally.
        b->write_short(9);
        EXPECT_EQ(b->read_short(), 9);
    }
}

TEST(ByteArrayPositions, MovesStayInsideTheWrittenData) {
    // With an argument, rd_ptr() and wr_ptr() move by that many bytes and stop at a limit. Reading
    // is held between 0 and the 6 written bytes. Writing back 5 from 6 would reach 1 but stops at
    // the read position 4, and writing ahead stops at the capacity.
    auto b = bufferOf("abcdef", 16);
    b->rd_ptr(-4);
    EXPECT_EQ(readPos(*b), 0);
    b->rd_ptr(100);
    EXPECT_EQ(readPos(*b), 6);
    b->rd_ptr(-2);
    b->wr_ptr(-5);  // not behind the read position, and the given-up bytes are zero again
    EXPECT_EQ(writePos(*b), 4);
    EXPECT_EQ(b->base()[4], 0);
    EXPECT_EQ(b->base()[5], 0);
    b->wr_ptr(100);
    EXPECT_EQ(writePos(*b), 16);
    EXPECT_EQ(b->space(), 0);
}

TEST(ByteArrayGrowth, FullBufferGrowsByOneStepKeepingBytesAndPositions) {
    ByteArray b(16);
    for (int i = 0; i < 16; ++i) b.write_uchar(static_cast<uint8_t>(i + 1));
    // Growth must keep bytes that were already read as well. The read position stays at 10 and the
    // first ten bytes are still at the start.
    for (int i = 0; i < 10; ++i) b.read_byte();
    b.write_uchar(0x55);
    // One step of 32,768 on top of the 16 bytes at the start.
    EXPECT_EQ(b.capacity(), 32784u);
    EXPECT_EQ(readPos(b), 10);
    EXPECT_EQ(writePos(b), 17);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.base()[i], i + 1);
    EXPECT_EQ(b.base()[16], 0x55);
    // Everything after the write position is zero.
    for (unsigned i = 17; i < b.capacity(); ++i) ASSERT_EQ(b.base()[i], 0) << i;
}

TEST(ByteArrayGrowth, CopyGrowsToTheSmallestStepThatFits) {
    // Capacity grows by whole steps of 32,768. 32,785 is one byte more than 16 + 32,768, so it
    // takes a second step; for 200,000 six steps give 196,624, which is too little, so it takes
    // seven.
    struct Case {
        int n;
        unsigned capacity;
    } cases[] = {{16, 16}, {17, 16 + 32768}, {32784, 16 + 32768}, {32785, 16 + 2 * 32768},
                 {200000, 16 + 7 * 32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ByteArray b(16);
        std::string data(static_cast<size_t>(c.n), 'q');
        EXPECT_EQ(b.copy(data.data(), c.n), 0);
        EXPECT_EQ(b.capacity(), c.capacity);
        EXPECT_EQ(b.length(), c.n);
        EXPECT_EQ(std::memcmp(b.rd_ptr(), data.data(), data.size()), 0);
    }
}

TEST(ByteArrayGrowth, CopyRefusesBadLengths) {
    ByteArray b(16);
    b.write_int(7);
    // A refusal returns -1 and changes neither length nor capacity. INT32_MAX has to be refused
    // before anything is copied, since the source holds only a few bytes. A null source is
    // accepted when the length is 0.
    EXPECT_EQ(b.copy("abc", -1), -1);
    EXPECT_EQ(b.copy(nullptr, 3), -1);
    EXPECT_EQ(b.copy("abc", INT32_MAX), -1);
    EXPECT_EQ(b.length(), 4);
    EXPECT_EQ(b.capacity(), 16u);
    EXPECT_EQ(b.copy(nullptr, 0), 0);
    EXPECT_EQ(b.read_int(), 7);
}

TEST(ByteArrayGrowth, ReuseStartsAFreshBuffer) {
    ByteArray b(16);
    b.tag = 9;
    b.cmd = 7003;
    // Grows the buffer to 16 + 2 x 32,768 bytes, so the capacity checked below is neither the
    // first one nor the grown one.
    b.copy(std::string(40000, 'z').data(), 40000);
    b.reuse();
    EXPECT_EQ(b.capacity(), 16384u);
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(readPos(b), 0);
    // reuse() resets the tag to -1 but keeps the command number, so a caller that wants another
    // cmd has to set it.
    EXPECT_EQ(b.tag, -1);
    EXPECT_EQ(b.cmd, 7003);
    EXPECT_EQ(b.base()[0], 0);
}

TEST(ByteArrayWriters, WireForms) {
    // bytes is the complete expected output. Entries with zero bytes give their length explicitly,
    // because a plain literal would end at the first zero. Text counts are in bytes: "h" and a two
    // byte letter make 3, and the wide text has three units, so 6. Null text is written like empty
    // text, and a stream with a negative length writes nothing, not even its count.
    struct Case {
        const char* name;
        std::function<void(ByteArray&)> write;
        std::string bytes;
    } cases[] = {
        {"write_byte", [](ByteArray& b) { b.write_byte(-2); }, "\xfe"},
        {"write_char", [](ByteArray& b) { b.write_char('z'); }, "z"},
        {"write_uchar", [](ByteArray& b) { b.write_uchar(0xab); }, "\xab"},
        {"write_bool", [](ByteArray& b) { b.write_bool(true); b.write_bool(false); }, std::string("\x01\x00", 2)},
        {"write_short", [](ByteArray& b) { b.write_short(-2); }, "\xfe\xff"},
        {"write_int16", [](ByteArray& b) { b.write_int16(0x1234); }, "\x34\x12"},
        {"write_ushort", [](ByteArray& b) { b.write_ushort(0xabcd); }, "\xcd\xab"},
        {"write_uint16", [](ByteArray& b) { b.write_uint16(0x0102, true); }, "\x02\x01"},
        {"write_int", [](ByteArray& b) { b.write_int(0x12345678); }, "\x78\x56\x34\x12"},
        {"write_uint", [](ByteArray& b) { b.write_uint(0xfffffffe); }, "\xfe\xff\xff\xff"},
        {"write_long", [](ByteArray& b) { b.write_long(-1); }, "\xff\xff\xff\xff"},
        {"write_ulong", [](ByteArray& b) { b.write_ulong(0x80000000u); }, std::string("\x00\x00\x00\x80", 4)},
        {"write_float", [](ByteArray& b) { b.write_float(1.0f); }, std::string("\x00\x00\x80\x3f", 4)},
        {"write_int64", [](ByteArray& b) { b.write_int64(-2); }, "\xfe\xff\xff\xff\xff\xff\xff\xff"},
        {"write_uint64", [](ByteArray& b) { b.write_uint64(0x0102030405060708ULL); }, "\x08\x07\x06\x05\x04\x03\x02\x01"},
        {"write_double", [](ByteArray& b) { b.write_double(-2.0); }, std::string("\x00\x00\x00\x00\x00\x00\x00\xc0", 8)},
        {"write_string empty", [](ByteArray& b) { b.write_string(""); }, std::string("\x00\x00", 2)},
        {"write_string", [](ByteArray& b) { b.write_string("h\xC3\xA9"); }, std::string("\x03\x00h\xC3\xA9", 5)},
        {"write_string null", [](ByteArray& b) { b.write_string(static_cast<const char*>(nullptr)); }, std::string("\x00\x00", 2)},
        {"write_wstring", [](ByteArray& b) { b.write_wstring("A\xF0\x9F\x98\x80"); },
         std::string("\x06\x00" "A\x00" "\x3D\xD8" "\x00\xDE", 8)},
        {"write_stream", [](ByteArray& b) { b.write_stream("xy", 2); }, std::string("\x02\x00\x00\x00xy", 6)},
        {"write_stream negative", [](ByteArray& b) { b.write_stream("xy", -2); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four bytes of capacity make the longer entries grow the buffer while they are written.
        ByteArray b(4);
        c.write(b);
        EXPECT_EQ(std::string(b.rd_ptr(), static_cast<size_t>(b.length())), c.bytes);
    }
}

TEST(ByteArrayWriters, EveryWriterRoundTrips) {
    ByteArray b(8);  // small, so that the writers grow it on the way
    b.write_byte(INT8_MIN);
    b.write_char('\x7f');
    b.write_uchar(UINT8_MAX);
    b.write_bool(true);
    b.write_short(INT16_MIN);
    b.write_int16(INT16_MAX);
    b.write_ushort(UINT16_MAX);
    b.write_uint16(0x8001);
    b.write_int(INT32_MIN);
    b.write_uint(UINT32_MAX);
    b.write_long(-123456789);
    b.write_ulong(3000000000u);
    b.write_float(-1.5e-20f);
    b.write_int64(INT64_MIN);
    b.write_uint64(UINT64_MAX);
    b.write_double(std::nextafter(1.0, 2.0));
    b.write_string("caf\xC3\xA9");
    b.write_wstring("caf\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD");
    b.write_stream("blk", 3);

    // The buffer stores no type marks, so the reads have to follow the order of the writes
    // exactly. One reader of the wrong width would shift all the values after it.
    EXPECT_EQ(b.read_byte(), INT8_MIN);
    EXPECT_EQ(b.read_char(), 0x7f);
    EXPECT_EQ(b.read_uchar(), UINT8_MAX);
    EXPECT_TRUE(b.read_bool());
    EXPECT_EQ(b.read_short(), INT16_MIN);
    EXPECT_EQ(b.read_int16(), INT16_MAX);
    EXPECT_EQ(b.read_ushort(), UINT16_MAX);
    EXPECT_EQ(b.read_uint16(), 0x8001);
    EXPECT_EQ(b.read_int(), INT32_MIN);
    EXPECT_EQ(b.read_uint(), UINT32_MAX);
    EXPECT_EQ(b.read_long(), -123456789);
    EXPECT_EQ(b.read_ulong(), 3000000000u);
    EXPECT_EQ(b.read_float(), -1.5e-20f);
    EXPECT_EQ(b.read_int64(), INT64_MIN);
    EXPECT_EQ(b.read_uint64(), UINT64_MAX);
    // The next double above 1.0 differs from it in the lowest bit alone, so the comparison notices
    // the loss of a single bit.
    EXPECT_EQ(b.read_double(), std::nextafter(1.0, 2.0));
    EXPECT_EQ(b.read_string(), "caf\xC3\xA9");
    EXPECT_EQ(b.read_wstring(), "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD");
    int n = 0;
    const char* p = b.read_stream(n);
    EXPECT_EQ(std::string(p, static_cast<size_t>(n)), "blk");
    // Nothing is left over, so together the readers consumed as many bytes as the writers
    // produced.
    EXPECT_EQ(b.length(), 0);
}

TEST(ByteArrayWriters, LongTextsAreCutSoTheyReadBack) {
    // 70,000 bytes of a 2-byte character: cut at 65,534 bytes, never inside a character.
    std::string longUtf8;
    // A two byte count can express at most 65,535, and that odd length would split a character, so
    // the cut falls at 65,534.
    for (int i = 0; i < 35000; ++i) longUtf8 += "\xC3\xA9";
    ByteArray b(16);
    b.write_string(longUtf8);
    b.write_short(77);
    std::string back = b.read_string();
    EXPECT_EQ(back.size(), 65534u);
    EXPECT_EQ(back, longUtf8.substr(0, 65534));
    // Reads the 77 written after the text. This works only if the count in front matches the bytes
    // that were kept after the cut.
    EXPECT_EQ(b.read_short(), 77);

    // 20,000 emoji (40,000 units): cut to the longest whole-pair text read_wstring accepts.
    std::string emoji;
    // Each emoji takes 4 bytes as a surrogate pair and read_wstring() accepts up to 32,767 bytes.
    // 8,191 of them take 32,764, and one more would make 32,768.
    for (int i = 0; i < 20000; ++i) emoji += "\xF0\x9F\x98\x80";
    ByteArray w(16);
    w.write_wstring(emoji);
    w.write_short(78);
    std::string wback = w.read_wstring();
    // An emoji also has 4 bytes in UTF-8, so the kept text is the first 8,191 x 4 bytes of the
    // source.
    EXPECT_EQ(wback, emoji.substr(0, 8191 * 4));
    EXPECT_EQ(w.read_short(), 78);
}
