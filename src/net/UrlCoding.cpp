/*
 * Percent-encodes text byte by byte under two rules that share char2hex: urlEncode escapes all but
 * a short list of characters, queryValue only those on its own list or outside printable ASCII.
 */
#include "net/UrlCoding.h"

std::string char2hex(char c) {
    static const char kDigits[] = "0123456789abcdef";
    // A plain char may be negative and would index before the table; as unsigned, 0xE9 gives
    // digits 14 and 9, "e9".
    unsigned char b = static_cast<unsigned char>(c);
    return std::string{kDigits[b >> 4], kDigits[b & 15]};
}

std::string urlEncode(const std::string& text) {
    std::string out;
    // The worst case, where each byte becomes three characters.
    out.reserve(text.size() * 3);
    for (char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        switch (c) {
            case '!': case '\'': case '(': case ')': case '*': case '~': keep = true; break;
            default: break;
        }
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += char2hex(c);
        }
    }
    return out;
}

std::string queryValue(const char* text) {
    std::string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        bool escape = b < 0x20 || b >= 0x7F;
        switch (b) {
            // "%" is escaped too, so text that is already encoded gets encoded again: "%20"
            // becomes "%2520".
            case '&': case '=': case '%': case '#': case '+': case ' ': escape = true; break;
            default: break;
        }
        if (escape) {
            out += '%';
            out += char2hex(*p);
        } else {
            out += *p;
        }
    }
    return out;
}
