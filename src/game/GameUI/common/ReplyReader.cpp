

/*
 * Reads reply fields in order, checking through has that enough bytes remain. Once a field does
 * not fit, the rest is consumed and cut_ stays set, so later fields read as 0 or empty and callers
 * can test once at the end.
 */
#include "game/GameUI/common/ReplyReader.h"

#include <utility>

#include "framework/CCLocalizedString.h"
#include "net/ByteArray.h"

bool ReplyReader::has(int n) {
    if (body_ && body_->length() >= n) return true;
    cut_ = true;
    if (body_) body_->rd_skip(body_->length());
    return false;
}

int8_t ReplyReader::i8() {
    return has(1) ? body_->read_byte() : 0;
}
int16_t ReplyReader::i16() {
    return has(2) ? body_->read_short() : 0;
}
int32_t ReplyReader::i32() {
    return has(4) ? body_->read_int() : 0;
}

std::string ReplyReader::text() {
    if (!has(2)) return std::string();
    const auto* p = reinterpret_cast<const unsigned char*>(body_->rd_ptr());
    const int bytes = p[0] | p[1] << 8;
    // The count is only peeked at, since read_wstring reads it again. Bytes 4 and 1 mean 4 + 256 =
    // 260, so 262 must remain.
    if (!has(2 + bytes)) return std::string();
    return body_->read_wstring();
}

void ReplyReader::skip(int n) {
    if (n <= 0) return;
    if (has(n)) body_->rd_skip(n);
}

std::vector<_MOVE_ITEM_INFO_> ReplyReader::gains(bool withKind) {
    std::vector<_MOVE_ITEM_INFO_> items;
    const int count = i16();
    for (int i = 0; i < count && !cut_; ++i) {
        _MOVE_ITEM_INFO_ item;
        item.id = i32();
        item.count = i32();
        if (withKind) item.kind = i8();
        // Each item ends with a byte count and that many bytes to pass over. An item cut anywhere,
        // even here, is not added.
        skip(i16());
        if (!cut_) items.push_back(item);
    }
    return items;
}

ReplyResult ReplyReader::result() {
    const int code = u8();
    // Tested before the message is read, so a reply cut only in its message keeps its code.
    if (cut()) return ReplyResult{1, CCLocalizedString(kIncompleteKey)};
    return ReplyResult{code, text()};
}

ReplyResult readResult(ByteArray* reply) {
    return ReplyReader(reply).result();
}

ReplyResult finishResult(int code, std::string message, bool cut) {
    if (cut) return ReplyResult{1, CCLocalizedString(kIncompleteKey)};
    return ReplyResult{code, std::move(message)};
}
