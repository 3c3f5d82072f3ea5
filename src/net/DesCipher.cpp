/*
 * Enciphers 8-byte blocks with DES, on arrays that hold one bit per element so that the tables can
 * index them directly. The constructor expands a key into sixteen 48-bit subkeys, and crypt() runs
 * the rounds forwards or backwards with them without changing the object. Des_Go cuts a buffer
 * into blocks and picks single or two-key triple DES by the key length. DES_String builds the text
 * form of a password on top of that. Both sides must use the same bit order, because it changes
 * the key bits, the S-box outputs and the exchange of halves.
 */
#include "net/DesCipher.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "net/Base64.h"
#include "net/DeploymentSettings.h"

namespace {

// Tables of FIPS 46-3, bit numbers counted from 1.
const uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of kIP: kIP brings bit 58 to position 1, and entry 58 here is 1, which takes it
// back.
const uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                         38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                         36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                         34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
// Widens a half from 32 to 48 bits by repeating the edge bits of each group of four, wrapping
// round at the ends: the first six entries are 32, 1, 2, 3, 4, 5.
const uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                        12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                        22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// Leaves out bits 8, 16, ... 64, so one bit of each key byte has no effect: the top bit with
// LeastFirst, the lowest with Standard.
const uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                          10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                          63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                          14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after the last round both 28-bit halves are back where they began.
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const uint8_t kS[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// One bit per element, element k holding bit k + 1 of the tables' numbering.
void toBits(const unsigned char* bytes, uint8_t* bits, int count, bool lsbFirst) {
    for (int k = 0; k < count; ++k) {
        // For the byte 0x01 the set bit lands in element 0 when lsbFirst, in element 7 otherwise.
        int shift = lsbFirst ? (k & 7) : 7 - (k & 7);
        bits[k] = (bytes[k >> 3] >> shift) & 1;
    }
}

void fromBits(const uint8_t* bits, unsigned char* bytes, int count, bool lsbFirst) {
    // The loop only ORs bits in, so the bytes must start at zero. count has to be a multiple of 8.
    std::memset(bytes, 0, static_cast<size_t>(count / 8));
    for (int k = 0; k < count; ++k) {
        int shift = lsbFirst ? (k & 7) : 7 - (k & 7);
        bytes[k >> 3] |= static_cast<unsigned char>(bits[k] << shift);
    }
}

void permute(uint8_t* out, const uint8_t* in, const uint8_t* table, int n) {
    // Table entries count from 1, hence the - 1. out must not overlap in, since later entries
    // still read elements at earlier positions.
    for (int i = 0; i < n; ++i) out[i] = in[table[i] - 1];
}

}  // namespace

DesCipher::DesCipher(const unsigned char key[8], DesBitOrder order) : order_(order) {
    const bool lsb = order == DesBitOrder::LeastFirst;
    uint8_t keyBits[64];
    toBits(key, keyBits, 64, lsb);
    uint8_t cd[56];
    permute(cd, keyBits, kPC1, 56);
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            // cd[0..27] and cd[28..55] each rotate left by one on their own; the first bit of each
            // is saved before the move overwrites it.
            uint8_t c0 = cd[0], d0 = cd[28];
            std::memmove(cd, cd + 1, 27);
            cd[27] = c0;
            std::memmove(cd + 28, cd + 29, 27);
            cd[55] = d0;
        }
        permute(subkeys_[round], cd, kPC2, 48);
    }
}

// in is read completely before out is written, so both may be the same block. Decryption uses the
// same f as encryption and takes the subkeys from last to first.
void DesCipher::crypt(const unsigned char in[8], unsigned char out[8], bool decrypt) const {
    const bool lsb = order_ == DesBitOrder::LeastFirst;
    uint8_t bits[64], block[64];
    toBits(in, bits, 64, lsb);
    permute(block, bits, kIP, 64);

    uint8_t* left = block;
    uint8_t* right = block + 32;
    // The standard form exchanges the halves after the last round, so the
    // inverse starts from exchanged halves; the variant does not.
    uint8_t l[32], r[32];
    const bool swapped = decrypt && !lsb;
    std::memcpy(l, swapped ? right : left, 32);
    std::memcpy(r, swapped ? left : right, 32);

    // The round function. It never needs an inverse: decryption calls it with the same half and
    // subkey and XORs the result away.
    auto f = [&](const uint8_t* half, const uint8_t* key, uint8_t* result) {
        uint8_t x[48], s[32];
        permute(x, half, kE, 48);
        for (int i = 0; i < 48; ++i) x[i] ^= key[i];
        for (int box = 0; box < 8; ++box) {
            const uint8_t* b = x + 6 * box;
            // The outer two bits pick the row and the middle four the column. For 1 0 1 1 0 1 in
            // the first box, row is 3, col is 6 and v is 1.
            int row = (b[0] << 1) | b[5];
            int col = (b[1] << 3) | (b[2] << 2) | (b[3] << 1) | b[4];
            int v = kS[box][row][col];
            // The bit order applies here too: v = 1 gives 1 0 0 0 with LeastFirst and 0 0 0 1 with
            // Standard.
            for (int j = 0; j < 4; ++j) s[4 * box + j] = (v >> (lsb ? j : 3 - j)) & 1;
        }
        permute(result, s, kP, 32);
    };

    uint8_t fr[32];
    if (!decrypt) {
        for (int round = 0; round < 16; ++round) {
            f(r, subkeys_[round], fr);
            for (int i = 0; i < 32; ++i) {
                // Computed first, because the next line overwrites the old left half that it
                // needs.
                uint8_t next = l[i] ^ fr[i];
                l[i] = r[i];
                r[i] = next;
            }
        }
    } else {
        // Undo the rounds: old right = new left, old left = new right ^ f(new left).
        for (int round = 15; round >= 0; --round) {
            f(l, subkeys_[round], fr);
            for (int i = 0; i < 32; ++i) {
                uint8_t prev = r[i] ^ fr[i];
                r[i] = l[i];
                l[i] = prev;
            }
        }
    }

    // Only Standard encryption exchanges the halves here. Standard decryption took them exchanged
    // at its start, so l and r already are the original halves.
    const bool exchange = !decrypt && !lsb;
    std::memcpy(left, exchange ? r : l, 32);
    std::memcpy(right, exchange ? l : r, 32);
    permute(bits, block, kFP, 64);
    fromBits(bits, out, 64, lsb);
}

void DesCipher::encryptBlock(const unsigned char in[8], unsigned char out[8]) const {
    crypt(in, out, false);
}

void DesCipher::decryptBlock(const unsigned char in[8], unsigned char out[8]) const {
    crypt(in, out, true);
}

bool Des_Go(char* out, const char* in, long length, const char* key, int keyLength, bool decrypt,
            DesBitOrder order) {
    if (!out || !in || !key || length <= 0 || keyLength <= 0) return false;
    unsigned char k1[8] = {}, k2[8] = {};
    std::memcpy(k1, key, static_cast<size_t>(keyLength < 8 ? keyLength : 8));
    const bool triple = keyLength > 8;
    // A 12-byte key puts its last 4 bytes in k2 and leaves the rest zero; bytes after the
    // sixteenth are ignored.
    if (triple) std::memcpy(k2, key + 8, static_cast<size_t>(keyLength < 16 ? keyLength - 8 : 8));
    DesCipher first(k1, order), second(k2, order);

    for (long pos = 0; pos < length; pos += 8) {
        unsigned char block[8] = {};
        // With length 10 the second block gets 2 bytes and six zeros, yet 8 bytes are written to
        // out.
        std::memcpy(block, in + pos, static_cast<size_t>(length - pos < 8 ? length - pos : 8));
        unsigned char* dst = reinterpret_cast<unsigned char*>(out + pos);
        if (!triple) {
            decrypt ? first.decryptBlock(block, dst) : first.encryptBlock(block, dst);
        } else if (!decrypt) {
            unsigned char a[8], b[8];
            // Encrypt, decrypt, encrypt: with two equal key halves the first two steps cancel out
            // and the result is that of single DES.
            first.encryptBlock(block, a);
            second.decryptBlock(a, b);
            first.encryptBlock(b, dst);
        } else {
            unsigned char a[8], b[8];
            // The three steps undone in reverse order, which makes the middle one an encryption.
            first.decryptBlock(block, a);
            second.encryptBlock(a, b);
            first.decryptBlock(b, dst);
        }
    }
    return true;
}

std::string DES_String(const char* text) {
    if (!text || !*text) return std::string();
    const std::string key = DeploymentSettings::shared().cipherKey();
    if (key.empty()) {
        engine::logError("password cipher: the cipher key setting is missing");
        return std::string();
    }
    size_t n = std::strlen(text);
    // Rounds up to whole blocks: 5 becomes 8, 8 stays 8 and 9 becomes 16.
    size_t padded = (n + 7) / 8 * 8;
    std::vector<char> buf(padded, 0);
    std::memcpy(buf.data(), text, n);
    // The result needs no check: text and key are not empty here, so none of the cases in which
    // Des_Go returns false can occur.
    Des_Go(buf.data(), buf.data(), static_cast<long>(padded), key.data(), static_cast<int>(key.size()), false);
    return charReplace(base64_encode(buf.data(), static_cast<int>(padded)).c_str());
}
