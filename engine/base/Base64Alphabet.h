#pragma once

namespace engine {

// The value of a letter of the standard base64 alphabet ("A"-"Z", "a"-"z",
// "0"-"9", "+", "/"); -1 for any other character.
constexpr int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace engine
