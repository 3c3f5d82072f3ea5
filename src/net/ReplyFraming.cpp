/*
 * Turns an HTTP response body into a message by reading its id and copying what follows the
 * header.
 */
#include "net/ReplyFraming.h"

#include <climits>
#include <cstdint>

#include "net/ByteArray.h"

std::unique_ptr<ByteArray> frameReply(const std::string& body) {
    // A data reply needs its 4-byte header, an error reply its 2-byte id.
    if (body.size() < 2 || body.size() > static_cast<size_t>(INT_MAX) - 2) return nullptr;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(body.data());
    // Little-endian and signed: bytes 4E 04 give 1102 and skip 4 bytes, while FF FF gives -1 and
    // skips 2.
    const int16_t id = static_cast<int16_t>(b[0] | (b[1] << 8));
    const size_t offset = id >= 1 ? 4 : 2;
    if (body.size() < offset) return nullptr;
    auto msg = std::make_unique<ByteArray>(static_cast<unsigned>(body.size() - offset) + 2);
    msg->cmd = id;
    msg->type = 1;
    msg->tag = -1;
    msg->kind = id >= 1 ? 1 : 0;
    msg->copy(body.data() + offset, static_cast<int>(body.size() - offset));
    return msg;
}
