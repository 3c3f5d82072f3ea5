/*
 * Checks the motion-file parser with bytes from a writer whose tables and counts can be altered
 * one at a time. A good file must come out as flat 16-bit tables and matching lookups, while a
 * truncated or inconsistent one must give null. The objects are reference counted: a successful
 * parse returns one reference that the test has to release. The last test shows that the resource
 * manager hands out separate objects and keeps none of them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "MotionFileWriter.h"
#include "framework/CCBinData.h"
#include "framework/GameResManager.h"
#include "support/TempDir.h"

using testing_support::TempDir;
using I16 = std::vector<int16_t>;

namespace {

// Two animations over four steps; frames with two clips, none, and a
// collision rectangle beside a hidden clip; two images.
MotionFileWriter fixture() {
    MotionFileWriter w;
    // Each pair is the first and last step, both included, so the two animations cover steps 0 to
    // 2 and step 3.
    w.animations = {{0, 2}, {3, 3}};
    w.steps = {{0, 0, 0, 0}, {1, 2, 5, -3}, {2, 200, -4, 7}, {0, 1, 1, 1}};
    // A placement is an index, two offsets and flags. An even flags value is a visible clip, whose
    // index must exist. The hidden one has flags 1, so its index 9999 is accepted although there
    // are three clips.
    w.frames = {
        {{0, -10, -20, 0}, {2, 4, 6, (1 << 3) | (2 << 1)}},
        {},
        {{1, -8, -16, 15}, {9999, 0, 0, 1}},
    };
    // Two clips in the first image and one in the second are numbered on through both, which gives
    // clips 0 to 2.
    w.images = {{{0, 0, 100, 60}, {100, 0, 20, 30}}, {{0, 0, 8, 8}}};
    w.reservedA = {{1, -2, 3, -4, 0x12345678}};
    w.reservedB = {{5, 6, -7}, {8, 9, 10}};
    w.reservedD = {{-1, -1, -1, -1, -1}};
    w.collisions = {{10, 20}, {16, 32}};
    return w;
}

CCBinData* parse(const std::vector<uint8_t>& bytes) {
    return CCBinData::getCCBinDataFromBytes(bytes.data(), bytes.size());
}

bool refused(const std::vector<uint8_t>& bytes) {
    CCBinData* d = parse(bytes);
    // Gives back the reference of an accepted file, so that it does not leak. Afterwards the
    // pointer is compared with null but not followed.
    if (d) d->release();
    return d == nullptr;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(CCBinData, ParsesEveryTable) {
    CCBinData* d = parse(fixture().bytes());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->retainCount(), 1u);
    EXPECT_EQ(d->getAnimationTable(), (I16{0, 2, 3, 3}));
    EXPECT_EQ(d->getStepTable(), (I16{0, 0, 0, 0, 1, 2, 5, -3, 2, 200, -4, 7, 0, 1, 1, 1}));
    // Frames: first and last placement word; the empty frame ends before it starts.
    EXPECT_EQ(d->getFrameTable(), (I16{0, 7, 8, 7, 8, 15}));
    // Four words for each placement, in file order. The 12 is (1 << 3) | (2 << 1), that is 8 + 4.
    EXPECT_EQ(d->getPlacementTable(), (I16{0, -10, -20, 0, 2, 4, 6, 12, 1, -8, -16, 15, 9999, 0, 0, 1}));
    EXPECT_EQ(d->getClipTable(), (I16{0, 0, 100, 60, 100, 0, 20, 30, 0, 0, 8, 8}));
    EXPECT_EQ(d->getCollisionTable(), (I16{10, 20, 16, 32}));
    EXPECT_EQ(d->getImageTable(), (I16{0, 1}));
    EXPECT_EQ(d->getReservedList(0), (std::vector<int32_t>{1, -2, 3, -4, 0x12345678}));
    EXPECT_EQ(d->getReservedList(1), (std::vector<int32_t>{5, 6, -7, 8, 9, 10}));
    // The fixture fills the lists A, B and D, which are numbers 0, 1 and 3, so 2 and 4 stay empty.
    EXPECT_TRUE(d->getReservedList(2).empty());
    EXPECT_EQ(d->getReservedList(3), (std::vector<int32_t>{-1, -1, -1, -1, -1}));
    EXPECT_TRUE(d->getReservedList(4).empty());

    EXPECT_EQ(d->getAnimationCount(), 2);
    EXPECT_EQ(d->getFirstStep(1), 3);
    EXPECT_EQ(d->getLastStep(0), 2);
    // There are two animations, so index 2 is one past the end and answers -1.
    EXPECT_EQ(d->getFirstStep(2), -1);
    EXPECT_EQ(d->getStep(2).delay, 200);
    // Step 9 of four does not exist; the lookup still returns a step, with frame 0.
    EXPECT_EQ(d->getStep(9).frame, 0);
    // In the frame table, words 0 to 7 at four words each make two placements, and the range 8 to
    // 7 makes none.
    EXPECT_EQ(d->getPlacementCount(0), 2);
    EXPECT_EQ(d->getPlacementCount(1), 0);
    CCBinData::Placement p = d->getPlacement(0, 1);
    EXPECT_EQ(CCBinData::imageOf(p.flags), 1);
    EXPECT_EQ(CCBinData::flipOf(p.flags), 2);
    EXPECT_EQ(d->getClip(1).width, 20);
    EXPECT_EQ(d->getCollisionSize(1).height, 32);
    EXPECT_EQ(d->getImageCount(), 2);
    EXPECT_EQ(d->getAnuFileName(), "");
    d->release();
}

TEST(CCBinData, EmptyAnimationTableParses) {
    // A writer without any tables gives a valid file, so the parser must tell "nothing inside"
    // from "broken".
    MotionFileWriter w;
    CCBinData* d = parse(w.bytes());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getAnimationCount(), 0);
    EXPECT_EQ(d->getStepCount(), 0);
    d->release();
}

TEST(CCBinData, EveryTruncationIsRefused) {
    const std::vector<uint8_t> whole = fixture().bytes();
    // Tries each shorter length, so the file ends once inside every table and count.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        EXPECT_TRUE(refused(cut)) << "cut at " << n << " of " << whole.size();
    }
    // Bytes after the collision table are not read.
    std::vector<uint8_t> longer = whole;
    longer.push_back(0xFF);
    EXPECT_FALSE(refused(longer));
}

TEST(CCBinData, InconsistentFilesAreRefused) {
    // Each case changes one thing in a valid file. The counts follow from the fixture: four
    // placements of four words make 16 words, so 20 and 12 are wrong, and -16 is wrong although it
    // is a multiple of four. Three clips make 4 and 2 wrong.
    struct Case {
        const char* what;
        std::function<void(MotionFileWriter&)> change;
    } cases[] = {
        {"animation ends before it starts",
         [](MotionFileWriter& w) {
             w.animations[0] = {2, 1};
         }},
        {"animation starts before the steps",
         [](MotionFileWriter& w) {
             w.animations[0] = {-1, 1};
         }},
        {"animation ends after the steps",
         [](MotionFileWriter& w) {
             // The last of the four steps is number 3, so 4 is the smallest end that lies outside.
             w.animations[1] = {3, 4};
         }},
        {"step shows a missing frame", [](MotionFileWriter& w) { w.steps[1].frame = 3; }},
        {"step shows a negative frame", [](MotionFileWriter& w) { w.steps[1].frame = -1; }},
        {"negative step count", [](MotionFileWriter& w) { w.stepCount = -1; }},
        {"step count beyond the file", [](MotionFileWriter& w) { w.stepCount = 32767; }},
        {"word count too large", [](MotionFileWriter& w) { w.wordCount = 20; }},
        {"word count too small", [](MotionFileWriter& w) { w.wordCount = 12; }},
        {"negative word count", [](MotionFileWriter& w) { w.wordCount = -16; }},
        {"clip count above the images' clips", [](MotionFileWriter& w) { w.clipCount = 4; }},
        {"clip count below the images' clips", [](MotionFileWriter& w) { w.clipCount = 2; }},
        {"visible placement of a missing clip", [](MotionFileWriter& w) { w.frames[0][0].index = 3; }},
        {"visible placement of a negative clip", [](MotionFileWriter& w) { w.frames[0][1].index = -1; }},
        {"collision rectangle of a missing size", [](MotionFileWriter& w) { w.frames[2][0].index = 2; }},
    };
    // If the unchanged fixture were refused too, the refusals below would prove nothing.
    ASSERT_FALSE(refused(fixture().bytes()));
    for (const Case& c : cases) {
        // A new copy for each case, so that one change does not carry over into the next.
        MotionFileWriter w = fixture();
        c.change(w);
        EXPECT_TRUE(refused(w.bytes())) << c.what;
    }
}

TEST(CCBinData, ReadsFilesAndRemembersTheirPath) {
    TempDir tmp;
    const std::string path = tmp.file("spin@2x.anu");
    writeFile(path, fixture().bytes());
    CCBinData* d = CCBinData::getCCBinDataByFileName(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getAnuFileName(), path);
    d->release();
    EXPECT_EQ(CCBinData::getCCBinDataByFileName(tmp.file("missing@2x.anu")), nullptr);
    EXPECT_EQ(CCBinData::getCCBinDataByFileName(tmp.write("empty@2x.anu", "")), nullptr);
    // The file stops right after its first few bytes, so opening it works and parsing has to fail.
    EXPECT_EQ(CCBinData::getCCBinDataByFileName(tmp.write("short@2x.anu", "ANU0001\x01")), nullptr);
}

TEST(GameResManager, EachCallerGetsItsOwnObject) {
    TempDir tmp;
    const std::string path = tmp.file("hit@2x.anu");
    writeFile(path, fixture().bytes());
    GameResManager* res = GameResManager::Instance();
    // A null name, a name without an extension and a file with broken content all have to end in
    // null.
    EXPECT_EQ(res->addCCBinData(nullptr), nullptr);
    EXPECT_EQ(res->addCCBinData(tmp.write("noext", "x").c_str()), nullptr);
    EXPECT_EQ(res->addCCBinData(tmp.write("bad.anu", "ANU").c_str()), nullptr);

    CCBinData* a = res->addCCBinData(path.c_str());
    CCBinData* b = res->addCCBinData(path.c_str());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The manager keeps no entry for the path, so there is nothing to find here and nothing to
    // delete below.
    EXPECT_EQ(res->getCCBinData(path), nullptr);
    a->release();
    // Releasing the first object must not affect the second, although both came from the same
    // file.
    EXPECT_EQ(b->getStepCount(), 4);
    EXPECT_FALSE(res->deleteCCBinData(path));
    // Freeing the manager frees nothing of its callers'.
    GameResManager::purgeInstance();
    EXPECT_EQ(b->getClipCount(), 3);
    b->release();
}

}  // namespace
