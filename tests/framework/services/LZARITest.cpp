/*
 * Checks the LZARI compressor in memory and from file to file. The helpers compress and uncompress
 * copy each result into a vector of its own, and a single LZARI object serves many calls, so state
 * left by one call would spoil the next. A packed stream is a four-byte length followed by the
 * coded data, and much of the testing concerns streams whose length and data don't agree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "framework/LZARI.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

using testing_support::TempDir;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes compress(LZARI& z, const Bytes& in) {
    const uint8_t* out = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(z.Compress(in.data(), in.size(), out, size));
    // Copied at once, because the caller does not own out and the same object is used again for
    // later calls.
    return Bytes(out, out + size);
}

// The decoded bytes, or nothing when the stream is refused.
bool uncompress(LZARI& z, const Bytes& in, Bytes& decoded) {
    // Both start as null and zero, the values that a refused stream must also leave behind.
    const uint8_t* out = nullptr;
    std::size_t size = 0;
    bool ok = z.UnCompress(in.data(), in.size(), out, size);
    decoded.clear();
    if (ok) {
        EXPECT_EQ(out[size], 0);  // the terminating zero byte
        decoded.assign(out, out + size);
    } else {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(size, 0u);
    }
    return ok;
}

Bytes randomBytes(std::size_t n, long seed) {
    engine::Random r(seed);
    Bytes b(n);
    for (auto& c : b) c = static_cast<uint8_t>(r.next() & 0xFF);
    return b;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(LZARI, EmptyInputIsTheHeaderAlone) {
    LZARI z;
    Bytes packed = compress(z, {});
    EXPECT_EQ(packed, (Bytes{0, 0, 0, 0}));
    // Starts non-empty, so that an empty vector afterwards comes from the call.
    Bytes decoded{1};
    EXPECT_TRUE(uncompress(z, packed, decoded));
    EXPECT_TRUE(decoded.empty());
}

TEST(LZARI, RoundTrips) {
    std::string prose;
    for (int i = 0; i < 400; ++i) prose += "The quick brown fox " + std::to_string(i % 37) + " jumps. ";
    Bytes allValues;
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 256; ++c) allValues.push_back(static_cast<uint8_t>(c));
    }
    const Bytes inputs[] = {
        text("a"),
        text("ab"),
        text("hello, hello, hello world"),
        Bytes(10000, 'x'),
        Bytes(5000, 0),
        text(prose),
        allValues,
        randomBytes(1, 1),
        randomBytes(61, 2),
        randomBytes(70000, 3),
    };
    // One object handles all the inputs in turn, from one byte to 70000, so its window and
    // statistics have to start afresh for each call.
    LZARI z;
    for (const Bytes& in : inputs) {
        Bytes packed = compress(z, in);
        ASSERT_GE(packed.size(), 4u);
        const uint32_t size = static_cast<uint32_t>(in.size());
        // The length is stored with the low byte first: 70000 is 0x11170, which gives 0x70, 0x11,
        // 0x01, 0x00.
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4),
                  (Bytes{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                         static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)}));
        Bytes decoded;
        ASSERT_TRUE(uncompress(z, packed, decoded)) << in.size();
        EXPECT_EQ(decoded, in) << in.size();
        // The same input always gives the same stream.
        EXPECT_EQ(compress(z, in), packed);
    }
    EXPECT_LT(compress(z, Bytes(10000, 'x')).size(), 300u);
    EXPECT_LT(compress(z, text(prose)).size(), prose.size() / 4);
}

TEST(LZARI, SixtySpacesAreOneMatchOnTheInitialWindow) {
    // The window starts out full of spaces, so sixty of them match before anything has been coded.
    // The 18 bits fill three bytes after the four of the header. The letter x is not in the window
    // and has to be coded on its own first, which takes more room.
    LZARI z;
    // One match symbol and one position: about 18 bits, then the end.
    EXPECT_LE(compress(z, Bytes(60, ' ')).size(), 4u + 3u);
    EXPECT_GT(compress(z, Bytes(60, 'x')).size(), 4u + 3u);
}

TEST(LZARI, CorruptStreamsStopCleanly) {
    LZARI z;
    Bytes decoded;
    EXPECT_FALSE(uncompress(z, {}, decoded));
    // Three bytes are too few for the length field. In the next stream 0xE8, 0x03 claims 0x03E8 =
    // 1000 bytes, and the one after it claims 0x10000000.
    EXPECT_FALSE(uncompress(z, {5, 0, 0}, decoded));
    // A size claim with nothing behind it.
    EXPECT_FALSE(uncompress(z, {0xE8, 0x03, 0, 0}, decoded));
    // A claim above the cap.
    EXPECT_FALSE(uncompress(z, {0, 0, 0, 0x10, 1, 2, 3, 4}, decoded));

    const Bytes in = randomBytes(3000, 7);
    const Bytes packed = compress(z, in);
    Bytes half(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    EXPECT_FALSE(uncompress(z, half, decoded));
    // Every cut either is refused or gives exactly the claimed length.
    for (std::size_t n = 4; n < packed.size(); n += 7) {
        Bytes cut(packed.begin(), packed.begin() + static_cast<long>(n));
        if (uncompress(z, cut, decoded)) {
            EXPECT_EQ(decoded.size(), in.size()) << n;
        }
    }
    // Noise behind a header decodes to the claimed length or is refused.
    for (long seed = 1; seed <= 20; ++seed) {
        Bytes noise = randomBytes(64, seed);
        // Low byte first, 0x88, 0x13 is 0x1388 = 5000, a length small enough to be tried on the
        // noise.
        noise[0] = 0x88;
        noise[1] = 0x13;
        noise[2] = noise[3] = 0;
        if (uncompress(z, noise, decoded)) {
            EXPECT_EQ(decoded.size(), 5000u);
        }
    }
}

TEST(LZARI, ReleaseEmptiesTheBuffer) {
    LZARI z;
    Bytes packed = compress(z, text("release me"));
    z.Release();
    // A second release has nothing left to free and must do no harm. The object stays usable,
    // since the next call gets a new buffer, and packed is a separate copy.
    z.Release();
    Bytes decoded;
    ASSERT_TRUE(uncompress(z, packed, decoded));
    EXPECT_EQ(decoded, text("release me"));
}

TEST(LZARI, FileToFile) {
    TempDir tmp;
    const std::string source = tmp.write("in.txt", std::string(3000, 'q') + "tail");
    LZARI z;
    ASSERT_TRUE(z.Compress(source, tmp.file("packed.lz")));
    ASSERT_TRUE(z.UnCompress(tmp.file("packed.lz"), tmp.file("out.txt")));
    EXPECT_EQ(testing_support::readFile(tmp.file("out.txt")), std::string(3000, 'q') + "tail");

    // An empty source is valid and succeeds. A missing source or a refused stream returns false
    // and leaves no output file behind, so the existence of a file can be taken as success.
    EXPECT_TRUE(z.Compress(tmp.write("empty", ""), tmp.file("empty.lz")));
    EXPECT_FALSE(z.Compress(tmp.file("missing"), tmp.file("missing.lz")));
    EXPECT_FALSE(std::ifstream(tmp.file("missing.lz")).good());
    EXPECT_FALSE(z.UnCompress(tmp.write("bad.lz", "\xff\xff\x00\x00"), tmp.file("bad.out")));
    EXPECT_FALSE(std::ifstream(tmp.file("bad.out")).good());
}

}  // namespace
