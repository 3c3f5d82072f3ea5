/*
 * Keeps one body builder per table id and turns byte strings into ByteArrays, which parse hands to
 * the table dispatcher to learn how many bytes stay unread.
 */
#include "TableFixtures.h"

#include "game/data/CCRmsActionHelper.h"

namespace fixtures {

namespace {

// A function-local static is created on first use, so add works while other files are still
// initialising their statics.
std::map<int, Builder>& registry() {
    static std::map<int, Builder> builders;
    return builders;
}

}  // namespace

bool add(int tableId, Builder builder) {
    registry()[tableId] = std::move(builder);
    return true;
}

const std::map<int, Builder>& all() { return registry(); }

std::unique_ptr<ByteArray> buffer(const std::string& bytes) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(bytes.size()));
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

int parse(int tableId, const std::string& bytes) {
    std::unique_ptr<ByteArray> b = buffer(bytes);
    CCRmsActionHelper::doAction(tableId, b.get());
    return b->length();
}

}  // namespace fixtures
