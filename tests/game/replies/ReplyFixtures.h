#pragma once
// Reply bodies shared by the reply tests: each test file registers one
// fixture per reply id it covers, with a count of the records its holders
// hold, and the routing tests walk all of them.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/ByteArray.h"
#include "support/WireWriter.h"

namespace replyfix {

using Builder = std::function<std::string()>;
using Count = std::function<size_t()>;

struct Fixture {
    Builder body;
    Count records;                // list entries in the holders the reply fills
    std::function<void()> reset;  // for holders that keep what they hold across replies
};

// Registers the fixture of a reply id; answers true so that it can
// initialise a static.
bool add(int replyId, Builder body, Count records, std::function<void()> reset = {});
const std::map<int, Fixture>& all();

std::unique_ptr<ByteArray> buffer(const std::string& bytes);

// Reads bytes as the body of reply id through the routing table and answers
// the bytes left unread (-1 for an id that is not routed).
int read(int replyId, const std::string& bytes);

// Filler of positive skip counts: bytes that would misread as fields.
constexpr char kFiller = '\x7f';

// Installs a small item, colour, equipment and general catalogue:
//   items 1 (type 1, quality 2), 2 (type 1, quality 5), 10 (type 5,
//   quality 3, equipment 3001), 11 (type 5, quality 4, equipment 3002),
//   20..22 (type 202, qualities 1..3), 30 (type 3, quality 1);
//   colours 1..5 with rgb 0x010101 * id; equipment 3001 (byte2 7), 3002
//   (byte2 8); generals 100001 (quality 5), 100002 (quality 3), 100003
//   (quality 4), 7 (quality 2).
void installCatalogues();
// Empties every catalogue installCatalogues fills.
void clearCatalogues();

}  // namespace replyfix
