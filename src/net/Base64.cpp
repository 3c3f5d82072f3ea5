/*
 * Packs bytes into base64 text and unpacks such text again, and escapes three characters of a
 * string. Encoding turns each group of three bytes into four characters and pads the remainder;
 * decoding collects six bits per character and emits a byte whenever eight are pending.
 * charReplace works on its own copy in three passes of replace_all_distinct, which edits its
 * argument in place.
 */
#include "net/Base64.h"

#include "engine/base/Base64Alphabet.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '~';

}  // namespace

std::string base64_encode(const char* data, int length) {
    std::string out;
    if (!data || length <= 0) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    int i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over gives two characters and two pads, two bytes give three and one: the
    // single byte 0x41 becomes "QQ~~".
    if (i < length) {
        unsigned v = p[i] << 16;
        if (i + 1 < length) v |= p[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(v >> 6) & 63] : kPad;
        out += kPad;
    }
    return out;
}

std::string base64_decode(const std::string& text, int length) {
    std::string out;
    size_t n = length < 0 ? 0 : static_cast<size_t>(length);
    if (n > text.size()) n = text.size();
    unsigned acc = 0;
    int bits = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '=' || c == kPad) break;
        int v = engine::base64Value(c);
        if (v < 0) continue;
        // Only the low `bits` bits are still pending; older ones drift out of the top harmlessly.
        // For "QQ" acc is 1040 with 12 bits, so the byte is 1040 >> 4 = 0x41 and the last four
        // bits are dropped.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string& replace_all_distinct(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop would insert without end.
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Steps over the inserted text, so a replacement that contains the pattern is not matched
        // again.
        pos += to.size();
    }
    return text;
}

std::string charReplace(const char* text) {
    std::string out = text ? text : "";
    replace_all_distinct(out, "+", "%2b");
    replace_all_distinct(out, "/", "%2f");
    replace_all_distinct(out, "~", "%7e");
    return out;
}
