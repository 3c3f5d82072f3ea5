#pragma once
// Compact table bodies shared by the table tests: each test file registers the
// fixtures of its tables, and the robustness tests walk all of them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/ByteArray.h"
#include "support/WireWriter.h"

namespace fixtures {

using Builder = std::function<std::string()>;

// Registers the fixture body of a table; answers true so that it can
// initialise a static.
bool add(int tableId, Builder builder);
const std::map<int, Builder>& all();

std::unique_ptr<ByteArray> buffer(const std::string& bytes);

// Parses bytes as the table and answers the bytes left unread.
int parse(int tableId, const std::string& bytes);

// Filler of positive skip counts: bytes that would misread as fields.
constexpr char kFiller = '\x7f';

}  // namespace fixtures
