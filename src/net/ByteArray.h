#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The one byte container: a growable buffer with a read and a write
// position, little-endian readers and writers, and the header fields the
// network service uses for a queued message.
//
// Invariants: 0 <= read position <= write position <= capacity, and every
// byte from the write position to the capacity is zero. Readers never fail:
// when too few bytes remain a number reads as 0 and a text as empty, and the
// read position never passes the write position.
class ByteArray {
public:
    int tag = -1;        // socket tag of a persistent-connection message, else -1
    int cmd = 0;         // action id of the message
    unsigned char kind = 0;  // 1 data reply, 0 error reply, 4 transport failure, ...
    int type = 0;        // 1 HTTP transfer, 2 persistent connection, 3 local event
    // The number of the request an HTTP reply or failure answers
    // (NetService::lastRequest() after it was sent); 0 for other messages.
    uint32_t request = 0;

    explicit ByteArray(unsigned capacity = kDefaultCapacity);
    virtual ~ByteArray();
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    static constexpr unsigned kDefaultCapacity = 16384;
    static constexpr unsigned kGrowStep = 32768;

    // A fresh zero-filled buffer of 16,384 bytes, both positions 0, tag -1.
    void reuse();

    char* base() const { return buffer_.get(); }
    char* end() const { return buffer_.get() + capacity_; }
    char* rd_ptr() const { return buffer_.get() + rd_; }
    char* wr_ptr() const { return buffer_.get() + wr_; }
    // Move the positions by n, kept inside [0, write position] and
    // [read position, capacity]; bytes given up by the write position are zeroed.
    void rd_ptr(int n);
    void wr_ptr(int n);
    unsigned capacity() const { return capacity_; }
    int space() const { return static_cast<int>(capacity_) - wr_; }
    int length() const { return wr_ - rd_; }

    // Appends n bytes; 0 on success, -1 (nothing written) for a negative n,
    // a null source or a size the buffer cannot reach.
    int copy(const char* data, int n);
    // Grows the capacity in 32 KB steps (at least one) until n more bytes fit
    // after the write position; false when that would pass 2 GB.
    bool resize(unsigned n);
    // Moves the read position forward by n; a count of 0 or less skips
    // nothing, one past the written data stops at the write position.
    void rd_skip(int n);

    int8_t read_byte();
    signed char read_char();
    uint8_t read_uchar();
    bool read_bool();
    int16_t read_short();
    int16_t read_int16();
    uint16_t read_ushort();
    uint16_t read_uint16(bool ignored = false);
    int32_t read_int();
    int32_t read_long();
    uint32_t read_uint();
    uint32_t read_ulong();
    int64_t read_int64();
    uint64_t read_uint64();
    float read_float();
    double read_double();

    // uint16 byte count, then UTF-8 bytes. With too few bytes left the count
    // is consumed, the payload left and the result empty.
    std::string read_string();
    // uint16 byte count, then UTF-16LE units, answered as UTF-8. A count of 0
    // or 0x8000 and above, too few bytes, or a broken surrogate pair give the
    // empty text; the text ends at the first unit 0.
    std::string read_wstring();
    // n raw bytes into out; nothing copied or moved when fewer remain.
    void read_string(char* out, unsigned n);
    // int32 n, then n bytes: answers their address and moves past them. A
    // negative n or one larger than what remains reads as n = 0 (the count is
    // consumed) and answers the read position.
    const char* read_stream(int& n);

    void write_byte(int8_t v);
    void write_char(char v);
    void write_uchar(uint8_t v);
    void write_bool(bool v);
    void write_short(int16_t v);
    void write_int16(int16_t v);
    void write_ushort(uint16_t v);
    void write_uint16(uint16_t v, bool ignored = false);
    void write_int(int32_t v);
    void write_uint(uint32_t v);
    void write_long(int32_t v);
    void write_ulong(uint32_t v);
    void write_float(float v);
    void write_int64(int64_t v);
    void write_uint64(uint64_t v);
    void write_double(double v);

    // uint16 byte count, then the bytes, no terminator. A text over 65,535
    // bytes is cut at the last whole character that fits.
    void write_string(const std::string& text);
    void write_string(const char* text);
    // uint16 byte count, then UTF-16LE units. At most 16,383 units are
    // written (a longer text is cut before the first character that does not
    // fit), so that read_wstring can always read the text back.
    void write_wstring(const std::string& text);
    // int32 n, then n bytes; nothing for a negative n or a null source.
    void write_stream(const char* data, int n);

private:
    template <typename T>
    T readLE();
    template <typename T>
    void writeLE(T v);
    bool ensure(unsigned n);
    void allocate(unsigned capacity);

    std::unique_ptr<char[]> buffer_;
    unsigned capacity_ = 0;
    int rd_ = 0;
    int wr_ = 0;
};
