#pragma once
#include <string>

// Percent-encoding of free-text query values: letters, digits and ! ' ( ) * ~
// stay, every other byte (UTF-8 sequences byte by byte) becomes "%" and two
// lowercase hex digits. NetworkOperation::urlEncode and ::char2hex are these.
std::string urlEncode(const std::string& text);
// The byte's high and low nibble as two lowercase hex digits.
std::string char2hex(char c);
// Query-safe form of a raw value: "&", "=", "%", "#", "+", space, control
// bytes and bytes from 0x80 become "%xx"; all else stays. Null gives "".
std::string queryValue(const char* text);
inline std::string queryValue(const std::string& text) { return queryValue(text.c_str()); }
