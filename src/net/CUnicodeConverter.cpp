/*
 * Converts text between UTF-16 and UTF-8 one code point at a time. UTF16Str_To_UTF8Str chains
 * UTF16_To_UCS4 and UCS4_To_UTF8 and gives up on the whole text at a broken surrogate pair. The
 * other direction is lenient: decodeUtf8 replaces malformed input with U+FFFD and goes on. Both
 * string conversions can run without a destination to measure the result first.
 */
#include "net/CUnicodeConverter.h"

int CUnicodeConverter::UTF16_To_UCS4(const unsigned short* src, unsigned long& out) {
    if (!src) return 0;
    unsigned short first = src[0];
    if (first < 0xD800 || first > 0xDFFF) {
        out = first;
        return 1;
    }
    if (first >= 0xDC00) return 0;  // a low surrogate cannot come first
    // Reading the second unit stays inside a terminated text: if it is the terminator, 0 fails the
    // range test.
    unsigned short second = src[1];
    if (second < 0xDC00 || second > 0xDFFF) return 0;
    // Each surrogate carries ten bits: D83D DE00 gives 0xF400 + 0x10000 + 0x200 = 0x1F600.
    out = ((static_cast<unsigned long>(first) & 0x3FF) << 10) + 0x10000 + (second & 0x3FF);
    return 2;
}

int CUnicodeConverter::UCS4_To_UTF8(unsigned long code, char* out) {
    static const unsigned char kPrefix[] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    int n;
    if (code < 0x80) n = 1;
    else if (code < 0x800) n = 2;
    else if (code < 0x10000) n = 3;
    else if (code < (1UL << 21)) n = 4;
    else if (code < (1UL << 26)) n = 5;
    else if (code < (1UL << 31)) n = 6;
    else return 0;
    if (out) {
        // Trailing bytes are filled from the back, six bits each, until the rest fits beside the
        // length prefix in the first byte. 0x20AC gives AC, then 82, then E2.
        for (int i = n - 1; i > 0; --i) {
            out[i] = static_cast<char>(0x80 | (code & 0x3F));
            code >>= 6;
        }
        out[0] = static_cast<char>(kPrefix[n - 1] | code);
    }
    return n;
}

int CUnicodeConverter::UTF16Str_To_UTF8Str(const unsigned short* src, char* dst) {
    if (!src) return 0;
    int total = 0;
    while (*src) {
        if (*src < 0x80) {  // most reply text is ASCII
            if (dst) dst[total] = static_cast<char>(*src);
            ++total;
            ++src;
            continue;
        }
        unsigned long code = 0;
        int used = UTF16_To_UCS4(src, code);
        // On this failure dst may already hold part of the text without a terminator, so callers
        // must go by the result of 0.
        if (used == 0) return 0;
        src += used;
        int bytes = UCS4_To_UTF8(code, dst ? dst + total : nullptr);
        if (bytes == 0) return 0;
        total += bytes;
    }
    if (dst) dst[total] = '\0';
    return total;
}

namespace {

// Decodes one well-formed UTF-8 sequence at s (n bytes available). Answers
// the bytes it takes; a malformed start gives U+FFFD over the longest prefix
// that could still have begun a valid sequence (at least one byte).
unsigned decodeUtf8(const unsigned char* s, unsigned n, unsigned long& cp) {
    unsigned char c = s[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    unsigned need;
    unsigned long value;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, so they fall through to the malformed case.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        value = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;        // overlong
        else if (c == 0xED) hi = 0x9F;   // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        value = c & 0x07;
        if (c == 0xF0) lo = 0x90;        // overlong
        else if (c == 0xF4) hi = 0x8F;   // above U+10FFFF
    } else {
        cp = 0xFFFD;
        return 1;
    }
    unsigned i = 1;
    for (; i <= need; ++i) {
        if (i >= n) break;
        unsigned char t = s[i];
        // Only the second byte has a narrowed range; later ones accept 80 to BF.
        unsigned char tlo = i == 1 ? lo : 0x80, thi = i == 1 ? hi : 0xBF;
        if (t < tlo || t > thi) break;
        value = (value << 6) | (t & 0x3F);
    }
    if (i <= need) {
        cp = 0xFFFD;
        // The byte that broke the sequence is not consumed and is decoded next: E2 82 41 gives one
        // U+FFFD and then "A".
        return i;
    }
    cp = value;
    return need + 1;
}

}  // namespace

unsigned CUnicodeConverter::UTF8StrToUnicode(const char* src, unsigned srcLen, unsigned short* dst,
                                             unsigned dstMax) {
    if (!src) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    unsigned pos = 0, units = 0;
    while (pos < srcLen) {
        unsigned long cp = 0;
        unsigned used = decodeUtf8(s + pos, srcLen - pos, cp);
        unsigned width = cp >= 0x10000 ? 2 : 1;
        // Tested before writing, so a surrogate pair is never split at the limit.
        if (dstMax != 0 && units + width > dstMax) break;
        if (dst) {
            if (width == 2) {
                // The inverse of UTF16_To_UCS4: 0x1F600 leaves 0xF600, whose upper bits 0x3D make
                // D83D and lower bits 0x200 make DE00.
                unsigned long v = cp - 0x10000;
                dst[units] = static_cast<unsigned short>(0xD800 | (v >> 10));
                dst[units + 1] = static_cast<unsigned short>(0xDC00 | (v & 0x3FF));
            } else {
                dst[units] = static_cast<unsigned short>(cp);
            }
        }
        units += width;
        pos += used;
    }
    return units;
}
