#pragma once
#include <string>

// Standard base64 alphabet with "~" in place of "=" as the pad character.
std::string base64_encode(const char* data, int length);
// Reverse of base64_encode; "=" and "~" both pad. Characters outside the
// alphabet are skipped.
std::string base64_decode(const std::string& text, int length);

// "+" -> "%2b", then "/" -> "%2f", then "~" -> "%7e".
std::string charReplace(const char* text);
// Replaces every occurrence of from, scanning on after each replacement.
std::string& replace_all_distinct(std::string& text, const std::string& from, const std::string& to);
