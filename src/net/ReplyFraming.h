#pragma once
#include <memory>
#include <string>

class ByteArray;

// The message a finished HTTP response body makes (type 1, tag -1, cmd the
// reply id): a data reply (id 1 or more, kind 1) holds what follows the
// 4-byte header, an error reply (id 0 or less, kind 0) what follows the
// 2-byte id. Null for a body too short for its header or too long for a
// message.
std::unique_ptr<ByteArray> frameReply(const std::string& body);
