/*
 * Replaces and splits strings, and turns a bracketed map text into a grid of integers. Replacing
 * and splitting are left-to-right find loops, and the map reader builds on the splitter: it cuts
 * the text at the first "=", takes dimensions from the brackets before it, strips braces and
 * spaces from the rest, splits that at commas and converts each piece. A piece that holds no
 * number becomes 0 instead of failing the whole map.
 */
#include "framework/TextFileHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// A whole decimal integer, 0 when the text holds none or it does not fit 32 bits.
int32_t toInt32(const std::string& text) {
    // strtol reports overflow only through errno and never clears it, so an old ERANGE would spoil
    // a good number. Characters after the digits are ignored: "12;" gives 12.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int32_t>(v);
}

}  // namespace

std::string Replace_all_distinct(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out = text;
    // Going on behind the inserted text also keeps the loop finite when to contains from.
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
        out.replace(at, from.size(), to);
    }
    return out;
}

std::string Trim_line_feed(const std::string& text) {
    return Replace_all_distinct(text, "\\n", "\n");
}

std::vector<std::string> SplitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t at = text.find(separator, from);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    return pieces;
}

std::string SplitStringAndCompose(const std::string& text, const std::string& separator) {
    std::string out;
    for (const std::string& piece : SplitString(text, separator)) out += piece;
    return out;
}

std::unique_ptr<int32_t[]> readMapDataText(const std::string& text, int& rows, int& cols) {
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) return nullptr;
    std::string header = text.substr(0, eq == 0 ? 0 : eq - 1);
    std::string body = text.substr(eq + 1);

    int newRows = rows, newCols = cols;
    bool first = true;
    for (std::size_t open = header.find('['); open != std::string::npos; open = header.find('[', open + 1)) {
        std::size_t close = header.find(']', open);
        if (close == std::string::npos) break;
        // A bracket without a number gives 0, which the size check below turns into a null result.
        int32_t n = toInt32(header.substr(open + 1, close - open - 1));
        (first ? newRows : newCols) = n;
        first = false;
        open = close;
    }
    if (newRows < 1 || newCols < 1 || static_cast<long>(newRows) * newCols > kMaxMapCells) return nullptr;
    // The caller's rows and cols are written only after the check, so a null return leaves them
    // untouched.
    rows = newRows;
    cols = newCols;

    std::string values;
    for (char c : body) {
        if (c != '{' && c != '}' && c != ' ') values += c;
    }
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // The parentheses zero the array, which is what fills missing values. Row r, column c is at r
    // * cols + c.
    std::unique_ptr<int32_t[]> map(new int32_t[cells]());
    std::size_t n = 0;
    for (const std::string& piece : SplitString(values, ",")) {
        if (n == cells) break;
        map[n++] = toInt32(piece);
    }
    return map;
}
