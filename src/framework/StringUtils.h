#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

// Text building and splitting shared by the whole game, and a few small
// placement and timing formulas.

// printf-style formatting for display texts; the result is cut at 1,023
// bytes (at the last whole UTF-8 character that fits).
std::string strFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One argument of strFormatChecked: an integer for "%d" or a text for "%s".
class FormatArg {
public:
    FormatArg(int v) : number_(v) {}
    FormatArg(long v) : number_(v) {}
    FormatArg(long long v) : number_(v) {}
    FormatArg(unsigned v) : number_(v) {}
    FormatArg(unsigned long v) : number_(static_cast<long long>(v)) {}
    FormatArg(unsigned long long v) : number_(static_cast<long long>(v)) {}
    FormatArg(const char* v) : isText_(true), text_(v ? v : "") {}
    FormatArg(const std::string& v) : isText_(true), text_(v) {}
    FormatArg(std::string_view v) : isText_(true), text_(v) {}

    bool isText() const { return isText_; }
    long long number() const { return number_; }
    std::string_view text() const { return text_; }

private:
    bool isText_ = false;
    long long number_ = 0;
    std::string_view text_;
};

// Formats a text that is not a literal (a localised text, a table text):
// only "%d" (integer argument), "%s" (text argument) and "%%" are known.
// When the format's conversions are not exactly the arguments' kinds in
// order, the format comes back as it is, so a bad table text never reads an
// argument it was not given. No length cap.
std::string strFormatArgs(std::string_view format, std::initializer_list<FormatArg> args);

template <class... Args>
std::string strFormatChecked(std::string_view format, const Args&... args) {
    return strFormatArgs(format, {FormatArg(args)...});
}

// Splits at every character that is one of separators; empty items are
// kept ("1,2,,3" gives four items, "5," gives "5" and ""). An empty text
// gives no item.
std::vector<std::string> strCut(const std::string& text, const std::string& separators);

// A copy of the text, unchanged.
std::string strTrim(const std::string& text);

// Time to cover |b - a| at speed, divided by |factor| unless it is about 0.
float gettmFromDistance(float a, float b, float speed, float factor);
// Time to cover the straight distance at speed; 0 when speed <= 0.
float gettmFromVDistance(const engine::Point& from, const engine::Point& to, float speed);
// Time to reach the line's point at x when x lies strictly between the two
// x coordinates, else the whole way.
float gettmFromHDistance(const engine::Point& from, const engine::Point& to, float x, float speed);
// |dx| / distance; 0 for a vertical line or coinciding points.
float getSinFromPoints(const engine::Point& from, const engine::Point& to);
// Position of item index of count items, spacing apart, centred on centre.
float getAverPosition(float centre, int count, int index, float spacing);
// Position of item index of count items spread from start to end (one item:
// the middle).
float getLimitPosition(float start, float end, int count, int index);
