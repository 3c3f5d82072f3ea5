#pragma once
// Little-endian writer for reply and table bodies, as the server writes them.
// Header-only so that the devserver can use it without the test libraries.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wire {

// UTF-8 to UTF-16LE bytes, with surrogate pairs above U+FFFF. Kept apart from
// the game's own converter so that tests do not check the code with itself.
// Invalid bytes become U+FFFD.
inline std::string utf16le(std::string_view utf8) {
    std::string out;
    auto unit = [&out](uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0xFFFD;
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 1) {
            cp = c;
        } else if (n > 1 && i + n <= utf8.size()) {
            cp = c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) {
                unsigned char t = static_cast<unsigned char>(utf8[i + k]);
                if ((t & 0xC0) != 0x80) {
                    cp = 0xFFFD;
                    n = k;
                    break;
                }
                cp = (cp << 6) | (t & 0x3F);
            }
        }
        if (n == 0) n = 1;
        if (cp > 0x10FFFF) cp = 0xFFFD;
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 | (cp >> 10));
            unit(0xDC00 | (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

class WireWriter {
public:
    WireWriter& i8(int8_t v) { return le(static_cast<uint8_t>(v), 1); }
    WireWriter& u8(uint8_t v) { return le(v, 1); }
    WireWriter& boolean(bool v) { return le(v ? 1 : 0, 1); }
    WireWriter& i16(int16_t v) { return le(static_cast<uint16_t>(v), 2); }
    WireWriter& u16(uint16_t v) { return le(v, 2); }
    WireWriter& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
    WireWriter& u32(uint32_t v) { return le(v, 4); }
    WireWriter& i64(int64_t v) { return le(static_cast<uint64_t>(v), 8); }
    WireWriter& u64(uint64_t v) { return le(v, 8); }
    WireWriter& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    WireWriter& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return le(bits, 8);
    }
    // uint16 byte count, then the UTF-8 bytes.
    WireWriter& str(std::string_view utf8) {
        u16(static_cast<uint16_t>(utf8.size()));
        return raw(utf8);
    }
    // uint16 byte count, then UTF-16LE units.
    WireWriter& wstr(std::string_view utf8) {
        std::string units = utf16le(utf8);
        u16(static_cast<uint16_t>(units.size()));
        return raw(units);
    }
    // End of a record: the skip count, then that many filler bytes when it is positive.
    WireWriter& recordEnd(int16_t skip = 0, char filler = 0) {
        i16(skip);
        if (skip > 0) bytes_.append(static_cast<size_t>(skip), filler);
        return *this;
    }
    WireWriter& raw(std::string_view bytes) {
        bytes_.append(bytes);
        return *this;
    }

    const std::string& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    WireWriter& le(uint64_t v, int width) {
        for (int k = 0; k < width; ++k) bytes_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        return *this;
    }

    std::string bytes_;
};

// A data reply: the action id (1 or more), a second 16-bit word, the body.
inline std::string replyBody(int16_t id, std::string_view body = {}, uint16_t word = 0) {
    WireWriter w;
    w.i16(id).u16(word).raw(body);
    return w.bytes();
}

// An error reply: an id of 0 or less, then the text ("message#code") in UTF-16LE.
inline std::string errorReply(int16_t id, std::string_view text) {
    WireWriter w;
    w.i16(id).wstr(text);
    return w.bytes();
}

}  // namespace wire
