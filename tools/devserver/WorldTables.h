#pragma once
// Wire layouts of the configuration tables and the version list, and the
// encoder that writes a table body from a world file's JSON records.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace devserver {

constexpr int kVersionListId = 7003;

// The layout of a table (or of the version list 7003), null for an unknown id.
// Fields are "name:type" separated by commas; types are i8, u8, i16, i32 and
// s (a UTF-16LE text); "name:[...]" is a list with an int16 count and
// "name:*[...]" one with an int32 count, whose records each end with a skip
// count; a field named "_" is written as zero.
const char* tableLayout(int tableId);

// Writes the body of tableId from value, an object with one member per
// top-level field (missing members are zero or empty). A record may carry
// "_skip": n, n extra bytes that the reader has to skip. Unknown members and
// values of the wrong kind are errors.
bool encodeTable(int tableId, const nlohmann::json& value, std::string& body, std::string* error);

}  // namespace devserver
