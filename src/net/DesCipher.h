#pragma once
#include <cstdint>
#include <string>

// How bytes and S-box outputs become the bit sequences the DES tables index.
enum class DesBitOrder {
    // The servers' variant: least significant bit first everywhere, and the
    // halves are not exchanged before the final permutation.
    LeastFirst,
    // FIPS 46-3 as published (most significant bit first).
    Standard,
};

// One DES key schedule, held by the object (no shared state: any number of
// ciphers may run at once on any threads).
class DesCipher {
public:
    DesCipher(const unsigned char key[8], DesBitOrder order = DesBitOrder::LeastFirst);
    void encryptBlock(const unsigned char in[8], unsigned char out[8]) const;
    void decryptBlock(const unsigned char in[8], unsigned char out[8]) const;

private:
    void crypt(const unsigned char in[8], unsigned char out[8], bool decrypt) const;

    DesBitOrder order_;
    uint8_t subkeys_[16][48];
};

// ECB over length bytes rounded up to a multiple of 8 (a short last block is
// read as if padded with zeros; out must hold the rounded length; in and out
// may be the same buffer). A key of more than 8 bytes (up to 16 are used,
// missing bytes are zero) works as two-key triple DES; a shorter one is
// padded with zeros. False for a null buffer or key or a length of 0 or less.
bool Des_Go(char* out, const char* in, long length, const char* key, int keyLength, bool decrypt,
            DesBitOrder order = DesBitOrder::LeastFirst);

// The password form of the requests: text padded with zero bytes to a
// multiple of 8, enciphered under the cipher key setting, written in base64
// with "~" as the pad and then escaped by charReplace. Empty for an empty
// text, or when the cipher key setting is missing (logged).
std::string DES_String(const char* text);
