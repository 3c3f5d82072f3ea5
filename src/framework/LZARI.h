#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// LZARI: LZSS sliding-window matching (4,096-byte window, matches of 3 to
// 60 bytes) with literals, match lengths and match positions coded by
// adaptive arithmetic coding. A stream is a 4-byte little-endian length of
// the uncompressed data followed by the coded bits, most significant first.
// The decoder never reads past its input: a stream that ends early, or that
// claims more than kMaxDecodedSize bytes, is refused.
class LZARI {
public:
    static constexpr uint32_t kMaxDecodedSize = 64u << 20;

    LZARI();
    ~LZARI();
    LZARI(const LZARI&) = delete;
    LZARI& operator=(const LZARI&) = delete;

    // File to file; the output is replaced whole. False, writing nothing,
    // when the input cannot be read or the data cannot be coded or written.
    bool Compress(const std::string& inPath, const std::string& outPath);
    bool UnCompress(const std::string& inPath, const std::string& outPath);

    // Memory to memory into the object's buffer, valid until the next call,
    // Release() or the object's end. out and outSize get its start and its
    // length (header included).
    bool Compress(const uint8_t* data, std::size_t size, const uint8_t*& out, std::size_t& outSize);
    // outSize gets the decoded length; one zero byte follows the data, so a
    // text can be used as a C string. On failure out is null and outSize 0.
    bool UnCompress(const uint8_t* data, std::size_t size, const uint8_t*& out, std::size_t& outSize);

    // Empties the buffer and resets the coder.
    void Release();

private:
    static constexpr int N = 4096;
    static constexpr int F = 60;
    static constexpr int THRESHOLD = 2;
    static constexpr int NIL = N;
    static constexpr int N_CHAR = 256 - THRESHOLD + F;
    static constexpr unsigned long Q1 = 1UL << 15;
    static constexpr unsigned long Q2 = 2 * Q1;
    static constexpr unsigned long Q3 = 3 * Q1;
    static constexpr unsigned long Q4 = 4 * Q1;
    static constexpr unsigned MAX_CUM = Q1 - 1;

    void Error(const char* message);
    void resetCoder();
    bool encode(const uint8_t* data, std::size_t size);
    bool decode(const uint8_t* data, std::size_t size);
    bool codeFile(const std::string& inPath, const std::string& outPath, bool compress);

    void InitTree();
    void InsertNode(int r);
    void DeleteNode(int p);
    void StartModel();
    void UpdateModel(int sym);
    void PutBit(int bit);
    void FlushBitBuffer();
    int GetBit();
    void Output(int bit);
    void EncodeChar(int ch);
    void EncodePosition(int position);
    void EncodeEnd();
    int BinarySearchSym(unsigned x) const;
    int BinarySearchPos(unsigned x) const;
    void StartDecode();
    int DecodeChar();
    int DecodePosition();
    void encodeInterval(const unsigned* cum, int i);
    unsigned target(const unsigned* cum) const;
    void decodeInterval(const unsigned* cum, int i);

    // Memory form: input and output.
    const uint8_t* src_ = nullptr;
    std::size_t srcSize_ = 0;
    std::size_t srcPos_ = 0;
    std::size_t pastEnd_ = 0;  // bytes taken as zeros after the input's end
    std::vector<uint8_t> out_;

    unsigned bitBuffer_ = 0;
    unsigned bitMask_ = 128;
    unsigned long low_ = 0, high_ = Q4, value_ = 0;
    int shifts_ = 0;
    unsigned long textSize_ = 0;
    unsigned long codeSize_ = 0;

    int matchPosition_ = 0, matchLength_ = 0;
    struct Tables;
    Tables* t_;
};
