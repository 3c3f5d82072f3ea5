/*
 * Stores typed values in a growable byte buffer and reads them back in the same order, low byte
 * first. Numbers pass through readLE and writeLE, and texts and streams put a byte count in front
 * of their payload. Writers call ensure() before touching memory and advance wr_; readers compare
 * against length() and advance rd_. Growth replaces the buffer, so addresses taken from it earlier
 * stop being valid.
 */
#include "net/ByteArray.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

#include "net/CUnicodeConverter.h"

namespace {

// read_wstring takes payloads of at most 32,767 bytes.
constexpr unsigned kMaxWideUnits = 0x7FFF / 2;
// Positions and lengths are int, so a larger capacity could not be expressed by space() or wr_.
constexpr unsigned kMaxCapacity = INT_MAX;

}  // namespace

ByteArray::ByteArray(unsigned capacity) { allocate(capacity); }

ByteArray::~ByteArray() = default;

// The trailing () zero-fills the new array, which sets up the rule that unwritten bytes are zero.
// A capacity of 0 still gets one byte of storage, though capacity_ stays 0.
void ByteArray::allocate(unsigned capacity) {
    if (capacity > kMaxCapacity) capacity = kMaxCapacity;
    buffer_.reset(new char[capacity ? capacity : 1]());
    capacity_ = capacity;
    rd_ = 0;
    wr_ = 0;
}

// Any grown buffer is given up for one of default size. The fields cmd, kind and type keep their
// old values.
void ByteArray::reuse() {
    allocate(kDefaultCapacity);
    tag = -1;
    request = 0;
}

void ByteArray::rd_ptr(int n) {
    // The sum is made in 64 bits, so that an extreme n is clamped instead of overflowing int.
    long long to = static_cast<long long>(rd_) + n;
    if (to < 0) to = 0;
    if (to > wr_) to = wr_;
    rd_ = static_cast<int>(to);
}

void ByteArray::wr_ptr(int n) {
    long long to = static_cast<long long>(wr_) + n;
    if (to < rd_) to = rd_;
    if (to > capacity_) to = capacity_;
    // Bytes given up hold old data; clearing them keeps everything behind the write position zero.
    if (to < wr_) std::memset(buffer_.get() + to, 0, static_cast<size_t>(wr_ - to));
    wr_ = static_cast<int>(to);
}

// One step is added before the first comparison, so even resize(0) grows. With capacity 16,384,
// 16,000 bytes written and n = 1,000, the need is 17,000 and the new capacity 49,152. On false the
// old buffer and both positions are unchanged.
bool ByteArray::resize(unsigned n) {
    unsigned long long need = static_cast<unsigned long long>(wr_) + n;
    unsigned long long cap = static_cast<unsigned long long>(capacity_) + kGrowStep;
    while (cap < need) cap += kGrowStep;
    if (cap > kMaxCapacity) return false;
    std::unique_ptr<char[]> grown(new char[cap]());
    std::memcpy(grown.get(), buffer_.get(), static_cast<size_t>(wr_));
    buffer_ = std::move(grown);
    capacity_ = static_cast<unsigned>(cap);
    return true;
}

bool ByteArray::ensure(unsigned n) {
    if (static_cast<unsigned>(space()) >= n) return true;
    return resize(n);
}

// The source must not lie in this object's own buffer, because ensure() may free that buffer
// before the bytes are copied. A null source is accepted when n is 0.
int ByteArray::copy(const char* data, int n) {
    if (n < 0 || (n > 0 && !data)) return -1;
    if (!ensure(static_cast<unsigned>(n))) return -1;
    if (n > 0) std::memcpy(buffer_.get() + wr_, data, static_cast<size_t>(n));
    wr_ += n;
    return 0;
}

void ByteArray::rd_skip(int n) {
    if (n <= 0) return;
    // Comparing with length() first means rd_ + n is only computed when it stays below wr_.
    rd_ = n >= length() ? wr_ : rd_ + n;
}

template <typename T>
T ByteArray::readLE() {
    // A short read leaves the position where it was, so the remaining bytes can still be read as a
    // smaller type.
    if (length() < static_cast<int>(sizeof(T))) return T{};
    using U = std::conditional_t<sizeof(T) == 1, uint8_t,
              std::conditional_t<sizeof(T) == 2, uint16_t,
              std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(rd_ptr());
    U bits = 0;
    // Each byte is widened to U before the shift, since the shift reaches 56 for 8-byte values.
    // The bytes 34 12 give 0x1234 on any host byte order.
    for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    rd_ += static_cast<int>(sizeof(T));
    T value;
    // Copying the bits lets float and double share this path without a numeric conversion.
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

template <typename T>
void ByteArray::writeLE(T v) {
    // A value that cannot be fitted is dropped whole, leaving the write position alone.
    if (!ensure(sizeof(T))) return;
    using U = std::conditional_t<sizeof(T) == 1, uint8_t,
              std::conditional_t<sizeof(T) == 2, uint16_t,
              std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    U bits;
    std::memcpy(&bits, &v, sizeof(T));
    unsigned char* p = reinterpret_cast<unsigned char*>(wr_ptr());
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
    wr_ += static_cast<int>(sizeof(T));
}

int8_t ByteArray::read_byte() { return readLE<int8_t>(); }
signed char ByteArray::read_char() { return readLE<signed char>(); }
uint8_t ByteArray::read_uchar() { return readLE<uint8_t>(); }
bool ByteArray::read_bool() { return readLE<uint8_t>() != 0; }
int16_t ByteArray::read_short() { return readLE<int16_t>(); }
int16_t ByteArray::read_int16() { return readLE<int16_t>(); }
uint16_t ByteArray::read_ushort() { return readLE<uint16_t>(); }
uint16_t ByteArray::read_uint16(bool) { return readLE<uint16_t>(); }
int32_t ByteArray::read_int() { return readLE<int32_t>(); }
int32_t ByteArray::read_long() { return readLE<int32_t>(); }
uint32_t ByteArray::read_uint() { return readLE<uint32_t>(); }
uint32_t ByteArray::read_ulong() { return readLE<uint32_t>(); }
int64_t ByteArray::read_int64() { return readLE<int64_t>(); }
uint64_t ByteArray::read_uint64() { return readLE<uint64_t>(); }
float ByteArray::read_float() { return readLE<float>(); }
double ByteArray::read_double() { return readLE<double>(); }

std::string ByteArray::read_string() {
    int n = read_ushort();
    // With fewer than two bytes left the count itself reads as 0 and nothing is consumed.
    if (n == 0 || n > length()) return std::string();
    std::string text(rd_ptr(), static_cast<size_t>(n));
    rd_ += n;
    return text;
}

std::string ByteArray::read_wstring() {
    // The count is taken as signed, so 0x8000 becomes -32,768 and is refused together with 0.
    int n = static_cast<int16_t>(read_ushort());
    if (n <= 0 || n > length()) return std::string();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(rd_ptr());
    // The payload is passed before it is converted, so a text with a broken pair still leaves the
    // reader at the next field.
    rd_ += n;

    // An odd count is rounded up: 5 bytes make 3 units, the last with a high byte of 0.
    size_t units = (static_cast<size_t>(n) + 1) / 2;
    unsigned short small[257];
    std::vector<unsigned short> large;
    unsigned short* u = small;
    // Texts of up to 256 units plus the terminator use the stack array; longer ones go to the
    // heap.
    if (units + 1 > sizeof(small) / sizeof(small[0])) {
        large.resize(units + 1);
        u = large.data();
    }
    for (size_t i = 0; i < units; ++i) {
        unsigned lo = p[2 * i];
        unsigned hi = 2 * i + 1 < static_cast<size_t>(n) ? p[2 * i + 1] : 0;
        u[i] = static_cast<unsigned short>(lo | (hi << 8));
    }
    u[units] = 0;

    // A unit gives at most 3 UTF-8 bytes (a pair of units 4), plus the terminator.
    std::string text(3 * units + 1, '\0');
    int bytes = CUnicodeConverter::UTF16Str_To_UTF8Str(u, text.data());
    if (bytes <= 0) return std::string();
    // Cuts the worst-case size down to the bytes produced, which also removes the terminator.
    text.resize(static_cast<size_t>(bytes));
    return text;
}

void ByteArray::read_string(char* out, unsigned n) {
    if (!out || n > static_cast<unsigned>(length())) return;
    std::memcpy(out, rd_ptr(), n);
    rd_ += static_cast<int>(n);
}

// The result points into the buffer and is not a copy: use it before the buffer grows, is reused
// or is destroyed.
const char* ByteArray::read_stream(int& n) {
    n = read_int();
    if (n < 0 || n > length()) n = 0;
    const char* p = rd_ptr();
    rd_ += n;
    return p;
}

void ByteArray::write_byte(int8_t v) { writeLE(v); }
void ByteArray::write_char(char v) { writeLE(v); }
void ByteArray::write_uchar(uint8_t v) { writeLE(v); }
void ByteArray::write_bool(bool v) { writeLE<uint8_t>(v ? 1 : 0); }
void ByteArray::write_short(int16_t v) { writeLE(v); }
void ByteArray::write_int16(int16_t v) { writeLE(v); }
void ByteArray::write_ushort(uint16_t v) { writeLE(v); }
void ByteArray::write_uint16(uint16_t v, bool) { writeLE(v); }
void ByteArray::write_int(int32_t v) { writeLE(v); }
void ByteArray::write_uint(uint32_t v) { writeLE(v); }
void ByteArray::write_long(int32_t v) { writeLE(v); }
void ByteArray::write_ulong(uint32_t v) { writeLE(v); }
void ByteArray::write_float(float v) { writeLE(v); }
void ByteArray::write_int64(int64_t v) { writeLE(v); }
void ByteArray::write_uint64(uint64_t v) { writeLE(v); }
void ByteArray::write_double(double v) { writeLE(v); }

void ByteArray::write_string(const std::string& text) {
    size_t n = text.size();
    if (n > 0xFFFF) {
        n = 0xFFFF;
        // back to the start of the character that would be cut
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    // Room for count and payload is secured together, so a count is never written without its
    // text.
    if (!ensure(static_cast<unsigned>(2 + n))) return;
    write_ushort(static_cast<uint16_t>(n));
    copy(text.data(), static_cast<int>(n));
}

void ByteArray::write_string(const char* text) { write_string(std::string(text ? text : "")); }

void ByteArray::write_wstring(const std::string& text) {
    unsigned len = text.size() > UINT_MAX ? UINT_MAX : static_cast<unsigned>(text.size());
    // The first pass only counts and the second fills a vector of exactly that size, so both must
    // be given the same limit. 16,383 units make a count of 32,766, still positive when
    // read_wstring takes it as signed.
    unsigned units = CUnicodeConverter::UTF8StrToUnicode(text.data(), len, nullptr, kMaxWideUnits);
    std::vector<unsigned short> u(units);
    CUnicodeConverter::UTF8StrToUnicode(text.data(), len, u.data(), kMaxWideUnits);
    if (!ensure(2 + 2 * units)) return;
    write_ushort(static_cast<uint16_t>(2 * units));
    for (unsigned short unit : u) writeLE<uint16_t>(unit);
}

void ByteArray::write_stream(const char* data, int n) {
    if (n < 0 || (n > 0 && !data)) return;
    // The sum is unsigned because 4 + n could overflow int for an n near INT_MAX.
    if (!ensure(4 + static_cast<unsigned>(n))) return;
    write_int(n);
    copy(data, n);
}
