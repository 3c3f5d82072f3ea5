#include "engine/textinput/Utf8Text.h"

namespace engine {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes a lead byte announces (1 for ASCII and for bytes that lead nothing).
std::size_t sequenceLength(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2) return 2;
    return 1;
}

// Length of the character that starts at i: the lead byte and as many
// continuation bytes as it announces and as follow.
std::size_t charLengthAt(std::string_view text, std::size_t i) {
    std::size_t want = sequenceLength(text[i]);
    std::size_t n = 1;
    while (n < want && i + n < text.size() && isContinuation(text[i + n])) ++n;
    return n;
}

}  // namespace

std::size_t utf8LastCharLength(std::string_view text) {
    if (text.empty()) return 0;
    // The last lead byte within reach whose character runs to the end.
    std::size_t end = text.size();
    for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
        std::size_t i = end - back;
        if (isContinuation(text[i])) continue;
        return charLengthAt(text, i) == back ? back : 1;
    }
    return 1;
}

std::size_t utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += charLengthAt(text, i)) ++count;
    return count;
}

std::size_t utf8PrefixBytes(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (; i < text.size() && n > 0; --n) i += charLengthAt(text, i);
    return i;
}

}  // namespace engine
