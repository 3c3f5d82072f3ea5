#pragma once
// The replies a window reads itself.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/SharedRecords.h"

class ByteArray;

// The message of a refusal the reply was too short to say.
inline constexpr const char* kIncompleteKey = "REPLY_INCOMPLETE";

// Result byte (0: success) and message at the start of a reply.
struct ReplyResult {
    int code = 1;
    std::string message;
    bool ok() const { return code == 0; }
};

// A reply read field by field: a field the remaining bytes cannot hold
// reads as 0 (or empty), takes the rest of the reply and marks it as cut.
class ReplyReader {
public:
    explicit ReplyReader(ByteArray* body) : body_(body) {}
    int8_t i8();
    uint8_t u8() { return static_cast<uint8_t>(i8()); }
    int16_t i16();
    int32_t i32();
    // A text of a 16-bit byte count and UTF-16 units.
    std::string text();
    void skip(int n);
    bool cut() const { return cut_; }
    // An item-gain list (int16 count; id, count, the kind byte when withKind,
    // skip count): the items the reply holds whole.
    std::vector<_MOVE_ITEM_INFO_> gains(bool withKind);

    // The result byte and message; a reply cut before its result byte is a
    // refusal with the text of kIncompleteKey, a cut message reads empty.
    ReplyResult result();

private:
    bool has(int n);
    ByteArray* body_;
    bool cut_ = false;
};

// ReplyReader(reply).result().
ReplyResult readResult(ByteArray* reply);
// The result of a reply read with fields after it: cut anywhere, it is a
// refusal with the text of kIncompleteKey.
ReplyResult finishResult(int code, std::string message, bool cut);
