/*
 * Checks how CCZipHelper inflates gzip message bodies in place, using bodies made by zlib and by
 * the gzip command. The table number selects an entry in RmsUpdateData, whose zip flag decides
 * whether a body is inflated. Output goes through a work buffer that the helper instance keeps
 * between calls, so the fixture frees the instance and sets the entries anew for each of its
 * tests. A refused body must keep its bytes and read position.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "framework/CCZipHelper.h"
#include "game/data/RmsUpdateData.h"
#include "net/ByteArray.h"
#include "support/LogCapture.h"
#include "support/RunCommand.h"

namespace {

// zlib's own gzip writer.
std::string gzip(const std::string& data) {
    z_stream s;
    std::memset(&s, 0, sizeof s);
    // Window bits of 31 are 15 for the largest window plus 16, which asks zlib for a gzip wrapper.
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Room for the worst case, so a single deflate call with Z_FINISH can end the stream.
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The gzip command on a file, so that its header carries the file name.
std::string gzipCommand(const std::string& data) {
    // The exit code of gzip is saved before rm runs, which would otherwise hide a failure.
    testing_support::CommandResult gz = testing_support::runCommand(
        "sh -c 'f=$(mktemp) && cat > \"$f\" && gzip -c \"$f\"; rc=$?; rm -f \"$f\"; exit $rc'", data);
    EXPECT_TRUE(gz.ok);
    return gz.out;
}

// Table-like content: records that compress but are not trivial.
std::string tableBytes(size_t size) {
    std::string s;
    s.reserve(size);
    // A fixed start value gives the same bytes in every run.
    unsigned x = 12345;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        s += "item-" + std::to_string(x % 5000) + ";";
    }
    s.resize(size);
    return s;
}

std::string unread(const ByteArray& b) { return std::string(b.rd_ptr(), static_cast<size_t>(b.length())); }

std::unique_ptr<ByteArray> bodyOf(const std::string& bytes) {
    auto b = std::make_unique<ByteArray>(16384);
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

class ZipHelper : public ::testing::Test {
protected:
    void SetUp() override {
        CCZipHelper::freeInstance();
        // The last number is the zip flag: 7009 and 7003 are inflated, 7013 is not.
        RmsUpdateData::forceInstance()->entries = {{7009, 1, "", 1}, {7013, 1, "", 0}, {7003, 2, "", 1}};
    }
    void TearDown() override {
        CCZipHelper::freeInstance();
        RmsUpdateData::freeInstance();
    }
};

}  // namespace

TEST_F(ZipHelper, InflatesFlaggedBodiesInPlace) {
    // The work buffer starts at 16384 and doubles until the output is smaller than it. 16384 bytes
    // therefore need 32768, 16383 still fit, and 40000 go by 32768 to 65536.
    struct Case {
        const char* name;
        size_t size;
        bool useCommand;
        unsigned long bufferAfter;
    } cases[] = {
        {"small", 100, false, 16384},
        {"exactly 16 KB needs the doubled buffer", 16384, false, 32768},
        {"just under 16 KB fits", 16383, false, 16384},
        {"1 MB", 1 << 20, false, 2u << 20},
        {"made by the gzip command", 40000, true, 65536},
        {"empty", 0, false, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer does not shrink, so without a new instance the third case would report the
        // size left by the second.
        CCZipHelper::freeInstance();
        std::string plain = tableBytes(c.size);
        auto body = bodyOf(c.useCommand ? gzipCommand(plain) : gzip(plain));
        body->cmd = 7009;
        EXPECT_TRUE(CCZipHelper::instance()->checkFormatType(7009, body.get()));
        EXPECT_EQ(body->rd_ptr(), body->base());
        // Compared inside EXPECT_TRUE so that a failure does not print up to a megabyte.
        EXPECT_TRUE(unread(*body) == plain);
        EXPECT_EQ(body->cmd, 7009);
        EXPECT_EQ(CCZipHelper::instance()->workBufferSize(), c.bufferAfter);
    }
}

TEST_F(ZipHelper, OnlyTheUnreadBytesAreInflated) {
    std::string plain = tableBytes(5000);
    auto body = bodyOf("HDR!" + gzip(plain));
    // Moves the read position past "HDR!", so the gzip data begins at the first unread byte.
    body->rd_ptr(4);
    EXPECT_TRUE(CCZipHelper::instance()->checkFormatType(7009, body.get()));
    EXPECT_EQ(unread(*body), plain);
}

TEST_F(ZipHelper, GrownBufferIsKeptForTheNextTable) {
    auto big = bodyOf(gzip(tableBytes(1 << 20)));
    ASSERT_TRUE(CCZipHelper::instance()->checkFormatType(7009, big.get()));
    auto small = bodyOf(gzip("tiny"));
    ASSERT_TRUE(CCZipHelper::instance()->checkFormatType(7003, small.get()));
    EXPECT_EQ(unread(*small), "tiny");
    EXPECT_GE(CCZipHelper::instance()->workBufferSize(), 1ul << 20);
}

TEST_F(ZipHelper, BodiesThatMustNotOrCannotBeInflatedStayUntouched) {
    std::string plain = tableBytes(30000);
    std::string gz = gzip(plain);
    std::string flipped = gz;
    // Flips a single bit in the middle of the compressed data.
    flipped[gz.size() / 2] = static_cast<char>(flipped[gz.size() / 2] ^ 0x40);
    std::string badHeader = gz;
    badHeader[0] = 'x';
    // The flag ok also stands for "nothing to do": a body whose table is not flagged returns true
    // and stays compressed. Cutting 8 bytes removes just the checksum and length, and that alone
    // must refuse the body.
    struct Case {
        const char* name;
        int table;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"zip flag 0 with a gzip body", 7013, gz, true},
        {"table without a version entry", 7999, gz, true},
        {"flipped byte", 7009, flipped, false},
        {"without its trailer", 7009, gz.substr(0, gz.size() - 8), false},
        {"cut in the middle", 7009, gz.substr(0, gz.size() / 2), false},
        {"not gzip at all", 7009, plain, false},
        {"broken magic", 7009, badHeader, false},
        {"nothing unread", 7009, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        auto body = bodyOf("HD" + c.bytes);
        // Uses up "HD", so the read position is 2 and any reset of it would show below.
        body->read_short();
        unsigned capacity = body->capacity();
        EXPECT_EQ(CCZipHelper::instance()->checkFormatType(c.table, body.get()), c.ok);
        EXPECT_TRUE(unread(*body) == c.bytes);
        EXPECT_EQ(body->rd_ptr(), body->base() + 2);
        EXPECT_EQ(body->capacity(), capacity);
        // The message appears exactly when the call fails; a body left alone on purpose logs
        // nothing.
        EXPECT_EQ(log.contains("cannot be inflated"), !c.ok);
    }
    EXPECT_TRUE(CCZipHelper::instance()->checkFormatType(7009, nullptr));
}

TEST_F(ZipHelper, MoreThan16MBIsRefused) {
    // One byte above the limit, but so repetitive that the gzip body itself stays small.
    std::string gz = gzip(std::string((16u << 20) + 1, 'z'));
    auto body = bodyOf(gz);
    testing_support::LogCapture log;
    EXPECT_FALSE(CCZipHelper::instance()->checkFormatType(7009, body.get()));
    EXPECT_TRUE(unread(*body) == gz);
    // The buffer has grown to the limit and stops there.
    EXPECT_EQ(CCZipHelper::instance()->workBufferSize(), 16ul << 20);
    EXPECT_TRUE(log.contains("larger than 16 MB"));
}

TEST(GzDecompress, Results) {
    std::string plain = tableBytes(1000);
    std::string gz = gzip(plain);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(gz.data());
    std::string out(2000, '\0');
    unsigned char* o = reinterpret_cast<unsigned char*>(out.data());

    // Goes in as the room in the output and comes back as the inflated length, so it is set again
    // before the calls below.
    unsigned long len = 2000;
    EXPECT_EQ(CCZipHelper::gzdecompress(in, gz.size(), o, &len), 0);
    EXPECT_EQ(len, 1000ul);
    EXPECT_EQ(out.substr(0, 1000), plain);

    len = 1000;  // exactly the size: too small
    EXPECT_EQ(CCZipHelper::gzdecompress(in, gz.size(), o, &len), -2);
    len = 10;
    EXPECT_EQ(CCZipHelper::gzdecompress(in, gz.size(), o, &len), -2);
    len = 2000;
    // One byte short is a broken stream, -1, as is null input; -2 is kept for an output buffer
    // that is too small.
    EXPECT_EQ(CCZipHelper::gzdecompress(in, gz.size() - 1, o, &len), -1);
    EXPECT_EQ(CCZipHelper::gzdecompress(nullptr, 0, o, &len), -1);
}
