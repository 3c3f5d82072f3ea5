/*
 * Formats, splits and measures for the rest of the game: text helpers first, then travel times and
 * evenly spaced positions. The functions share no state. Bad input gives a plain result, such as
 * an empty string, the unchanged format or a time of 0, rather than an error.
 */
#include "framework/StringUtils.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr std::size_t kFormatBuffer = 1024;

// Length of the longest prefix of text[0, n) that does not end inside a
// UTF-8 sequence.
std::size_t wholeUtf8Prefix(const char* text, std::size_t n) {
    std::size_t i = n;
    // Step back over continuation bytes to the start of the last sequence.
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
    if (i == 0) return n;
    unsigned char lead = static_cast<unsigned char>(text[i - 1]);
    // The lead byte tells how long the sequence should be. If a three-byte character has only two
    // bytes before the cut, both are dropped; a complete one is kept.
    std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return n - (i - 1) >= want ? n : i - 1;
}

}  // namespace

std::string strFormat(const char* format, ...) {
    if (!format) return {};
    char buffer[kFormatBuffer] = {};
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    std::size_t len = static_cast<std::size_t>(n);
    // vsnprintf returns the length the full text needs, so 1024 or more means it was cut to 1023
    // bytes, perhaps inside a character.
    if (len >= sizeof buffer) len = wholeUtf8Prefix(buffer, sizeof buffer - 1);
    return std::string(buffer, len);
}

// Fills %d and %s from typed arguments, and returns the format unchanged if a conversion is
// unknown, a type doesn't fit, or there are too few or too many arguments. A lone % at the end
// counts as unknown.
std::string strFormatArgs(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(format.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        char conv = i + 1 < format.size() ? format[i + 1] : '\0';
        ++i;
        if (conv == '%') {
            out += '%';
        } else if (conv == 'd' && next != args.end() && !next->isText()) {
            out += std::to_string(next->number());
            ++next;
        } else if (conv == 's' && next != args.end() && next->isText()) {
            out += next->text();
            ++next;
        } else {
            return std::string(format);
        }
    }
    if (next != args.end()) return std::string(format);
    return out;
}

std::vector<std::string> strCut(const std::string& text, const std::string& separators) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    std::size_t from = 0;
    while (true) {
        // Each character of separators cuts by itself, and empty items are kept: "a,,b" cut at ","
        // gives "a", "" and "b".
        std::size_t at = separators.empty() ? std::string::npos : text.find_first_of(separators, from);
        if (at == std::string::npos) {
            items.push_back(text.substr(from));
            return items;
        }
        items.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::string strTrim(const std::string& text) {
    return text;
}

float gettmFromDistance(float a, float b, float speed, float factor) {
    float t = speed > 0 ? std::fabs(b - a) / speed : 0.0f;
    // A factor near zero is ignored rather than divided by; otherwise its size shortens the time,
    // so distance 100 at speed 50 with factor 2 gives 1.
    if (std::fabs(factor) < 0.000001f) return t;
    return t / std::fabs(factor);
}

float gettmFromVDistance(const engine::Point& from, const engine::Point& to, float speed) {
    if (speed <= 0) return 0.0f;
    return from.distance(to) / speed;
}

float gettmFromHDistance(const engine::Point& from, const engine::Point& to, float x, float speed) {
    float lo = std::fmin(from.x, to.x);
    float hi = std::fmax(from.x, to.x);
    // Strictly between the ends, so the two x values differ and the slope can be divided. From (0,
    // 0) to (30, 40) with x = 15, the path stops at (15, 20): 25 long instead of 50.
    if (x > lo && x < hi) {
        float slope = (to.y - from.y) / (to.x - from.x);
        engine::Point at(x, from.y + slope * (x - from.x));
        return gettmFromVDistance(from, at, speed);
    }
    return gettmFromVDistance(from, to, speed);
}

float getSinFromPoints(const engine::Point& from, const engine::Point& to) {
    float d = from.distance(to);
    if (from.x == to.x || d < 0.000001f) return 0.0f;
    // Sine of the angle from the vertical, without sign: (0, 0) to (3, 4) gives 0.6.
    return std::fabs(to.x - from.x) / d;
}

float getAverPosition(float centre, int count, int index, float spacing) {
    // Centres the row: centre 100, count 3 and spacing 20 give 80, 100 and 120.
    return centre - static_cast<float>(count) * spacing / 2 + spacing / 2 +
           static_cast<float>(index) * spacing;
}

float getLimitPosition(float start, float end, int count, int index) {
    // A single item goes in the middle, which also avoids dividing by zero. Otherwise the first
    // and last sit on the ends: 0 to 90 with four items gives 0, 30, 60, 90.
    if (count == 1) return start + (end - start) / 2;
    return start + (end - start) / static_cast<float>(count - 1) * static_cast<float>(index);
}
