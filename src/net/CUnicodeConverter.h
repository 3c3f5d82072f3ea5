#pragma once

// Conversions between the UTF-16LE texts of server replies and the UTF-8
// texts the game works with. Stateless; safe on any thread.
class CUnicodeConverter {
public:
    // UTF-8 bytes made from the zero-terminated units at src; 0 for a null
    // source or a unit sequence with a broken surrogate pair. dst may be null
    // (only the length is computed); otherwise it receives the text and a
    // terminating zero byte, so it must hold the result plus one.
    static int UTF16Str_To_UTF8Str(const unsigned short* src, char* dst);

    // Decodes one code point; answers the units used (1 or 2), 0 on failure.
    static int UTF16_To_UCS4(const unsigned short* src, unsigned long& out);

    // Encodes one code point below 2^31 in 1 to 6 bytes; 0 when it cannot.
    // out may be null.
    static int UCS4_To_UTF8(unsigned long code, char* out);

    // UTF-16 units made from srcLen bytes of UTF-8. Characters above U+FFFF
    // become surrogate pairs; every malformed, overlong, surrogate or cut
    // sequence becomes one U+FFFD. dst may be null; dstMax 0 means no limit,
    // otherwise conversion stops before a character that does not fit whole.
    static unsigned UTF8StrToUnicode(const char* src, unsigned srcLen, unsigned short* dst,
                                     unsigned dstMax);
};
