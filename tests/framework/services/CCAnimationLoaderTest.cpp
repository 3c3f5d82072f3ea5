/*
 * Builds animation files byte by byte and checks that the loader turns them into the expected tree
 * or returns null. The bytes come from a small chained writer that shares no code with the loader,
 * so a mistake in the loader's layout cannot cancel itself out. Both tests use the same fixture,
 * once whole and once cut short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/CCAnimationLoader.h"
#include "support/TempDir.h"

namespace {

// Little-endian writer of the animation-set format, apart from the loader.
struct LE {
    std::vector<uint8_t> b;
    LE& i8(int v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first. Masking after the shift keeps negative values in two's complement: -9
    // becomes F7 FF.
    LE& i16(int v) { return i8(v & 0xFF).i8((v >> 8) & 0xFF); }
    // The 64-bit parameter takes both negative ints and the unsigned bit patterns from f32()
    // without changing their low 32 bits.
    LE& i32(int64_t v) { return i16(static_cast<int>(v & 0xFFFF)).i16(static_cast<int>((v >> 16) & 0xFFFF)); }
    LE& f32(float f) {
        uint32_t u;
        // Copies the bit pattern instead of converting the number: 1.5f is 0x3FC00000 and is
        // written as 00 00 C0 3F.
        std::memcpy(&u, &f, 4);
        return i32(u);
    }
};

// One set (id 42): a track with one key and one marker, and a group without
// tracks holding one sprite.
std::vector<uint8_t> fixture() {
    LE w;
    w.f32(1.5f).i32(1);
    w.i32(42);
    w.i32(1).i32(7).i32(8).i16(-9);  // one track
    w.i32(1);                        // one key
    // Neighbouring fields get different values, so a swapped or skipped field shows up in the
    // checks.
    w.i32(1).i32(2).i32(3).i16(-4).i16(5).i8(-6).f32(0.5f).f32(-2);
    for (int i = 0; i < 8; ++i) w.i32(100 + i);
    // 0xFFFF has to stay 65535, while the single byte -1 has to arrive as -1 in a short, which
    // tests both kinds of widening.
    w.i16(0xFFFF).i16(7).i8(-1).i8(2).i8(3).i8(1);
    w.i32(1);  // one marker
    w.i32(11).i16(12);
    for (int i = 0; i < 5; ++i) w.i32(20 + i);
    w.i32(1).i32(30).i32(31).i32(0);  // one group, no tracks
    w.i32(1);                         // one sprite
    w.i32(40).i32(41).i16(42).i16(43).i8(44);
    for (int i = 0; i < 4; ++i) w.i32(50 + i);
    w.f32(0.25f).f32(4).i16(60).i16(61).i8(62).i8(63).i8(-64).i8(0).i8(1);
    return w.b;
}

TEST(CCAnimationLoader, ReadsTheTree) {
    std::vector<uint8_t> bytes = fixture();
    auto data = CCAnimationLoader::Instance()->LoadAnimationData(bytes.data(), bytes.size());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->version, 1.5f);
    ASSERT_EQ(data->sets.size(), 1u);
    const CCAnimationSet& set = data->sets[0];
    EXPECT_EQ(set.id, 42);
    ASSERT_EQ(set.tracks.size(), 1u);
    const CCAnimationTrack& track = set.tracks[0];
    EXPECT_EQ(track.int1, 7);
    EXPECT_EQ(track.short1, -9);
    ASSERT_EQ(track.keys.size(), 1u);
    const CCAnimationKey& key = track.keys[0];
    EXPECT_EQ(key.int3, 3);
    EXPECT_EQ(key.short1, -4);
    EXPECT_EQ(key.byte1, -6);
    EXPECT_EQ(key.float1, 0.5f);
    EXPECT_EQ(key.float2, -2.0f);
    EXPECT_EQ(key.ints[7], 107);
    EXPECT_EQ(key.ushort1, 0xFFFF);
    EXPECT_EQ(key.short3, -1);
    EXPECT_EQ(key.short5, 3);
    EXPECT_TRUE(key.bool1);
    ASSERT_EQ(track.markers.size(), 1u);
    EXPECT_EQ(track.markers[0].short1, 12);
    EXPECT_EQ(track.markers[0].ints[4], 24);
    ASSERT_EQ(set.groups.size(), 1u);
    EXPECT_EQ(set.groups[0].int2, 31);
    EXPECT_TRUE(set.groups[0].tracks.empty());
    ASSERT_EQ(set.groups[0].sprites.size(), 1u);
    const CCAnimationSprite& sprite = set.groups[0].sprites[0];
    EXPECT_EQ(sprite.short2, 43);
    EXPECT_EQ(sprite.byte1, 44);
    EXPECT_EQ(sprite.ints[3], 53);
    EXPECT_EQ(sprite.float2, 4.0f);
    EXPECT_EQ(sprite.ushort2, 61);
    EXPECT_EQ(sprite.short5, -64);
    EXPECT_FALSE(sprite.bool1);
    EXPECT_TRUE(sprite.bool2);
    // Drops the shared loader so that the next test creates its own.
    CCAnimationLoader::purgeInstance();
}

TEST(CCAnimationLoader, RefusesShortAndAbsurdFiles) {
    CCAnimationLoader* loader = CCAnimationLoader::Instance();
    const std::vector<uint8_t> whole = fixture();
    // Cuts the file at every length from 0 to one byte short, so each read in the loader runs out
    // of data at some point.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        EXPECT_EQ(loader->LoadAnimationData(whole.data(), n), nullptr) << n;
    }
    LE huge;
    // Claims 2147483647 sets with four bytes left. The loader has to refuse the count rather than
    // try to read or allocate that many.
    huge.f32(1).i32(0x7FFFFFFF).i32(0);
    EXPECT_EQ(loader->LoadAnimationData(huge.b.data(), huge.b.size()), nullptr);
    LE negative;
    negative.f32(1).i32(-1);
    EXPECT_EQ(loader->LoadAnimationData(negative.b.data(), negative.b.size()), nullptr);
    LE none;
    // A count of zero is valid and gives an empty tree, unlike the null returned for a bad file.
    none.f32(2).i32(0);
    auto empty = loader->LoadAnimationData(none.b.data(), none.b.size());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->sets.empty());

    testing_support::TempDir tmp;
    EXPECT_EQ(loader->LoadAnimationData(tmp.file("missing.ani")), nullptr);
    CCAnimationLoader::purgeInstance();
}

}  // namespace
