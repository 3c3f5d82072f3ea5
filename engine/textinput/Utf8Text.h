#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// Byte counts of whole UTF-8 characters, for editing typed text. A stray
// continuation byte counts as a character of its own.

// Length of the last character of text (0 for empty text).
std::size_t utf8LastCharLength(std::string_view text);
// Number of characters.
std::size_t utf8CharCount(std::string_view text);
// Bytes taken by the first n characters (all of text when it has fewer).
std::size_t utf8PrefixBytes(std::string_view text, std::size_t n);

}  // namespace engine
