// The result at the start of a reply a window reads itself, and the fields
// after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/ReplyReader.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

namespace {

// Wraps hand-written wire bytes in the buffer a reader takes. The readers below get only the raw
// pointer, so the returned buffer has to stay alive for as long as fields are read from it.
std::unique_ptr<ByteArray> bodyOf(const std::string& bytes) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(bytes.size()) + 2);
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

TEST(ReplyReader, AReplyCutBeforeItsResultByteIsARefusal) {
    const std::string incomplete = CCLocalizedString(kIncompleteKey);
    // The text's length says 10 but only two bytes follow. The row expects code 0 with an empty
    // message, so the result byte still counts and the partial "ab" is not shown.
    const std::string cutText = wire::WireWriter().u8(0).i16(10).bytes() + "ab";
    const struct {
        const char* what;
        std::string bytes;
        int code;
        std::string message;
    } rows[] = {
        {"empty", "", 1, incomplete},
        {"success", wire::WireWriter().u8(0).wstr("Done").bytes(), 0, "Done"},
        {"refusal", wire::WireWriter().u8(3).wstr("No gold").bytes(), 3, "No gold"},
        {"result byte alone", std::string(1, '\0'), 0, ""},
        {"message cut", cutText, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto body = bodyOf(row.bytes);
        const ReplyResult r = readResult(body.get());
        EXPECT_EQ(r.code, row.code);
        EXPECT_EQ(r.ok(), row.code == 0);
        EXPECT_EQ(r.message, row.message);
    }
    // A missing body is refused like an empty one, so a caller may test ok() without checking the
    // pointer first.
    EXPECT_FALSE(readResult(nullptr).ok());
}

TEST(ReplyReader, FieldsPastTheEndReadAsZeroAndMarkTheReplyCut) {
    // After the result and the i16 exactly one byte is left, which is too short for the i32 read
    // next.
    const auto body = bodyOf(wire::WireWriter().u8(0).wstr("Ok").i16(7).u8(1).bytes());
    ReplyReader r(body.get());
    const ReplyResult head = r.result();
    EXPECT_TRUE(head.ok());
    EXPECT_EQ(r.i16(), 7);
    // Reading up to that last byte does not mark the reply; only a read that passes the end does.
    EXPECT_FALSE(r.cut());
    // An int where one byte is left: 0, and the rest is gone.
    EXPECT_EQ(r.i32(), 0);
    EXPECT_TRUE(r.cut());
    // One byte would have been enough for this read, but the failed i32 already used up the
    // remainder.
    EXPECT_EQ(r.i8(), 0);
    EXPECT_EQ(body->length(), 0);
    // A screen that needs the whole reply refuses it.
    const ReplyResult whole = finishResult(head.code, head.message, r.cut());
    // The head alone was a success with code 0; the cut flag turns it into a refusal and replaces
    // "Ok" with the incomplete text.
    EXPECT_FALSE(whole.ok());
    EXPECT_EQ(whole.message, CCLocalizedString(kIncompleteKey));
    EXPECT_TRUE(finishResult(0, "Ok", false).ok());
}

TEST(ReplyReader, GainListsWithAndWithoutTheKindByteAndCut) {
    wire::WireWriter plain;
    // The first record ends with different arguments from the second. The right count in the
    // second record and the 9 read after the list show that each record is left at its proper end.
    plain.i16(2).i32(101).i32(3).recordEnd(2, 0).i32(102).i32(1).recordEnd().i16(9);
    auto body = bodyOf(plain.bytes());
    ReplyReader r(body.get());
    const auto items = r.gains(false);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 101);
    EXPECT_EQ(items[1].count, 1);
    EXPECT_EQ(r.i16(), 9);
    EXPECT_FALSE(r.cut());

    wire::WireWriter kinds;
    kinds.i16(1).i32(100001).i32(1).i8(30).recordEnd();
    auto k = bodyOf(kinds.bytes());
    ReplyReader rk(k.get());
    const auto hero = rk.gains(true);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0].kind, 30);

    // A list that says three but holds one: the whole one, and the reply is cut.
    wire::WireWriter cut;
    // The second record has an id but no count, so it is dropped whole rather than returned with a
    // count of 0.
    cut.i16(3).i32(101).i32(3).recordEnd().i32(102);
    auto c = bodyOf(cut.bytes());
    ReplyReader rc(c.get());
    EXPECT_EQ(rc.gains(false).size(), 1u);
    EXPECT_TRUE(rc.cut());
}

}  // namespace
