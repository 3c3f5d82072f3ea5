/*
 * Compiles a script's text into one flat list of actions, each stamped with its frame and source
 * line. parseScript walks the lines and keeps the frame cursor, which "at" and "wait" move; it
 * passes each command to a LineParser, which checks it and appends its actions to the shared
 * Script. Because a drag reaches into later frames and "at" may go back, the list is sorted by
 * frame at the end. The caller's Script is replaced only when every line was good.
 */
#include "HostScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

// Keeps frame sums small: a cursor of at most this plus a nine-digit wait is below 1.1 billion,
// which fits even a 32-bit long.
constexpr long kLastFrame = 100000000;
constexpr long kDefaultDragFrames = 10;
// A drag adds one move per frame, so this bounds what a single line can add: 10002 actions with
// the down and the up.
constexpr long kMostDragFrames = 10000;
constexpr size_t kLongestName = 100;

// Runs of blanks collapse, so the words suit names and numbers but not typed text, which is cut
// from the raw line instead.
std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Made afresh for each script line. It borrows the Script, which must outlive it, and error has a
// meaning only after command returned false.
class LineParser {
public:
    LineParser(Script* script, int line) : script_(script), line_(line) {}
    std::string error;

    // One command (without "at N") at the cursor.
    bool command(std::string_view rest, long cursor) {
        const std::vector<std::string> w = words(rest);
        if (w.empty()) return fail("a command is missing");
        const std::string& name = w[0];
        if (name == "tap" || name == "down" || name == "move" || name == "up") {
            float x = 0, y = 0;
            if (w.size() != 3 || !parseCoordinate(w[1], &x) || !parseCoordinate(w[2], &y))
                return fail(name + " takes X Y");
            // Both halves of a tap share one frame; the down has to be added first, since the
            // later sort keeps that order.
            if (name == "tap") {
                add(ScriptAction::Kind::Down, cursor, x, y);
                add(ScriptAction::Kind::Up, cursor, x, y);
            } else {
                add(name == "down"   ? ScriptAction::Kind::Down
                    : name == "move" ? ScriptAction::Kind::Move
                                     : ScriptAction::Kind::Up,
                    cursor, x, y);
            }
            return true;
        }
        if (name == "drag") return drag(w, cursor);
        if (name == "text") {
            // Everything after "text" and one space, as typed.
            const size_t at = rest.find("text") + 4;
            // Only blanks can stand before the command word, so the search above finds the command
            // itself. One separator is dropped and further spaces are kept: "text  hi" with two
            // spaces types " hi".
            std::string_view text = at < rest.size() ? rest.substr(at + 1) : std::string_view();
            if (text.empty()) return fail("text needs something to type");
            add(ScriptAction::Kind::Text, cursor, 0, 0, std::string(text));
            return true;
        }
        if (name == "key") {
            // add returns nothing, so the comma expression supplies the true.
            if (w.size() == 2 && w[1] == "backspace") return add(ScriptAction::Kind::Backspace, cursor), true;
            if (w.size() == 2 && w[1] == "return") return add(ScriptAction::Kind::Return, cursor), true;
            return fail("key takes backspace or return");
        }
        if (name == "screenshot") {
            if (w.size() != 2 || !isPlainFileName(w[1]))
                return fail("screenshot takes a plain name (letters, digits, \".\", \"_\", \"-\")");
            add(ScriptAction::Kind::Screenshot, cursor, 0, 0, w[1]);
            return true;
        }
        return fail("unknown command \"" + name + "\"");
    }

private:
    // The cursor is passed by value and does not advance: commands on the following lines start at
    // the drag's first frame unless the script waits, which lets a screenshot fall in mid-drag.
    bool drag(const std::vector<std::string>& w, long cursor) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        long steps = kDefaultDragFrames;
        // The word count is tested first, because the later terms index up to w[5].
        const bool ok =
            (w.size() == 5 || w.size() == 6) && parseCoordinate(w[1], &x1) && parseCoordinate(w[2], &y1) &&
            parseCoordinate(w[3], &x2) && parseCoordinate(w[4], &y2) &&
            (w.size() == 5 || (parseWholeNumber(w[5], &steps) && steps >= 1 && steps <= kMostDragFrames));
        if (!ok) return fail("drag takes X1 Y1 X2 Y2 [FRAMES] (1 to 10000 frames)");
        if (cursor + steps > kLastFrame) return fail("the drag ends after the last frame a script may use");
        add(ScriptAction::Kind::Down, cursor, x1, y1);
        // Starting at 1 leaves the down its own frame and makes t exactly 1 at the end. "drag 0 0
        // 100 0 4" at frame 1 goes down at 1, moves to x 25, 50, 75 and 100 in frames 2 to 5, and
        // goes up in frame 5 after the last move.
        for (long i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            add(ScriptAction::Kind::Move, cursor + i, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        }
        add(ScriptAction::Kind::Up, cursor + steps, x2, y2);
        return true;
    }

    void add(ScriptAction::Kind kind, long frame, float x = 0, float y = 0, std::string text = {}) {
        ScriptAction a;
        a.kind = kind;
        a.frame = frame;
        a.x = x;
        a.y = y;
        a.text = std::move(text);
        a.line = line_;
        script_->actions.push_back(std::move(a));
    }
    bool fail(const std::string& what) {
        error = what;
        return false;
    }

    Script* script_;
    int line_;
};

}  // namespace

bool Script::hasScreenshots() const {
    return std::any_of(actions.begin(), actions.end(),
                       [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Screenshot; });
}

bool parseWholeNumber(std::string_view text, long* out) {
    // Nine digits reach at most 999999999, so the sum below cannot overflow and needs no check.
    if (text.empty() || text.size() > 9) return false;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return true;
}

bool parseCoordinate(std::string_view text, float* out) {
    if (text.empty() || text.size() > 32) return false;
    // strtof needs a terminated string, which a view does not promise.
    const std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // Requires the whole text to be used, so "12px" fails at the "p". The finite test refuses
    // "inf", "nan" and values too large for a float, such as "1e99".
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool isPlainFileName(std::string_view name) {
    // With no leading dot and no slash among the allowed characters, neither ".." nor a path can
    // get through.
    if (name.empty() || name.size() > kLongestName || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

bool parseScript(std::string_view content, Script* out, std::string* error) {
    Script script;
    long cursor = 1;
    int lineNo = 0;
    while (!content.empty()) {
        const size_t eol = content.find('\n');
        std::string_view line = content.substr(0, eol);
        // A last line without a newline empties the rest, which ends the loop.
        content = eol == std::string_view::npos ? std::string_view() : content.substr(eol + 1);
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        line.remove_prefix(first);

        LineParser parser(&script, lineNo);
        auto failed = [&](const std::string& what) {
            *error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        const std::vector<std::string> w = words(line);
        if (w[0] == "at" || w[0] == "wait") {
            long n = 0;
            if (w.size() < 2 || !parseWholeNumber(w[1], &n))
                return failed(w[0] + " takes a number of frames");
            // "at" is absolute and may go backwards; "wait" is relative: after "at 10", "wait 5"
            // leads to frame 15. "at 0" is refused below, while "wait 0" changes nothing.
            const long target = w[0] == "at" ? n : cursor + n;
            if (target < 1 || target > kLastFrame)
                return failed("frame " + std::to_string(target) + " is outside 1 to " +
                              std::to_string(kLastFrame));
            cursor = target;
            if (w[0] == "wait" && w.size() > 2) return failed("wait takes only a number of frames");
            if (w.size() == 2) continue;
            // "at N COMMAND": the command starts after the number.
            const size_t at = line.find(w[1], 2) + w[1].size();
            // The search starts at 2 to pass over the word "at". For "at 5 tap 1 2" the rest is "
            // tap 1 2"; the cursor stays at 5 for the lines that follow.
            if (!parser.command(line.substr(at), cursor)) return failed(parser.error);
            continue;
        }
        if (!parser.command(line, cursor)) return failed(parser.error);
    }
    // Must be stable: actions of the same frame keep script order, so a tap's down stays before
    // its up. lastFrame relies on this order, as it reads the last element.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    *out = std::move(script);
    return true;
}

}  // namespace host
